using System;
using TavroEngine;
using TavroTest;
using RenderingApiTests;
using Object = TavroEngine.Object;

namespace GUITests
{
    /// A laid-out window holding a scroll view wider than itself and a slider.
    /// Colours are given exactly (Color.yellow is a warm yellow, not 1, 1, 0).
    public class GUIImageScript : MonoBehaviour
    {
        public GUIStyle window, content, track, thumb;
        public Vector2 scroll;
        public Rect placed;

        public static GUIStyle Solid(Color color)
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            Color[] pixels = new Color[16];
            for (int i = 0; i < pixels.Length; i++)
                pixels[i] = color;
            texture.SetPixels(pixels);
            texture.Apply();
            GUIStyle style = new GUIStyle();
            style.normal.background = texture;
            style.hover.background = texture;
            style.active.background = texture;
            return style;
        }

        void Awake()
        {
            window = Solid(Color.red);
            window.padding = new RectOffset(2, 2, 2, 2);
            content = Solid(new Color(1, 1, 0, 1));
            track = Solid(Color.green);
            track.fixedHeight = 6;
            thumb = Solid(Color.blue);
            thumb.fixedWidth = 6;
            thumb.fixedHeight = 6;
        }

        void OnGUI()
        {
            Rect r = new Rect(4, 4, Screen.width - 8, Screen.height - 8);
            placed = GUILayoutControls.LayoutWindow(1, r, Contents, "", window);
        }

