using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using RenderingApiTests;
using Object = TavroEngine.Object;

namespace GUITests
{
    /// The layout tree's size computation and placement, node by node.
    [TestGroup("IMGUILayout")]
    public class GUILayoutEngineTests
    {
        static GUIStyle Margins(int left, int right, int top, int bottom)
        {
            GUIStyle s = new GUIStyle();
            s.margin = new RectOffset(left, right, top, bottom);
            return s;
        }

        static GUILayoutItem Item(float minW, float maxW, float minH, float maxH, GUIStyle style = null)
        {
            return new GUILayoutItem(minW, maxW, minH, maxH, style ?? GUIStyle.none);
        }

        static GUILayoutItemGroup Row(params GUILayoutItem[] items)
        {
            GUILayoutItemGroup g = new GUILayoutItemGroup();
            g.vertical = false;
            foreach (GUILayoutItem i in items)
                g.Add(i);
            return g;
        }

        static void Place(GUILayoutItemGroup g, float width, float height)
        {
            g.ComputeWidth();
            g.PlaceHorizontally(0, width);
            g.ComputeHeight();
            g.PlaceVertically(0, height);
        }

        [Test]
        public void ARowSharesItsWidthByMinimumMaximumAndStretch()
        {
            // (child min, max, stretch) x2, row width -> child x and widths.
            var cases = new[]
            {
                new { a = new[] { 10f, 30, 0 }, b = new[] { 20f, 60, 0 }, width = 60f, ax = 0f, aw = 20f, bx = 20f, bw = 40f },
                new { a = new[] { 10f, 30, 0 }, b = new[] { 20f, 60, 0 }, width = 20f, ax = 0f, aw = 10f, bx = 10f, bw = 20f },
                new { a = new[] { 10f, 10, 1 }, b = new[] { 0f, 0, 10000 }, width = 10011f, ax = 0f, aw = 11f, bx = 11f, bw = 10000f },
                new { a = new[] { 10f, 10, 0 }, b = new[] { 10f, 10, 1 }, width = 50f, ax = 0f, aw = 10f, bx = 10f, bw = 40f },
            };
            foreach (var c in cases)
            {
                GUILayoutItem a = Item(c.a[0], c.a[1], 5, 5), b = Item(c.b[0], c.b[1], 5, 5);
                a.stretchWidth = (int)c.a[2];
                b.stretchWidth = (int)c.b[2];
                GUILayoutItemGroup row = Row(a, b);
                Place(row, c.width, 5);
                string name = "row " + c.width;
                Assert.AreEqual(c.ax, a.rect.x, name);
                Assert.AreEqual(c.aw, a.rect.width, name);
                Assert.AreEqual(c.bx, b.rect.x, name);
                Assert.AreEqual(c.bw, b.rect.width, name);
            }
        }

        [Test]
        public void PositionsRoundHalvesToEven()
        {
            // Three 2.5-wide children at 0, 2.5 and 5, then a 3.5 one at 7.5.
            GUILayoutItem[] items = { Item(2.5f, 2.5f, 1, 1), Item(2.5f, 2.5f, 1, 1), Item(2.5f, 2.5f, 1, 1),
                                      Item(1f, 1f, 1, 1) };
            GUILayoutItemGroup row = Row(items);
            Place(row, 8.5f, 1);
            Assert.AreEqual(0f, items[0].rect.x);
            Assert.AreEqual(2f, items[0].rect.width, "2.5 rounds to 2");
            Assert.AreEqual(2f, items[1].rect.x, "2.5 rounds to 2");
            Assert.AreEqual(8f, items[3].rect.x, "7.5 rounds to 8");
        }

        [Test]
        public void NeighbouringMarginsCollapseAndSpacersAddNone()
        {
            GUILayoutItem a = Item(10, 10, 5, 5, Margins(0, 4, 0, 0));
            GUILayoutItem b = Item(10, 10, 5, 5, Margins(6, 0, 0, 0));
            a.stretchWidth = b.stretchWidth = 0;
            GUILayoutItemGroup row = Row(a, b);
            Place(row, 100, 5);
            Assert.AreEqual(16f, b.rect.x, "the larger margin, not the sum");

            GUILayoutItem c = Item(10, 10, 5, 5, Margins(0, 4, 0, 0));
            GUILayoutItem spacer = Item(3, 3, 0, 0, GUILayoutUtility.spacerStyle);
            GUILayoutItem d = Item(10, 10, 5, 5, Margins(6, 0, 0, 0));
            c.stretchWidth = d.stretchWidth = 0;
            row = Row(c, spacer, d);
            Place(row, 100, 5);
            Assert.AreEqual(10f, spacer.rect.x, "a spacer gets no margin");
            Assert.AreEqual(19f, d.rect.x, "the margin before the spacer collapses with the one after");
        }

