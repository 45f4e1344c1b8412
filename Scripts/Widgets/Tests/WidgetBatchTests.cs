using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// A widget that takes its material from elsewhere each time it is enabled.
    public class DerivedWidget : UIWidget
    {
        public Material source;
        public override Material GetMaterial()
        {
            if (material == null && source != null)
                material = source;
            return material;
        }
    }

    [TestGroup("WidgetPanel")]
    public class WidgetBaseTests
    {
        WidgetFixture kit;
        WidgetPanel panel;
        Material material;

        [SetUp]
        public void SetUp()
        {
            kit = new WidgetFixture();
            panel = kit.MakePanel("Panel");
            material = kit.MakeMaterial("Kit/Test Base");
        }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        [Test]
        public void PivotShiftsFollowTheGrid()
        {
            QuadWidget w = kit.MakeQuad(panel.transform, "W", material, 0, 1);
            float[,] shifts = { { 0, 0 }, { -0.5f, 0 }, { -1, 0 }, { 0, 0.5f }, { -0.5f, 0.5f }, { -1, 0.5f }, { 0, 1 }, { -0.5f, 1 }, { -1, 1 } };
            for (int p = 0; p < 9; p++)
            {
                w.SetPivot((WidgetPivot)p);
                Assert.AreEqual(new Vector2(shifts[p, 0], shifts[p, 1]), w.PivotShift(), ((WidgetPivot)p).ToString());
            }
        }

        [Test]
        public void SnapToPixelsCentresOddSizesOnHalfUnits()
        {
            QuadWidget w = kit.MakeQuad(panel.transform, "W", material, 0, 1);
            // scale x, scale y, pivot, position x, y -> snapped x, y
            float[,] cases =
            {
                { 31, 20, 4, 10.7f, 3.3f, 10.5f, 3 }, { 31, 21, 4, 10.2f, 3.3f, 10.5f, 3.5f },
                { 31, 21, 0, 10.7f, 3.3f, 11, 3 }, { 30.6f, 20.4f, 1, 10.2f, 3.6f, 10.5f, 4 },
                { -31, 21, 4, 10.7f, 3.2f, 11, 3.5f },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                w.transform.localScale = new Vector3(cases[i, 0], cases[i, 1], 0.5f);
                w.transform.localPosition = new Vector3(cases[i, 3], cases[i, 4], 2.6f);
                w.SetPivot((WidgetPivot)(int)cases[i, 2]);
                w.SnapToPixels();
                Vector3 p = w.transform.localPosition;
                Assert.AreEqual(new Vector3(cases[i, 5], cases[i, 6], 3), p, "case " + i);
                Assert.AreEqual(new Vector3(Mathf.RoundToInteger(cases[i, 0]), Mathf.RoundToInteger(cases[i, 1]), 1),
                                w.transform.localScale, "case " + i);
            }
        }

        [Test]
        public void SettersCompareBeforeMarking()
        {
            QuadWidget w = kit.MakeQuad(panel.transform, "W", material, 3, 10);
            WidgetFixture.Frame();
            Assert.IsFalse(w.IsDirty(), "the first frame built the widget");
            w.SetColor(Color.white);
            w.SetPivot(WidgetPivot.Center);
            w.SetDepth(3);
            w.SetAlpha(1);
            Assert.IsFalse(w.IsDirty(), "equal values change nothing");
            int builds = panel.GetDrawCall(material, false).BuildCount;
            WidgetFixture.Frame();
            Assert.AreEqual(builds, panel.GetDrawCall(material, false).BuildCount, "no rebuild for equal values");
            w.SetDepth(4);
            Assert.IsFalse(w.IsDirty(), "a depth change only re-sorts");
            WidgetFixture.Frame();
            Assert.AreEqual(builds + 1, panel.GetDrawCall(material, false).BuildCount);
            Assert.AreEqual(1, w.fills, "the depth change did not refill");
            w.SetAlpha(0.5f);
            Assert.IsTrue(w.IsDirty());
            w.transform.localScale = new Vector3(10, 10, 0.5f);
            WidgetFixture.Frame();
            Assert.AreEqual(1f, w.transform.localScale.z, "the next update resets the depth scale");
        }

        [Test]
        public void ADirtyWidgetWithoutQuadsStillReportsARebuild()
        {
            QuadWidget w = kit.MakeQuad(panel.transform, "W", material, 0, 10);
            w.quads = 0;
            Matrix4x4 m = Matrix4x4.identity;
            Assert.IsTrue(w.RebuildGeometry(ref m, false, false));
            Assert.IsFalse(w.RebuildGeometry(ref m, true, false), "a clean widget without vertices");
            w.SetMaterial(null);
            w.SetColor(Color.red);
            Assert.IsFalse(w.RebuildGeometry(ref m, false, false), "no material, no geometry");
        }

        [Test]
        public void DisablingForgetsADerivedMaterial()
        {
            GameObject go = kit.MakeChild(panel.transform, "Derived");
            DerivedWidget w = go.AddComponent<DerivedWidget>();
            w.source = material;
            WidgetFixture.Frame();
            Assert.IsTrue(panel.Widgets.Contains(w));
            Assert.AreEqual(material, w.material);
            w.enabled = false;
            Assert.IsNull(w.material, "the material is forgotten");
            Assert.IsFalse(panel.Widgets.Contains(w), "and the widget unregistered");
            Material other = kit.MakeMaterial("Kit/Test Other");
            w.source = other;
            w.enabled = true;
            WidgetFixture.Frame();
            Assert.AreEqual(other, w.GetMaterial(), "re-enabling asks for the material again");
            Assert.IsTrue(panel.Widgets.Contains(w));
        }

        [Test]
        public void ASecondWidgetOnOneObjectRemovesItself()
        {
            QuadWidget first = kit.MakeQuad(panel.transform, "W", material, 0, 10);
            string log = BehaviourHost.Capture(() => first.gameObject.AddComponent<QuadWidget>());
            Assert.IsTrue(log.Contains("only one widget"), log);
            WidgetFixture.Frame();
            Assert.AreEqual(1, first.GetComponents<UIWidget>().Length);
        }

        [Test]
        public void AWidgetMovesToItsPanelsLayer()
        {
            panel.gameObject.layer = 8;
            GameObject go = kit.MakeChild(panel.transform, "W");
            go.layer = 3;
            QuadWidget w = null;
            string log = BehaviourHost.Capture(() => { w = go.AddComponent<QuadWidget>(); w.SetMaterial(material); });
            Assert.IsTrue(log.Contains("panel's layer"), log);
            Assert.AreEqual(8, go.layer);
        }

        [Test]
        public void FindForCreatesAPanelOnTheTopmostObject()
        {
            GameObject root = kit.Keep(new GameObject("Root"));
            root.layer = 9;
            GameObject mid = kit.MakeChild(root.transform, "Mid");
            GameObject leaf = kit.MakeChild(mid.transform, "Leaf");
            Assert.IsNull(WidgetPanel.FindFor(root.transform, true), "a root without panel gets none");
            Assert.IsNull(WidgetPanel.FindFor(leaf.transform, false));
            WidgetPanel made = WidgetPanel.FindFor(leaf.transform);
            Assert.IsNotNull(made);
            Assert.AreEqual(root, made.gameObject);
            Assert.AreEqual(9, leaf.layer, "the layer is set below the new panel");
            Assert.AreEqual(made, WidgetPanel.FindFor(mid.transform, false));
        }
    }

    [TestGroup("WidgetPanel")]
    public class WidgetPanelTests
    {
        WidgetFixture kit;
        WidgetPanel panel;
        Material first;
        Material second;

        [SetUp]
        public void SetUp()
        {
            kit = new WidgetFixture();
            panel = kit.MakePanel("Panel");
            first = kit.MakeMaterial("Kit/Test First");
            second = kit.MakeMaterial("Kit/Test Second");
        }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        // Whole bytes, as the mesh keeps its colours.
        static Color Tint(int i) { return new Color(i * 51 / 255f, 0, 0, 1); }

        [Test]
        public void TwoMaterialsMakeTwoBatchesInDepthOrder()
        {
            int[] depths = { 5, -2, 3 };
            for (int i = 0; i < depths.Length; i++)
                kit.MakeQuad(panel.transform, "A" + i, first, depths[i], 10).SetColor(Tint(i));
            kit.MakeQuad(panel.transform, "B", second, 0, 10);
            WidgetFixture.Frame();
            Assert.AreEqual(2, panel.DrawCalls.Count);
            DrawCallBuilder a = panel.GetDrawCall(first, false);
            DrawCallBuilder b = panel.GetDrawCall(second, false);
            Assert.AreEqual(12, a.Mesh.vertexCount);
            Assert.AreEqual(4, b.Mesh.vertexCount);
            Color[] colors = a.Mesh.colors;
            Assert.AreEqual(Tint(1), colors[0], "the lowest depth draws first");
            Assert.AreEqual(Tint(2), colors[4]);
            Assert.AreEqual(Tint(0), colors[8], "the highest depth draws last");
            Assert.IsNull(a.transform.parent, "batches are scene roots");
        }

        [Test]
        public void AChangeRebuildsOnlyItsMaterial()
        {
            QuadWidget a = kit.MakeQuad(panel.transform, "A", first, 0, 10);
            QuadWidget b = kit.MakeQuad(panel.transform, "B", second, 0, 10);
            WidgetFixture.Frame();
            DrawCallBuilder batchA = panel.GetDrawCall(first, false);
            DrawCallBuilder batchB = panel.GetDrawCall(second, false);
            WidgetFixture.Frames(3);
            Assert.AreEqual(1, batchA.BuildCount, "unchanged frames rebuild nothing");
            Assert.AreEqual(1, batchB.BuildCount);
            b.SetColor(Color.green);
            WidgetFixture.Frame();
            Assert.AreEqual(1, batchA.BuildCount);
            Assert.AreEqual(2, batchB.BuildCount);
            Assert.AreEqual(1, a.fills);
            Assert.AreEqual(2, b.fills);
            Assert.AreEqual(Color.green, batchB.Mesh.colors[0]);
        }

        [Test]
        public void MovingAParentReTransformsWithoutRefilling()
        {
            GameObject group = kit.MakeChild(panel.transform, "Group");
            var quads = new List<QuadWidget>();
            for (int i = 0; i < 5; i++)
                quads.Add(kit.MakeQuad(group.transform, "Q" + i, first, i, 10));
            QuadWidget outside = kit.MakeQuad(panel.transform, "Other", second, 0, 10);
            WidgetFixture.Frame();
            DrawCallBuilder batch = panel.GetDrawCall(first, false);
            float x = batch.Mesh.vertices[0].x;
            group.transform.localPosition = new Vector3(100, 0, 0);
            WidgetFixture.Frame();
            Assert.AreEqual(2, batch.BuildCount, "the moved material is rebuilt once");
            Assert.AreEqual(1, panel.GetDrawCall(second, false).BuildCount, "the other is not");
            foreach (QuadWidget q in quads)
                Assert.AreEqual(1, q.fills, "moved widgets are not refilled");
            Assert.AreEqual(1, outside.fills);
            Assert.AreNear(x + 100, batch.Mesh.vertices[0].x, 1e-4);

            panel.transform.position = new Vector3(0, 50, 0);
            WidgetFixture.Frame();
            Assert.AreEqual(2, batch.BuildCount, "moving the panel moves only the batch objects");
            Assert.AreEqual(new Vector3(0, 50, 0), batch.transform.position);
        }

        [Test]
        public void VisibilityFollowsTheClipArea()
        {
            QuadWidget inside = kit.MakeQuad(panel.transform, "In", first, 0, 10);
            QuadWidget w = kit.MakeQuad(panel.transform, "Out", first, 1, 10);
            w.transform.localPosition = new Vector3(200, 0, 0);
            panel.ClipMode = 1;
            panel.ClipRect = new Vector4(0, 0, 100, 100);
            WidgetFixture.Frame();
            DrawCallBuilder batch = panel.GetDrawCall(first, false);
            Assert.AreEqual(4, batch.Mesh.vertexCount, "the widget outside is not drawn");
            Assert.AreEqual(0, w.GetVisibility());
            Assert.AreEqual(new Vector4(0, 0, 50, 50), batch.ClipArea, "the batch gets the halved area");

            // touching the edge counts as visible: the quad spans x 45..55 around its centre
            w.transform.localPosition = new Vector3(55, 0, 0);
            WidgetFixture.Frame();
            Assert.AreEqual(1, w.GetVisibility());
            Assert.AreEqual(8, batch.Mesh.vertexCount);

            int builds = batch.BuildCount;
            w.SetAlpha(0);
            WidgetFixture.Frame();
            Assert.AreEqual(4, batch.Mesh.vertexCount, "a transparent widget leaves the batch");
            Assert.AreEqual(builds + 1, batch.BuildCount);
            WidgetFixture.Frames(2);
            Assert.AreEqual(builds + 1, batch.BuildCount, "a hidden widget costs nothing further");

            panel.ClipRect = new Vector4(500, 0, 10, 10);
            WidgetFixture.Frame();
            Assert.AreEqual(0, inside.GetVisibility(), "moving the clip area recomputes every widget");
            Assert.IsNull(panel.GetDrawCall(first, false), "the emptied batch is destroyed in the same frame");
        }

        [Test]
        public void RemovingWidgetsAndClipHelpers()
        {
            QuadWidget a = kit.MakeQuad(panel.transform, "A", first, 0, 10);
            QuadWidget b = kit.MakeQuad(panel.transform, "B", second, 0, 10);
            WidgetFixture.Frame();
            Assert.AreEqual(2, panel.NodeCount);
            Object.DestroyImmediate(b.gameObject);
            WidgetFixture.Frame();
            Assert.AreEqual(1, panel.DrawCalls.Count, "the last widget's batch goes with it");
            Assert.AreEqual(1, panel.NodeCount);
            Assert.IsTrue(panel.Tracks(a.transform));
            Assert.IsTrue(panel.Tracks(panel.transform));

            panel.clipMode = 3;
            panel.clipRect = new Vector4(0, 0, 100, 100);
            panel.softEdge = new Vector2(10, 10);
            Assert.AreEqual(new Vector3(-30, 0, 0), panel.OffsetIntoClipArea(new Vector2(30, -5), new Vector2(70, 5)));
            panel.clipRect = Vector4.zero;
            panel.clipMode = 1;
            Assert.AreEqual(new Vector3(-10, 0, 0), panel.OffsetIntoClipArea(new Vector2(10, 0), new Vector2(30, 0)),
                            "a zero-size area stays zero here");

            string log = BehaviourHost.Capture(() => panel.AddWidget(panel.gameObject.AddComponent<QuadWidget>()));
            Assert.IsTrue(log.Contains("own object"), log);
        }

        [Test]
        public void LayerChangesReachChildrenAndBatches()
        {
            QuadWidget a = kit.MakeQuad(panel.transform, "A", first, 0, 10);
            GameObject nested = kit.MakeChild(panel.transform, "Nested");
            nested.AddComponent<WidgetPanel>();
            GameObject nestedChild = kit.MakeChild(nested.transform, "NestedChild");
            WidgetFixture.Frame();
            panel.gameObject.layer = 12;
            WidgetFixture.Frame();
            Assert.AreEqual(12, a.gameObject.layer);
            Assert.AreEqual(12, panel.GetDrawCall(first, false).gameObject.layer);
            Assert.AreEqual(0, nested.layer, "a child with its own panel keeps its layer");
            Assert.AreEqual(0, nestedChild.layer);
        }
    }
}
