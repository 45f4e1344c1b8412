using System;
using System.Collections.Generic;
using RenderingApiTests;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace StaticBatchingTests
{
    static class Scene
    {
        public const string Flat =
            "Shader \"Test/Flat\" { Properties { _Color (\"Main\", Color) = (1,1,1,1) _MainTex (\"Base\", 2D) = \"white\" {} } " +
            "SubShader { Pass { Cull Back ZTest LEqual SetTexture [_MainTex] { constantColor [_Color] combine constant } } } }";

        // A square of the given half size in the z = 0 plane, facing -z, with
        // extra vertices on its centre so that meshes of any size can be made.
        public static Mesh Quad(float half, int vertexCount, int subMeshes)
        {
            var vertices = new Vector3[Math.Max(vertexCount, 4)];
            vertices[0] = new Vector3(-half, -half, 0);
            vertices[1] = new Vector3(half, -half, 0);
            vertices[2] = new Vector3(half, half, 0);
            vertices[3] = new Vector3(-half, half, 0);
            var mesh = new Mesh();
            mesh.vertices = vertices;
            mesh.subMeshCount = subMeshes;
            mesh.SetTriangles(new[] { 0, 2, 1 }, 0);
            for (int s = 1; s < subMeshes; s++)
                mesh.SetTriangles(new[] { 0, 3, 2 }, s);
            if (subMeshes == 1)
                mesh.SetTriangles(new[] { 0, 2, 1, 0, 3, 2 }, 0);
            return mesh;
        }
    }

    [TestGroup("StaticBatching")]
    public class StaticBatchingTests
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

        GameObject Root()
        {
            var root = new GameObject("statics");
            made.Add(root);
            return root;
        }

        Material MakeMaterial()
        {
            var material = new Material(Scene.Flat);
            made.Add(material);
            made.Add(material.shader);
            return material;
        }

        GameObject MakeObject(GameObject root, Vector3 position, int vertexCount, int subMeshes, params Material[] materials)
        {
            var go = new GameObject("piece");
            made.Add(go);
            go.transform.parent = root.transform;
            go.transform.position = position;
            Mesh mesh = Scene.Quad(0.5f, vertexCount, subMeshes);
            made.Add(mesh);
            go.AddComponent<MeshFilter>().sharedMesh = mesh;
            go.AddComponent<MeshRenderer>().sharedMaterials = materials;
            return go;
        }

        static Mesh MeshOf(GameObject go)
        {
            return go.GetComponent<MeshFilter>().sharedMesh;
        }

        [Test]
        public void ObjectsSharingABatchDrawTheirPartsOfOneUnreadableMesh()
        {
            GameObject root = Root();
            Material material = MakeMaterial();
            GameObject a = MakeObject(root, new Vector3(-1, 0, 0), 4, 1, material);
            GameObject b = MakeObject(root, new Vector3(1, 0, 0), 6, 1, material);
            StaticBatchingUtility.Combine(root);

            Mesh combined = MeshOf(a);
            Assert.AreEqual(combined, MeshOf(b));
            made.Add(combined);
            Assert.IsFalse(combined.isReadable);
            Assert.AreEqual(10, combined.vertexCount);
            Assert.AreEqual(2, combined.subMeshCount);
            Assert.IsTrue(combined.name.Contains("statics"), combined.name);
            foreach (GameObject go in new[] { a, b })
            {
                Assert.IsTrue(go.renderer.isPartOfStaticBatch);
                Assert.AreEqual(combined.GetInstanceID(), go.renderer.staticBatchIndex);
                Assert.AreEqual(root.transform, go.renderer.staticBatchRootTransform);
            }
            // Already batched objects are left alone by a second pass.
            StaticBatchingUtility.Combine(root);
            Assert.AreEqual(combined, MeshOf(a));
        }

        [Test]
        public void BatchesAreCutAt64000VerticesAndLoneMeshesStayAsTheyAre()
        {
            var cases = new[] { new { sizes = new[] { 50000, 50000 }, combined = new[] { false, false } },
                                new { sizes = new[] { 30000, 30000, 30000 }, combined = new[] { true, true, false } },
                                new { sizes = new[] { 32000, 32000 }, combined = new[] { true, true } },
                                new { sizes = new[] { 64001, 10, 10 }, combined = new[] { false, true, true } } };
            foreach (var c in cases)
            {
                GameObject root = Root();
                Material material = MakeMaterial();
                var objects = new List<GameObject>();
                var own = new List<Mesh>();
                foreach (int size in c.sizes)
                {
                    GameObject go = MakeObject(root, Vector3.zero, size, 1, material);
                    objects.Add(go);
                    own.Add(MeshOf(go));
                }
                StaticBatchingUtility.Combine(objects.ToArray(), root);
                string label = string.Join(",", Array.ConvertAll(c.sizes, s => s.ToString()));
                for (int i = 0; i < objects.Count; i++)
                {
                    Mesh now = MeshOf(objects[i]);
                    Assert.AreEqual(c.combined[i], now != own[i], label + " object " + i);
                    if (now != own[i])
                        made.Add(now);
                }
            }
        }

        [Test]
        public void MaterialsBeyondTheSubmeshesAreDroppedWithAWarning()
        {
            GameObject root = Root();
            Material m1 = MakeMaterial(), m2 = MakeMaterial(), m3 = MakeMaterial();
            GameObject three = MakeObject(root, Vector3.zero, 4, 2, m1, m2, m3);
            GameObject one = MakeObject(root, Vector3.right, 4, 3, m1);
            string log = BehaviourHost.Capture(() => StaticBatchingUtility.Combine(root));
            Assert.IsTrue(log.Contains("(3)") && log.Contains("(2)"), log);
            Assert.AreEqual(2, three.renderer.sharedMaterials.Length);
            Mesh combined = MeshOf(three);
            made.Add(combined);
            Assert.AreEqual(combined, MeshOf(one));
            // Two submeshes of the first object, one of the second.
            Assert.AreEqual(3, combined.subMeshCount);
        }

        [Test]
        public void SkippedCandidatesKeepTheirMeshes()
        {
            GameObject root = Root();
            Material material = MakeMaterial();
            GameObject a = MakeObject(root, Vector3.zero, 4, 1, material);
            GameObject b = MakeObject(root, Vector3.zero, 4, 1, material);
            GameObject disabled = MakeObject(root, Vector3.zero, 4, 1, material);
            disabled.renderer.enabled = false;
            var outside = new GameObject("elsewhere");
            made.Add(outside);
            GameObject notBelow = MakeObject(outside, Vector3.zero, 4, 1, material);
            Mesh disabledMesh = MeshOf(disabled), notBelowMesh = MeshOf(notBelow);
            StaticBatchingUtility.Combine(root);
            made.Add(MeshOf(a));
            Assert.AreEqual(MeshOf(a), MeshOf(b));
            Assert.AreEqual(disabledMesh, MeshOf(disabled));
            Assert.AreEqual(notBelowMesh, MeshOf(notBelow));
        }

        [Test]
        public void CombiningIndicesIntoAMissingMeshRaisesAndChangesNothing()
        {
            GameObject root = Root();
            Material material = MakeMaterial();
            GameObject a = MakeObject(root, Vector3.zero, 4, 1, material);
            var records = new[] { new MeshSubsetCombineUtility.SubMeshInstance { mesh = MeshOf(a), gameObject = a,
                                                                                  transform = Matrix4x4.identity } };
            Mesh missing = null;
            Assert.Throws<NullReferenceException>(() => StaticBatchingUtility.InternalCombineIndices(records, true, ref missing));
            Mesh destroyed = new Mesh();
            Object.DestroyImmediate(destroyed);
            Assert.Throws<NullReferenceException>(() => StaticBatchingUtility.InternalCombineIndices(records, true, ref destroyed));
            Assert.IsTrue(MeshOf(a).isReadable);
            Assert.AreEqual(6, MeshOf(a).GetTriangles(0).Length);
        }
    }

    [TestGroup("StaticBatchingImage")]
    public class StaticBatchingImageTests
    {
        static int[] Capture(Camera camera)
        {
            camera.Render();
            var pixels = new int[64 * 64];
            for (int y = 0; y < 64; y++)
                for (int x = 0; x < 64; x++)
                    pixels[y * 64 + x] = RenderingHost.ReadPixel(x, y);
            return pixels;
        }

        [Test]
        public void AStaticHierarchyLooksTheSameBeforeAndAfterBatching()
        {
            Assert.IsTrue(RenderingHost.HasRealDevice());
            var made = new List<Object>();
            var eye = new GameObject("eye");
            made.Add(eye);
            eye.transform.position = new Vector3(0, 0, -10);
            Camera camera = eye.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 2;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;

            var root = new GameObject("statics");
            made.Add(root);
            root.transform.position = new Vector3(0.25f, 0, 0);
            var colours = new[] { Color.red, Color.green, Color.blue, Color.white };
            var positions = new[] { new Vector3(-1, -1, 0), new Vector3(1, -1, 0), new Vector3(-1, 1, 0), new Vector3(1, 1, 0) };
            var objects = new List<GameObject>();
            for (int i = 0; i < 4; i++)
            {
                var go = new GameObject("piece" + i);
                made.Add(go);
                go.transform.parent = root.transform;
                go.transform.position = positions[i];
                // The third piece is mirrored; the last one is rotated and scaled.
                if (i == 2)
                    go.transform.localScale = new Vector3(-1, 1, 1);
                if (i == 3)
                {
                    go.transform.localScale = new Vector3(0.5f, 1.5f, 1);
                    go.transform.rotation = Quaternion.AngleAxis(30, new Vector3(0, 0, 1));
                }
                Mesh mesh = Scene.Quad(0.5f, 4, 1);
                made.Add(mesh);
                go.AddComponent<MeshFilter>().sharedMesh = mesh;
                var material = new Material(Scene.Flat);
                material.color = colours[i];
                made.Add(material);
                made.Add(material.shader);
                go.AddComponent<MeshRenderer>().sharedMaterial = material;
                objects.Add(go);
            }

            int[] before = Capture(camera);
            // Every piece, the mirrored one too, shows its colour at its centre.
            Assert.AreEqual(unchecked((int)0xFF0000FF), before[(16) * 64 + 18], "red piece");
            Assert.AreEqual(unchecked((int)0xFFFF0000), before[(48) * 64 + 18], "blue mirrored piece");
            StaticBatchingUtility.Combine(root);
            Mesh combined = objects[0].GetComponent<MeshFilter>().sharedMesh;
            made.Add(combined);
            Assert.IsTrue(objects[3].renderer.isPartOfStaticBatch);
            int[] after = Capture(camera);
            int differing = 0;
            for (int i = 0; i < before.Length; i++)
                if (before[i] != after[i])
                    differing++;
            Assert.AreEqual(0, differing, "pixels that changed");
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
        }
    }
}
