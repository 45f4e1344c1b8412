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

        static GUIStyle Solid(Color color)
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
    }
}
