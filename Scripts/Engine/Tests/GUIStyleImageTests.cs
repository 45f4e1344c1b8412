using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using RenderingApiTests;
using Object = TavroEngine.Object;

namespace GUITests
{
    /// Draws one style on repaint: a white background, red text from the
    /// built-in font moved by the content offset and cut where it overflows.
    public class StyleDrawer : MonoBehaviour
    {
        public static readonly Rect Position = new Rect(8, 8, 40, 20);
        public GUIStyle style;
        public string text = "WWWWWWWW";

        void OnGUI()
        {
            if (Event.current.type == EventType.Repaint)
                style.Draw(Position, new GUIContent(text), false, false, false, false);
        }
    }

    /// A button of the built-in skin.
    public class ButtonDrawer : MonoBehaviour
    {
        public static readonly Rect Position = new Rect(8, 8, 48, 24);

        void OnGUI()
        {
            GUI.Button(Position, "OK");
        }
    }

    /// A built-in skin label wider than the group that holds it.
    public class GroupedLabelDrawer : MonoBehaviour
    {
        public static readonly Rect Group = new Rect(8, 36, 30, 20);

        void OnGUI()
        {
            GUI.BeginGroup(Group);
            GUI.Label(new Rect(0, 0, 200, 20), "WWWWWWWWWW");
            GUI.EndGroup();
        }
    }

    /// A toolbar of `count` empty buttons across (0, 0, 60, 20), none of
    /// them selected, drawn with `style` in `skin`.
    public class ToolbarDrawer : MonoBehaviour
    {
        public GUISkin skin;
        public GUIStyle style;
        public int count;

        void OnGUI()
        {
            GUI.skin = skin;
            GUI.Toolbar(new Rect(0, 0, 60, 20), -1, new string[count], style);
        }
    }

    /// A layout row or column around a 30 x 30 space whose content is an
    /// image, with the empty style.
    public class LayoutGroupDrawer : MonoBehaviour
    {
        public bool row;
        public Texture image;

        void OnGUI()
        {
            if (row)
                GUILayoutControls.OpenRow(new GUIContent(image), GUIStyle.none);
            else
                GUILayoutControls.OpenColumn(new GUIContent(image), GUIStyle.none);
            GUILayoutUtility.ReserveSizedRect(30, 30);
            if (row)
                GUILayoutControls.CloseRow();
            else
                GUILayoutControls.CloseColumn();
        }
    }

