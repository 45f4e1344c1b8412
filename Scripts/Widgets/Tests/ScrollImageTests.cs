using System;
using System.IO;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// A soft-clipped scroll view with its scroll bar and a half-filled pie,
    /// drawn from the baked atlas on the headless device and read back. A
    /// failing test writes the frame it saw as a PNG beside the test run.
    [TestGroup("WidgetImages")]
    public class ScrollImageTests
    {
        const int kWidth = 256;
        const int kHeight = 128;
        const float kTolerance = 12f / 255f;
        const int kLayer = 8;

        WidgetFixture kit;
        Camera camera;
        RenderTexture target;
        Texture2D frame;
        SpriteAtlas atlas;
        WidgetPanel panel;

        [SetUp]
        public void SetUp()
        {
            kit = new WidgetFixture();
            BakedAssets.RegisterShaders();
            atlas = BakedAssets.Atlas();
            ClockHost.Hold();
            GameObject go = kit.Keep(new GameObject("Interface Camera"));
            go.transform.position = new Vector3(0, 0, -10);
            camera = go.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = kHeight * 0.5f;
            camera.cullingMask = 1 << kLayer;
            camera.nearClipPlane = 0.3f;
            camera.farClipPlane = 100f;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0.5f, 0.5f, 0.5f, 1);
            target = kit.Keep(new RenderTexture(kWidth, kHeight, 16));
            camera.targetTexture = target;
            frame = kit.Keep(new Texture2D(kWidth, kHeight, TextureFormat.RGBA32, false));
            panel = kit.MakePanel("Panel");
            panel.gameObject.layer = kLayer;
        }

        [TearDown]
        public void TearDown()
        {
            camera.targetTexture = null;
            RenderTexture.active = null;
            kit.Dispose();
            ClockHost.Release();
        }

        T Place<T>(Transform parent, string sprite, float x, float y, float w, float h, Color c, int depth) where T : SpriteWidget
        {
            GameObject go = kit.MakeChild(parent, sprite);
            go.layer = kLayer;
            go.transform.localPosition = new Vector3(x, y, 0);
            go.transform.localScale = new Vector3(w, h, 1);
            T widget = go.AddComponent<T>();
            widget.pivot = WidgetPivot.TopLeft;
            widget.Atlas = atlas;
            widget.SetSource(sprite);
            widget.color = c;
            widget.depth = depth;
            return widget;
        }

        void Render()
        {
            WidgetFixture.Frames(2);
            camera.Render();
            RenderTexture.active = target;
            frame.ReadPixels(new Rect(0, 0, kWidth, kHeight), 0, 0, false);
            frame.Apply();
            RenderTexture.active = null;
        }

        // The pixel whose centre is at world (x + 0.5, y + 0.5).
        Color At(float x, float y) { return frame.GetPixel((int)x + kWidth / 2, (int)y + kHeight / 2); }

        void Expect(string what, Color expected, Color seen)
        {
            bool near = Mathf.Abs(expected.r - seen.r) <= kTolerance && Mathf.Abs(expected.g - seen.g) <= kTolerance &&
                        Mathf.Abs(expected.b - seen.b) <= kTolerance;
            if (!near)
                File.WriteAllBytes(Path.Combine(Environment.CurrentDirectory, "WidgetImages-ScrollView.png"), frame.EncodeToPNG());
            Assert.IsTrue(near, what + ": expected " + expected + ", saw " + seen);
        }

        [Test]
        public void ASoftClippedScrollViewWithItsBarAndAHalfPie()
        {
            Color grey = new Color(0.5f, 0.5f, 0.5f, 1), red = Color.red, blue = Color.blue;
            Color green = Color.green, black = Color.black, yellow = new Color(1, 1, 0, 1);

            // The window: screen x -100..-20 and y -30..30, soft for 8 units.
            GameObject viewObject = kit.MakeChild(panel.transform, "View");
            viewObject.layer = kLayer;
            viewObject.transform.localPosition = new Vector3(-60, 0, 0);
            WidgetPanel clip = viewObject.AddComponent<WidgetPanel>();
            clip.ClipMode = 3;
            clip.ClipRect = new Vector4(0, 0, 80, 60);
            clip.SoftEdge = new Vector2(8, 8);
            ScrollViewPanel view = viewObject.AddComponent<ScrollViewPanel>();
            view.barVisibility = BarVisibility.Always;
            // Six rows of 30, red and blue by turns, from content y 30 down to -150.
            for (int i = 0; i < 6; i++)
                Place<SlicedSpriteWidget>(viewObject.transform, "White", -40, 30 - 30 * i, 80, 30, i % 2 == 0 ? red : blue, 0);

            GameObject barObject = kit.MakeChild(panel.transform, "Bar");
            barObject.layer = kLayer;
            // A vertical bar centres its sprites on x -10.
            barObject.transform.localPosition = new Vector3(-10, 30, 0);
            UIScrollBar bar = barObject.AddComponent<UIScrollBar>();
            bar.background = Place<SlicedSpriteWidget>(barObject.transform, "White", 0, 0, 10, 60, black, 1);
            bar.foreground = Place<SlicedSpriteWidget>(barObject.transform, "White", 0, 0, 10, 10, green, 2);
            bar.Orientation = BarOrientation.Vertical;
            view.verticalBar = bar;

            FilledSpriteWidget pie = Place<FilledSpriteWidget>(panel.transform, "White", 40, 20, 40, 40, yellow, 3);
            pie.Direction = FillDirection.FullRadial;
            pie.FillAmount = 0.5f;

            Render();
            Assert.IsTrue(atlas != null, "the baked atlas loads");
            // 180 of content under 60 of window, its soft edges counted as room.
            Assert.AreNear(1 - 128 / 180.0, bar.BarSize, 1e-4);
            Expect("the first row at the window's middle", red, At(-60, 10));
            Expect("the second row", blue, At(-60, -20));
            Expect("left of the window", grey, At(-104, 0));
            Expect("below the window", grey, At(-60, -34));
            Expect("the thumb at the top", green, At(-10, 25));
            Expect("the track below it", black, At(-10, -25));

            bar.Value = 1f;
            Render();
            // The window's centre moved to content y -128: the fifth row (blue
            // at content -120..-150) lies at screen -22..8, the fourth (red)
            // above it.
            Expect("the last row", blue, At(-60, -10));
            Expect("the row above it", red, At(-60, 15));
            Color softTop = At(-60, 27);
            Assert.IsTrue(softTop.r > grey.r - kTolerance && softTop.r < red.r - kTolerance,
                          "the soft edge fades the row into the background: " + softTop);
            Expect("left of the soft window", grey, At(-104, 0));
            Expect("the thumb at the bottom", green, At(-10, -25));
            Expect("the track above it", black, At(-10, 25));

            // The half pie: the left half of its square. The baked sprite's
            // edge texels blend into the background, so the count stays clear
            // of the edges and the cut.
            int left = 0, right = 0;
            for (int y = -16; y < 16; y++)
            {
                for (int x = 40; x < 80; x++)
                {
                    bool isYellow = At(x, y).b < 0.25f;
                    if (isYellow && x >= 44 && x < 58)
                        left++;
                    else if (isYellow && x >= 62)
                        right++;
                }
            }
            if (left < 14 * 32 || right > 0)
                File.WriteAllBytes(Path.Combine(Environment.CurrentDirectory, "WidgetImages-HalfPie.png"), frame.EncodeToPNG());
            Assert.AreEqual(14 * 32, left, "the covered half is whole");
            Assert.AreEqual(0, right, "the other half is bare");
            Expect("the uncovered half", grey, At(70, 0));
        }
    }
}
