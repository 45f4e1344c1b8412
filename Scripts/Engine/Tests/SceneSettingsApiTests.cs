using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using RenderingApiTests;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace SceneSettingsApiTests
{
    [TestGroup("SceneSettingsApi")]
    public class RenderSettingsTests
    {
        const string kPlainShader = "Shader \"Test/Plain\" { SubShader { Pass { } } }";

        [SetUp]
        public void SetUp()
        {
            Assert.IsTrue(RenderingHost.UseLevelManagers(), "the level's settings are in place");
        }

        static void AreFog(float mode, float start, float end, float density, string what)
        {
            Vector4 passes, device;
            RenderingHost.PublishedFog(out passes, out device);
            Assert.AreEqual(new Vector4(mode, start, end, density), passes, what + ": the passes' fog");
            Assert.AreEqual(new Vector4(start, end, density, 0), device, what + ": the device's fog vectors");
        }

        [Test]
        public void TheFogIsPublishedAsStoredOnlyWhileItIsOn()
        {
            RenderSettings.fog = true;
            RenderSettings.fogMode = FogMode.Linear;
            RenderSettings.fogStartDistance = 5;
            RenderSettings.fogEndDistance = 50;
            RenderSettings.fogDensity = 0.25f;
            AreFog(1, 5, 50, 0.25f, "fog on");

            RenderSettings.fog = false;
            AreFog(0, 10000, 20000, 0, "fog off");
            Assert.IsFalse(RenderSettings.fog);
            Assert.AreEqual(FogMode.Linear, RenderSettings.fogMode, "the stored values stay readable");
            Assert.AreEqual(5f, RenderSettings.fogStartDistance);
            Assert.AreEqual(50f, RenderSettings.fogEndDistance);
            Assert.AreEqual(0.25f, RenderSettings.fogDensity);

            RenderSettings.fog = true;
            // Each fog setter and the ambient light publish again; halo and
            // flare strengths do not touch the fog.
            var setters = new[] {
                new { name = "fog", publishes = true, set = (Action)(() => RenderSettings.fog = true) },
                new { name = "fogMode", publishes = true, set = (Action)(() => RenderSettings.fogMode = FogMode.Linear) },
                new { name = "fogColor", publishes = true, set = (Action)(() => RenderSettings.fogColor = Color.red) },
                new { name = "fogDensity", publishes = true, set = (Action)(() => RenderSettings.fogDensity = 0.25f) },
                new { name = "fogStartDistance", publishes = true,
                      set = (Action)(() => RenderSettings.fogStartDistance = 5) },
                new { name = "fogEndDistance", publishes = true,
                      set = (Action)(() => RenderSettings.fogEndDistance = 50) },
                new { name = "ambientLight", publishes = true,
                      set = (Action)(() => RenderSettings.ambientLight = Color.gray) },
                new { name = "haloStrength", publishes = false,
                      set = (Action)(() => RenderSettings.haloStrength = 0.5f) },
                new { name = "flareStrength", publishes = false,
                      set = (Action)(() => RenderSettings.flareStrength = 1) },
            };
            foreach (var s in setters)
            {
                RenderingHost.OverwritePublishedFog();
                s.set();
                if (s.publishes)
                    AreFog(1, 5, 50, 0.25f, s.name);
                else
                    AreFog(-1, -1, -1, -1, s.name);
            }
            RenderSettings.fog = false;
        }

        [Test]
        public void ValuesAreStoredAsGivenWithoutClamping()
        {
            var floats = new[] {
                new { name = "fogDensity", value = -2f, set = (Action<float>)(v => RenderSettings.fogDensity = v),
                      get = (Func<float>)(() => RenderSettings.fogDensity) },
                new { name = "fogStartDistance", value = -10f,
                      set = (Action<float>)(v => RenderSettings.fogStartDistance = v),
                      get = (Func<float>)(() => RenderSettings.fogStartDistance) },
                new { name = "fogEndDistance", value = 1e9f,
                      set = (Action<float>)(v => RenderSettings.fogEndDistance = v),
                      get = (Func<float>)(() => RenderSettings.fogEndDistance) },
                new { name = "haloStrength", value = 3.5f, set = (Action<float>)(v => RenderSettings.haloStrength = v),
                      get = (Func<float>)(() => RenderSettings.haloStrength) },
                new { name = "flareStrength", value = -1f, set = (Action<float>)(v => RenderSettings.flareStrength = v),
                      get = (Func<float>)(() => RenderSettings.flareStrength) },
            };
            foreach (var f in floats)
            {
                f.set(f.value);
                Assert.AreEqual(f.value, f.get(), f.name);
            }
            var colour = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            RenderSettings.fogColor = colour;
            Assert.AreEqual(colour, RenderSettings.fogColor, "all four channels of the fog colour");
            RenderSettings.ambientLight = new Color(2, -1, 0.5f, 0);
            Assert.AreEqual(new Color(2, -1, 0.5f, 0), RenderSettings.ambientLight);
            RenderSettings.fogMode = (FogMode)7;
            Assert.AreEqual((FogMode)7, RenderSettings.fogMode, "any mode is stored");
            RenderSettings.fogMode = FogMode.ExponentialSquared;
        }

        [Test]
        public void TheSkyboxReadsBackNullOnceItsMaterialIsGone()
        {
            var material = new Material(kPlainShader);
            RenderSettings.skybox = material;
            Assert.IsTrue(ReferenceEquals(material, RenderSettings.skybox), "the very object set");
            RenderSettings.skybox = null;
            Assert.IsTrue(ReferenceEquals(null, RenderSettings.skybox));
            RenderSettings.skybox = material;
            Object.DestroyImmediate(material);
            Assert.IsTrue(ReferenceEquals(null, RenderSettings.skybox), "a destroyed material reads back null");
        }
    }

    [TestGroup("SceneSettingsApi")]
    public class LightmapSettingsTests
    {
        List<Object> made;

        [SetUp]
        public void SetUp()
        {
            Assert.IsTrue(RenderingHost.UseLevelManagers(), "the level's settings are in place");
            made = new List<Object>();
        }

        [TearDown]
        public void TearDown()
        {
            LightmapSettings.lightmaps = null;
            LightmapSettings.lightProbes = null;
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
        }

        Texture2D MakeTexture()
        {
            var texture = new Texture2D(2, 2);
            made.Add(texture);
            return texture;
        }

        [Test]
        public void LightmapsCrossAsNewRecordsAndANullElementIsRefusedWhole()
        {
            Texture2D far = MakeTexture(), near = MakeTexture(), other = MakeTexture();
            var first = new LightmapData { lightmapFar = far, lightmapNear = near };
            var second = new LightmapData { lightmap = other };
            LightmapSettings.lightmaps = new[] { first, second };

            LightmapData[] read = LightmapSettings.lightmaps;
            Assert.AreEqual(2, read.Length);
            Assert.IsFalse(ReferenceEquals(first, read[0]), "new records on every read");
            Assert.IsTrue(ReferenceEquals(far, read[0].lightmapFar));
            Assert.IsTrue(ReferenceEquals(far, read[0].lightmap), "lightmap is lightmapFar");
            Assert.IsTrue(ReferenceEquals(near, read[0].lightmapNear));
            Assert.IsTrue(ReferenceEquals(other, read[1].lightmapFar));
            Assert.IsTrue(ReferenceEquals(null, read[1].lightmapNear), "a missing texture reads back null");

            var e = Assert.Throws<NullReferenceException>(
                () => LightmapSettings.lightmaps = new[] { first, null, second });
            Assert.AreEqual("(null)", e.Message);
            Assert.AreEqual(2, LightmapSettings.lightmaps.Length, "the list stays as it was");

            Object.DestroyImmediate(other);
            Assert.IsTrue(ReferenceEquals(null, LightmapSettings.lightmaps[1].lightmapFar),
                          "a destroyed texture reads back null");

            LightmapSettings.lightmaps = new LightmapData[0];
            Assert.AreEqual(0, LightmapSettings.lightmaps.Length);
            LightmapSettings.lightmaps = new[] { first };
            LightmapSettings.lightmaps = null;
            Assert.AreEqual(0, LightmapSettings.lightmaps.Length, "null empties the list");
        }

        [Test]
        public void TheModeIsStoredUncheckedAndTheBakedColourSpaceStaysAsBaked()
        {
            foreach (LightmapsMode mode in new[] { LightmapsMode.Single, LightmapsMode.Directional, (LightmapsMode)9 })
            {
                LightmapSettings.lightmapsMode = mode;
                Assert.AreEqual(mode, LightmapSettings.lightmapsMode);
            }
            LightmapSettings.lightmapsMode = LightmapsMode.Dual;
            ColorSpace baked = LightmapSettings.bakedColorSpace;
            LightmapSettings.bakedColorSpace = baked == ColorSpace.Gamma ? ColorSpace.Linear : ColorSpace.Gamma;
            Assert.AreEqual(baked, LightmapSettings.bakedColorSpace);
        }

        [Test]
        public void TheLightProbesInUseReadBackUntilTheyAreGone()
        {
            Assert.IsTrue(ReferenceEquals(null, LightmapSettings.lightProbes), "none at first");
            LightProbes probes = RenderingHost.MakeLightProbes();
            made.Add(probes);
            LightmapSettings.lightProbes = probes;
            Assert.IsTrue(ReferenceEquals(probes, LightmapSettings.lightProbes));
            LightmapSettings.lightProbes = null;
            Assert.IsTrue(ReferenceEquals(null, LightmapSettings.lightProbes));
            LightmapSettings.lightProbes = probes;
            Object.DestroyImmediate(probes);
            Assert.IsTrue(ReferenceEquals(null, LightmapSettings.lightProbes));
        }
    }

    [TestGroup("SceneSettingsApi")]
    public class LightProbesTests
    {
        LightProbes probes;

        [SetUp]
        public void SetUp()
        {
            probes = RenderingHost.MakeLightProbes();
        }

        [TearDown]
        public void TearDown()
        {
            if (probes != null)
                Object.DestroyImmediate(probes);
        }

        [Test]
        public void PositionsAndCoefficientsAreFreshCopies()
        {
            Assert.AreEqual(4, probes.count);
            Assert.AreEqual(1, probes.cellCount);
            Vector3[] positions = probes.positions;
            Assert.AreSequenceEqual(new[] { Vector3.zero, new Vector3(1, 0, 0), new Vector3(0, 1, 0),
                                            new Vector3(0, 0, 1) }, positions);
            positions[1] = new Vector3(9, 9, 9);
            Assert.AreEqual(new Vector3(1, 0, 0), probes.positions[1], "changing the copy changes nothing");

            float[] coefficients = probes.coefficients;
            Assert.AreEqual(4 * 27, coefficients.Length);
            Assert.AreEqual(0f, coefficients[0]);
            Assert.AreEqual(26f, coefficients[26]);
            Assert.AreEqual(305f, coefficients[3 * 27 + 5], "probe 3, coefficient 5");
            coefficients[0] = 77;
            Assert.AreEqual(0f, probes.coefficients[0]);
        }

        [Test]
        public void CoefficientsOfAnotherLengthAreRefusedAndChangeNothing()
        {
            var cases = new[] {
                new { length = 4 * 27 - 1, accepted = false },
                new { length = 4 * 27 + 1, accepted = false },
                new { length = 0, accepted = false },
                new { length = 4 * 27, accepted = true },
            };
            foreach (var c in cases)
            {
                var values = new float[c.length];
                for (int i = 0; i < values.Length; i++)
                    values[i] = 1000 + i;
                float before = probes.coefficients[1];
                if (c.accepted)
                {
                    probes.coefficients = values;
                    Assert.AreEqual(1001f, probes.coefficients[1], "length " + c.length);
                }
                else
                {
                    var e = Assert.Throws<ArgumentException>(() => probes.coefficients = values, "length " + c.length);
                    Assert.AreEqual("Coefficients array must have probeCount*9*3 elements", e.Message);
                    Assert.AreEqual(before, probes.coefficients[1], "unchanged after length " + c.length);
                }
            }
            Assert.Throws<NullReferenceException>(() => probes.coefficients = null);
        }

        [Test]
        public void InterpolationBlendsTheCellsProbes()
        {
            var go = new GameObject("lit");
            try
            {
                Renderer renderer = go.AddComponent<MeshRenderer>();
                // position, renderer, expected coefficient i = base + i.
                var cases = new[] {
                    new { at = new Vector3(0.25f, 0.25f, 0.25f), renderer = (Renderer)null, baseValue = 150f },
                    new { at = Vector3.zero, renderer = renderer, baseValue = 0f },
                    new { at = new Vector3(0, 0, 1), renderer = renderer, baseValue = 300f },
                    new { at = new Vector3(0.5f, 0, 0), renderer = (Renderer)null, baseValue = 50f },
                };
                foreach (var c in cases)
                {
                    var coefficients = new float[27];
                    probes.GetInterpolatedLightProbe(c.at, c.renderer, coefficients);
                    for (int i = 0; i < 27; i++)
                        Assert.AreNear(c.baseValue + i, coefficients[i], 1e-3, "at " + c.at + " coefficient " + i);
                }
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void BadInterpolationArgumentsRaise()
        {
            foreach (int length in new[] { 26, 28, 0 })
            {
                var e = Assert.Throws<ArgumentException>(
                    () => probes.GetInterpolatedLightProbe(Vector3.zero, null, new float[length]), "length " + length);
                Assert.AreEqual("Coefficients array must have 9*3 elements", e.Message);
            }
            Assert.Throws<NullReferenceException>(() => probes.GetInterpolatedLightProbe(Vector3.zero, null, null));
            LightProbes gone = probes;
            Object.DestroyImmediate(probes);
            probes = null;
            Assert.Throws<NullReferenceException>(() => gone.GetInterpolatedLightProbe(Vector3.zero, null, new float[27]));
            Assert.Throws<NullReferenceException>(() => { int n = gone.count; });
            Assert.Throws<NullReferenceException>(() => { float[] c = gone.coefficients; });
        }
    }

    [TestGroup("SceneSettingsApi")]
    public class ProjectorSkyboxOcclusionTests
    {
        const string kPlainShader = "Shader \"Test/Plain\" { SubShader { Pass { } } }";
        List<Object> made;

        [SetUp]
        public void SetUp() { made = new List<Object>(); }

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
        }

        T Make<T>() where T : Component
        {
            var go = new GameObject(typeof(T).Name);
            made.Add(go);
            return go.AddComponent<T>();
        }

        Material MakeMaterial()
        {
            var material = new Material(kPlainShader);
            made.Add(material);
            return material;
        }

        [Test]
        public void ProjectorValuesAreStoredAsGiven()
        {
            Projector projector = Make<Projector>();
            var floats = new[] {
                new { name = "nearClipPlane", value = -3f, set = (Action<float>)(v => projector.nearClipPlane = v),
                      get = (Func<float>)(() => projector.nearClipPlane) },
                new { name = "farClipPlane", value = 0f, set = (Action<float>)(v => projector.farClipPlane = v),
                      get = (Func<float>)(() => projector.farClipPlane) },
                new { name = "fieldOfView", value = 500f, set = (Action<float>)(v => projector.fieldOfView = v),
                      get = (Func<float>)(() => projector.fieldOfView) },
                new { name = "aspectRatio", value = -0.5f, set = (Action<float>)(v => projector.aspectRatio = v),
                      get = (Func<float>)(() => projector.aspectRatio) },
                new { name = "orthographicSize", value = 12f,
                      set = (Action<float>)(v => projector.orthographicSize = v),
                      get = (Func<float>)(() => projector.orthographicSize) },
                new { name = "orthoGraphicSize", value = 7f, set = (Action<float>)(v => projector.orthoGraphicSize = v),
                      get = (Func<float>)(() => projector.orthographicSize) },
            };
            foreach (var f in floats)
            {
                f.set(f.value);
                Assert.AreEqual(f.value, f.get(), f.name);
            }
            Assert.AreEqual(7f, projector.orthoGraphicSize);
            projector.orthographic = true;
            Assert.IsTrue(projector.isOrthoGraphic, "the alias reads the same flag");
            projector.isOrthoGraphic = false;
            Assert.IsFalse(projector.orthographic);
            projector.ignoreLayers = unchecked((int)0x80000005);
            Assert.AreEqual(unchecked((int)0x80000005), projector.ignoreLayers, "every bit of the mask");
        }

        [Test]
        public void MaterialsReadBackAsTheSameObjectOrNull()
        {
            Projector projector = Make<Projector>();
            Skybox skybox = Make<Skybox>();
            Material material = MakeMaterial();
            var holders = new[] {
                new { name = "projector", set = (Action<Material>)(m => projector.material = m),
                      get = (Func<Material>)(() => projector.material) },
                new { name = "skybox", set = (Action<Material>)(m => skybox.material = m),
                      get = (Func<Material>)(() => skybox.material) },
            };
            foreach (var h in holders)
            {
                Assert.IsTrue(ReferenceEquals(null, h.get()), h.name + ": none at first");
                h.set(material);
                Assert.IsTrue(ReferenceEquals(material, h.get()), h.name);
                h.set(null);
                Assert.IsTrue(ReferenceEquals(null, h.get()), h.name + ": set to null");
                h.set(material);
            }
            Object.DestroyImmediate(material);
            foreach (var h in holders)
                Assert.IsTrue(ReferenceEquals(null, h.get()), h.name + ": a destroyed material reads back null");
        }

        [Test]
        public void OcclusionComponentsKeepTheirValues()
        {
            OcclusionArea area = Make<OcclusionArea>();
            foreach (Vector3 v in new[] { new Vector3(1, -2, 3), new Vector3(-4, -5, -6), Vector3.zero })
            {
                area.center = v;
                area.size = -v;
                Assert.AreEqual(v, area.center);
                Assert.AreEqual(-v, area.size, "negative sizes are kept");
            }
            OcclusionPortal portal = Make<OcclusionPortal>();
            Assert.IsTrue(portal.open, "a portal starts open");
            portal.open = false;
            Assert.IsFalse(portal.open);
            portal.open = true;
            Assert.IsTrue(portal.open);
        }

        [Test]
        public void DestroyedComponentsRaiseTheNullReferenceException()
        {
            Projector projector = Make<Projector>();
            Skybox skybox = Make<Skybox>();
            OcclusionArea area = Make<OcclusionArea>();
            OcclusionPortal portal = Make<OcclusionPortal>();
            Object.DestroyImmediate(projector);
            Object.DestroyImmediate(skybox);
            Object.DestroyImmediate(area);
            Object.DestroyImmediate(portal);
            var calls = new[] {
                new { name = "projector get", call = (Action)(() => { float f = projector.fieldOfView; }) },
                new { name = "projector set", call = (Action)(() => projector.material = null) },
                new { name = "projector alias", call = (Action)(() => projector.isOrthoGraphic = true) },
                new { name = "skybox", call = (Action)(() => { Material m = skybox.material; }) },
                new { name = "area", call = (Action)(() => area.center = Vector3.one) },
                new { name = "area size", call = (Action)(() => { Vector3 s = area.size; }) },
                new { name = "portal", call = (Action)(() => portal.open = false) },
            };
            foreach (var c in calls)
                Assert.Throws<NullReferenceException>(c.call, c.name);
        }
    }

    [TestGroup("SceneSettingsApi")]
    public class GeometryUtilityTests
    {
        static void ArePlane(float x, float y, float z, float d, Plane p, double tolerance, string what)
        {
            Assert.AreNear(x, p.normal.x, tolerance, what + " x");
            Assert.AreNear(y, p.normal.y, tolerance, what + " y");
            Assert.AreNear(z, p.normal.z, tolerance, what + " z");
            Assert.AreNear(d, p.distance, tolerance, what + " distance");
        }

        [Test]
        public void TheIdentityGivesTheUnitCubesSixPlanesInOrder()
        {
            Plane[] planes = GeometryUtility.GetFrustumPlanes(Matrix4x4.identity);
            Assert.AreEqual(6, planes.Length);
            float[,] expected = { { 1, 0, 0, 1 }, { -1, 0, 0, 1 }, { 0, 1, 0, 1 },
                                  { 0, -1, 0, 1 }, { 0, 0, 1, 1 }, { 0, 0, -1, 1 } };
            for (int i = 0; i < 6; i++)
                ArePlane(expected[i, 0], expected[i, 1], expected[i, 2], expected[i, 3], planes[i], 0, "plane " + i);
        }

        [Test]
        public void ScaledRowsAreNormalised()
        {
            // x' = 2x + 4: the left plane (r3 + r0) is (2, 0, 0, 5) before
            // the division by the normal's length.
            Matrix4x4 m = Matrix4x4.identity;
            m.m00 = 2;
            m.m03 = 4;
            Plane[] planes = GeometryUtility.GetFrustumPlanes(m);
            ArePlane(1, 0, 0, 2.5f, planes[0], 1e-6, "left");
            ArePlane(-1, 0, 0, -1.5f, planes[1], 1e-6, "right");
            ArePlane(0, 1, 0, 1, planes[2], 1e-6, "bottom");
        }

        [Test]
        public void ACamerasPlanesAreThoseOfItsMatrices()
        {
            var go = new GameObject("eye");
            try
            {
                Camera camera = go.AddComponent<Camera>();
                camera.fieldOfView = 90;
                camera.aspect = 1;
                camera.nearClipPlane = 1;
                camera.farClipPlane = 100;
                go.transform.position = new Vector3(0, 0, -10);
                Plane[] fromCamera = GeometryUtility.GetFrustumPlanes(camera);
                Plane[] fromMatrix =
                    GeometryUtility.GetFrustumPlanes(camera.projectionMatrix * camera.worldToCameraMatrix);
                for (int i = 0; i < 6; i++)
                    ArePlane(fromMatrix[i].normal.x, fromMatrix[i].normal.y, fromMatrix[i].normal.z,
                             fromMatrix[i].distance, fromCamera[i], 0, "plane " + i);
                // near: z >= -9; far: z <= 90; the sides at 45 degrees.
                ArePlane(0, 0, 1, 9, fromCamera[4], 1e-4, "near");
                ArePlane(0, 0, -1, 90, fromCamera[5], 1e-3, "far");
                ArePlane(0.70710678f, 0, 0.70710678f, 7.0710678f, fromCamera[0], 1e-4, "left");

                var boxes = new[] {
                    new { centre = new Vector3(0, 0, 40), size = Vector3.one, inside = true },
                    new { centre = new Vector3(0, 0, -20), size = Vector3.one, inside = false },
                    new { centre = new Vector3(0, 0, 95), size = new Vector3(1, 1, 20), inside = true },
                    new { centre = new Vector3(60, 0, 40), size = Vector3.one, inside = false },
                };
                foreach (var b in boxes)
                    Assert.AreEqual(b.inside, GeometryUtility.TestPlanesAABB(fromCamera, new Bounds(b.centre, b.size)),
                                    "box at " + b.centre);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        // Planes x >= -1 each, with the one at the index given replaced by
        // x <= -5, which the unit box at the origin lies behind.
        static Plane[] PlanesExcludingAt(int count, int excluding)
        {
            var planes = new Plane[count];
            for (int i = 0; i < count; i++)
                planes[i] = new Plane(Vector3.right, 1);
            if (excluding >= 0)
                planes[excluding] = new Plane(Vector3.left, -5);
            return planes;
        }

        [Test]
        public void OnlyTheFirst32PlanesTakePart()
        {
            var box = new Bounds(Vector3.zero, new Vector3(2, 2, 2));
            var cases = new[] {
                new { count = 0, excluding = -1, inside = true },
                new { count = 1, excluding = 0, inside = false },
                new { count = 5, excluding = 4, inside = false },
                new { count = 6, excluding = 5, inside = false },
                new { count = 7, excluding = 6, inside = false },
                new { count = 31, excluding = 30, inside = false },
                new { count = 32, excluding = 31, inside = false },
                new { count = 40, excluding = 31, inside = false },
                new { count = 40, excluding = 32, inside = true },
                new { count = 40, excluding = 39, inside = true },
                new { count = 40, excluding = -1, inside = true },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.inside, GeometryUtility.TestPlanesAABB(PlanesExcludingAt(c.count, c.excluding), box),
                                c.count + " planes, excluding at " + c.excluding);
        }

        [Test]
        public void ABoxStraddlingAPlaneCountsAsInside()
        {
            var plane = new[] { new Plane(Vector3.up, 0) }; // y >= 0
            // centre y, half height: d = y, r = half height.
            var cases = new[] {
                new { y = -0.5f, half = 1f, inside = true },
                new { y = -1f, half = 1f, inside = true },
                new { y = -1.01f, half = 1f, inside = false },
                new { y = 3f, half = 0f, inside = true },
                new { y = -0.01f, half = 0f, inside = false },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.inside, GeometryUtility.TestPlanesAABB(
                                              plane, new Bounds(new Vector3(0, c.y, 0), new Vector3(4, 2 * c.half, 4))),
                                "centre " + c.y + ", half height " + c.half);
        }

        static void ExtractInto(Plane[] planes, Matrix4x4 matrix)
        {
            var method = typeof(GeometryUtility).GetMethod(
                "Internal_ExtractPlanes", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static);
            try
            {
                method.Invoke(null, new object[] { planes, matrix });
            }
            catch (System.Reflection.TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        [Test]
        public void NullPlaneArraysRaiseAndShortOnesAreNeverWrittenPast()
        {
            Assert.Throws<NullReferenceException>(
                () => GeometryUtility.TestPlanesAABB(null, new Bounds(Vector3.zero, Vector3.one)));
            Assert.Throws<NullReferenceException>(() => ExtractInto(null, Matrix4x4.identity));

            // Short arrays sit between guards that must keep their values.
            var guards = new List<Plane[]>();
            foreach (int length in new[] { 0, 1, 3, 5 })
            {
                var before = new[] { new Plane(new Vector3(0, 0, 1), 42) };
                var planes = new Plane[length];
                var after = new[] { new Plane(new Vector3(0, 0, 1), 42) };
                guards.Add(before);
                guards.Add(after);
                ExtractInto(planes, Matrix4x4.identity);
                Plane[] full = GeometryUtility.GetFrustumPlanes(Matrix4x4.identity);
                for (int i = 0; i < length; i++)
                    ArePlane(full[i].normal.x, full[i].normal.y, full[i].normal.z, full[i].distance, planes[i], 0,
                             "length " + length + ", plane " + i);
            }
            GC.Collect();
            foreach (Plane[] guard in guards)
                ArePlane(0, 0, 1, 42, guard[0], 0, "a neighbouring array");
        }
    }
}
