using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using WidgetTests;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// Scripted touches on a dealt own hand, seen through an orthographic
    /// table camera.
    [TestGroup("TableTouch")]
    public class TableTouchTests
    {
        TableSceneFixture scene;
        TableHandArea hand;
        TableTouchController touch;
        Camera camera;
        List<string> seen;
        TileHandler raised, lowered, discard;

        [SetUp]
        public void SetUp()
        {
            scene = new TableSceneFixture();
            hand = scene.Area<TableHandArea>();
            GameObject cam = scene.Keep(new GameObject("Table Camera"));
            camera = cam.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 1.5f;
            cam.transform.position = new Vector3(-2f, 0f, -12f);
            GameObject controller = scene.Keep(new GameObject("Touch"));
            controller.SetActive(false);
            touch = controller.AddComponent<TableTouchController>();
            touch.tableCamera = camera;
            controller.SetActive(true);
            Frame();
            scene.anchors[0].position = Vector3.zero;
            hand.DealHands(new byte[4], RulesText.Tiles("10 11 12 13 14 15 16 17 18 21 22 23 24"));
            seen = new List<string>();
            raised = t => seen.Add("enter " + t.GetCode());
            lowered = t => seen.Add("exit " + t.GetCode());
            discard = t => seen.Add("click " + t.GetCode());
            Majiang.TileRaised += raised;
            Majiang.TileLowered += lowered;
            Majiang.DiscardRequested += discard;
        }

        [TearDown]
        public void TearDown()
        {
            Majiang.TileRaised -= raised;
            Majiang.TileLowered -= lowered;
            Majiang.DiscardRequested -= discard;
            scene.Dispose();
        }

        static void Frame()
        {
            WidgetHost.BeginInputFrame();
            BehaviourHost.RunFrames(1, 0.02f);
            WidgetHost.EndInputFrame();
        }

        Vector2 Slot(int slot)
        {
            return ScreenOf(hand.hands[0][slot].transform.position);
        }

        // The orthographic projection worked out here, so the test does not
        // rest on the camera's own inverse of the ray it casts.
        Vector2 ScreenOf(Vector3 world)
        {
            Rect r = camera.pixelRect;
            float halfH = camera.orthographicSize, halfW = halfH * r.width / r.height;
            Vector3 c = camera.transform.position;
            return new Vector2(r.x + (world.x - c.x) / halfW * r.width * 0.5f + r.width * 0.5f,
                               r.y + (world.y - c.y) / halfH * r.height * 0.5f + r.height * 0.5f);
        }

        void Touch(int phase, Vector2 at) { WidgetHost.Touch(0, phase, at.x, at.y); Frame(); }

        string Seen() { return string.Join(", ", seen.ToArray()); }

        [Test]
        public void ATapSendsEnterThenClickAndExitOnTheSameTile()
        {
            Vector2 at = Slot(3);
            Touch(0, at);
            // Sorted by group: the bamboos 21-24 stand in slots 1-4, the characters after them.
            Assert.AreEqual("enter 23", Seen());
            Touch(3, at);
            Frame();
            Assert.AreEqual("enter 23, click 23, exit 23", Seen());
        }

        [Test]
        public void SlidingAcrossTilesAndOffThemAndAnEmptyStart()
        {
            Touch(0, Slot(1) + new Vector2(0, 400));
            Assert.AreEqual("", Seen(), "down on the empty table");
            Touch(1, Slot(1));
            Touch(1, Slot(2));
            Touch(1, Slot(3));
            Touch(3, Slot(3));
            Frame();
            Assert.AreEqual("enter 21, exit 21, enter 22, exit 22, enter 23, click 23, exit 23", Seen());

            seen.Clear();
            Touch(0, Slot(5));
            Touch(1, Slot(5) + new Vector2(0, 400));
            Touch(3, Slot(5) + new Vector2(0, 400));
            Frame();
            Assert.AreEqual("enter 10, exit 10", Seen(), "no click after sliding off");
        }

        // A tagged collider without a tile is no tile: skipped, no error.
        [Test]
        public void ATaggedColliderWithoutATileIsSkipped()
        {
            GameObject stray = scene.Keep(new GameObject("stray"));
            stray.tag = TableTouchController.OwnTileTag;
            stray.transform.position = new Vector3(-2f, 1f, 0f);
            stray.AddComponent<BoxCollider>().size = new Vector3(0.3f, 0.3f, 0.3f);
            Frame();
            Vector2 p = ScreenOf(stray.transform.position);
            string log = BehaviourHost.Capture(() =>
            {
                Touch(0, new Vector2(p.x, p.y));
                Touch(3, new Vector2(p.x, p.y));
                Frame();
            });
            Assert.AreEqual("", Seen());
            Assert.IsFalse(log.Contains("Exception"), log);
            Assert.IsNull(touch.currentTouched);
        }

        [Test]
        public void ScreenKindsFrameTheCamera()
        {
            Vector3 before = camera.transform.localPosition;
            foreach (int kind in new[] { 0, 6 })
            {
                touch.OnScreenSizeChanged(kind);
                Assert.AreEqual(before, camera.transform.localPosition, "kind " + kind);
            }
            touch.OnScreenSizeChanged(3);
            Assert.AreEqual(new Vector3(0f, 2.632f, -12.89848f), camera.transform.localPosition);
            Assert.AreNear(1.34, camera.orthographicSize, 1e-6);
        }

        [Test]
        public void AClassPublishedBeforeTheTableFramesTheCameraAtStart()
        {
            // The hall's watcher published the class before the table level loaded.
            int published = ScreenSizeWatcher.SizeClass;
            ScreenSizeWatcher.SizeClass = 5;
            try
            {
                GameObject late = scene.Keep(new GameObject("Late Touch"));
                late.SetActive(false);
                late.AddComponent<TableTouchController>().tableCamera = camera;
                late.SetActive(true);
                Frame();
            }
            finally
            {
                ScreenSizeWatcher.SizeClass = published;
            }
            Assert.AreEqual(new Vector3(0f, 3.02f, -12.89848f), camera.transform.localPosition);
            Assert.AreNear(1.8, camera.orthographicSize, 1e-6);
        }
    }
}