        [Test]
        public void AnEmptyStyleColumnHandsItsChildrensCommonMarginsOut()
        {
            GUILayoutItemGroup column = new GUILayoutItemGroup();
            GUILayoutItem a = Item(10, 10, 5, 5, Margins(3, 7, 0, 0));
            GUILayoutItem b = Item(20, 20, 5, 5, Margins(5, 2, 0, 0));
            column.Add(a);
            column.Add(b);
            column.ComputeWidth();
            Assert.AreEqual(3, column.margin.left);
            Assert.AreEqual(2, column.margin.right);
            Assert.AreEqual(22f, column.minWidth, "the widest child with its margins, less the common ones");
            column.PlaceHorizontally(100, 22);
            Assert.AreEqual(100f, a.rect.x);
            Assert.AreEqual(102f, b.rect.x);
        }

        [Test]
        public void AnEmptyGroupIsItsPadding()
        {
            GUIStyle padded = new GUIStyle();
            padded.padding = new RectOffset(3, 4, 5, 6);
            GUILayoutItemGroup g = new GUILayoutItemGroup(padded, null);
            g.stretchWidth = 2;
            g.ComputeWidth();
            g.ComputeHeight();
            Assert.AreEqual(7f, g.minWidth);
            Assert.AreEqual(7f, g.maxWidth);
            Assert.AreEqual(11f, g.minHeight);
            Assert.AreEqual(11f, g.maxHeight);
            Assert.AreEqual(2, g.stretchWidth, "stretch untouched");
        }

        [Test]
        public void SettingsApplyInOrder()
        {
            var cases = new[]
            {
                new { s = new[] { GUILayoutControls.MinWidth(50), GUILayoutControls.MaxWidth(30) }, min = 30f, max = 30f, stretch = 0 },
                new { s = new[] { GUILayoutControls.MaxWidth(30), GUILayoutControls.MinWidth(50) }, min = 50f, max = 50f, stretch = 0 },
                new { s = new[] { GUILayoutControls.StretchWidth(true), GUILayoutControls.FixedWidth(40) }, min = 40f, max = 40f, stretch = 0 },
                new { s = new[] { GUILayoutControls.FixedWidth(40), GUILayoutControls.StretchWidth(true) }, min = 40f, max = 40f, stretch = 1 },
            };
            for (int i = 0; i < cases.Length; i++)
            {
                GUILayoutItem item = new GUILayoutItem(0, 0, 0, 0, GUIStyle.none, cases[i].s);
                Assert.AreEqual(cases[i].min, item.minWidth, "case " + i);
                Assert.AreEqual(cases[i].max, item.maxWidth, "case " + i);
                Assert.AreEqual(cases[i].stretch, item.stretchWidth, "case " + i);
            }
        }

        [Test]
        public void GridItemsSizeTheirCellsAndGaps()
        {
            GUIStyle button = new GUIStyle();
            button.margin = new RectOffset(4, 2, 3, 5);
            button.fixedWidth = 30;
            button.fixedHeight = 20;
            GUIContent[] five = { new GUIContent("a"), new GUIContent("b"), new GUIContent("c"), new GUIContent("d"),
                                  new GUIContent("e") };
            GUILayoutGridItem grid = new GUILayoutGridItem(five, 2, button, null);
            Assert.AreEqual(30f * 2 + 4, grid.minWidth, "two columns, one gap of 4");
            Assert.AreEqual(20f * 3 + 10, grid.minHeight, "three rows, two gaps of 5");

            GUILayoutSetting[] fixedSize = { GUILayoutControls.FixedWidth(77) };
            foreach (int columns in new[] { 0, -1 })
            {
                GUILayoutGridItem none = new GUILayoutGridItem(five, columns, button, fixedSize);
                Assert.AreEqual(77f, none.minWidth, "columns " + columns + " keep the settings' size");
                Assert.AreEqual(0f, none.minHeight);
            }
        }