    /// Styles drawn for real on the headless ES 2.0 device: the clip
    /// shaders, the built-in font and the GUI's pixel matrix read back as
    /// pixels.
    [TestGroup("IMGUIImage")]
    public class GUIStyleImageTests
    {
        const int kSize = 64;
        readonly List<Object> m_Objects = new List<Object>();

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in m_Objects)
                Object.DestroyImmediate(o);
            m_Objects.Clear();
        }

        StyleDrawer MakeDrawer()
        {
            var white = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            var pixels = new Color[16];
            for (int i = 0; i < pixels.Length; i++)
                pixels[i] = Color.white;
            white.SetPixels(pixels);
            white.Apply();
            m_Objects.Add(white);
            var style = new GUIStyle();
            style.normal.background = white;
            style.normal.textColor = new Color(1, 0, 0, 1);
            style.clipping = TextClipping.Clip;
            style.contentOffset = new Vector2(8, 4);
            var go = new GameObject("drawer");
            m_Objects.Add(go);
            StyleDrawer drawer = go.AddComponent<StyleDrawer>();
            drawer.style = style;
            return drawer;
        }

        Texture2D Solid(Color colour)
        {
            var texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            var pixels = new Color[16];
            for (int i = 0; i < pixels.Length; i++)
                pixels[i] = colour;
            texture.SetPixels(pixels);
            texture.Apply();
            m_Objects.Add(texture);
            return texture;
        }

        GUIStyle Filled(string name, Color colour)
        {
            var style = new GUIStyle();
            style.name = name;
            style.normal.background = style.hover.background = Solid(colour);
            return style;
        }

        [Test]
        public void ToolbarButtonsAreDrawnWithTheirSegmentStyles()
        {
            GUIStyle plain = Filled("seg", Color.white);
            GUIStyle first = Filled("seg" + GUI.kFirstSegmentSuffix, Color.red);
            GUIStyle middle = Filled("seg" + GUI.kMiddleSegmentSuffix, Color.green);
            GUIStyle last = Filled("seg" + GUI.kLastSegmentSuffix, new Color(1, 1, 0, 1));
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            m_Objects.Add(skin);
            skin.additionalStyles = new[] { first, middle, last };
            var go = new GameObject("toolbar");
            m_Objects.Add(go);
            ToolbarDrawer drawer = go.AddComponent<ToolbarDrawer>();
            drawer.skin = skin;
            drawer.style = plain;
            // button count -> the style each button is drawn with, read at its centre.
            var cases = new[]
            {
                new { count = 1, styles = "plain" },
                new { count = 2, styles = "first last" },
                new { count = 3, styles = "first middle last" },
                new { count = 4, styles = "first middle middle last" },
            };
            foreach (var c in cases)
            {
                drawer.count = c.count;
                RenderingHost.Clear(new Color(0, 0, 1, 1));
                BehaviourHost.RepaintGUI();
                var seen = new List<string>();
                for (int i = 0; i < c.count; i++)
                {
                    int p = At((int)(60.0f / c.count * (i + 0.5f)), 10);
                    bool r = Red(p) > 200, g = Green(p) > 200, b = Blue(p) > 200;
                    seen.Add(r && g && b ? "plain" : r && g ? "last" : r ? "first" : g ? "middle" : p.ToString("x8"));
                }
                Assert.AreEqual(c.styles, string.Join(" ", seen.ToArray()), c.count + " buttons");
            }
        }

        [Test]
        public void AnEmptyStyleRowDrawsItsContentAndAColumnDoesNot()
        {
            Texture2D red = Solid(Color.red);
            foreach (bool row in new[] { true, false })
            {
                var go = new GameObject(row ? "row" : "column");
                m_Objects.Add(go);
                LayoutGroupDrawer drawer = go.AddComponent<LayoutGroupDrawer>();
                drawer.row = row;
                drawer.image = red;
                RenderingHost.Clear(new Color(0, 0, 1, 1));
                BehaviourHost.RepaintGUI();
                var dbg = new List<string>();
                for (int y = 0; y < kSize; y++) for (int x = 0; x < kSize; x++) if (!IsClear(At(x, y))) dbg.Add(x + "," + y + "=" + At(x, y).ToString("x8"));
                Assert.AreEqual(row, IsInk(At(1, 1)), (row ? "row" : "column") + ": " + At(1, 1).ToString("x8") + " " + string.Join(" ", dbg.GetRange(0, System.Math.Min(20, dbg.Count)).ToArray()) + " n=" + dbg.Count);
                Assert.IsTrue(IsClear(At(20, 20)), "nothing but the image");
                Object.DestroyImmediate(go);
            }
        }

        static int Red(int rgba) { return rgba & 0xff; }
        static int Green(int rgba) { return (rgba >> 8) & 0xff; }
        static int Blue(int rgba) { return (rgba >> 16) & 0xff; }

        // Text over the white background: red stays, green and blue go.
        static bool IsInk(int rgba) { return Red(rgba) > 200 && Green(rgba) < 128 && Blue(rgba) < 128; }
        static bool IsBackground(int rgba) { return Red(rgba) > 240 && Green(rgba) > 240 && Blue(rgba) > 240; }
        static bool IsClear(int rgba) { return Red(rgba) < 16 && Green(rgba) < 8 && Blue(rgba) > 235; }

        // GUI rows count from the top, read-back rows from the bottom.
        static int At(int x, int guiY) { return RenderingHost.ReadPixel(x, kSize - 1 - guiY); }

        [Test]
        public void ABuiltInSkinButtonIsItsNineSlicedImageWithCentredText()
        {
            var go = new GameObject("button");
            m_Objects.Add(go);
            go.AddComponent<ButtonDrawer>();
            RenderingHost.Clear(new Color(0, 0, 1, 1));
            BehaviourHost.RepaintGUI();

            Rect r = ButtonDrawer.Position;
            int left = (int)r.x, top = (int)r.y, right = (int)(r.x + r.width), bottom = (int)(r.y + r.height);
            // The image's rounded corner lets the clear colour through; its
            // one-pixel outline runs along every edge, stretched between the
            // corners; the fill inside is a grey lighter towards the top.
            Assert.IsTrue(Blue(At(left, top)) > 150 && Red(At(left, top)) < 40, "corner " + At(left, top).ToString("x8"));
            foreach (int x in new[] { left + 6, (left + right) / 2, right - 7 })
            {
                Assert.IsTrue(IsGrey(At(x, top), 12, 40), "top edge at " + x + ": " + At(x, top).ToString("x8"));
                Assert.IsTrue(IsGrey(At(x, bottom - 1), 12, 40), "bottom edge at " + x);
            }
            Assert.IsTrue(IsGrey(At(left, (top + bottom) / 2), 12, 40), "left edge");
            int upper = Red(At(left + 2, top + 2)), lower = Red(At(left + 2, bottom - 3));
            Assert.IsTrue(IsGrey(At(left + 2, top + 2), 70, 125) && IsGrey(At(left + 2, bottom - 3), 70, 125),
                          "fill " + upper + " " + lower);
            Assert.IsTrue(upper > lower, "lighter towards the top: " + upper + " " + lower);
            for (int x = 0; x < kSize; x++)
                for (int y = 0; y < kSize; y++)
                {
                    bool inside = x >= left && x < right && y >= top && y < bottom;
                    if (!inside && !IsClear(At(x, y)))
                        Assert.Fail("pixel (" + x + ", " + y + ") outside the button is " + At(x, y).ToString("x8"));
                }

            // "OK" in the skin's light text colour, centred on the button.
            int inkLeft = kSize, inkRight = -1, inkTop = kSize, inkBottom = -1;
            for (int y = top + 1; y < bottom - 1; y++)
                for (int x = left + 1; x < right - 1; x++)
                    if (Red(At(x, y)) > 180)
                    {
                        inkLeft = System.Math.Min(inkLeft, x);
                        inkRight = System.Math.Max(inkRight, x);
                        inkTop = System.Math.Min(inkTop, y);
                        inkBottom = System.Math.Max(inkBottom, y);
                    }
            Assert.IsTrue(inkRight - inkLeft >= 12 && inkBottom - inkTop >= 8,
                          "text drawn: " + inkLeft + ".." + inkRight + " x " + inkTop + ".." + inkBottom);
            float centreX = (inkLeft + inkRight + 1) / 2.0f, centreY = (inkTop + inkBottom + 1) / 2.0f;
            Assert.IsTrue(System.Math.Abs(centreX - (left + right) / 2.0f) <= 2, "centred across: " + centreX);
            Assert.IsTrue(System.Math.Abs(centreY - (top + bottom) / 2.0f) <= 3, "centred down: " + centreY);
        }

        [Test]
        public void ALabelIsClippedByItsGroupsRectangle()
        {
            var go = new GameObject("group");
            m_Objects.Add(go);
            go.AddComponent<GroupedLabelDrawer>();
            RenderingHost.Clear(new Color(0, 0, 1, 1));
            BehaviourHost.RepaintGUI();

            Rect g = GroupedLabelDrawer.Group;
            int left = (int)g.x, top = (int)g.y, right = (int)(g.x + g.width), bottom = (int)(g.y + g.height);
            int inside = 0, inkRight = -1;
            for (int y = 0; y < kSize; y++)
                for (int x = 0; x < kSize; x++)
                {
                    int p = At(x, y);
                    if (IsClear(p))
                        continue;
                    // The label's text in the skin's light colour, only inside the group.
                    bool inGroup = x >= left && x < right && y >= top && y < bottom;
                    if (!inGroup)
                        Assert.Fail("pixel (" + x + ", " + y + ") outside the group is " + p.ToString("x8"));
                    inside++;
                    inkRight = System.Math.Max(inkRight, x);
                }
            Assert.IsTrue(inside > 40, "the label is drawn: " + inside);
            Assert.IsTrue(inkRight >= right - 2, "the text runs to the group's edge: " + inkRight);
        }

        static bool IsGrey(int rgba, int low, int high)
        {
            int r = Red(rgba), g = Green(rgba), b = Blue(rgba);
            return r >= low && r <= high && System.Math.Abs(r - g) <= 3 && System.Math.Abs(r - b) <= 3;
        }

        [Test]
        public void AStyleDrawsItsBackgroundAndClipsItsOffsetText()
        {
            if (!RenderingHost.HasRealDevice())
                Assert.Fail("the group runs on the headless device");
            MakeDrawer();
            RenderingHost.Clear(new Color(0, 0, 1, 1));
            BehaviourHost.RepaintGUI();

            Rect r = StyleDrawer.Position;
            int left = (int)r.x, top = (int)r.y, right = (int)(r.x + r.width), bottom = (int)(r.y + r.height);
            // Clipped text is cut by the content area moved with the
            // content offset, as scrolled content is.
            int clipLeft = left + 8, clipTop = top + 4, clipRight = right + 8, clipBottom = bottom + 4;
            int inkLeft = kSize, inkRight = -1, inkTop = kSize, ink = 0, overflow = 0;
            for (int y = 0; y < kSize; y++)
            {
                for (int x = 0; x < kSize; x++)
                {
                    int p = At(x, y);
                    bool inside = x >= left && x < right && y >= top && y < bottom;
                    bool inClip = x >= clipLeft && x < clipRight && y >= clipTop && y < clipBottom;
                    if (!inside)
                    {
                        // Past the control only text inside the clip area, over the clear colour.
                        if (IsClear(p))
                            continue;
                        if (!inClip || Red(p) < 16)
                            Assert.Fail("pixel (" + x + ", " + y + ") outside the control is " + p.ToString("x8"));
                        overflow++;
                        inkRight = System.Math.Max(inkRight, x);
                        continue;
                    }
                    if (IsInk(p))
                    {
                        ink++;
                        inkLeft = System.Math.Min(inkLeft, x);
                        inkRight = System.Math.Max(inkRight, x);
                        inkTop = System.Math.Min(inkTop, y);
                    }
                    else if (!IsBackground(p) && Red(p) < 200)
                        Assert.Fail("pixel (" + x + ", " + y + ") inside is neither text nor background: " +
                                    p.ToString("x8"));
                }
            }
            Assert.IsTrue(ink > 40, "the text is drawn: " + ink + " inked pixels");
            // The content offset moves the text right and down of the corner.
            Assert.IsTrue(inkLeft >= clipLeft && inkLeft <= clipLeft + 2, "text starts at the offset, not at " + inkLeft);
            Assert.IsTrue(inkTop >= clipTop, "text starts below the offset, not at " + inkTop);
            // Eight W's are wider than the control: the text runs past its
            // background up to the clip area's edge and is cut there.
            Assert.IsTrue(overflow > 0, "text runs past the background");
            Assert.IsTrue(inkRight >= clipRight - 2 && inkRight < clipRight, "text is cut at the clip edge, ends at " + inkRight);
            // The background fills the corner the offset leaves free.
            Assert.IsTrue(IsBackground(At(left + 1, top + 1)), "background at the corner");
            Assert.IsTrue(IsBackground(At(left + 4, bottom - 2)), "background below the offset");
        }
    }
}
