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

        int DrawCallsOfOneRender()
        {
            WidgetHost.ClearDrawStats();
            camera.Render();
            return WidgetHost.DrawCalls();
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
    }
}