        [Test]
        public void ScrollGroupsAndAspectItems()
        {
            GUILayoutScrollGroup scroll = new GUILayoutScrollGroup();
            scroll.Add(Item(300, 300, 400, 400));
            scroll.ComputeWidth();
            Assert.AreEqual(32f, scroll.minWidth, "a scroll group asks for at most 32");
            Assert.AreEqual(300f, scroll.innerMinWidth);
            scroll.PlaceHorizontally(0, 100);
            Assert.IsTrue(scroll.showsHorizontalBar);
            Assert.AreEqual(300f, scroll.viewWidth);
            scroll.ComputeHeight();
            Assert.AreEqual(32f, scroll.minHeight);

            GUILayoutAspectItem aspect = new GUILayoutAspectItem(2, null);
            aspect.PlaceHorizontally(0, 100);
            aspect.ComputeHeight();
            Assert.AreEqual(50f, aspect.minHeight);
        }

        static GUIStyle Segment(string name, float width, float height, int left, int right)
        {
            GUIStyle s = Margins(left, right, 0, 0);
            s.name = name;
            s.fixedWidth = width;
            s.fixedHeight = height;
            return s;
        }

        [Test]
        public void ToolbarsMeasureTheirSegmentsWithTheSegmentStyles()
        {
            GUIStyle plain = Segment("seg", 40, 9, 64, 128);
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            skin.additionalStyles = new[] { Segment("seg" + GUI.kFirstSegmentSuffix, 10, 5, 1, 2),
                                            Segment("seg" + GUI.kMiddleSegmentSuffix, 20, 6, 4, 8),
                                            Segment("seg" + GUI.kLastSegmentSuffix, 30, 7, 16, 32) };
            // buttons -> the widest button times the count plus the margins
            // between the segments' styles, and the tallest button.
            var cases = new[]
            {
                new { count = 1, width = 40f + 64 + 128, height = 9f },
                // first, middle, last: 1 + max(2, 4) + max(8, 16) + 32
                new { count = 3, width = 30f * 3 + 53, height = 7f },
                // first, first, middle, last
                new { count = 4, width = 30f * 4 + 57, height = 7f },
                // first, first, first, middle, last
                new { count = 5, width = 30f * 5 + 61, height = 7f },
            };
            try
            {
                GUI.DoSetSkin(skin);
                foreach (var c in cases)
                {
                    float height;
                    float width = GUILayoutControls.ToolbarSize(GUIContent.TempContentArray(new string[c.count]),
                                                                plain, out height);
                    Assert.AreEqual(c.width, width, c.count + " buttons");
                    Assert.AreEqual(c.height, height, c.count + " buttons");
                }
            }
            finally
            {
                GUI.DoSetSkin(null);
                Object.DestroyImmediate(skin);
            }
        }

        [Test]
        public void LayoutForWidthPlacesEveryRootButALayoutWindowsAtTheWidth()
        {
            // root's window ID, window-root mark -> root width, result.
            var cases = new[]
            {
                new { windowId = -1, windowRoot = false, width = 200f, result = 30f },
                new { windowId = 5, windowRoot = false, width = 200f, result = 30f },
                // Laid out from its (unknown, so empty) window's rectangle.
                new { windowId = 5, windowRoot = true, width = 60f, result = 0f },
            };
            GUILayoutOwnerState saved = new GUILayoutOwnerState(GUILayoutUtility.current);
            try
            {
                foreach (var c in cases)
                {
                    GUILayoutItemGroup root = new GUILayoutItemGroup();
                    root.Add(Item(60, 300, 30, 30));
                    root.windowId = c.windowId;
                    root.isWindowRoot = c.windowRoot;
                    GUILayoutUtility.current.topGroup = root;
                    GUILayoutUtility.current.freeGroups = new GUILayoutItemGroup();
                    string name = "window " + c.windowId + (c.windowRoot ? " root" : "");
                    Assert.AreEqual(c.result, GUILayoutUtility.LayoutForWidth(200), name);
                    Assert.AreEqual(c.width, root.rect.width, name);
                }
            }
            finally
            {
                GUILayoutUtility.current.TakeFrom(saved);
            }
        }

        [Test]
        public void BringIntoViewScrollsByTheOverhangs()
        {
            // visible x from 50 to 150; rectangle edges -> new scroll x.
            var cases = new[] { new { l = 60f, r = 140f, x = 0f }, new { l = 60f, r = 170f, x = 20f },
                                new { l = 20f, r = 200f, x = 20f } };
            foreach (var c in cases)
            {
                ScrollViewState state = new ScrollViewState();
                state.visibleRect = new Rect(50, 0, 100, 100);
                state.BringIntoView(Rect.FromMinMax(c.l, 10, c.r, 20));
                Assert.AreEqual(c.x, state.scrollPosition.x, c.l + ".." + c.r);
                Assert.IsTrue(state.apply);
                Assert.IsFalse(state.scrollToPending);
            }
        }
    }