        void Contents(int id)
        {
            scroll = GUILayoutControls.OpenScrollView(scroll, false, false, GUIStyle.none, GUIStyle.none, GUIStyle.none,
                                                      GUILayoutControls.FixedHeight(Screen.height / 3));
            GUILayoutControls.LayoutBox("", content, GUILayoutControls.FixedWidth(Screen.width * 2),
                                        GUILayoutControls.FixedHeight(8));
            GUILayoutControls.CloseScrollView();
            // The slider measures itself with a sample text in the track's
            // style, wider than this small window: a minimum width lets the
            // window keep its given size.
            GUILayoutControls.LayoutHorizontalSlider(50, 0, 100, track, thumb, GUILayoutControls.MinWidth(8));
        }
    }

    /// A laid-out window holding a label over a button, in solid styles whose
    /// text colours stand out from their backgrounds.
    public class GUILabelButtonWindowScript : MonoBehaviour
    {
        public GUIStyle window, label, button;

        void Awake()
        {
            window = GUIImageScript.Solid(Color.red);
            window.padding = new RectOffset(4, 4, 4, 4);
            label = new GUIStyle();
            label.normal.textColor = Color.white;
            label.fixedHeight = 16;
            button = GUIImageScript.Solid(Color.green);
            button.normal.textColor = Color.black;
            button.hover.textColor = Color.black;
            button.active.textColor = Color.black;
            button.alignment = TextAnchor.MiddleCenter;
            button.fixedHeight = 16;
        }

        void OnGUI()
        {
            GUILayoutControls.LayoutWindow(2, new Rect(4, 4, Screen.width - 8, Screen.height - 8), Contents, "", window);
        }

        void Contents(int id)
        {
            GUILayoutControls.LayoutLabel("Wind", label);
            GUILayoutControls.LayoutButton("OK", button);
        }
    }

    /// A texture drawn by GUI.DrawTexture into a square, in the scale mode
    /// the test sets.
    public class GUIDrawTextureScript : MonoBehaviour
    {
        public static readonly Rect Square = new Rect(4, 4, 40, 40);
        public Texture2D texture;
        public int mode;

        void OnGUI()
        {
            GUI.DrawTexture(Square, texture, (ScaleMode)mode);
        }
    }

    /// A texture drawn by GUI.DrawTexture at the rectangle the test sets.
    public class GUIDrawTextureAtScript : MonoBehaviour
    {
        public Texture2D texture;
        public Rect rect;

        void OnGUI()
        {
            GUI.DrawTexture(rect, texture);
        }
    }

    [TestGroup("IMGUIImage")]
    public class GUIImageTests
    {
        static int Rgba(int r, int g, int b) { return r | (g << 8) | (b << 16) | (255 << 24); }

        [Test]
        public void ALaidOutWindowKeepsItsGivenRectangleWhenItsContentAllowsIt()
        {
            GameObject go = new GameObject("gui");
            GUIImageScript script = go.AddComponent<GUIImageScript>();
            try
            {
                BehaviourHost.RepaintGUI();
                Rect expected = new Rect(4, 4, Screen.width - 8, Screen.height - 8);
                Assert.AreEqual(expected, script.placed, "the window's rectangle after layout");
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        // GUI rows count from the top, read-back rows from the bottom.
        static int At(int x, int guiY) { return RenderingHost.ReadPixel(x, Screen.height - 1 - guiY); }

        /// The smallest box holding the pixels that match, in GUI rows; Right
        /// stays below Left when none does.
        struct Extent
        {
            public int Left, Right, Top, Bottom;
            public bool Found { get { return Right >= Left; } }
            public override string ToString() { return Left + ".." + Right + " x " + Top + ".." + Bottom; }
        }

        static Extent Find(Func<int, int, int, bool> match)
        {
            Extent e = new Extent { Left = Screen.width, Right = -1, Top = Screen.height, Bottom = -1 };
            for (int y = 0; y < Screen.height; y++)
                for (int x = 0; x < Screen.width; x++)
                    if (match(x, y, At(x, y)))
                    {
                        e.Left = Math.Min(e.Left, x);
                        e.Right = Math.Max(e.Right, x);
                        e.Top = Math.Min(e.Top, y);
                        e.Bottom = Math.Max(e.Bottom, y);
                    }
            return e;
        }

        /// One GUI repaint, over the clear colour, of a new object holding the
        /// script; the caller destroys the object.
        static GameObject Repaint<T>(Color clear) where T : MonoBehaviour
        {
            Assert.IsTrue(RenderingHost.HasRealDevice());
            GameObject go = new GameObject("gui");
            go.AddComponent<T>();
            RenderingHost.Clear(clear);
            BehaviourHost.RepaintGUI();
            return go;
        }

        [Test]
        public void ALaidOutWindowDrawsItsScrollViewClippedAndItsSliderCentred()
        {
            GameObject go = Repaint<GUIImageScript>(new Color(0, 0, 0, 1));
            try
            {
                int w = Screen.width;
                int red = Rgba(255, 0, 0), yellow = Rgba(255, 255, 0), green = Rgba(0, 255, 0), blue = Rgba(0, 0, 255);
                Assert.AreEqual(Rgba(0, 0, 0), RenderingHost.ReadPixel(1, 1), "outside the window");
                Assert.AreEqual(red, RenderingHost.ReadPixel(5, 4), "the window's bottom padding");
                int yellowRight = Find((x, y, p) => p == yellow).Right;
                Extent track = Find((x, y, p) => p == green), thumb = Find((x, y, p) => p == blue);
                Assert.IsTrue(yellowRight >= 0, "the scroll view's content is drawn");
                Assert.IsTrue(yellowRight < w - 6, "and cut off inside the window: " + yellowRight);
                Assert.IsTrue(track.Right > track.Left && thumb.Right > thumb.Left, "track and thumb drawn");
                float trackCentre = (track.Left + track.Right) * 0.5f, thumbCentre = (thumb.Left + thumb.Right) * 0.5f;
                Assert.IsTrue(Math.Abs(trackCentre - thumbCentre) <= 1.5f,
                              "value 50 of 0..100 centres the thumb: " + trackCentre + " vs " + thumbCentre);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void DrawTextureFitsATwoToOneTextureIntoASquareByItsScaleMode()
        {
            Assert.IsTrue(RenderingHost.HasRealDevice());
            int red = Rgba(255, 0, 0), green = Rgba(0, 255, 0), blue = Rgba(0, 0, 255), black = Rgba(0, 0, 0);
            // 8 x 4 texels: a quarter red, the middle half green, a quarter blue.
            Texture2D texture = new Texture2D(8, 4, TextureFormat.RGBA32, false);
            Color[] pixels = new Color[32];
            for (int i = 0; i < pixels.Length; i++)
            {
                int column = i % 8;
                pixels[i] = column < 2 ? Color.red : column < 6 ? Color.green : Color.blue;
            }
            texture.SetPixels(pixels);
            texture.filterMode = FilterMode.Point;
            texture.Apply();
            // Scale mode, a pixel inside the 40 x 40 square -> its colour.
            var cases = new[]
            {
                new { mode = 0, x = 2, y = 20, colour = red, what = "stretched: the first quarter at the left" },
                new { mode = 1, x = 2, y = 20, colour = green, what = "cropped to the middle half" },
                new { mode = 1, x = 37, y = 2, colour = green, what = "cropped to the middle half" },
                new { mode = 2, x = 20, y = 5, colour = black, what = "fitted: empty above the 20-high band" },
                new { mode = 2, x = 20, y = 34, colour = black, what = "fitted: empty below the band" },
                new { mode = 2, x = 2, y = 20, colour = red, what = "fitted: the whole width in the band" },
                new { mode = 2, x = 37, y = 20, colour = blue, what = "fitted: the whole width in the band" },
                new { mode = 3, x = 20, y = 20, colour = black, what = "another mode draws nothing" },
            };
            foreach (var c in cases)
            {
                GameObject go = new GameObject("gui");
                GUIDrawTextureScript script = go.AddComponent<GUIDrawTextureScript>();
                script.texture = texture;
                script.mode = c.mode;
                try
                {
                    RenderingHost.Clear(new Color(0, 0, 0, 1));
                    BehaviourHost.RepaintGUI();
                    Rect square = GUIDrawTextureScript.Square;
                    Assert.AreEqual(c.colour, At((int)square.x + c.x, (int)square.y + c.y),
                                    "mode " + c.mode + " at " + c.x + ", " + c.y + ": " + c.what);
                }
                finally
                {
                    Object.DestroyImmediate(go);
                }
            }
            Object.DestroyImmediate(texture);
        }

        // Edges snap to whole pixels, halves up: 10.5 to 11 and 14.5 to 15.
        [Test]
        public void DrawTextureSnapsItsEdgesToWholePixels()
        {
            Assert.IsTrue(RenderingHost.HasRealDevice());
            int white = Rgba(255, 255, 255), black = Rgba(0, 0, 0);
            Texture2D texture = new Texture2D(2, 2, TextureFormat.RGBA32, false);
            texture.SetPixels(new Color[] { Color.white, Color.white, Color.white, Color.white });
            texture.Apply();
            GameObject go = new GameObject("gui");
            GUIDrawTextureAtScript script = go.AddComponent<GUIDrawTextureAtScript>();
            script.texture = texture;
            script.rect = new Rect(10.5f, 10.5f, 4, 4);
            var cases = new[]
            {
                new { x = 10, y = 12, colour = black }, new { x = 11, y = 12, colour = white },
                new { x = 14, y = 12, colour = white }, new { x = 15, y = 12, colour = black },
                new { x = 12, y = 10, colour = black }, new { x = 12, y = 11, colour = white },
                new { x = 12, y = 14, colour = white }, new { x = 12, y = 15, colour = black },
            };
            try
            {
                RenderingHost.Clear(new Color(0, 0, 0, 1));
                BehaviourHost.RepaintGUI();
                foreach (var c in cases)
                    Assert.AreEqual(c.colour, At(c.x, c.y), "at " + c.x + ", " + c.y);
            }
            finally
            {
                Object.DestroyImmediate(go);
                Object.DestroyImmediate(texture);
            }
        }

        [Test]
        public void ALaidOutWindowDrawsItsLabelAboveItsButtonInsideItsPadding()
        {
            GameObject go = Repaint<GUILabelButtonWindowScript>(new Color(0, 0, 1, 1));
            try
            {
                int w = Screen.width, h = Screen.height;
                // The window: red from (4, 4) to (w - 4, h - 4), the clear
                // colour around it.
                int red = Rgba(255, 0, 0), green = Rgba(0, 255, 0), blue = Rgba(0, 0, 255);
                Assert.AreEqual(blue, At(3, 3), "outside the window");
                Assert.AreEqual(blue, At(w - 4, h - 4), "outside the window's far corner");
                foreach (int[] p in new[] { new[] { 4, 4 }, new[] { w - 5, 4 }, new[] { 4, h - 5 }, new[] { w - 5, h - 5 },
                                            new[] { w / 2, h - 10 } })
                    Assert.AreEqual(red, At(p[0], p[1]), "the window's background at " + p[0] + ", " + p[1]);

                // The button: green, the width inside the padding, below the
                // label's 16 rows, 16 rows high.
                Extent button = Find((x, y, p) => p == green);
                Assert.IsTrue(button.Left == 8 && button.Right == w - 9, "the button spans the padded width: " + button);
                Assert.IsTrue(button.Top == 24 && button.Bottom == 39, "the button lies below the label: " + button);

                // The label's white ink in its own rows, from the left padding;
                // the button's black ink on its green, about its middle.
                Extent label = Find((x, y, p) => (p & 0xff) > 200 && ((p >> 8) & 0xff) > 200 && ((p >> 16) & 0xff) > 200);
                Extent ink = Find((x, y, p) => x >= button.Left && x <= button.Right && y >= button.Top &&
                                               y <= button.Bottom && ((p >> 8) & 0xff) < 100);
                Assert.IsTrue(label.Found, "the label's text is drawn");
                Assert.IsTrue(label.Left >= 8 && label.Left <= 10, "the label starts at the left padding: " + label);
                Assert.IsTrue(label.Top >= 8 && label.Bottom < 24, "the label keeps to its rows: " + label);
                Assert.IsTrue(ink.Right - ink.Left >= 6, "the button's text is drawn: " + ink);
                Assert.IsTrue(Math.Abs((ink.Left + ink.Right + 1) * 0.5f - (button.Left + button.Right + 1) * 0.5f) <= 2,
                              "and centred on the button: " + ink);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }
    }
}
