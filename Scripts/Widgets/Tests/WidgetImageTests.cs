using System;
using System.IO;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// Widgets drawn from the baked atlas and font on the headless device and
    /// read back. A failing test writes the frame it saw as a PNG beside the
    /// test run.
    [TestGroup("WidgetImages")]
    public class WidgetImageTests
    {
        const int kWidth = 256;
        const int kHeight = 128;
        const float kTolerance = 10f / 255f;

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
            GameObject go = kit.Keep(new GameObject("Interface Camera"));
            go.transform.position = new Vector3(0, 0, -10);
            camera = go.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = kHeight * 0.5f;
            camera.cullingMask = 1 << 8;
            camera.nearClipPlane = 0.3f;
            camera.farClipPlane = 100f;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0.5f, 0.5f, 0.5f, 1);
            target = kit.Keep(new RenderTexture(kWidth, kHeight, 16));
            camera.targetTexture = target;
            frame = kit.Keep(new Texture2D(kWidth, kHeight, TextureFormat.RGBA32, false));
            panel = kit.MakePanel("Panel");
            panel.gameObject.layer = 8;
        }

        [TearDown]
        public void TearDown()
        {
            camera.targetTexture = null;
            RenderTexture.active = null;
            kit.Dispose();
        }

        T Place<T>(string name, float x, float y, float w, float h) where T : UIWidget
        {
            GameObject go = kit.MakeChild(panel.transform, name);
            go.layer = 8;
            go.transform.localPosition = new Vector3(x, y, 0);
            go.transform.localScale = new Vector3(w, h, 1);
            T widget = go.AddComponent<T>();
            widget.pivot = WidgetPivot.TopLeft;
            return widget;
        }

        T PlaceSprite<T>(string sprite, float x, float y, float w, float h) where T : SpriteWidget
        {
            T widget = Place<T>(sprite, x, y, w, h);
            widget.Atlas = atlas;
            widget.SetSource(sprite);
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

        // The pixel covering the world unit square to the right of and below (x, y).
        Color At(float x, float y) { return frame.GetPixel((int)(x + kWidth / 2), (int)(y - 1 + kHeight / 2)); }

        void Expect(string test, string what, Color expected, Color seen)
        {
            bool near = Mathf.Abs(expected.r - seen.r) <= kTolerance && Mathf.Abs(expected.g - seen.g) <= kTolerance &&
                        Mathf.Abs(expected.b - seen.b) <= kTolerance;
            if (!near)
                Keep(test);
            Assert.IsTrue(near, what + ": expected " + expected + ", saw " + seen);
        }

        void Keep(string test)
        {
            string path = Path.Combine(Environment.CurrentDirectory, "WidgetImages-" + test + ".png");
            File.WriteAllBytes(path, frame.EncodeToPNG());
        }

        static Color Rgb(int r, int g, int b) { return new Color(r / 255f, g / 255f, b / 255f, 1); }

        [Test]
        public void SlicedAndTiledSprites()
        {
            Assert.IsTrue(atlas != null, "the baked atlas loads");
            PlaceSprite<SlicedSpriteWidget>("Button", -120, 50, 100, 40);
            PlaceSprite<TiledSpriteWidget>("Tile", 0, 50, 40, 24);
            Render();
            Color dark = Rgb(16, 36, 70), medium = Rgb(44, 104, 180), light = Rgb(30, 82, 150);
            Color red = Rgb(220, 40, 40), white = Rgb(250, 250, 250);
            // world point, expected colour
            object[][] points =
            {
                new object[] { new Vector2(-119, 30), dark, "left border's outer line" },
                new object[] { new Vector2(-115, 30), medium, "left border keeps its pixels" },
                new object[] { new Vector2(-70, 30), light, "stretched middle" },
                new object[] { new Vector2(-70, 49), dark, "top border" },
                new object[] { new Vector2(-25, 14), medium, "bottom-right corner" },
                new object[] { new Vector2(-10, 30), new Color(0.5f, 0.5f, 0.5f, 1), "background" },
                new object[] { new Vector2(4, 46), red, "first tile" },
                new object[] { new Vector2(12, 46), white, "first tile's second square" },
                new object[] { new Vector2(20, 46), red, "second tile" },
                new object[] { new Vector2(36, 46), red, "cut third tile" },
                new object[] { new Vector2(4, 30), red, "cut second row" },
                new object[] { new Vector2(12, 30), white, "cut second row's second square" },
                new object[] { new Vector2(44, 46), new Color(0.5f, 0.5f, 0.5f, 1), "past the tiles" },
            };
            foreach (object[] p in points)
            {
                Vector2 at = (Vector2)p[0];
                Expect("SlicedAndTiledSprites", (string)p[2], (Color)p[1], At(at.x, at.y));
            }
        }

        [Test]
        public void LabelWithOutlineAndColourCodes()
        {
            BitmapFont font = BakedAssets.Font();
            Assert.IsTrue(font != null, "the baked font loads");
            TextLabelWidget label = Place<TextLabelWidget>("Label", -120, 40, font.Size, font.Size);
            label.Font = font;
            label.SetText("[ff0000]麻将[-] Mahjong");
            label.EffectKind = 2;
            label.EffectTint = Color.black;
            Render();
            int red = 0, white = 0, black = 0, stray = 0;
            for (int y = 0; y < kHeight; y++)
            {
                for (int x = 0; x < kWidth; x++)
                {
                    Color c = frame.GetPixel(x, y);
                    bool inside = x >= 4 && x < 4 + 200 && y >= 104 - font.Size - 4 && y < 108;
                    bool grey = Mathf.Abs(c.r - 0.5f) < kTolerance && Mathf.Abs(c.g - 0.5f) < kTolerance && Mathf.Abs(c.b - 0.5f) < kTolerance;
                    if (!inside)
                    {
                        if (!grey)
                            stray++;
                        continue;
                    }
                    if (c.r > 0.9f && c.g < 0.1f && c.b < 0.1f)
                        red++;
                    else if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f)
                        white++;
                    else if (c.r < 0.1f && c.g < 0.1f && c.b < 0.1f)
                        black++;
                }
            }
            if (red < 20 || white < 20 || black < 40 || stray > 0)
                Keep("LabelWithOutlineAndColourCodes");
            Assert.IsTrue(red >= 20, "the Chinese glyphs in red: " + red + " pixels");
            Assert.IsTrue(white >= 20, "the Latin glyphs in white: " + white + " pixels");
            Assert.IsTrue(black >= 40, "the outline: " + black + " pixels");
            Assert.AreEqual(0, stray, "nothing drawn outside the label's line");
        }

        [Test]
        public void SoftClippedPanel()
        {
            panel.ClipMode = 3;
            panel.ClipRect = new Vector4(0, 0, 100, 60);
            panel.SoftEdge = new Vector2(20, 20);
            camera.backgroundColor = Color.black;
            PlaceSprite<SlicedSpriteWidget>("White", -128, 64, 256, 128);
            Render();
            // x from the clip centre, expected brightness: (50 - x) / 20 within the soft edge
            float[][] points = { new float[] { 0, 1 }, new float[] { 25, 1 }, new float[] { 40, 0.5f }, new float[] { 45, 0.25f },
                                 new float[] { 60, 0 }, new float[] { -40, 0.5f } };
            foreach (float[] p in points)
            {
                float v = p[1];
                // the pixel whose centre is at p[0]
                Expect("SoftClippedPanel", "x " + p[0], new Color(v, v, v, 1), frame.GetPixel((int)p[0] + kWidth / 2, kHeight / 2));
            }
            Expect("SoftClippedPanel", "above the area", Color.black, frame.GetPixel(kWidth / 2, kHeight / 2 + 40));
        }
    }
}