    /// A behaviour that lays out controls and records their rectangles.
    public class GUILayoutScript : MonoBehaviour
    {
        public static List<string> Results = new List<string>();
        public string layout = "column";
        public int buttonCount = 2;
        public float sliderValue = 5;
        public Vector2 scroll;
        public Rect window = new Rect(100, 100, 200, 150);
        public string text = "";
        public GUIStyle style;
        public GUISkin skin;
        public bool withStyle;

        static string R(Rect r)
        {
            return r.x + "," + r.y + "," + r.width + "," + r.height;
        }

        void Record(string what)
        {
            if (Event.current.type == EventType.Repaint)
                Results.Add(what + "=" + R(GUILayoutUtility.LastReservedRect()));
        }

        void OnGUI()
        {
            GUIStyle plain = new GUIStyle();
            switch (layout)
            {
            case "column":
                for (int i = 0; i < buttonCount; i++)
                {
                    GUILayoutControls.LayoutBox("", plain, GUILayoutControls.FixedWidth(50 + i * 10),
                                                GUILayoutControls.FixedHeight(20));
                    Record("b" + i);
                }
                break;
            case "row":
                GUILayoutControls.OpenRow(GUILayoutControls.FixedWidth(200));
                GUILayoutControls.LayoutBox("", plain, GUILayoutControls.FixedWidth(40), GUILayoutControls.FixedHeight(10));
                Record("left");
                GUILayoutControls.LayoutFlexibleSpace();
                GUILayoutControls.LayoutBox("", plain, GUILayoutControls.FixedWidth(40), GUILayoutControls.FixedHeight(10));
                Record("right");
                GUILayoutControls.CloseRow();
                break;
            case "area":
                GUILayoutControls.OpenFixedArea(new Rect(30, 40, 100, 80));
                GUILayoutControls.LayoutSpace(7);
                GUILayoutControls.LayoutBox("", plain, GUILayoutControls.FixedHeight(10));
                Record("inside");
                GUILayoutControls.CloseFixedArea();
                break;
            case "changing":
                GUILayoutControls.LayoutBox("", plain, GUILayoutControls.FixedWidth(50), GUILayoutControls.FixedHeight(20));
                Record("first");
                if (Event.current.type != EventType.Layout)
                    GUILayoutControls.LayoutBox("", plain, GUILayoutControls.FixedWidth(50));
                break;
            case "password":
                GUI.skin = skin;
                GUILayoutControls.LayoutPasswordField("pw", '*', style);
                if (Event.current.type == EventType.Repaint)
                    Results.Add("height=" + GUILayoutUtility.LastReservedRect().height);
                break;
            case "typing":
                text = GUILayoutControls.LayoutTextField(text, style);
                if (Event.current.type == EventType.Repaint)
                    Results.Add(text + "=" + GUILayoutUtility.LastReservedRect().width);
                break;
            case "ten letters":
                text = withStyle ? GUILayoutControls.LayoutTextField(text, 10, style)
                                 : GUILayoutControls.LayoutTextField(text, 10);
                if (Event.current.type == EventType.Repaint)
                    Results.Add(text.Replace("\n", "/"));
                break;
            case "used area":
            {
                GUILayoutControls.OpenFixedArea(new Rect(10, 10, 50, 50));
                if (Event.current.type == EventType.MouseDown)
                    Event.current.Use();
                EventType type = Event.current.type;
                GUILayoutControls.CloseFixedArea();
                if (type == EventType.Used || type == EventType.Repaint)
                    Results.Add(type + "=" + GUILayoutUtility.current.openGroups.Count);
                break;
            }
            case "window":
                window = GUILayoutControls.LayoutWindow(3, window, WindowContents, "w", plain);
                if (Event.current.type == EventType.Repaint)
                    Results.Add("window=" + R(window));
                break;
            }
        }

        void WindowContents(int id)
        {
            GUIStyle plain = new GUIStyle();
            GUILayoutControls.LayoutBox("", plain, GUILayoutControls.FixedWidth(60), GUILayoutControls.FixedHeight(30));
            Record("content");
        }
    }

    [TestGroup("IMGUILayout")]
    public class GUILayoutPassTests
    {
        readonly List<GameObject> m_Objects = new List<GameObject>();
        List<string> m_Log;

        [SetUp]
        public void SetUp()
        {
            GUILayoutScript.Results.Clear();
            m_Log = new List<string>();
            Application.SetLogHandler((condition, trace, type) => m_Log.Add(condition));
        }

