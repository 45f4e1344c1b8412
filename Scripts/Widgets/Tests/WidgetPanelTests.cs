using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    [TestGroup("WidgetPanel")]
    public class WidgetGeometryTests
    {
        static WidgetGeometry Quad()
        {
            var g = new WidgetGeometry();
            g.vertices.Add(new Vector3(1, 0, 0));
            g.vertices.Add(new Vector3(1, -1, 0));
            g.vertices.Add(new Vector3(0, -1, 0));
            g.vertices.Add(new Vector3(0, 0, 0));
            for (int i = 0; i < 4; i++)
            {
                g.uvs.Add(new Vector2(i, i));
                g.colors.Add(new Color(i, 0, 0, 1));
            }
            return g;
        }

        [Test]
        public void TransformToKeepsUnitNormalAndTangent()
        {
            // matrix, first panel vertex
            Matrix4x4[] matrices =
            {
                Matrix4x4.identity, Matrix4x4.TRS(new Vector3(5, 6, 7), Quaternion.identity, new Vector3(2, 2, 2)),
                Matrix4x4.TRS(Vector3.zero, Quaternion.FromEulerDegrees(0, 0, 90), new Vector3(3, 1, 1)),
            };
            Vector3[] firsts = { new Vector3(1, 0, 0), new Vector3(7, 6, 7), new Vector3(0, 3, 0) };
            Vector3[] normals = { new Vector3(0, 0, -1), new Vector3(0, 0, -1), new Vector3(0, 0, -1) };
            Vector3[] tangents = { new Vector3(1, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0) };
            for (int i = 0; i < matrices.Length; i++)
            {
                WidgetGeometry g = Quad();
                g.TransformTo(matrices[i], false);
                Assert.IsTrue(g.PanelVerticesReady());
                Assert.IsTrue(firsts[i] == g.panelVertices[0], "matrix " + i + ": " + g.panelVertices[0]);
                Assert.IsTrue(normals[i] == g.normal, "normal " + i + ": " + g.normal);
                Assert.IsTrue(tangents[i] == (Vector3)g.tangent, "tangent " + i + ": " + g.tangent);
                Assert.AreEqual(-1f, g.tangent.w);
            }
        }

        [Test]
        public void AppendingFollowsThePanelVertices()
        {
            WidgetGeometry g = Quad();
            var v = new KitList<Vector3>();
            var uv = new KitList<Vector2>();
            var c = new KitList<Color>();
            var n = new KitList<Vector3>();
            var t = new KitList<Vector4>();
            g.AppendTo(v, uv, c, n, t);
            Assert.AreEqual(0, v.size, "nothing before the first transform");
            g.Offset(new Vector3(0, 1, 0));
            g.TransformTo(Matrix4x4.identity, true);
            g.vertices.Add(Vector3.zero);
            Assert.IsFalse(g.PanelVerticesReady(), "vertices added after the transform");
            g.vertices.size = 4;
            g.AppendTo(v, uv, c, n, t);
            Assert.AreEqual(4, v.size);
            Assert.AreEqual(new Vector3(1, 1, 0), v[0]);
            Assert.AreEqual(new Color(3, 0, 0, 1), c[3]);
            Assert.AreEqual(4, n.size);
            Assert.AreEqual(4, t.size);
            // Normals without tangents append neither, so the streams stay equal.
            var lone = new KitList<Vector3>();
            g.AppendTo(v, uv, c, lone, null);
            Assert.AreEqual(8, v.size);
            Assert.AreEqual(0, lone.size);
            g.Clear();
            Assert.IsFalse(g.ContainsVertices());
            g.AppendTo(v, uv, c, null, null);
            Assert.AreEqual(8, v.size, "a cleared geometry appends nothing");
        }
    }

    [TestGroup("WidgetPanel")]
    public class DrawCallBuilderTests
    {
        WidgetFixture kit;
        DrawCallBuilder builder;

        [SetUp]
        public void SetUp()
        {
            kit = new WidgetFixture();
            builder = kit.Keep(new GameObject("Batch")).AddComponent<DrawCallBuilder>();
            builder.Material = kit.MakeMaterial("Kit/Test Colored");
        }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        static void Lists(int count, out KitList<Vector3> v, out KitList<Vector2> uv, out KitList<Color> c)
        {
            v = new KitList<Vector3>();
            uv = new KitList<Vector2>();
            c = new KitList<Color>();
            for (int i = 0; i < count; i++)
            {
                v.Add(new Vector3(i, 0, 0));
                uv.Add(Vector2.zero);
                c.Add(Color.white);
            }
        }

        [Test]
        public void QuadsBecomeTwoTrianglesAndTheIndicesAreReused()
        {
            KitList<Vector3> v;
            KitList<Vector2> uv;
            KitList<Color> c;
            Lists(8, out v, out uv, out c);
            builder.SetGeometry(v, null, null, uv, c);
            Assert.AreSequenceEqual(new[] { 0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4 }, builder.Indices);
            Assert.AreSequenceEqual(builder.Indices, builder.Mesh.triangles);
            Assert.AreEqual(4, builder.TriangleCount());
            int[] first = builder.Indices;
            builder.SetGeometry(v, null, null, uv, c);
            Assert.IsTrue(ReferenceEquals(first, builder.Indices), "the same count reuses the index array");
            Lists(4, out v, out uv, out c);
            builder.SetGeometry(v, null, null, uv, c);
            Assert.AreEqual(6, builder.Indices.Length);
            Assert.IsNotNull(builder.GetComponent<MeshFilter>());
            Assert.IsNotNull(builder.GetComponent<MeshRenderer>());
            Assert.AreEqual(builder.Material, builder.GetComponent<MeshRenderer>().sharedMaterial);
        }

        [Test]
        public void InvalidCountsClearTheMeshAndNameTheCount()
        {
            KitList<Vector3> v;
            KitList<Vector2> uv;
            KitList<Color> c;
            Lists(4, out v, out uv, out c);
            builder.SetGeometry(v, null, null, uv, c);
            // vertices, uvs, colours
            int[,] cases = { { 0, 0, 0 }, { 6, 6, 6 }, { 8, 7, 8 }, { 8, 8, 9 } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                KitList<Vector3> bv;
                KitList<Vector2> buv;
                KitList<Color> bc;
                Lists(cases[i, 0], out bv, out buv, out bc);
                buv.size = Math.Min(buv.size, cases[i, 1]);
                for (int k = bc.size; k < cases[i, 2]; k++)
                    bc.Add(Color.white);
                string log = BehaviourHost.Capture(() => builder.SetGeometry(bv, null, null, buv, bc));
                Assert.IsTrue(log.Contains("invalid vertex count: " + cases[i, 0]), log);
                Assert.AreEqual(0, builder.Mesh.vertexCount, "the mesh is cleared for case " + i);
            }
        }

        [Test]
        public void TheVertexLimitIsSixtyFiveThousand()
        {
            KitList<Vector3> v;
            KitList<Vector2> uv;
            KitList<Color> c;
            Lists(64996, out v, out uv, out c);
            builder.SetGeometry(v, null, null, uv, c);
            Assert.AreEqual(64996, builder.Mesh.vertexCount);
            for (int i = 0; i < 4; i++)
            {
                v.Add(Vector3.zero);
                uv.Add(Vector2.zero);
                c.Add(Color.white);
            }
            string log = BehaviourHost.Capture(() => builder.SetGeometry(v, null, null, uv, c));
            Assert.IsTrue(log.Contains("Too many vertices in one widget batch: 65000"), log);
            Assert.AreEqual(0, builder.Mesh.vertexCount);
        }

        [Test]
        public void MismatchedNormalsAndTangentsAreDropped()
        {
            KitList<Vector3> v;
            KitList<Vector2> uv;
            KitList<Color> c;
            Lists(4, out v, out uv, out c);
            var normals = new KitList<Vector3>();
            var tangents = new KitList<Vector4>();
            for (int i = 0; i < 4; i++)
            {
                normals.Add(Vector3.back);
                tangents.Add(new Vector4(1, 0, 0, -1));
            }
            builder.SetGeometry(v, normals, tangents, uv, c);
            Assert.AreEqual(4, builder.Mesh.normals.Length);
            // normal count, tangent count
            int[,] cases = { { 3, 4 }, { 4, 5 }, { 4, -1 }, { -1, 4 } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                normals.size = Math.Max(cases[i, 0], 0);
                tangents.size = Math.Max(cases[i, 1], 0);
                while (tangents.size < cases[i, 1])
                    tangents.Add(new Vector4(1, 0, 0, -1));
                KitList<Vector3> n = cases[i, 0] < 0 ? null : normals;
                KitList<Vector4> t = cases[i, 1] < 0 ? null : tangents;
                string log = BehaviourHost.Capture(() => builder.SetGeometry(v, n, t, uv, c));
                Assert.IsTrue(log.Contains("both are dropped"), "case " + i + ": " + log);
                Assert.AreEqual(4, builder.Mesh.vertexCount, "the batch still draws, case " + i);
                Assert.AreEqual(0, builder.Mesh.normals.Length, "case " + i);
                Assert.AreEqual(0, builder.Mesh.tangents.Length, "case " + i);
            }
        }

        [Test]
        public void ClipParametersMapTheAreaToUnitRange()
        {
            kit.MakeShader("Kit/Test Colored (Clip)");
            KitList<Vector3> v;
            KitList<Vector2> uv;
            KitList<Color> c;
            Lists(4, out v, out uv, out c);
            builder.SetGeometry(v, null, null, uv, c);
            builder.ClipMode = 1;
            builder.ClipArea = new Vector4(10, 0, 200, 100);
            // soft edge, sharpness
            float[,] cases = { { 0, 0, 1000, 1000 }, { 20, 0, 10, 1000 }, { 0, 50, 1000, 2 } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                builder.SoftEdge = new Vector2(cases[i, 0], cases[i, 1]);
                builder.PrepareForRender();
                Material clipped = builder.ClippedMaterial;
                Assert.IsNotNull(clipped);
                Assert.AreEqual("Kit/Test Colored (Clip)", clipped.shader.name);
                Assert.AreEqual(new Vector2(-0.05f, 0), clipped.GetPrimaryTextureOffset());
                Assert.AreEqual(new Vector2(0.005f, 0.01f), clipped.GetPrimaryTextureScale());
                Assert.AreEqual(new Vector4(cases[i, 2], cases[i, 3], 0, 0), clipped.GetVector(DrawCallBuilder.kSharpnessProperty),
                                "sharpness " + i);
                Assert.AreEqual(clipped, builder.GetComponent<MeshRenderer>().sharedMaterial);
            }
            builder.ClipMode = 2;
            builder.PrepareForRender();
            Assert.AreEqual(0, builder.ClipMode, "no hard-clip shader: the batch draws unclipped");
            Assert.IsNull(builder.ClippedMaterial);
            Assert.AreEqual(builder.Material, builder.GetComponent<MeshRenderer>().sharedMaterial);
        }

        [Test]
        public void TheSecondPassNeedsItsShader()
        {
            KitList<Vector3> v;
            KitList<Vector2> uv;
            KitList<Color> c;
            Lists(4, out v, out uv, out c);
            builder.SetGeometry(v, null, null, uv, c);
            MeshRenderer renderer = builder.GetComponent<MeshRenderer>();
            builder.SecondPass = true;
            string log = BehaviourHost.Capture(() => builder.PrepareForRender());
            Assert.IsTrue(log.Contains("second-pass shader"), log);
            Assert.IsNull(builder.PassMaterial);
            Assert.AreEqual(1, renderer.sharedMaterials.Length, "no pass without its shader");

            builder.SecondPass = false;
            builder.PrepareForRender();
            kit.MakeShader(DrawCallBuilder.kSecondPassShader);
            builder.SecondPass = true;
            builder.PrepareForRender();
            Material[] materials = renderer.sharedMaterials;
            Assert.AreEqual(2, materials.Length);
            Assert.AreEqual(builder.PassMaterial, materials[0], "the extra pass draws first");
            Assert.AreEqual(builder.Material, materials[1]);
            builder.SecondPass = false;
            builder.PrepareForRender();
            Assert.AreEqual(1, renderer.sharedMaterials.Length);
            Assert.IsNull(builder.PassMaterial);
        }
    }
}
