using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace RenderingApiTests
{
    /// Internal calls of the engine test host for the rendering tests.
    public static class RenderingHost
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasRealDevice();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Clear(ref Color color);

        public static void Clear(Color color)
        {
            Clear(ref color);
        }

        /// RGBA bytes, r in the low byte.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ReadPixel(int x, int y);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern TextAsset MakeTextAsset(byte[] bytes);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PendingPropertyBlockReleases();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ProcessPropertyBlockReleases();

        /// The window size the cameras and Screen see (the headless
        /// framebuffer's, 64 x 64, at start).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetWindowSize(int width, int height);

        /// Whether the terrain renderer's native link on the side (0 top,
        /// 1 right, 2 bottom, 3 left) is the other renderer (none for null).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool TerrainNeighborIs(TerrainRenderer renderer, int side, TerrainRenderer neighbor);

        /// Puts the render and lightmap settings of a level without its own
        /// in place, as a level load does; true once both are there.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool UseLevelManagers();

        // The additive level merge of the level loader, with that many
        // lightmaps in the scene before it and the behaviour among the
        // level's objects.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ShiftLoadedLevelLightmaps(MonoBehaviour behaviour, int current);

        // The process-wide permission to read the screen back, as a
        // download without read access withdraws it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetScreenReadAllowed(bool allowed);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_PublishedFog(out Vector4 passes, out Vector4 device);

        /// The fog the shader passes take as (mode, start, end, density),
        /// and the device's fog vectors as (start, end, density, 0).
        public static void PublishedFog(out Vector4 passes, out Vector4 device)
        {
            INTERNAL_CALL_PublishedFog(out passes, out device);
        }

        /// Sets the fog the passes take to mode -1 and start, end and
        /// density -1, so a test sees which setters publish the fog again.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void OverwritePublishedFog();

        /// Probes at the origin and on the three unit axes with one cell
        /// between them; probe p's coefficient i is 100 p + i.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern LightProbes MakeLightProbes();

        /// Takes what Material.SetColor's internal call takes and does
        /// nothing: the cost of the crossing alone.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_EmptyColorCall(Material material, string name, ref Color color);

        public static void EmptyColorCall(Material material, string name, Color color)
        {
            INTERNAL_CALL_EmptyColorCall(material, name, ref color);
        }
    }

    public static class Shaders
    {
        public const string Tinted =
            "Shader \"Test/Tinted\" { Properties { _Color (\"Main\", Color) = (1,1,1,1) " +
            "_MainTex (\"Base\", 2D) = \"white\" {} _Shine (\"Shine\", Float) = 0.5 } " +
            "SubShader { Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Fade\" } " +
            "Pass { Cull Off ZTest Always SetTexture [_MainTex] { constantColor [_Color] combine constant } } " +
            "Pass { } } }";
    }

    [TestGroup("RenderingApi")]
    public class MaterialApiTests
    {
        List<Object> made;

        [SetUp]
        public void SetUp()
        {
            made = new List<Object>();
        }

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
        }

        Material Make()
        {
            var material = new Material(Shaders.Tinted);
            made.Add(material);
            made.Add(material.shader);
            return material;
        }

        [Test]
        public void AMaterialFromShaderTextTakesTheShadersNameQueueAndDefaults()
        {
            Material material = Make();
            Assert.AreEqual("Test/Tinted", material.name);
            Assert.AreEqual("Test/Tinted", material.shader.name);
            Assert.AreEqual(3000, material.renderQueue);
            Assert.AreEqual(2, material.passCount);
            Assert.AreNear(0.5, material.GetFloat("_Shine"), 1e-6);
            Assert.IsTrue(material.HasProperty("_Color"));
            Assert.IsFalse(material.HasProperty("_Nothing"));
            Assert.AreEqual("Fade", material.GetTag("RenderType", false));
            Assert.AreEqual("none", material.GetTag("Missing", false, "none"));
        }

        [Test]
        public void ValuesGoInAndComeBackOut()
        {
            Material material = Make();
            material.color = new Color(0.25f, 0.5f, 0.75f, 1f);
            Assert.AreNear(0.5, material.GetColor("_Color").g, 1e-6);
            material.SetFloat("_Shine", 0.125f);
            Assert.AreNear(0.125, material.GetFloat("_Shine"), 1e-6);
            material.mainTextureScale = new Vector2(2, 3);
            material.mainTextureOffset = new Vector2(0.5f, 0.25f);
            Assert.AreNear(3.0, material.mainTextureScale.y, 1e-6);
            Assert.AreNear(0.25, material.mainTextureOffset.y, 1e-6);
            Assert.AreNear(1.0, material.GetTextureScale("_Nothing").x, 1e-6);
            Assert.AreNear(0.0, material.GetTextureOffset("_Nothing").x, 1e-6);
            Assert.IsNull(material.mainTexture);
            Assert.AreEqual(Matrix4x4.identity, material.GetMatrix("_Shine"));
            Matrix4x4 m = Matrix4x4.identity;
            m.m03 = 7;
            material.SetMatrix("_M", m);
            Assert.AreNear(7.0, material.GetMatrix("_M").m03, 1e-6);
        }

        [Test]
        public void AScriptQueueStaysPinnedAcrossShaderChanges()
        {
            Material material = Make();
            material.renderQueue = 2500;
            var other = new Material("Shader \"Test/Plain\" { SubShader { Pass { } } }");
            made.Add(other);
            made.Add(other.shader);
            material.shader = other.shader;
            Assert.AreEqual(2500, material.renderQueue);
        }

        [Test]
        public void CopiesAndLerpsKeepTheirSources()
        {
            Material a = Make();
            a.SetFloat("_Shine", 0.0f);
            var b = new Material(a);
            made.Add(b);
            b.SetFloat("_Shine", 1.0f);
            Assert.AreEqual("Test/Tinted", b.name);
            Assert.AreNear(0.0, a.GetFloat("_Shine"), 1e-6);

            var target = new Material(a);
            made.Add(target);
            target.Lerp(a, b, 1.5f);
            Assert.AreNear(1.0, target.GetFloat("_Shine"), 1e-6);
            target.Lerp(a, b, -1f);
            Assert.AreNear(0.0, target.GetFloat("_Shine"), 1e-6);

            target.CopyPropertiesFromMaterial(target);
            Assert.AreNear(0.0, target.GetFloat("_Shine"), 1e-6);
            target.CopyPropertiesFromMaterial(b);
            Assert.AreNear(1.0, target.GetFloat("_Shine"), 1e-6);
            string log = BehaviourHost.Capture(() => target.CopyPropertiesFromMaterial(null));
            Assert.IsTrue(log.Contains("Trying to copy properties from null material."), log);
        }

        [Test]
        public void SetPassChecksThePassRange()
        {
            Material material = Make();
            Assert.IsTrue(material.SetPass(1));
            string log = BehaviourHost.Capture(() => Assert.IsFalse(material.SetPass(2)));
            Assert.IsTrue(log.Contains("Trying to access pass 2, but material 'Test/Tinted' subshader (0) has only 2 valid passes."), log);
        }

        [Test]
        public void SetPassRefusesAPassTheQualityLevelRulesOut()
        {
            var material = new Material(
                "Shader \"Test/Soft\" { SubShader { Pass { Tags { \"RequireOptions\" = \"SoftVegetation\" } } } }");
            made.Add(material);
            made.Add(material.shader);
            bool saved = QualitySettings.softVegetation;
            try
            {
                QualitySettings.softVegetation = false;
                Assert.IsFalse(QualitySettings.softVegetation);
                Assert.IsFalse(material.SetPass(0));
                QualitySettings.softVegetation = true;
                Assert.IsTrue(QualitySettings.softVegetation);
                Assert.IsTrue(material.SetPass(0));
            }
            finally
            {
                QualitySettings.softVegetation = saved;
            }
        }

        [Test]
        public void ANullShaderRaises()
        {
            Assert.Throws<NullReferenceException>(() => new Material((Shader)null));
        }

        [Test]
        public void ShaderGlobalsAndNames()
        {
            Assert.AreEqual(-1, Shader.PropertyToID(null));
            Assert.AreEqual(Shader.PropertyToID("_SameName"), Shader.PropertyToID("_SameName"));
            int lod = Shader.globalMaximumLOD;
            Shader.globalMaximumLOD = 300;
            Assert.AreEqual(300, Shader.globalMaximumLOD);
            Shader.globalMaximumLOD = lod;
            Shader.SetGlobalVector("_GlobalV", new Vector4(1, 2, 3, 4));
            Shader.EnableKeyword("TEST_KEYWORD");
            Shader.DisableKeyword("TEST_KEYWORD");
            string log = BehaviourHost.Capture(() => Shader.SetGlobalTextureMatrixName("", "_M"));
            Assert.IsTrue(log.Contains("SetGlobalTextureMatrixName: Invalid empty propertyName"), log);
            Assert.Throws<NullReferenceException>(() => Shader.SetGlobalTexture("_T", null));
            Assert.IsNull(Shader.Find("No/Such Shader"));
        }

        [Test]
        public void TextAssetsAndProceduralMaterials()
        {
            TextAsset asset = RenderingHost.MakeTextAsset(new byte[] {65, 66, 0, 67});
            made.Add(asset);
            Assert.AreEqual("AB", asset.text);
            Assert.AreSequenceEqual(new byte[] {65, 66, 0, 67}, asset.bytes);
            TextAsset empty = RenderingHost.MakeTextAsset(new byte[0]);
            made.Add(empty);
            Assert.AreEqual("", empty.text);
            Assert.AreEqual(0, empty.bytes.Length);
            Assert.IsFalse(ProceduralMaterial.isSupported);
        }

        static void FillAndDropBlocks()
        {
            for (int i = 0; i < 100; i++)
            {
                var block = new MaterialPropertyBlock();
                block.AddColor("_Color", Color.red);
                block.AddMatrix("_M", Matrix4x4.identity);
                block.Clear();
                block.AddFloat("_F", i);
            }
        }

        [Test]
        public void FinalizedPropertyBlocksAreFreedOnTheMainThread()
        {
            RenderingHost.ProcessPropertyBlockReleases();
            FillAndDropBlocks();
            GC.Collect();
            GC.WaitForPendingFinalizers();
            // The collector's thread only queues; each block is queued once.
            int pending = RenderingHost.PendingPropertyBlockReleases();
            Assert.IsTrue(pending >= 50 && pending <= 100, "finalizers queue, got " + pending);
            var next = new MaterialPropertyBlock();
            Assert.AreEqual(0, RenderingHost.PendingPropertyBlockReleases(), "a new block frees the queue first");
            GC.KeepAlive(next);
        }
    }

    [TestGroup("RenderingApi")]
    public class MeshAndRendererTests
    {
        List<Object> made;

        [SetUp]
        public void SetUp()
        {
            made = new List<Object>();
        }

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
        }

        Mesh Quad()
        {
            var mesh = new Mesh();
            made.Add(mesh);
            mesh.Clear();
            mesh.vertices = new[] {new Vector3(-0.5f, -0.5f, 0), new Vector3(0.5f, -0.5f, 0),
                                   new Vector3(0.5f, 0.5f, 0), new Vector3(-0.5f, 0.5f, 0)};
            mesh.uv = new[] {new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, 1), new Vector2(0, 1)};
            mesh.colors = new[] {Color.white, Color.white, Color.white, Color.white};
            mesh.triangles = new[] {0, 1, 2, 0, 2, 3};
            mesh.RecalculateBounds();
            return mesh;
        }

        GameObject Shown(Mesh mesh)
        {
            var go = new GameObject("Shown");
            made.Add(go);
            go.AddComponent<MeshFilter>().mesh = mesh;
            go.AddComponent<MeshRenderer>();
            return go;
        }

        [Test]
        public void TheWidgetRoadBuildsAMesh()
        {
            Mesh mesh = Quad();
            Assert.AreEqual(4, mesh.vertexCount);
            Assert.AreEqual(1, mesh.subMeshCount);
            Assert.AreSequenceEqual(new[] {0, 1, 2, 0, 2, 3}, mesh.triangles);
            Assert.AreNear(0.5, mesh.bounds.extents.x, 1e-6);
            Assert.AreNear(1.0, mesh.uv[2].y, 1e-6);
            Assert.AreEqual(255, (int)mesh.colors32[1].a);
            Assert.IsTrue(mesh.isReadable);
        }

        [Test]
        public void ANewMeshIsEmpty()
        {
            var mesh = new Mesh();
            made.Add(mesh);
            Assert.AreEqual(0, mesh.vertexCount);
            Assert.AreEqual(0, mesh.vertices.Length);
            Assert.AreEqual(0, mesh.triangles.Length);
            Assert.AreNear(0.0, mesh.bounds.size.x, 1e-6);
        }

        [Test]
        public void BadIndicesAreRefusedNeverNarrowed()
        {
            Mesh mesh = Quad();
            string log = BehaviourHost.Capture(() => mesh.SetTriangles(new[] {0, 1, 2}, -1));
            Assert.IsTrue(log.Contains("Failed setting triangles. Submesh index is out of bounds."), log);
            log = BehaviourHost.Capture(() => mesh.triangles = new[] {0, 1, -1});
            Assert.IsTrue(log.Contains("Failed setting triangles. Some indices are referencing out of bounds vertices."), log);
            Assert.AreSequenceEqual(new[] {0, 1, 2, 0, 2, 3}, mesh.triangles);
            log = BehaviourHost.Capture(() => Assert.AreEqual(0, (int)mesh.GetTopology(-1)));
            Assert.IsTrue(log.Contains("Failed getting topology. Submesh index is out of bounds."), log);
            log = BehaviourHost.Capture(() => mesh.subMeshCount = -1);
            Assert.IsTrue(log.Contains("subMeshCount can't be set to negative value"), log);
            log = BehaviourHost.Capture(() => mesh.subMeshCount = int.MaxValue);
            Assert.IsTrue(log.Contains("subMeshCount can't be set to 2147483647, more than 65536"), log);
            Assert.AreEqual(1, mesh.subMeshCount);
            mesh.subMeshCount = 65536;
            Assert.AreEqual(65536, mesh.subMeshCount);
        }

        [Test]
        public void StripsAndQuads()
        {
            Mesh mesh = Quad();
            mesh.SetTriangleStrip(new[] {0, 1, 2, 3}, 0);
            Assert.AreSequenceEqual(new[] {0, 1, 2, 2, 1, 3}, mesh.GetTriangles(0));
            mesh.SetTriangleStrip(new[] {0, 0, 1, 2}, 0);
            Assert.AreSequenceEqual(new[] {1, 0, 2}, mesh.GetTriangles(0));
            mesh.SetIndices(new[] {0, 1, 2, 3}, MeshTopology.Quads, 0);
            Assert.AreEqual(MeshTopology.Quads, mesh.GetTopology(0));
            Assert.AreSequenceEqual(new[] {0, 1, 2, 3}, mesh.GetIndices(0));
            Assert.AreEqual(6, mesh.GetTriangles(0).Length);
        }

        [Test]
        public void CombiningIntoOneOfItsSourcesReadsTheSourceAsItWas()
        {
            Mesh mesh = Quad();
            var combine = new CombineInstance[2];
            combine[0].mesh = mesh;
            combine[0].transform = Matrix4x4.identity;
            combine[1].mesh = mesh;
            combine[1].transform = Matrix4x4.identity;
            mesh.CombineMeshes(combine);
            Assert.AreEqual(8, mesh.vertexCount);
            Assert.AreEqual(12, mesh.triangles.Length);
        }

        [Test]
        public void TheFilterCopiesItsMeshOnceAndTheRendererAnswersTheShortcut()
        {
            Mesh shared = Quad();
            shared.name = "Quad";
            var go = new GameObject("Filtered");
            made.Add(go);
            MeshFilter filter = go.AddComponent<MeshFilter>();
            filter.sharedMesh = shared;
            Mesh copy = filter.mesh;
            made.Add(copy);
            Assert.AreEqual("Quad Instance", copy.name);
            Assert.AreEqual(copy, filter.mesh);
            Assert.AreEqual(copy, filter.sharedMesh);
            MeshRenderer renderer = go.AddComponent<MeshRenderer>();
            Assert.AreEqual(renderer, go.renderer);
            Assert.AreEqual(renderer, filter.renderer);
        }

        [Test]
        public void RenderersSwitchAndTakeMaterials()
        {
            GameObject go = Shown(Quad());
            Renderer renderer = go.renderer;
            Assert.IsTrue(renderer.enabled);
            renderer.enabled = false;
            Assert.IsFalse(renderer.enabled);
            renderer.enabled = true;

            var material = new Material(Shaders.Tinted);
            made.Add(material);
            made.Add(material.shader);
            renderer.sharedMaterial = material;
            Assert.AreEqual(material, renderer.sharedMaterial);
            Material own = renderer.material;
            made.Add(own);
            Assert.AreEqual("Test/Tinted (Instance)", own.name);
            Assert.AreEqual(own, renderer.material);
            Assert.AreEqual(own, renderer.sharedMaterial);

            renderer.sharedMaterials = new Material[] {material, null, material};
            Material[] back = renderer.sharedMaterials;
            Assert.AreEqual(3, back.Length);
            Assert.IsNull(back[1]);
            renderer.sharedMaterial = material;
            Assert.AreEqual(3, renderer.sharedMaterials.Length);
            renderer.sharedMaterials = new Material[0];
            Assert.IsNull(renderer.sharedMaterial);
            var e = Assert.Throws<NullReferenceException>(() => renderer.sharedMaterials = null);
            Assert.AreEqual("material array is null", e.Message);
        }

        [Test]
        public void RendererSettingsAndTheirLimits()
        {
            Renderer renderer = Shown(Quad()).renderer;
            string log = BehaviourHost.Capture(() => renderer.lightmapIndex = 300);
            Assert.IsTrue(log.Contains("Lightmap index must be less than 256"), log);
            Assert.AreEqual(-1, renderer.lightmapIndex);
            renderer.lightmapIndex = 3;
            Assert.AreEqual(3, renderer.lightmapIndex);
            renderer.lightmapTilingOffset = new Vector4(2, 2, 0.5f, 0);
            Assert.AreNear(0.5, renderer.lightmapTilingOffset.z, 1e-6);
            renderer.castShadows = false;
            Assert.IsFalse(renderer.castShadows);
            log = BehaviourHost.Capture(() => renderer.SetSubsetIndex(-1, 0));
            Assert.IsTrue(log.Contains("SetSubsetIndex: subset -1 is out of range."), log);
            log = BehaviourHost.Capture(() => renderer.SetSubsetIndex(int.MaxValue, 0));
            Assert.IsTrue(log.Contains("is out of range"), log);
            renderer.SetSubsetIndex(4, 7);
            Assert.AreEqual(5, renderer.sharedMaterials.Length);
            var block = new MaterialPropertyBlock();
            block.AddFloat("_F", 1);
            renderer.SetPropertyBlock(block);
            renderer.SetPropertyBlock(null);
        }

        [Test]
        public void RenderNeedsAPassThatStillExists()
        {
            GameObject go = Shown(Quad());
            var material = new Material(Shaders.Tinted);
            made.Add(material);
            Shader shader = material.shader;
            Assert.IsTrue(material.SetPass(0));
            string log = BehaviourHost.Capture(() => go.renderer.Render(5));
            Assert.IsTrue(log.Contains("Render: the renderer has no subset 5."), log);
            // The shader goes: the recorded pass no longer counts.
            Object.DestroyImmediate(shader);
            log = BehaviourHost.Capture(() => go.renderer.Render(0));
            Assert.IsTrue(log.Contains("Render requires material.SetPass before!"), log);
        }

        [Test]
        public void PrimitivesGetTheBuiltInMaterial()
        {
            GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
            made.Add(cube);
            Material material = cube.renderer.sharedMaterial;
            Assert.IsNotNull(material);
            Assert.AreEqual("Default-Diffuse", material.name);
            Assert.AreEqual("Diffuse", material.shader.name);
            Mesh mesh = cube.GetComponent<MeshFilter>().sharedMesh;
            Assert.AreEqual(24, mesh.vertexCount);
            Assert.AreNear(0.5, mesh.bounds.extents.y, 1e-5);
            Assert.IsTrue(Screen.width >= 0 && Screen.height >= 0);
        }
    }

    [TestGroup("RenderingImage")]
    public class RenderingImageTests
    {
        [Test]
        public void ARendererDrawsItsQuadWithTheRecordedPass()
        {
            Assert.IsTrue(RenderingHost.HasRealDevice());
            var mesh = new Mesh();
            mesh.vertices = new[] {new Vector3(-0.5f, -0.5f, 0), new Vector3(0.5f, -0.5f, 0),
                                   new Vector3(0.5f, 0.5f, 0), new Vector3(-0.5f, 0.5f, 0)};
            mesh.uv = new[] {new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, 1), new Vector2(0, 1)};
            mesh.triangles = new[] {0, 1, 2, 0, 2, 3};
            var go = new GameObject("Quad");
            go.AddComponent<MeshFilter>().mesh = mesh;
            Renderer renderer = go.AddComponent<MeshRenderer>();
            var material = new Material(Shaders.Tinted);
            material.color = new Color(0, 1, 0, 1);
            renderer.sharedMaterial = material;

            RenderingHost.Clear(new Color(0, 0, 1, 1));
            Assert.IsTrue(material.SetPass(0));
            renderer.Render(0);
            // Identity matrices: the quad covers the middle half of the target.
            Assert.AreEqual(unchecked((int)0xFF00FF00), RenderingHost.ReadPixel(32, 32));
            Assert.AreEqual(unchecked((int)0xFFFF0000), RenderingHost.ReadPixel(2, 2));
            Object.DestroyImmediate(go);
            Object.DestroyImmediate(material);
        }
    }

    [TestGroup("RenderingApi")]
    public class GizmosApiTests
    {
        [Test]
        public void GizmosDrawNothingAndKeepWhiteAndIdentity()
        {
            Gizmos.color = Color.red;
            Gizmos.matrix = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.identity, Vector3.one);
            Gizmos.DrawRay(Vector3.zero, Vector3.up);
            Gizmos.DrawRay(new Ray(Vector3.zero, new Vector3(0, 0, 1)));
            Rect screen = new Rect(0, 0, 16, 16);
            Gizmos.DrawGUITexture(screen, null);
            Gizmos.DrawGUITexture(screen, null, null);
            Gizmos.DrawGUITexture(screen, null, 1, 2, 3, 4);
            Gizmos.DrawGUITexture(screen, null, 1, 2, 3, 4, null);
            Gizmos.DrawIcon(Vector3.zero, null);
            Assert.AreEqual(Color.white, Gizmos.color);
            Assert.AreEqual(Matrix4x4.identity, Gizmos.matrix);
        }
    }
}