        [TearDown]
        public void TearDown()
        {
            Application.SetLogHandler(null);
            foreach (GameObject go in m_Objects)
                Object.DestroyImmediate(go);
            m_Objects.Clear();
            BehaviourHost.RepaintGUI();
        }

        GUILayoutScript Add(string layout)
        {
            GameObject go = new GameObject(layout);
            m_Objects.Add(go);
            GUILayoutScript script = go.AddComponent<GUILayoutScript>();
            script.layout = layout;
            return script;
        }

        static string Take()
        {
            string text = string.Join(" ", GUILayoutScript.Results.ToArray());
            GUILayoutScript.Results.Clear();
            return text;
        }

        [Test]
        public void TheLayoutEventPlacesWhatLaterEventsDraw()
        {
            Add("column");
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("b0=0,0,50,20 b1=0,20,60,20", Take());
        }

        [Test]
        public void AFlexibleSpaceTakesTheSurplusOfARow()
        {
            Add("row");
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("left=0,0,40,10 right=160,0,40,10", Take());
        }

        [Test]
        public void AnAreaLaysOutFromItsOwnCorner()
        {
            Add("area");
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("inside=0,7,100,10", Take(), "relative to the area, after the 7-pixel space");
        }

        [Test]
        public void AControlSequenceThatChangesAfterTheLayoutEventFails()
        {
            Add("changing");
            BehaviourHost.RepaintGUI();
            string text = Take();
            Assert.AreEqual("first=0,0,50,20", text, "the control the layout event saw is still placed");
            Assert.IsTrue(m_Log.Exists(l => l.Contains("ArgumentException") && l.Contains("differ")),
                          string.Join("|", m_Log.ToArray()));
        }

        [Test]
        public void APasswordFieldIsMeasuredWithTheSkinsTextField()
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            GUIStyle field = new GUIStyle();
            field.fixedHeight = 17;
            skin.textField = field;
            GUIStyle large = new GUIStyle();
            large.fixedHeight = 50;
            GUILayoutScript s = Add("password");
            s.skin = skin;
            s.style = large;
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("height=17", Take(), "not the given style's 50");
            Object.DestroyImmediate(s.gameObject);
            Object.DestroyImmediate(skin);
        }

        [Test]
        public void AFocusedTextFieldIsMeasuredWithTheCompositionButReturnsWithout()
        {
            GUIStyle plain = new GUIStyle();
            plain.stretchWidth = false;
            GUIUtility.keyboardControl = 0;
            GUILayoutScript s = Add("typing");
            s.text = "ab";
            s.style = plain;
            BehaviourHost.RepaintGUI();
            string unfocused = Take();
            Assert.IsTrue(unfocused.StartsWith("ab="), unfocused);
            // composition while unfocused, then while focused, then none.
            CoreApiHost.SetCompositionString("cdef");
            BehaviourHost.RepaintGUI();
            Assert.AreEqual(unfocused, Take(), "only the focused field measures the composition");
            CoreApiHost.SetCompositionString("");
            // Touched and its keyboard closed: the field keeps the focus.
            BehaviourHost.QueueGUIEvent((int)EventType.MouseDown, 2, 2, 0, 0);
            BehaviourHost.ProcessGUIEvents();
            CoreApiHost.PressKey(0);
            BehaviourHost.RepaintGUI();
            Assert.AreEqual(unfocused, Take());
            CoreApiHost.SetCompositionString("cdef");
            BehaviourHost.RepaintGUI();
            string composing = Take();
            Assert.IsTrue(composing.StartsWith("ab="), composing);
            Assert.IsTrue(float.Parse(composing.Substring(3)) > float.Parse(unfocused.Substring(3)),
                          unfocused + " then " + composing);
            CoreApiHost.SetCompositionString("");
            BehaviourHost.RepaintGUI();
            Assert.AreEqual(unfocused, Take());
        }

        [Test]
        public void OnlyTheTextFieldFormWithLengthAndStyleIsMultiLine()
        {
            // the (text, 10, style) form or (text, 10) -> the field after Return, after "x".
            var cases = new[] { new { withStyle = true, seen = "ab/ ab/x" }, new { withStyle = false, seen = "ab ab" } };
            foreach (var c in cases)
            {
                GUILayoutScript s = Add("ten letters");
                s.text = "ab";
                s.withStyle = c.withStyle;
                s.style = new GUIStyle();
                BehaviourHost.RepaintGUI();
                BehaviourHost.QueueGUIEvent((int)EventType.MouseDown, 2, 2, 0, 0);
                BehaviourHost.ProcessGUIEvents();
                GUILayoutScript.Results.Clear();
                CoreApiHost.PressKey(0);
                BehaviourHost.RepaintGUI();
                CoreApiHost.TypeText("x");
                BehaviourHost.RepaintGUI();
                Assert.AreEqual(c.seen, Take(), c.withStyle ? "with a style" : "without a style");
                CoreApiHost.PressKey(1);
                BehaviourHost.RepaintGUI();
                Object.DestroyImmediate(s.gameObject);
                m_Objects.Clear();
            }
        }

