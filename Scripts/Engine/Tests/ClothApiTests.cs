using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace PhysicsApiTests
{
    public static class ClothMeshes
    {
        /// An n x n sheet of the given size in the xy plane, its top edge at
        /// y = top, normals towards -z.
        public static Mesh Sheet(int n, float size, float top)
        {
            var mesh = new Mesh();
            var vertices = new Vector3[n * n];
            var normals = new Vector3[n * n];
            var uv = new Vector2[n * n];
            for (int i = 0; i < n; i++)
                for (int j = 0; j < n; j++)
                {
                    float u = i / (float)(n - 1), v = j / (float)(n - 1);
                    vertices[i * n + j] = new Vector3(-size / 2 + size * u, top - size * v, 0);
                    normals[i * n + j] = new Vector3(0, 0, -1);
                    uv[i * n + j] = new Vector2(u, v);
                }
            var triangles = new List<int>();
            for (int i = 0; i + 1 < n; i++)
                for (int j = 0; j + 1 < n; j++)
                {
                    int a = i * n + j, b = (i + 1) * n + j, c = (i + 1) * n + j + 1, d = i * n + j + 1;
                    triangles.AddRange(new[] {a, b, c, a, c, d});
                }
            mesh.vertices = vertices;
            mesh.normals = normals;
            mesh.uv = uv;
            mesh.triangles = triangles.ToArray();
            return mesh;
        }
    }

    [TestGroup("PhysicsApi")]
    public class ClothApiTests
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

        InteractiveCloth Cloth(float tearFactor)
        {
            var go = new GameObject("cloth");
            made.Add(go);
            Mesh mesh = ClothMeshes.Sheet(3, 1, 0);
            made.Add(mesh);
            var cloth = go.AddComponent<InteractiveCloth>();
            cloth.tearFactor = tearFactor;
            cloth.mesh = mesh;
            return cloth;
        }

        SkinnedCloth Skinned()
        {
            var go = new GameObject("character");
            made.Add(go);
            Mesh mesh = ClothMeshes.Sheet(3, 1, 0);
            made.Add(mesh);
            go.AddComponent<SkinnedMeshRenderer>().sharedMesh = mesh;
            return go.AddComponent<SkinnedCloth>();
        }

        [Test]
        public void ParametersComeBackAsTheNativeChecksStoredThem()
        {
            InteractiveCloth cloth = Cloth(0);
            cloth.damping = 1.5f;
            Assert.AreNear(1.0, cloth.damping, 1e-6);
            cloth.thickness = 0.5f;
            Assert.AreNear(0.5, cloth.thickness, 1e-6);
            cloth.externalAcceleration = new Vector3(1, 2, 3);
            Assert.AreEqual(new Vector3(1, 2, 3), cloth.externalAcceleration);
            cloth.friction = -1;
            Assert.AreNear(0.0, cloth.friction, 1e-6);
            cloth.useGravity = false;
            Assert.IsFalse(cloth.useGravity);
            Assert.IsFalse(cloth.isTeared);
            Assert.AreEqual(cloth.mesh, cloth.mesh);
            Assert.IsNotNull(cloth.mesh);
        }

        [Test]
        public void VerticesHoldTheWholeBufferWithTheTearReserve()
        {
            Assert.AreEqual(9, Cloth(0).vertices.Length);
            InteractiveCloth tearable = Cloth(0.5f);
            Vector3[] vertices = tearable.vertices;
            Assert.AreEqual(18, vertices.Length);
            Assert.AreEqual(18, tearable.normals.Length);
            // The reserve is zero until the cloth tears.
            Assert.AreEqual(Vector3.zero, vertices[17]);
            // A cloth without buffers has none to give.
            var bare = new GameObject("bare");
            made.Add(bare);
            InteractiveCloth empty = bare.AddComponent<InteractiveCloth>();
            Assert.AreEqual(0, empty.vertices.Length);
            Assert.AreEqual(0, empty.normals.Length);
        }

        [Test]
        public void AttachingToNoColliderDoesNothing()
        {
            InteractiveCloth cloth = Cloth(0);
            cloth.AttachToCollider(null);
            cloth.AttachToCollider(null, true, true);
            cloth.DetachFromCollider(null);
            cloth.AddForceAtPosition(Vector3.up, Vector3.zero, 1);
        }

        [Test]
        public void ADestroyedClothRaisesTheNullReferenceException()
        {
            InteractiveCloth cloth = Cloth(0);
            Object.DestroyImmediate(cloth);
            Assert.Throws<NullReferenceException>(() => { float f = cloth.friction; });
            Assert.Throws<NullReferenceException>(() => cloth.AttachToCollider(null));
        }

        [Test]
        public void CoefficientsAreOnePerVertexAndKeptAgainstWrongArrays()
        {
            SkinnedCloth cloth = Skinned();
            ClothSkinningCoefficient[] coefficients = cloth.coefficients;
            Assert.AreEqual(9, coefficients.Length);
            Assert.AreNear(0.05, coefficients[0].maxDistance, 1e-6);
            Assert.AreNear(0.5, coefficients[8].collisionSphereRadius, 1e-6);
            Assert.Throws<NullReferenceException>(() => cloth.coefficients = null);
            BehaviourHost.BeginLogCapture();
            cloth.coefficients = new ClothSkinningCoefficient[3];
            string log = BehaviourHost.EndLogCapture();
            Assert.IsTrue(log.Contains("Number of coefficients must match number of vertices!"), log);
            Assert.AreNear(0.05, cloth.coefficients[0].maxDistance, 1e-6);
            coefficients[2].maxDistance = 0.25f;
            cloth.coefficients = coefficients;
            Assert.AreNear(0.25, cloth.coefficients[2].maxDistance, 1e-6);
        }

        [Test]
        public void EnablingASkinnedClothFadesItInAndFadingOutDisablesIt()
        {
            SkinnedCloth cloth = Skinned();
            cloth.enabled = false;
            Assert.IsFalse(cloth.enabled);
            cloth.enabled = true;
            Assert.IsTrue(cloth.enabled);
            // Faded in after 0.1 s; fading out alone takes 0.5 s.
            BehaviourHost.RunFrames(3, 0.05f);
            cloth.SetEnabledFading(false);
            BehaviourHost.RunFrames(9, 0.05f);
            Assert.IsTrue(cloth.enabled);
            BehaviourHost.RunFrames(2, 0.05f);
            Assert.IsFalse(cloth.enabled);
            // Asked to fade out before it faded in, it goes off at once.
            cloth.enabled = true;
            cloth.SetEnabledFading(false);
            BehaviourHost.RunFrames(1, 0.05f);
            Assert.IsFalse(cloth.enabled);
        }

        [Test]
        public void TheClothRendererKeepsItsPauseSetting()
        {
            InteractiveCloth cloth = Cloth(0);
            var renderer = cloth.gameObject.AddComponent<ClothRenderer>();
            Assert.IsTrue(renderer.pauseWhenNotVisible);
            renderer.pauseWhenNotVisible = false;
            Assert.IsFalse(renderer.pauseWhenNotVisible);
        }
    }

    [TestGroup("ClothImage")]
    public class ClothImageTests
    {
        [Test]
        public void AClothHangingFromTwoCollidersIsDrawnWhereItHangs()
        {
            Assert.IsTrue(RenderingApiTests.RenderingHost.HasRealDevice());
            var made = new List<Object>();
            // Clip space: the sheet spans x -0.5..0.5 below y = 0.5.
            Mesh mesh = ClothMeshes.Sheet(9, 1, 0.5f);
            made.Add(mesh);
            var go = new GameObject("cloth");
            made.Add(go);
            foreach (float x in new[] {-0.5f, 0.5f})
            {
                var holder = new GameObject("holder");
                made.Add(holder);
                holder.transform.position = new Vector3(x, 0.5f, 0);
                holder.AddComponent<BoxCollider>().size = new Vector3(0.1f, 0.1f, 0.1f);
            }
            var cloth = go.AddComponent<InteractiveCloth>();
            cloth.damping = 0.9f;
            cloth.mesh = mesh;
            foreach (Object o in made)
                if (o is GameObject && ((GameObject)o).name == "holder")
                    cloth.AttachToCollider(((GameObject)o).GetComponent<BoxCollider>());
            var renderer = go.AddComponent<ClothRenderer>();
            var material = new Material(RenderingApiTests.Shaders.Tinted);
            made.Add(material);
            material.color = new Color(0, 1, 0, 1);
            renderer.sharedMaterial = material;

            // A second of simulation: a cloth that let go would have fallen
            // off the target.
            BehaviourHost.RunFrames(50, 0.02f);
            Vector3[] vertices = cloth.vertices;
            Assert.AreNear(0.5, vertices[0].y, 1e-3);
            Assert.IsTrue(vertices[40].y < 0.3f && vertices[40].y > -0.3f, "middle at " + vertices[40].y);

            RenderingApiTests.RenderingHost.Clear(new Color(0, 0, 1, 1));
            Assert.IsTrue(material.SetPass(0));
            renderer.Render(0);
            const int green = unchecked((int)0xFF00FF00), blue = unchecked((int)0xFFFF0000);
            Assert.AreEqual(green, RenderingApiTests.RenderingHost.ReadPixel(32, 40));
            Assert.AreEqual(green, RenderingApiTests.RenderingHost.ReadPixel(20, 34));
            Assert.AreEqual(blue, RenderingApiTests.RenderingHost.ReadPixel(4, 40));
            Assert.AreEqual(blue, RenderingApiTests.RenderingHost.ReadPixel(32, 4));
            foreach (Object o in made)
                Object.DestroyImmediate(o);
        }
    }
}
