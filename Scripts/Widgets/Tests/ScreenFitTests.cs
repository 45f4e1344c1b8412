using System;
using System.Collections.Generic;
using RenderingApiTests;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// A screen of a given size for the duration of a test, and the cameras
    /// and objects made under it.
    public sealed class ScreenKit : IDisposable
    {
        public readonly WidgetFixture kit = new WidgetFixture();
        readonly int savedWidth = Screen.width, savedHeight = Screen.height;

        public ScreenKit(int width, int height) { SetScreen(width, height); }

        /// The screen and the window the cameras see, as the shell sets them.
        public static void SetScreen(int width, int height) { RenderingHost.SetWindowSize(width, height); }

        public GameObject Make(string name) { return kit.Keep(new GameObject(name)); }

        /// An orthographic camera of half the screen's height at z -10.
        public Camera MakeCamera(string name, Rect viewport, int layer)
        {
            GameObject go = Make(name);
            go.transform.position = new Vector3(0, 0, -10);
            Camera c = go.AddComponent<Camera>();
            c.orthographic = true;
            c.orthographicSize = Screen.height * 0.5f;
            c.rect = viewport;
            c.cullingMask = 1 << layer;
            c.nearClipPlane = 0.3f;
            c.farClipPlane = 100f;
            c.depth = -20;
            return c;
        }

        public void Dispose()
        {
            kit.Dispose();
            SetScreen(savedWidth, savedHeight);
        }
    }

    [TestGroup("WidgetScreen")]
    public class TextureWidgetTests
    {
        WidgetFixture kit;

        [SetUp]
        public void SetUp() { kit = new WidgetFixture(); }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        TextureWidget Make(int width, int height, WidgetPivot pivot)
        {
            WidgetPanel panel = kit.MakePanel("texturePanel");
            GameObject go = kit.MakeChild(panel.transform, "picture");
            TextureWidget w = go.AddComponent<TextureWidget>();
            w.pivot = pivot;
            w.SetMaterial(SpriteKit.TexturedMaterial(kit, "Kit/Texture " + width + "x" + height, width, height));
            return w;
        }

        [Test]
        public void SnappingSizesTheWidgetToItsTexture()
        {
            // texture width, height, pivot, start position -> position after snapping
            object[][] cases =
            {
                new object[] { 64, 32, WidgetPivot.Center, new Vector3(10.3f, -4.6f, 0.4f), new Vector3(10, -5, 0) },
                new object[] { 33, 17, WidgetPivot.Center, new Vector3(10.3f, -4.6f, 0), new Vector3(10.5f, -4.5f, 0) },
                new object[] { 33, 17, WidgetPivot.TopLeft, new Vector3(10.3f, -4.6f, 0), new Vector3(10, -5, 0) },
            };
            foreach (object[] c in cases)
            {
                TextureWidget w = Make((int)c[0], (int)c[1], (WidgetPivot)c[2]);
                w.transform.localPosition = (Vector3)c[3];
                w.transform.localScale = new Vector3(3, 3, 1);
                w.SnapToPixels();
                string label = c[0] + "x" + c[1] + " " + c[2];
                Assert.AreEqual(new Vector3((int)c[0], (int)c[1], 1), w.transform.localScale, label);
                Assert.AreEqual((Vector3)c[4], w.transform.localPosition, label);
            }
        }

        [Test]
        public void TheQuadSpansTheWholeTextureAndTheMaterialSurvivesDisabling()
        {
            TextureWidget w = Make(128, 16, WidgetPivot.Center);
            w.color = new Color(1, 0.5f, 0.25f, 1);
            Material m = w.GetMaterial();
            SpriteKit.Buffers b = SpriteKit.Fill(w);
            Assert.AreEqual(4, b.v.size);
            Vector3[] corners = { new Vector3(1, 0, 0), new Vector3(1, -1, 0), new Vector3(0, -1, 0), new Vector3(0, 0, 0) };
            Vector2[] uvs = { new Vector2(1, 1), new Vector2(1, 0), new Vector2(0, 0), new Vector2(0, 1) };
            for (int i = 0; i < 4; i++)
            {
                Assert.AreEqual(corners[i], b.v[i], "corner " + i);
                Assert.AreEqual(uvs[i], b.uv[i], "uv " + i);
                Assert.AreEqual(w.color, b.c[i]);
            }
            WidgetFixture.Frame();
            w.enabled = false;
            WidgetFixture.Frame();
            w.enabled = true;
            WidgetFixture.Frame();
            Assert.AreEqual(m, w.GetMaterial(), "the material is its own");
            Assert.IsNotNull(w.GetPanel(), "and it is back on its panel");

            TextureWidget bare = kit.MakeChild(null, "bare").AddComponent<TextureWidget>();
            bare.transform.localScale = new Vector3(5.4f, 7.6f, 1);
            bare.SnapToPixels();
            Assert.AreEqual(new Vector3(5, 8, 1), bare.transform.localScale, "no texture: only the rounding");
        }
    }

    [TestGroup("WidgetScreen")]
    public class SpriteFrameAnimationTests
    {
        WidgetFixture kit;
        float savedScale;

        [SetUp]
        public void SetUp()
        {
            kit = new WidgetFixture();
            savedScale = Time.timeScale;
            Time.timeScale = 1f;
        }

        [TearDown]
        public void TearDown()
        {
            Time.timeScale = savedScale;
            kit.Dispose();
        }

        SpriteFrameAnimation Make(string prefix, params string[] names)
        {
            Material m = SpriteKit.TexturedMaterial(kit, "Kit/Frames " + prefix + names.Length, 64, 64);
            var sprites = new List<AtlasSprite>();
            for (int i = 0; i < names.Length; i++)
                sprites.Add(SpriteKit.Sprite(names[i], new Rect(i * 8, 0, 8 + i, 8), new Rect(i * 8, 0, 8 + i, 8)));
            SpriteAtlas atlas = SpriteKit.MakeAtlas(kit, "Frames", m, sprites.ToArray());
            GameObject go = kit.MakeChild(null, "flipbook");
            go.SetActive(false);
            SpriteWidget sprite = go.AddComponent<SpriteWidget>();
            sprite.SetAtlas(atlas);
            SpriteFrameAnimation anim = go.AddComponent<SpriteFrameAnimation>();
            anim.FramePrefix = prefix;
            go.SetActive(true);
            return anim;
        }

        [Test]
        public void FramesAreThePrefixedSpritesInDefaultStringOrder()
        {
            SpriteFrameAnimation anim = Make("walk", "walk2", "walk1", "walk10", "idle");
            Assert.AreEqual("walk1,walk10,walk2", string.Join(",", anim.FrameNames.ToArray()));
            anim.FramePrefix = "";
            Assert.AreEqual("idle,walk1,walk10,walk2", string.Join(",", anim.FrameNames.ToArray()), "empty takes every sprite");

            // The same prefix again does not rebuild: a sprite added since is not seen.
            anim.FramePrefix = "walk";
            anim.sprite.Atlas.spriteRecords.Add(SpriteKit.Sprite("walk0", new Rect(0, 8, 8, 8), new Rect(0, 8, 8, 8)));
            anim.FramePrefix = "walk";
            Assert.AreEqual(3, anim.FrameNames.Count);
            anim.RebuildFrameList();
            Assert.AreEqual("walk0,walk1,walk10,walk2", string.Join(",", anim.FrameNames.ToArray()));
        }

        [Test]
        public void AtThirtyFramesPerSecondTheRemainderCarriesOver()
        {
            SpriteFrameAnimation anim = Make("walk", "walk1", "walk2", "walk3");
            var changes = new List<int>();
            var shown = new List<string>();
            int last = anim.FrameIndex;
            for (int update = 1; update <= 14; update++)
            {
                BehaviourHost.RunFrames(1, 0.02f);
                if (anim.FrameIndex != last)
                {
                    changes.Add(update);
                    shown.Add(anim.sprite.spriteName);
                    last = anim.FrameIndex;
                }
            }
            Assert.AreEqual("2,4,6,7,9,11,12,14", string.Join(",", changes.ConvertAll(i => i.ToString()).ToArray()));
            Assert.AreEqual("walk2,walk3,walk1,walk2", string.Join(",", shown.GetRange(0, 4).ToArray()),
                            "playback starts after the first frame and wraps");
            Assert.AreEqual(new Vector3(10, 8, 1), anim.sprite.transform.localScale, "each frame keeps its pixel size");

            Time.timeScale = 0f;
            int paused = anim.FrameIndex;
            BehaviourHost.RunFrames(5, 0.02f);
            Assert.AreEqual(paused, anim.FrameIndex, "it pauses with the game");
        }

        [Test]
        public void ASingleFrameNeverAnimatesAndNoRateAdvancesEveryFrame()
        {
            SpriteFrameAnimation one = Make("run", "run1", "idle");
            BehaviourHost.RunFrames(10, 0.02f);
            Assert.AreEqual(0, one.FrameIndex);
            Assert.AreEqual("run1", one.sprite.spriteName);

            SpriteFrameAnimation fast = Make("a", "a1", "a2", "a3");
            fast.FrameRate = 0;
            BehaviourHost.RunFrames(1, 0.02f);
            int first = fast.FrameIndex;
            BehaviourHost.RunFrames(1, 0.02f);
            Assert.AreEqual((first + 1) % 3, fast.FrameIndex);

            // A frame index stored below 0 starts again at the first frame.
            typeof(SpriteFrameAnimation).GetField("frameIndex", System.Reflection.BindingFlags.NonPublic |
                                                                System.Reflection.BindingFlags.Instance)
                .SetValue(fast, -5);
            BehaviourHost.RunFrames(1, 0.02f);
            Assert.AreEqual(0, fast.FrameIndex);
            Assert.AreEqual("a1", fast.sprite.spriteName);
        }
    }

    [TestGroup("WidgetScreen")]
    public class ScreenFittingTests
    {
        ScreenKit screen;

        [SetUp]
        public void SetUp() { screen = new ScreenKit(640, 960); }

        [TearDown]
        public void TearDown() { screen.Dispose(); }

        [Test]
        public void APixelCameraGetsHalfItsPixelHeight()
        {
            // screen, viewport, lossy scale y of the camera's object -> orthographic size
            object[][] cases =
            {
                new object[] { 640, 960, new Rect(0, 0, 1, 1), 1f, 480f },
                new object[] { 640, 960, new Rect(0, 0.5f, 1, 0.5f), 1f, 240f },
                new object[] { 1024, 768, new Rect(0, 0, 1, 1), 1f, 384f },
                new object[] { 1024, 768, new Rect(0, 0, 1, 1), 0.5f, 192f },
            };
            foreach (object[] c in cases)
            {
                ScreenKit.SetScreen((int)c[0], (int)c[1]);
                Camera cam = screen.MakeCamera("pixelCamera", (Rect)c[2], 20);
                cam.orthographic = false;
                cam.orthographicSize = 7;
                cam.transform.localScale = new Vector3(1, (float)c[3], 1);
                cam.gameObject.AddComponent<PixelOrthoCamera>();
                WidgetFixture.Frame();
                string label = c[0] + "x" + c[1] + " " + c[2] + " scale " + c[3];
                Assert.IsTrue(cam.orthographic, label);
                Assert.AreNear((float)c[4], cam.orthographicSize, 1e-3, label);
                Object.DestroyImmediate(cam.gameObject);
            }
        }

        [Test]
        public void TheRootScalerMakesTheScreenTwoUnitsHigh()
        {
            GameObject root = screen.Make("root");
            RootScaler scaler = root.AddComponent<RootScaler>();
            WidgetFixture.Frame();
            Assert.AreEqual(960, scaler.targetHeight);
            Assert.AreNear(1 / 480f, root.transform.localScale.x, 1e-7);
            Assert.AreNear(1 / 480f, root.transform.localScale.z, 1e-7);

            ScreenKit.SetScreen(1024, 768);
            WidgetFixture.Frame();
            Assert.AreNear(1 / 384f, root.transform.localScale.y, 1e-7, "it follows the screen");

            // A fixed virtual height, whatever the screen; below 2 it is 2.
            scaler.automatic = false;
            scaler.targetHeight = 800;
            WidgetFixture.Frame();
            Assert.AreEqual(new Vector3(0.0025f, 0.0025f, 0.0025f), root.transform.localScale);
            scaler.targetHeight = 1;
            WidgetFixture.Frame();
            Assert.AreEqual(2, scaler.targetHeight);
            Assert.AreEqual(Vector3.one, root.transform.localScale);
        }

        [Test]
        public void APixelCameraUnderARootScalerIsSwitchedOff()
        {
            GameObject root = screen.Make("root");
            root.SetActive(false);
            GameObject child = screen.kit.MakeChild(root.transform, "camera");
            Camera cam = child.AddComponent<Camera>();
            cam.orthographic = true;
            cam.orthographicSize = 50;
            cam.depth = -20;
            PixelOrthoCamera pixel = child.AddComponent<PixelOrthoCamera>();
            root.AddComponent<RootScaler>();
            string log = BehaviourHost.Capture(() =>
            {
                root.SetActive(true);
                WidgetFixture.Frames(2);
            });
            Assert.AreEqual(1, BehaviourHost.Count(log, "pixel camera is switched off"), log);
            Assert.IsFalse(pixel.enabled);
            Assert.AreEqual(1f, cam.orthographicSize);
        }

        [Test]
        public void StretchStylesFollowTheCameraAndTheVirtualHeight()
        {
            // style, size factor, root automatic (null: no root) -> scale x, y (z stays 5)
            object[][] cases =
            {
                new object[] { StretchStyle.Both, new Vector2(1, 0.5f), true, 640f, 480f },
                new object[] { StretchStyle.Both, new Vector2(1, 0.5f), false, 533.3333f, 400f },
                new object[] { StretchStyle.BothByHeight, new Vector2(1.5f, 1), null, 1440f, 960f },
                new object[] { StretchStyle.Horizontal, new Vector2(0.5f, 0.5f), null, 320f, 7f },
                new object[] { StretchStyle.Vertical, new Vector2(0.5f, 0.25f), null, 7f, 240f },
                new object[] { StretchStyle.None, new Vector2(1, 1), null, 7f, 7f },
            };
            Camera cam = screen.MakeCamera("stretchCamera", new Rect(0, 0, 1, 1), 21);
            foreach (object[] c in cases)
            {
                GameObject root = screen.Make("root");
                root.SetActive(false);
                if (c[2] != null)
                {
                    RootScaler scaler = root.AddComponent<RootScaler>();
                    scaler.automatic = (bool)c[2];
                    scaler.targetHeight = 800;
                }
                GameObject go = screen.kit.MakeChild(root.transform, "backdrop");
                go.layer = 21;
                go.transform.localScale = new Vector3(7, 7, 5);
                ScreenStretch stretch = go.AddComponent<ScreenStretch>();
                stretch.style = (StretchStyle)c[0];
                stretch.sizeFactor = (Vector2)c[1];
                root.SetActive(true);
                WidgetFixture.Frame();
                string label = c[0] + " " + c[1] + " root " + (c[2] ?? "none");
                Vector3 s = go.transform.localScale;
                Assert.AreNear((float)c[3], s.x, 1e-2, label);
                Assert.AreNear((float)c[4], s.y, 1e-2, label);
                Assert.AreEqual(5f, s.z, label);
                Assert.AreEqual(cam, stretch.stretchCamera, "the camera of its layer");
                Object.DestroyImmediate(root);
            }
        }

        [Test]
        public void ACornerViewportFitsTheMarkersWindow()
        {
            Camera view = screen.MakeCamera("viewCamera", new Rect(0, 0, 1, 1), 22);
            Camera inner = screen.MakeCamera("windowCamera", new Rect(0, 0, 1, 1), 23);
            // The view camera maps world (x, y) to screen (x + 320, y + 480).
            Transform topLeft = screen.Make("topLeft").transform;
            topLeft.position = new Vector3(100 - 320, 700 - 480, 0);
            Transform bottomRight = screen.Make("bottomRight").transform;
            bottomRight.position = new Vector3(300 - 320, 500 - 480, 0);
            inner.gameObject.SetActive(false);
            CornerViewportCamera corner = inner.gameObject.AddComponent<CornerViewportCamera>();
            corner.viewCamera = view;
            corner.topLeftMarker = topLeft;
            inner.gameObject.SetActive(true);
            WidgetFixture.Frame();
            Assert.AreEqual(new Rect(0, 0, 1, 1), inner.rect, "a missing marker does nothing");

            corner.bottomRightMarker = bottomRight;
            WidgetFixture.Frame();
            Rect r = inner.rect;
            Assert.AreNear(0.15625, r.x, 1e-5);
            Assert.AreNear(0.520833, r.y, 1e-5);
            Assert.AreNear(0.3125, r.width, 1e-5);
            Assert.AreNear(0.208333, r.height, 1e-5);
            Assert.AreNear(0.208333, inner.orthographicSize, 1e-5);

            // A screen of no size leaves the window as it was, not a rectangle of NaNs.
            ScreenKit.SetScreen(0, 0);
            WidgetFixture.Frame();
            Assert.AreEqual(r, inner.rect);
            Assert.AreNear(0.208333, inner.orthographicSize, 1e-5);
        }
    }

    [TestGroup("WidgetScreen")]
    public class ScreenAnchorTests
    {
        ScreenKit screen;

        [SetUp]
        public void SetUp() { screen = new ScreenKit(480, 320); }

        [TearDown]
        public void TearDown() { screen.Dispose(); }

        ScreenAnchor Anchor(Camera cam, AnchorSide side, Vector2 offset)
        {
            GameObject go = screen.Make("anchored");
            go.layer = 24;
            go.SetActive(false);
            ScreenAnchor a = go.AddComponent<ScreenAnchor>();
            a.side = side;
            a.offsetFactor = offset;
            a.depth = 10;
            go.SetActive(true);
            WidgetFixture.Frame();
            return a;
        }

        [Test]
        public void TheNineSidesWithOffsetsLandOnWholePixels()
        {
            Camera cam = screen.MakeCamera("anchorCamera", new Rect(0, 0, 1, 1), 24);
            Vector2 offset = new Vector2(-0.1f, -0.1f);
            // side -> screen point with the offset (-48, -32), then rounded
            float[,] expected =
            {
                { -48, -32 }, { -48, 128 }, { -48, 288 }, { 192, 288 }, { 432, 288 },
                { 432, 128 }, { 432, -32 }, { 192, -32 }, { 192, 128 },
            };
            for (int side = 0; side < 9; side++)
            {
                ScreenAnchor a = Anchor(cam, (AnchorSide)side, offset);
                Assert.AreEqual(cam, a.anchorCamera, "the camera of its layer");
                Vector3 p = a.ScreenPoint();
                Assert.AreEqual(new Vector3(expected[side, 0], expected[side, 1], 10), p, "side " + side);
                Vector3 world = a.transform.position;
                Assert.AreNear(expected[side, 0] - 240, world.x, 1e-3, "world x of side " + side);
                Assert.AreNear(expected[side, 1] - 160, world.y, 1e-3, "world y of side " + side);
                Assert.AreNear(0, world.z, 1e-3);
            }

            ScreenAnchor odd = Anchor(cam, AnchorSide.TopRight, new Vector2(-0.0031f, 0.0021f));
            Assert.AreEqual(new Vector3(479, 321, 10), odd.ScreenPoint(), "no half pixel on this platform");
        }

        [Test]
        public void APerspectiveCameraKeepsFractionalPoints()
        {
            Camera cam = screen.MakeCamera("anchorCamera", new Rect(0, 0, 0.5f, 1), 24);
            cam.orthographic = false;
            ScreenAnchor a = Anchor(cam, AnchorSide.Center, new Vector2(0.0031f, 0.001f));
            Vector3 p = a.ScreenPoint();
            Assert.AreNear(120 + 0.0031 * 240, p.x, 1e-3);
            Assert.AreNear(160 + 0.32, p.y, 1e-3);
            Vector3 back = cam.WorldToScreenPoint(a.transform.position);
            Assert.AreNear(p.x, back.x, 1e-2, "the object sits on the point");
            Assert.AreNear(p.y, back.y, 1e-2);
        }

        [Test]
        public void AConversionRequestAddsAStretchOnce()
        {
            Camera cam = screen.MakeCamera("anchorCamera", new Rect(0, 0, 1, 1), 24);
            GameObject go = screen.Make("frame");
            go.SetActive(false);
            ScreenAnchor a = go.AddComponent<ScreenAnchor>();
            a.anchorCamera = cam;
            a.convertToStretch = true;
            go.SetActive(true);
            WidgetFixture.Frame();
            ScreenStretch s = go.GetComponent<ScreenStretch>();
            Assert.IsNotNull(s);
            Assert.IsFalse(a.convertToStretch);
            Assert.AreEqual(StretchStyle.Both, s.style);
            Assert.AreEqual(cam, s.stretchCamera);
            Assert.AreEqual(new Vector3(480, 320, 1), go.transform.localScale);
        }
    }

    /// The half-pixel shift of the platforms whose texel centres need it.
    [TestGroup("WidgetScreenHalfPixel")]
    public class ScreenAnchorHalfPixelTests
    {
        [Test]
        public void OrthographicPointsShiftByHalfAPixelUnlessRefused()
        {
            using (ScreenKit screen = new ScreenKit(480, 320))
            {
                screen.MakeCamera("anchorCamera", new Rect(0, 0, 1, 1), 24);
                foreach (bool allow in new[] { true, false })
                {
                    GameObject go = screen.Make("anchored");
                    go.layer = 24;
                    ScreenAnchor a = go.AddComponent<ScreenAnchor>();
                    a.side = AnchorSide.TopRight;
                    a.offsetFactor = new Vector2(-0.1f, -0.1f);
                    a.applyHalfPixel = allow;
                    WidgetFixture.Frame();
                    Vector3 expected = allow ? new Vector3(431.5f, 288.5f, 0) : new Vector3(432, 288, 0);
                    Assert.AreEqual(expected, a.ScreenPoint(), "half pixel allowed: " + allow);
                }
            }
        }
    }
}