        [Test]
        public void ClosingAnAreaInAUsedEventLeavesItOpen()
        {
            Add("used area");
            BehaviourHost.QueueGUIEvent((int)EventType.MouseDown, 20, 20, 0, 0);
            BehaviourHost.ProcessGUIEvents();
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("Used=2 Repaint=1", Take());
        }

        [Test]
        public void AForcedLayoutWindowKeepsItsRectangleAndPlacesItsContent()
        {
            Add("window");
            BehaviourHost.RepaintGUI();
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("window=100,100,200,150 content=0,0,60,30 window=100,100,200,150 content=0,0,60,30", Take());
        }
    }

    [TestGroup("IMGUILayout")]
    public class UserAuthorizationDialogTests
    {
        static Rect WindowRect(Object dialog)
        {
            return (Rect)typeof(UserAuthorizationDialog)
                .GetField("windowRect", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance)
                .GetValue(dialog);
        }

        // The button row sits between flexible spaces, so its height on the
        // screen follows the font: the click walks up the window at one
        // column until a button answers.
        static bool ClickColumn(AsyncOperation request, float x, Rect window)
        {
            for (float y = window.bottom - 2; y > window.y && !request.isDone; y -= 2)
            {
                BehaviourHost.QueueGUIEvent((int)EventType.MouseDown, x, y, 0, 0);
                BehaviourHost.ProcessGUIEvents();
                BehaviourHost.QueueGUIEvent((int)EventType.MouseUp, x, y, 0, 0);
                BehaviourHost.ProcessGUIEvents();
            }
            return request.isDone;
        }

        [Test]
        public void TheFirstButtonDeniesAndTheLastGrantsOnce()
        {
            int width = Screen.width, height = Screen.height;
            // A kind of its own: the grant at the end stays for the process.
            var kind = (UserAuthorization)64;
            RenderingHost.SetWindowSize(480, 320);
            try
            {
                // The column inside the first button (window padding 8,
                // button margin 4) or the last, and the answer it gives.
                var cases = new[] { new { fromLeft = true, granted = false }, new { fromLeft = false, granted = true } };
                foreach (var c in cases)
                {
                    AsyncOperation request = Application.RequestUserAuthorization(kind);
                    BehaviourHost.RepaintGUI();
                    Object[] dialogs = Resources.FindObjectsOfTypeAll(typeof(UserAuthorizationDialog));
                    Assert.AreEqual(1, dialogs.Length);
                    Rect window = WindowRect(dialogs[0]);
                    Assert.AreEqual(new Rect(48, 83, 385, 155), window, "centred on 480 x 320");
                    float x = c.fromLeft ? window.x + 8 + 4 + 3 : window.right - 8 - 4 - 3;
                    Assert.IsTrue(ClickColumn(request, x, window), "a button answered the request");
                    Assert.AreEqual(c.granted, Application.HasUserAuthorization(kind));
                    BehaviourHost.RepaintGUI();
                    Assert.AreEqual(0, Resources.FindObjectsOfTypeAll(typeof(UserAuthorizationDialog)).Length);
                }
            }
            finally
            {
                if (Application.userAuthorizationRequestMode != 0)
                    Application.ReplyToUserAuthorizationRequest(false);
                BehaviourHost.RepaintGUI();
                RenderingHost.SetWindowSize(width, height);
            }
        }

        [Test]
        public void OnALargeScreenTheDialogOpensCentredAndKeepsOneSkin()
        {
            int width = Screen.width, height = Screen.height;
            RenderingHost.SetWindowSize(1024, 768);
            AsyncOperation request = Application.RequestUserAuthorization((UserAuthorization)16);
            try
            {
                int skinsBefore = Resources.FindObjectsOfTypeAll(typeof(GUISkin)).Length;
                BehaviourHost.RepaintGUI();
                Object[] dialogs = Resources.FindObjectsOfTypeAll(typeof(UserAuthorizationDialog));
                Assert.AreEqual(1, dialogs.Length);
                Assert.AreEqual(new Rect(320, 307, 385, 155), WindowRect(dialogs[0]));
                int skinsOpen = Resources.FindObjectsOfTypeAll(typeof(GUISkin)).Length;
                Assert.AreEqual(skinsBefore + 1, skinsOpen, "the dialog's own skin");
                for (int i = 0; i < 5; i++)
                {
                    BehaviourHost.QueueGUIEvent((int)EventType.MouseMove, 500, 400, 0, 0);
                    BehaviourHost.ProcessGUIEvents();
                    BehaviourHost.RepaintGUI();
                }
                Assert.AreEqual(skinsOpen, Resources.FindObjectsOfTypeAll(typeof(GUISkin)).Length,
                                "later events reuse the skin");
                Application.ReplyToUserAuthorizationRequest(false);
                BehaviourHost.RepaintGUI();
                Assert.AreEqual(0, Resources.FindObjectsOfTypeAll(typeof(UserAuthorizationDialog)).Length);
                Assert.AreEqual(skinsBefore, Resources.FindObjectsOfTypeAll(typeof(GUISkin)).Length,
                                "the skin goes with the dialog");
            }
            finally
            {
                if (!request.isDone)
                    Application.ReplyToUserAuthorizationRequest(false);
                BehaviourHost.RepaintGUI();
                RenderingHost.SetWindowSize(width, height);
            }
        }

        [Test]
        public void WhileARequestIsPendingNoOtherBehaviourGetsInputOrRepaints()
        {
            int width = Screen.width, height = Screen.height;
            RenderingHost.SetWindowSize(1024, 768);
            GameObject other = new GameObject("others");
            GUILayoutScript script = other.AddComponent<GUILayoutScript>();
            script.layout = "column";
            script.buttonCount = 1;
            GUIJournal plain = other.AddComponent<GUIJournal>();
            plain.useGUILayout = false;
            plain.label = "plain";
            AsyncOperation request = Application.RequestUserAuthorization((UserAuthorization)16);
            try
            {
                // A press away from the dialog's buttons, then a repaint; again after the answer.
                foreach (bool pending in new[] { true, false })
                {
                    GUILayoutScript.Results.Clear();
                    GUIJournal.Events.Clear();
                    BehaviourHost.QueueGUIEvent((int)EventType.MouseDown, 1, 1, 0, 0);
                    BehaviourHost.ProcessGUIEvents();
                    BehaviourHost.RepaintGUI();
                    Assert.AreEqual(pending, !request.isDone);
                    Assert.AreEqual(pending ? "" : "b0=0,0,50,20", string.Join(" ", GUILayoutScript.Results.ToArray()),
                                    "a layout behaviour, pending " + pending);
                    Assert.AreEqual(pending ? "" : "plain:MouseDown plain:Repaint",
                                    string.Join(" ", GUIJournal.Events.ToArray()),
                                    "one without layout, pending " + pending);
                    Application.ReplyToUserAuthorizationRequest(false);
                }
            }
            finally
            {
                if (!request.isDone)
                    Application.ReplyToUserAuthorizationRequest(false);
                BehaviourHost.RepaintGUI();
                RenderingHost.SetWindowSize(width, height);
                Object.DestroyImmediate(other);
            }
        }

        [Test]
        public void APendingRequestGivesTheDialogAloneTheEvents()
        {
            GameObject other = new GameObject("other");
            GUILayoutScript script = other.AddComponent<GUILayoutScript>();
            script.layout = "column";
            script.buttonCount = 1;
            List<string> errors = new List<string>();
            Application.SetLogHandler((condition, trace, type) =>
            {
                if (type == LogType.Error)
                    errors.Add(condition);
            });
            // Camera and microphone are granted from the start here: a kind
            // not granted yet keeps the request pending the same way.
            AsyncOperation request = Application.RequestUserAuthorization((UserAuthorization)16);
            bool fits = Screen.width >= 385 && Screen.height >= 155;
            try
            {
                GUILayoutScript.Results.Clear();
                BehaviourHost.RepaintGUI();
                Assert.AreEqual("", string.Join(" ", GUILayoutScript.Results.ToArray()), "no other behaviour sees the events");
                Object[] dialogs = Resources.FindObjectsOfTypeAll(typeof(UserAuthorizationDialog));
                Assert.AreEqual(1, dialogs.Length);
                BehaviourHost.RunFrames(1, 0.02f);
                if (!fits)
                {
                    // Too small a screen denies the request at start-up, once.
                    Assert.IsTrue(request.isDone);
                    Assert.AreEqual(1, errors.FindAll(e => e.Contains("too small")).Count, string.Join("|", errors.ToArray()));
                    Assert.IsFalse(Application.HasUserAuthorization((UserAuthorization)16));
                }
                else
                {
                    Rect rect = (Rect)typeof(UserAuthorizationDialog)
                                    .GetField("windowRect", System.Reflection.BindingFlags.NonPublic |
                                                                System.Reflection.BindingFlags.Instance)
                                    .GetValue(dialogs[0]);
                    // Centred with whole-pixel halves: (320, 307) on a 1024 x 768 screen.
                    Assert.AreEqual(new Rect(Screen.width / 2 - 192, Screen.height / 2 - 77, 385, 155), rect);
                }
            }
            finally
            {
                Application.SetLogHandler(null);
                if (!request.isDone)
                    Application.ReplyToUserAuthorizationRequest(false);
            }
            GUILayoutScript.Results.Clear();
            BehaviourHost.RepaintGUI();
            Assert.AreEqual(0, Resources.FindObjectsOfTypeAll(typeof(UserAuthorizationDialog)).Length,
                            "the next event after the answer removes the dialog");
            Assert.AreEqual(1, GUILayoutScript.Results.Count, "the other behaviour draws again");
            Object.DestroyImmediate(other);
        }
    }
}

