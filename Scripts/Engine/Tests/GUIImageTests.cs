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

        [Test]
        public void ALaidOutWindowDrawsItsScrollViewClippedAndItsSliderCentred()
        {
            Assert.IsTrue(RenderingHost.HasRealDevice());
            GameObject go = new GameObject("gui");
            go.AddComponent<GUIImageScript>();
            try
            {
                RenderingHost.Clear(new Color(0, 0, 0, 1));
                BehaviourHost.RepaintGUI();
                int w = Screen.width, h = Screen.height;
                int red = Rgba(255, 0, 0), yellow = Rgba(255, 255, 0), green = Rgba(0, 255, 0), blue = Rgba(0, 0, 255);
                Assert.AreEqual(Rgba(0, 0, 0), RenderingHost.ReadPixel(1, 1), "outside the window");
                Assert.AreEqual(red, RenderingHost.ReadPixel(5, 4), "the window's bottom padding");
                int yellowRight = -1, greenLeft = w, greenRight = -1, blueLeft = w, blueRight = -1;
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++)
                    {
                        int p = RenderingHost.ReadPixel(x, y);
                        if (p == yellow)
                            yellowRight = Math.Max(yellowRight, x);
                        else if (p == green)
                        {
                            greenLeft = Math.Min(greenLeft, x);
                            greenRight = Math.Max(greenRight, x);
                        }
                        else if (p == blue)
                        {
                            blueLeft = Math.Min(blueLeft, x);
                            blueRight = Math.Max(blueRight, x);
                        }
                    }
                Assert.IsTrue(yellowRight >= 0, "the scroll view's content is drawn");
                Assert.IsTrue(yellowRight < w - 6, "and cut off inside the window: " + yellowRight);
                Assert.IsTrue(greenRight > greenLeft && blueRight > blueLeft, "track and thumb drawn");
                float trackCentre = (greenLeft + greenRight) * 0.5f, thumbCentre = (blueLeft + blueRight) * 0.5f;
                Assert.IsTrue(Math.Abs(trackCentre - thumbCentre) <= 1.5f,
                              "value 50 of 0..100 centres the thumb: " + trackCentre + " vs " + thumbCentre);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        // GUI rows count from the top, read-back rows from the bottom.
        static int At(int x, int guiY) { return RenderingHost.ReadPixel(x, Screen.height - 1 - guiY); }
        static bool IsRed(int p) { return p == Rgba(255, 0, 0); }
        static bool IsGreen(int p) { return p == Rgba(0, 255, 0); }

        [Test]
        public void ALaidOutWindowDrawsItsLabelAboveItsButtonInsideItsPadding()
        {
            Assert.IsTrue(RenderingHost.HasRealDevice());
            GameObject go = new GameObject("gui");
            go.AddComponent<GUILabelButtonWindowScript>();
            try
            {
                RenderingHost.Clear(new Color(0, 0, 1, 1));
                BehaviourHost.RepaintGUI();
                int w = Screen.width, h = Screen.height;
                // The window: red from (4, 4) to (w - 4, h - 4), the clear
                // colour around it.
                int blue = Rgba(0, 0, 255);
                Assert.AreEqual(blue, At(3, 3), "outside the window");
                Assert.AreEqual(blue, At(w - 4, h - 4), "outside the window's far corner");
                foreach (int[] p in new[] { new[] { 4, 4 }, new[] { w - 5, 4 }, new[] { 4, h - 5 }, new[] { w - 5, h - 5 },
                                            new[] { w / 2, h - 10 } })
                    Assert.IsTrue(IsRed(At(p[0], p[1])), "the window's background at " + p[0] + ", " + p[1] + ": " +
                                                         At(p[0], p[1]).ToString("x8"));

                // The button: green, the width inside the padding, below the
                // label's 16 rows, 16 rows high.
                int left = w, right = -1, top = h, bottom = -1;
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++)
                        if (IsGreen(At(x, y)))
                        {
                            left = Math.Min(left, x);
                            right = Math.Max(right, x);
                            top = Math.Min(top, y);
                            bottom = Math.Max(bottom, y);
                        }
                string box = left + ".." + right + " x " + top + ".." + bottom;
                Assert.IsTrue(left == 8 && right == w - 9, "the button spans the padded width: " + box);
                Assert.IsTrue(top == 24 && bottom == 39, "the button lies below the label: " + box);

                // The label's white ink in its own rows, from the left padding;
                // the button's black ink on its green, about its middle.
                int labelLeft = w, labelTop = h, labelBottom = -1;
                int inkLeft = w, inkRight = -1;
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++)
                    {
                        int p = At(x, y);
                        int r = p & 0xff, g = (p >> 8) & 0xff, b = (p >> 16) & 0xff;
                        if (r > 200 && g > 200 && b > 200)
                        {
                            labelLeft = Math.Min(labelLeft, x);
                            labelTop = Math.Min(labelTop, y);
                            labelBottom = Math.Max(labelBottom, y);
                        }
                        else if (y >= top && y <= bottom && x >= left && x <= right && g < 100)
                        {
                            inkLeft = Math.Min(inkLeft, x);
                            inkRight = Math.Max(inkRight, x);
                        }
                    }
                string label = labelLeft + " x " + labelTop + ".." + labelBottom;
                Assert.IsTrue(labelBottom >= 0, "the label's text is drawn");
                Assert.IsTrue(labelLeft >= 8 && labelLeft <= 10, "the label starts at the left padding: " + label);
                Assert.IsTrue(labelTop >= 8 && labelBottom < 24, "the label keeps to its rows: " + label);
                Assert.IsTrue(inkRight - inkLeft >= 6, "the button's text is drawn: " + inkLeft + ".." + inkRight);
                Assert.IsTrue(Math.Abs((inkLeft + inkRight + 1) * 0.5f - (left + right + 1) * 0.5f) <= 2,
                              "and centred on the button: " + inkLeft + ".." + inkRight);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }
    }
}
