using System;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// Panels drawn by a camera on the headless device, counted by its statistics.
    [TestGroup("WidgetDraw")]
    public class WidgetDrawTests
    {
        WidgetFixture kit;
        Camera camera;

        [SetUp]
        public void SetUp()
        {
            kit = new WidgetFixture();
            GameObject go = kit.Keep(new GameObject("Interface Camera"));
            go.transform.position = new Vector3(0, 0, -10);
            camera = go.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = Screen.height * 0.5f;
            camera.cullingMask = 1 << 8;
            camera.nearClipPlane = 0.3f;
            camera.farClipPlane = 100f;
        }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        // The device's statistics of one render by the camera.
        void RenderOnce()
        {
            WidgetHost.ClearDrawStats();
            camera.Render();
        }

        int DrawCallsOfOneRender()
        {
            RenderOnce();
            return WidgetHost.DrawCalls();
        }

        int TrianglesOfOneRender()
        {
            RenderOnce();
            return WidgetHost.DrawnTriangles();
        }

        [Test]
        public void EachMaterialIsOneDrawCall()
        {
            WidgetPanel panel = kit.MakePanel("Panel");
            panel.gameObject.layer = 8;
            Material first = kit.MakeMaterial("Kit/Draw First");
            Material second = kit.MakeMaterial("Kit/Draw Second");
            for (int i = 0; i < 5; i++)
                kit.MakeQuad(panel.transform, "A" + i, first, i, 8).transform.localPosition = new Vector3(i * 4, 0, 0);
            QuadWidget lone = kit.MakeQuad(panel.transform, "B", second, 0, 8);
            WidgetFixture.Frame();
            Assert.AreEqual(panel.RenderCamera, camera, "the panel found the camera of its layer");
            Assert.AreEqual(2, DrawCallsOfOneRender(), "five quads of one material and one of another");

            lone.SetAlpha(0);
            WidgetFixture.Frame();
            Assert.AreEqual(1, DrawCallsOfOneRender(), "the emptied batch draws nothing");

            panel.gameObject.layer = 9;
            WidgetFixture.Frame();
            Assert.AreEqual(0, DrawCallsOfOneRender(), "a panel off the camera's layers is not drawn");
        }

        [Test]
        public void ACameraDrawsOnlyTheRunsOfQuadsItSees()
        {
            WidgetPanel panel = kit.MakePanel("List");
            panel.gameObject.layer = 8;
            Material material = kit.MakeMaterial("Kit/Draw List");
            // Three runs of quads, one above the other: run r holds quads
            // 8r to 8r + 7, quad i is 10 units tall at y = 100 i.
            int quads = 3 * DrawCallBuilder.kQuadsPerRun;
            for (int i = 0; i < quads; i++)
                kit.MakeQuad(panel.transform, "Q" + i, material, i, 10).transform.localPosition = new Vector3(0, i * 100, 0);
            camera.orthographicSize = 100;
            WidgetFixture.Frame();
            DrawCallBuilder batch = panel.GetDrawCall(material, false);
            Bounds whole = batch.Mesh.bounds;
            // camera y, orthographic size -> triangles drawn
            float[,] cases =
            {
                { 350, 100, 16 }, { 750, 100, 32 }, { 1250, 100, 16 }, { 1250, 100, 16 }, { 9000, 100, 0 },
                { 1150, 5000, 48 }, { 2250, 100, 16 },
            };
            for (int c = 0; c < cases.GetLength(0); c++)
            {
                camera.transform.position = new Vector3(0, cases[c, 0], -10);
                camera.orthographicSize = cases[c, 1];
                Assert.AreEqual((int)cases[c, 2], TrianglesOfOneRender(), "camera at " + cases[c, 0]);
                Assert.AreEqual(whole, batch.Mesh.bounds, "the mesh keeps the whole batch's bounds");
            }
            Assert.AreEqual(48, batch.TriangleCount(), "the vertices stay");

            // Scrolling the panel (not the camera) changes what is seen as well.
            camera.transform.position = new Vector3(0, 0, -10);
            camera.orthographicSize = 100;
            panel.transform.position = new Vector3(0, -1250, 0);
            WidgetFixture.Frame();
            Assert.AreEqual(16, TrianglesOfOneRender(), "the panel moved the second run into view");

            // Turned a quarter about its view axis the camera sees the same square.
            camera.transform.rotation = Quaternion.AngleAxis(90, new Vector3(0, 0, 1));
            Assert.AreEqual(16, TrianglesOfOneRender(), "a turned camera");
            camera.transform.rotation = Quaternion.identity;

            // New geometry draws whole until a camera looks at it.
            kit.MakeQuad(panel.transform, "Late", material, quads, 10).transform.localPosition = new Vector3(0, 5000, 0);
            WidgetFixture.Frame();
            Assert.AreEqual(2 * (quads + 1), batch.DrawnTriangleCount());
            Assert.AreEqual(16, TrianglesOfOneRender());
        }
    }
}