namespace GUITests
{
    /// What the window list's call into a window function sets up: the
    /// window's skin around the function and, in the layout event, the
    /// window's own layout pass.
    [TestGroup("IMGUILayout")]
    public class GUIWindowDelegateTests
    {
        [Test]
        public void TheWindowFunctionRunsWithTheWindowsSkinAndItsRootTakesTheForcedSize()
        {
            GUISkin earlier = ScriptableObject.CreateInstance<GUISkin>();
            GUISkin windowSkin = ScriptableObject.CreateInstance<GUISkin>();
            Event layout = new Event();
            layout.type = EventType.Layout;
            // forceRect, forced size -> the root group's size: placed at the
            // forced size, or else measured from its 60 x 30 content.
            var cases = new[]
            {
                new { force = 1, w = 120f, h = 80f, rootW = 120f, rootH = 80f, throws = false },
                new { force = 0, w = 120f, h = 80f, rootW = 60f, rootH = 30f, throws = false },
                new { force = 1, w = 20f, h = 10f, rootW = 20f, rootH = 10f, throws = false },
                new { force = 0, w = 0f, h = 0f, rootW = 0f, rootH = 0f, throws = true },
            };
            try
            {
                Event.current = layout;
                foreach (var c in cases)
                {
                    string what = "force " + c.force + " " + c.w + "x" + c.h + (c.throws ? " throwing" : "");
                    GUI.DoSetSkin(earlier);
                    GUISkin seen = null;
                    GUI.WindowFunction contents = id =>
                    {
                        seen = GUI.currentSkin;
                        if (c.throws)
                            throw new InvalidOperationException("window " + id);
                        GUILayoutUtility.current.topGroup.Add(new GUILayoutItem(60, 60, 30, 30, GUIStyle.none));
                    };
                    bool thrown = false;
                    try
                    {
                        GUI.CallWindowDelegate(contents, 7, windowSkin, c.force, c.w, c.h, GUIStyle.none);
                    }
                    catch (InvalidOperationException)
                    {
                        thrown = true;
                    }
                    Assert.AreEqual(c.throws, thrown, what);
                    Assert.IsTrue(ReferenceEquals(windowSkin, seen), what + ": the function saw the window's skin");
                    Assert.IsTrue(ReferenceEquals(earlier, GUI.currentSkin), what + ": the earlier skin is back");
                    if (c.throws)
                        continue;
                    GUILayoutItemGroup root = GUILayoutUtility.current.topGroup;
                    if (c.force != 0)
                    {
                        Assert.AreEqual(c.rootW, root.rect.width, what);
                        Assert.AreEqual(c.rootH, root.rect.height, what);
                    }
                    else
                    {
                        Assert.AreEqual(c.rootW, root.minWidth, what);
                        Assert.AreEqual(c.rootW, root.maxWidth, what);
                        Assert.AreEqual(c.rootH, root.minHeight, what);
                        Assert.AreEqual(c.rootH, root.maxHeight, what);
                    }
                }
            }
            finally
            {
                Event.current = null;
                GUI.DoSetSkin(null);
                Object.DestroyImmediate(earlier);
                Object.DestroyImmediate(windowSkin);
            }
        }
    }
}
