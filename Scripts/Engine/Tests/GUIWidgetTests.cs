using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace GUITests
{
    /// Draws one of the stateful controls per callback and keeps its value.
    public class GUIWidgetScript : MonoBehaviour
    {
        public static List<string> Results = new List<string>();
        public string control = "slider";
        public float value = 0;
        public float size = 0;
        public int selected = 0;
        public int columns = 2;
        public string text = "";
        public string text2 = "";
        public Vector2 scroll;
        public Rect viewRect = new Rect(0, 0, 100, 100);
        // The test host's events carry no wheel delta: a wheel event gets this one.
        public Vector2 wheel;
        public Rect scrollTo;
        public bool alwaysVertical;
        public GUIStyle horizontalBar;
        public GUIStyle verticalBar;
        public GUIStyle groupStyle = GUIStyle.none;
        public GUIContent groupContent = GUIContent.emptyContent;
        public bool declareSecond = true;
        public GUIStyle track;
        public GUIStyle thumb;
        public GUIStyle button;
        public GUIStyle arrow;
        public float start = 0, end = 100;

        void Awake()
        {
            arrow = new GUIStyle();
            arrow.fixedWidth = 10;
            track = new GUIStyle();
            track.padding = new RectOffset(0, 0, 0, 0);
            thumb = new GUIStyle();
            thumb.fixedWidth = 10;
            thumb.fixedHeight = 10;
            button = new GUIStyle();
            button.margin = new RectOffset(4, 4, 4, 4);
        }

        void OnGUI()
        {
            EventType type = Event.current.type;
            switch (control)
            {
            case "slider":
                // 110 wide with a 10-wide thumb: one value unit per pixel over 0..100.
                value = GUI.Slider(new Rect(0, 0, 110, 20), value, size, start, end, track, thumb, true,
                                   GUIUtility.GetControlID(FocusType.Native));
                break;
            case "scrollbar":
                // 10-wide arrows at both ends around the 110-wide slider of above.
                value = GUI.Scrollbar(new Rect(0, 0, 130, 20), value, size, start, end, track, thumb, arrow, arrow,
                                      true);
                break;
            case "grid":
                selected = GUI.SelectionGrid(new Rect(0, 0, 100, 100), selected, new[] { "a", "b", "c", "d", "e" },
                                             columns, button);
                break;
            case "field":
                text = GUI.TextField(new Rect(0, 0, 100, 20), text);
                if (type == EventType.Repaint)
                    Results.Add(text + (GUI.changed ? "!" : ""));
                break;
            case "fields":
                text = GUI.TextField(new Rect(0, 0, 100, 20), text);
                text2 = GUI.TextField(new Rect(0, 30, 100, 20), text2);
                if (type == EventType.Repaint)
                    Results.Add(text + "|" + text2);
                break;
            case "password":
                text = GUI.PasswordField(new Rect(0, 0, 100, 20), text, '*');
                if (type == EventType.Repaint)
                    Results.Add(text + (GUI.changed ? "!" : ""));
                break;
            case "scroll":
                scroll = GUI.BeginScrollView(new Rect(0, 0, 100, 100), scroll, viewRect, GUIStyle.none,
                                             GUIStyle.none);
                if (type == EventType.Repaint && scrollTo.width > 0)
                {
                    GUI.ScrollTo(scrollTo);
                    scrollTo = new Rect();
                }
                if (type == EventType.ScrollWheel)
                    Event.current.delta = wheel;
                GUI.EndScrollView();
                if (type == EventType.Repaint)
                    Results.Add(scroll.x + "," + scroll.y);
                if (type == EventType.ScrollWheel)
                    Results.Add("wheel " + Event.current.type);
                break;
            case "scrollbars":
            {
                scroll = GUI.BeginScrollView(new Rect(0, 0, 100, 100), scroll, viewRect, false, alwaysVertical,
                                             horizontalBar, verticalBar);
                Rect clip = GUIClip.visibleRect;
                Rect visible = ((ScrollViewState)GUI.s_ScrollViewStates.Peek()).visibleRect;
                GUI.EndScrollView();
                if (type == EventType.Repaint)
                    Results.Add(scroll.x + "," + scroll.y + " clip " + R(clip) + " visible " + R(visible));
                break;
            }
            case "scroll ids":
                GUI.BeginScrollView(new Rect(0, 0, 100, 100), Vector2.zero, viewRect, horizontalBar, verticalBar);
                GUI.EndScrollView();
                if (type == EventType.Layout || type == EventType.Repaint || type == EventType.MouseDown)
                    Results.Add(type + "=" + GUIUtility.GetControlID(FocusType.Passive));
                break;
            case "group":
                GUI.BeginGroup(new Rect(20, 30, 50, 40), groupContent, groupStyle);
                if (type == EventType.MouseDown)
                    Results.Add(GUIClip.Unclip(Vector2.zero) + " " + R(GUIClip.visibleRect));
                GUI.EndGroup();
                break;
            case "windows":
                GUI.Window(1, new Rect(0, 0, 100, 100), Contents, "one", GUIStyle.none);
                if (declareSecond)
                    GUI.Window(2, new Rect(50, 50, 100, 100), Contents, "two", GUIStyle.none);
                if (type == EventType.Repaint)
                    Results.Add("w1=" + GUILayoutUtility.Internal_GetWindowRect(1).width + " w2=" +
                                GUILayoutUtility.Internal_GetWindowRect(2).width + " bounds=" +
                                GUILayoutUtility.GetWindowsBounds());
                break;
            case "drag":
            {
                Rect r = GUI.Window(1, new Rect(0, 0, 100, 100), Dragged, "one", GUIStyle.none);
                if (type == EventType.MouseDrag || type == EventType.Used || type == EventType.Repaint)
                    Results.Add(type + "=" + r.x + "," + r.y);
                break;
            }
            case "dragoutside":
                GUI.DragWindow();
                break;
            }
        }

        static string R(Rect r)
        {
            return r.x + "," + r.y + "," + r.width + "," + r.height;
        }

        void Contents(int id)
        {
            Event e = Event.current;
            if (e.type == EventType.MouseDown)
            {
                Results.Add("down" + id);
                e.Use();
            }
        }

        void Dragged(int id)
        {
            GUI.DragWindow();
        }
    }

    /// Runs a drawing step inside the GUI's repaint pass.
    public class RepaintRunner : MonoBehaviour
    {
        public Action step;

        void OnGUI()
        {
            if (Event.current.type == EventType.Repaint && step != null)
                step();
        }

        public static void Run(Action step)
        {
            GameObject go = new GameObject("repaint");
            go.AddComponent<RepaintRunner>().step = step;
            try
            {
                BehaviourHost.RepaintGUI();
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }
    }

    [TestGroup("IMGUILayout")]
    public class GUIWidgetTests
    {
        readonly List<GameObject> m_Objects = new List<GameObject>();
        List<string> m_Log;

        [SetUp]
        public void SetUp()
        {
            GUIWidgetScript.Results.Clear();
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
            GUIUtility.hotControl = 0;
        }

        GUIWidgetScript Add(string control)
        {
            GameObject go = new GameObject(control);
            m_Objects.Add(go);
            GUIWidgetScript script = go.AddComponent<GUIWidgetScript>();
            script.control = control;
            return script;
        }

        static void Mouse(EventType type, float x, float y)
        {
            BehaviourHost.QueueGUIEvent((int)type, x, y, 0, 0);
            BehaviourHost.ProcessGUIEvents();
        }

        static string Take()
        {
            string text = string.Join(" ", GUIWidgetScript.Results.ToArray());
            GUIWidgetScript.Results.Clear();
            return text;
        }

        [Test]
        public void SlidersFollowTheMouse()
        {
            // start value, size, press x, drag x -> value after the press, after the drag.
            var cases = new[]
            {
                new { start = 50f, size = 0f, press = 20f, drag = 40f, pressed = 15f, dragged = 35f },
                new { start = 50f, size = 0f, press = 55f, drag = 75f, pressed = 50f, dragged = 70f },
                new { start = 50f, size = 0f, press = 55f, drag = 500f, pressed = 50f, dragged = 100f },
                new { start = 0f, size = 20f, press = 100f, drag = 100f, pressed = 18f, dragged = 18f },
            };
            foreach (var c in cases)
            {
                GUIWidgetScript s = Add("slider");
                s.value = c.start;
                s.size = c.size;
                string name = "press " + c.press + " size " + c.size;
                Mouse(EventType.MouseDown, c.press, 10);
                Assert.AreNear(c.pressed, s.value, 1e-4, name);
                Mouse(EventType.MouseDrag, c.drag, 10);
                Assert.AreNear(c.dragged, s.value, 1e-4, name);
                Mouse(EventType.MouseUp, c.drag, 10);
                Object.DestroyImmediate(s.gameObject);
                m_Objects.Clear();
            }
        }

        // A thumb narrower than 12 pixels is hit within 12 pixels around its
        // centre: pressing there starts a drag instead of jumping the value;
        // a reversed range runs from the right.
        [Test]
        public void ThinThumbsAreHitWithinTwelvePixelsAndReversedRangesRunBackwards()
        {
            // thumb width, range, start value, press x, drag x -> value after the press, after the drag.
            var cases = new[]
            {
                // The 4-wide thumb of 50 lies at 53..57 (P = 106 / 100); 51 is within its 12-pixel hit.
                new { thumb = 4f, start = 0f, end = 100f, value = 50f, press = 51f, drag = 61.6f, pressed = 50f,
                      dragged = 60f },
                // Outside the hit rectangle the value jumps to the mouse.
                new { thumb = 4f, start = 0f, end = 100f, value = 50f, press = 20f, drag = 20f, pressed = 16.98113f,
                      dragged = 16.98113f },
                // Reversed: 100 at the left, the thumb of 50 at 50..60; pressing at 20 gives 85.
                new { thumb = 10f, start = 100f, end = 0f, value = 50f, press = 20f, drag = 40f, pressed = 85f,
                      dragged = 65f },
            };
            foreach (var c in cases)
            {
                GUIWidgetScript s = Add("slider");
                s.thumb.fixedWidth = c.thumb;
                s.start = c.start;
                s.end = c.end;
                s.value = c.value;
                string name = "thumb " + c.thumb + " range " + c.start + ".." + c.end + " press " + c.press;
                Mouse(EventType.MouseDown, c.press, 10);
                Assert.AreNear(c.pressed, s.value, 1e-3, name);
                Mouse(EventType.MouseDrag, c.drag, 10);
                Assert.AreNear(c.dragged, s.value, 1e-3, name);
                Mouse(EventType.MouseUp, c.drag, 10);
                Object.DestroyImmediate(s.gameObject);
                m_Objects.Clear();
            }
        }

        // A held arrow steps 10 value units at its first report (backwards in
        // a reversed range), then again only once the repeat deadline has
        // passed: 250 ms after that first step, then every 30 ms.
        [Test]
        public void ScrollbarArrowsStepAndRepeatAfterTheirDeadline()
        {
            var cases = new[]
            {
                new { start = 0f, end = 100f, press = 5f, step = -10f },
                new { start = 0f, end = 100f, press = 125f, step = 10f },
                new { start = 100f, end = 0f, press = 5f, step = 10f },
                new { start = 100f, end = 0f, press = 125f, step = -10f },
            };
            foreach (var c in cases)
            {
                GUIWidgetScript s = Add("scrollbar");
                s.start = c.start;
                s.end = c.end;
                s.value = 50;
                string name = "range " + c.start + ".." + c.end + " press " + c.press;
                Mouse(EventType.MouseDown, c.press, 10);
                DateTime before = DateTime.Now;
                BehaviourHost.RepaintGUI();
                DateTime after = DateTime.Now;
                Assert.AreNear(50 + c.step, s.value, 1e-4, name + ": the first report steps at once");
                Assert.IsTrue(GUI.repeatStepDeadline >= before.AddMilliseconds(250) &&
                              GUI.repeatStepDeadline <= after.AddMilliseconds(250), name + ": 250 ms after it");
                BehaviourHost.RepaintGUI();
                Assert.AreNear(50 + c.step, s.value, 1e-4, name + ": no repeat before the deadline");
                GUI.repeatStepDeadline = DateTime.Now.AddSeconds(-1);
                before = DateTime.Now;
                BehaviourHost.RepaintGUI();
                after = DateTime.Now;
                Assert.AreNear(50 + 2 * c.step, s.value, 1e-4, name + ": one repeated step");
                Assert.IsTrue(GUI.repeatStepDeadline >= before.AddMilliseconds(30) &&
                              GUI.repeatStepDeadline <= after.AddMilliseconds(30), name + ": then every 30 ms");
                Mouse(EventType.MouseUp, c.press, 10);
                Object.DestroyImmediate(s.gameObject);
                m_Objects.Clear();
            }
        }

        [Test]
        public void AGridSelectsTheCellUnderTheReleaseAndGuardsItsColumns()
        {
            GUIWidgetScript s = Add("grid");
            s.selected = 0;
            // 2 columns, 3 rows, gaps of 4: cells 48 wide and 30.67 high.
            Mouse(EventType.MouseDown, 60, 80);
            Mouse(EventType.MouseUp, 10, 80);
            Assert.AreEqual(4, s.selected, "the fifth cell is in the first column of the third row");
            Mouse(EventType.MouseDown, 60, 10);
            Mouse(EventType.MouseUp, 500, 10);
            Assert.AreEqual(1, s.selected, "released outside: the nearest cell");

            s.columns = 0;
            Mouse(EventType.MouseDown, 10, 10);
            Assert.AreEqual(1, s.selected, "unchanged");
            Assert.IsTrue(m_Log.Exists(l => l.Contains("column")), string.Join("|", m_Log.ToArray()));
        }

        [Test]
        public void GridCellsSitOnWholePixels()
        {
            GUIStyle m = new GUIStyle();
            m.margin = new RectOffset(4, 4, 4, 4);
            Rect[] cells = GUI.CalcCellRects(new Rect(0, 0, 300, 20), 3, 3, (300 - 8f) / 3, 20, m, m, m, m, false);
            float[] x = { 0, 101, 203 }, w = { 97, 98, 97 };
            for (int i = 0; i < 3; i++)
            {
                Assert.AreEqual(x[i], cells[i].x, "cell " + i);
                Assert.AreEqual(w[i], cells[i].width, "cell " + i);
            }
            Assert.AreEqual(8, GUI.CalcGridHorizontalSpacing(3, m, m, m, m));
        }

        [Test]
        public void AScrollViewWithoutBarsClampsItsPosition()
        {
            // view size, scroll asked -> scroll returned (no bar styles).
            var cases = new[]
            {
                new { view = new Rect(0, 0, 300, 250), ask = new Vector2(50, 500), x = 50f, y = 150f },
                new { view = new Rect(0, 0, 80, 80), ask = new Vector2(50, 50), x = 0f, y = 0f },
                new { view = new Rect(0, 0, 300, 250), ask = new Vector2(-5, 10), x = 0f, y = 10f },
            };
            foreach (var c in cases)
            {
                GUIWidgetScript s = Add("scroll");
                s.viewRect = c.view;
                s.scroll = c.ask;
                BehaviourHost.RepaintGUI();
                Assert.AreEqual(c.x + "," + c.y, Take(), c.view + " " + c.ask);
                Object.DestroyImmediate(s.gameObject);
                m_Objects.Clear();
            }
        }

        [Test]
        public void ScrollBarsShowForWhatDoesNotFitAndNarrowTheClipMoreThanTheVisibleRect()
        {
            // Bars 15 thick with a margin of 2 towards the view, around a 100 x 100 position.
            GUIStyle h = new GUIStyle(), v = new GUIStyle();
            h.name = "horizontalscrollbar";
            h.fixedHeight = 15;
            h.margin = new RectOffset(0, 0, 2, 0);
            v.name = "verticalscrollbar";
            v.fixedWidth = 15;
            v.margin = new RectOffset(2, 0, 0, 0);
            // view size, always-vertical, bars, scroll asked -> scroll returned, the clip's visible
            // rectangle (scroll offset and size), the state's visible rectangle.
            var cases = new[]
            {
                new { w = 80f, hgt = 80f, always = false, none = false, ask = new Vector2(5, 5), result = "0,0 clip 0,0,100,100 visible 0,0,100,100" },
                new { w = 80f, hgt = 100f, always = true, none = false, ask = new Vector2(5, 5), result = "0,0 clip 0,0,83,100 visible 0,0,87,100" },
                new { w = 80f, hgt = 150f, always = false, none = false, ask = new Vector2(5, 60), result = "0,50 clip 0,50,83,100 visible 0,0,87,100" },
                // The vertical bar narrows the clip below the view's width: the horizontal one shows too.
                new { w = 90f, hgt = 150f, always = false, none = false, ask = new Vector2(20, 80), result = "7,67 clip 7,67,83,83 visible 0,0,87,87" },
                // Without bar styles the position is only clamped; the offset rounds halves to even.
                new { w = 300f, hgt = 300f, always = false, none = true, ask = new Vector2(10.5f, 11.5f), result = "10.5,11.5 clip 10,12,100,100 visible 0,0,100,100" },
            };
            foreach (var c in cases)
            {
                GUIWidgetScript s = Add("scrollbars");
                s.viewRect = new Rect(0, 0, c.w, c.hgt);
                s.scroll = c.ask;
                s.alwaysVertical = c.always;
                s.horizontalBar = c.none ? GUIStyle.none : h;
                s.verticalBar = c.none ? GUIStyle.none : v;
                BehaviourHost.RepaintGUI();
                Assert.AreEqual(c.result, Take(), c.w + " x " + c.hgt + (c.always ? " always vertical" : ""));
                Object.DestroyImmediate(s.gameObject);
                m_Objects.Clear();
            }
            Assert.AreEqual("", string.Join("|", m_Log.ToArray()), "the bars find their parts in the skin");
        }

        [Test]
        public void TheWheelAndScrollToMoveTheViewAtItsNextBegin()
        {
            GUIWidgetScript s = Add("scroll");
            s.viewRect = new Rect(0, 0, 300, 250);
            // wheel delta, mouse -> what the wheel event and the next repaint record.
            var steps = new[]
            {
                new { delta = new Vector2(1, 2), x = 50f, seen = "wheel Used 20,40" },
                new { delta = new Vector2(0, 10), x = 50f, seen = "wheel Used 20,150" },
                new { delta = new Vector2(-5, 0), x = 50f, seen = "wheel Used 0,150" },
                new { delta = new Vector2(1, -1), x = 150f, seen = "wheel ScrollWheel 0,150" },
            };
            foreach (var step in steps)
            {
                s.wheel = step.delta;
                Mouse(EventType.ScrollWheel, step.x, 50);
                BehaviourHost.RepaintGUI();
                Assert.AreEqual(step.seen, Take(), "wheel " + step.delta + " at " + step.x);
            }
            s.scroll = Vector2.zero;
            BehaviourHost.RepaintGUI();
            Take();
            s.scrollTo = new Rect(150, 20, 30, 30);
            BehaviourHost.RepaintGUI();
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("0,0 80,0", Take(), "scrolled just far enough at the next begin");
            Assert.Throws<NullReferenceException>(() => GUI.ScrollTo(new Rect(0, 0, 1, 1)));
        }

        [Test]
        public void AScrollViewTakesAsManyControlIdsInTheLayoutEventAsInOthers()
        {
            GUIStyle h = new GUIStyle(), v = new GUIStyle();
            h.name = "horizontalscrollbar";
            h.fixedHeight = 15;
            v.name = "verticalscrollbar";
            v.fixedWidth = 15;
            foreach (var bars in new[] { new[] { h, v }, new[] { GUIStyle.none, GUIStyle.none } })
            {
                GUIWidgetScript s = Add("scroll ids");
                s.viewRect = new Rect(0, 0, 300, 300);
                s.horizontalBar = bars[0];
                s.verticalBar = bars[1];
                Mouse(EventType.MouseDown, 200, 200);
                string[] seen = Take().Split(' ');
                Assert.AreEqual(2, seen.Length);
                Assert.AreEqual(seen[0].Replace("Layout", "MouseDown"), seen[1], bars[0].name);
                Object.DestroyImmediate(s.gameObject);
                m_Objects.Clear();
            }
        }

        [Test]
        public void AGroupMovesTheOriginAndOnlyADrawnOneUsesTheMouse()
        {
            // the group's content and style -> the mouse counts as used over it.
            var cases = new[]
            {
                new { content = GUIContent.emptyContent, style = GUIStyle.none, used = false },
                new { content = GUIContent.emptyContent, style = new GUIStyle(), used = true },
                new { content = new GUIContent("title"), style = GUIStyle.none, used = true },
            };
            foreach (var c in cases)
            {
                GUIWidgetScript s = Add("group");
                s.groupContent = c.content;
                s.groupStyle = c.style;
                Mouse(EventType.MouseDown, 30, 40);
                string name = (c.content.text ?? "") + " " + c.style.name;
                Assert.AreEqual(new Vector2(20, 30) + " 0,0,50,40", Take(), name);
                Assert.AreEqual(c.used, BehaviourHost.GUIMouseUsed(), name);
                BehaviourHost.RepaintGUI();
                Object.DestroyImmediate(s.gameObject);
                m_Objects.Clear();
            }
        }

        [Test]
        public void ATextFieldMirrorsTheKeyboardAndChangesWhenItIsDone()
        {
            GUIWidgetScript s = Add("field");
            s.text = "ab";
            Mouse(EventType.MouseDown, 10, 10);
            BehaviourHost.RepaintGUI();
            CoreApiHost.TypeText("c");
            BehaviourHost.RepaintGUI();
            CoreApiHost.PressKey(0);
            BehaviourHost.RepaintGUI();
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("ab abc abc! abc", Take(), "changed only when the keyboard is done");
        }

        [Test]
        public void TouchingASecondTextFieldTakesTheKeyboardFromTheFirst()
        {
            GUIWidgetScript s = Add("fields");
            s.text = "a";
            s.text2 = "b";
            Mouse(EventType.MouseDown, 10, 10);
            Mouse(EventType.MouseDown, 10, 40);
            CoreApiHost.TypeText("c");
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("a|bc", Take(), "only the field touched last mirrors the keyboard");
            Mouse(EventType.MouseDown, 10, 10);
            CoreApiHost.TypeText("d");
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("ad|bc", Take());
            CoreApiHost.PressKey(0);
            BehaviourHost.RepaintGUI();
        }

        [Test]
        public void ToolbarSegmentsAreTheSkinsStylesNamedAfterTheToolbarsStyle()
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            GUIStyle seg = Named("seg"), first = Named("seg" + GUI.kFirstSegmentSuffix),
                     middle = Named("seg" + GUI.kMiddleSegmentSuffix), last = Named("seg" + GUI.kLastSegmentSuffix);
            // the skin's styles besides the toolbar's -> first, middle and last segment styles.
            var cases = new[]
            {
                new { skin = new[] { first, middle, last }, first = first, middle = middle, last = last },
                new { skin = new[] { middle }, first = middle, middle = middle, last = middle },
                new { skin = new[] { first, last }, first = first, middle = seg, last = last },
                new { skin = new GUIStyle[0], first = seg, middle = seg, last = seg },
            };
            try
            {
                GUI.DoSetSkin(skin);
                foreach (var c in cases)
                {
                    skin.additionalStyles = c.skin;
                    GUIStyle style = seg, f, m, l;
                    GUI.FindSegmentStyles(ref style, out f, out m, out l);
                    string name = c.skin.Length + " named styles";
                    Assert.AreEqual(c.first.name, f.name, name);
                    Assert.AreEqual(c.middle.name, m.name, name);
                    Assert.AreEqual(c.last.name, l.name, name);
                    Assert.IsTrue(ReferenceEquals(seg, style));
                }
                GUIStyle none = null, x, y, z;
                GUI.FindSegmentStyles(ref none, out x, out y, out z);
                Assert.IsTrue(ReferenceEquals(skin.button, none), "no style: the skin's button");
            }
            finally
            {
                GUI.DoSetSkin(null);
                Object.DestroyImmediate(skin);
            }
        }

        static GUIStyle Named(string name)
        {
            GUIStyle style = new GUIStyle();
            style.name = name;
            return style;
        }

        [Test]
        public void APasswordFieldReturnsThePasswordUntilTheKeyboardIsDone()
        {
            GUIWidgetScript s = Add("password");
            s.text = "pw";
            Mouse(EventType.MouseDown, 10, 10);
            CoreApiHost.TypeText("x");
            BehaviourHost.RepaintGUI();
            CoreApiHost.PressKey(0);
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("pw pwx!", Take());
        }

        [Test]
        public void APressFocusesAndRaisesTheFrontWindowUnderIt()
        {
            Add("windows");
            BehaviourHost.RepaintGUI();
            Take();
            Mouse(EventType.MouseDown, 75, 75);
            Mouse(EventType.MouseDown, 120, 120);
            Mouse(EventType.MouseDown, 75, 75);
            Assert.AreEqual("down1 down2 down2", Take(), "the overlap goes to the window pressed last");
        }

        [Test]
        public void AWindowNotDeclaredInALayoutPassIsForgotten()
        {
            GUIWidgetScript s = Add("windows");
            BehaviourHost.RepaintGUI();
            s.declareSecond = false;
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("w1=100 w2=100 bounds=" + new Rect(0, 0, 150, 150) + " w1=100 w2=0 bounds=" +
                            new Rect(0, 0, 100, 100), Take());
        }

        [Test]
        public void ADraggedWindowKeepsItsNewRectangleForOnePass()
        {
            Add("drag");
            BehaviourHost.RepaintGUI();
            Mouse(EventType.MouseDown, 10, 10);
            Mouse(EventType.MouseDrag, 40, 30);
            Mouse(EventType.MouseUp, 40, 30);
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("Repaint=0,0 Used=0,0 Used=30,20 Used=0,0 Repaint=0,0", Take());
        }

        [Test]
        public void DraggingOutsideAWindowIsAnError()
        {
            Add("dragoutside");
            BehaviourHost.RepaintGUI();
            Assert.IsTrue(m_Log.Exists(l => l.Contains("Dragwindow can only be called within a window callback")));
        }
    }

    [TestGroup("IMGUILayout")]
    public class TextEditorTests
    {
        static TextEditor Editor(string text, int cursor, int select)
        {
            TextEditor e = new TextEditor();
            e.content.text = text;
            e.cursorIndex = cursor;
            e.selectIndex = select;
            return e;
        }

        [Test]
        public void OperationsMoveAndEdit()
        {
            // text, cursor, select, operation -> text, cursor, select, result
            var cases = new[]
            {
                new { t = "ab  cd", c = 0, s = 0, op = TextEditor.TextEditOp.MoveToStartOfNextWord, rt = "ab  cd", rc = 4, rs = 4, r = false },
                new { t = "ab  cd", c = 2, s = 2, op = TextEditor.TextEditOp.MoveToStartOfNextWord, rt = "ab  cd", rc = 4, rs = 4, r = false },
                new { t = "ab  cd", c = 4, s = 4, op = TextEditor.TextEditOp.MoveToEndOfPreviousWord, rt = "ab  cd", rc = 0, rs = 0, r = false },
                new { t = "a\tb", c = 1, s = 1, op = TextEditor.TextEditOp.MoveToStartOfNextWord, rt = "a\tb", rc = 2, rs = 2, r = false },
                new { t = "abc", c = 0, s = 0, op = TextEditor.TextEditOp.Backspace, rt = "abc", rc = 0, rs = 0, r = false },
                new { t = "abc", c = 1, s = 3, op = TextEditor.TextEditOp.Backspace, rt = "a", rc = 1, rs = 1, r = true },
                new { t = "abc", c = 3, s = 3, op = TextEditor.TextEditOp.MoveRight, rt = "abc", rc = 3, rs = 3, r = false },
                new { t = "abc", c = 3, s = 3, op = TextEditor.TextEditOp.Delete, rt = "abc", rc = 3, rs = 3, r = false },
                new { t = "one two", c = 7, s = 7, op = TextEditor.TextEditOp.DeleteWordBack, rt = "one ", rc = 4, rs = 4, r = true },
                new { t = "ab\ncd", c = 5, s = 5, op = TextEditor.TextEditOp.DeleteLineBack, rt = "ab\n", rc = 3, rs = 3, r = true },
                new { t = "ab\ncd\nef", c = 4, s = 4, op = TextEditor.TextEditOp.MoveParagraphForward, rt = "ab\ncd\nef", rc = 5, rs = 5, r = false },
                // Indices a script set past the text are clamped before the operation.
                new { t = "abc", c = 9, s = 12, op = TextEditor.TextEditOp.Backspace, rt = "ab", rc = 2, rs = 2, r = true },
                new { t = "abc", c = -4, s = 9, op = TextEditor.TextEditOp.Delete, rt = "", rc = 0, rs = 0, r = true },
            };
            foreach (var c in cases)
            {
                TextEditor e = Editor(c.t, c.c, c.s);
                bool result = e.RunOperation(c.op);
                string name = c.op + " on '" + c.t + "' at " + c.c + "/" + c.s;
                Assert.AreEqual(c.rt, e.content.text, name);
                Assert.AreEqual(c.rc, e.cursorIndex, name);
                Assert.AreEqual(c.rs, e.selectIndex, name);
                Assert.AreEqual(c.r, result, name);
            }
        }

        [Test]
        public void CopyCutAndPasteGoThroughTheCopyBuffer()
        {
            TextEditor e = Editor("hello", 0, 4);
            e.isPasswordField = true;
            GUIUtility.systemCopyBuffer = "";
            e.Copy();
            Assert.IsFalse(e.Cut());
            Assert.AreEqual("", GUIUtility.systemCopyBuffer, "a password field copies nothing");
            e.isPasswordField = false;
            Assert.IsTrue(e.HasSelection);
            Assert.IsFalse(e.CanPaste());
            Assert.IsTrue(e.Cut());
            Assert.IsFalse(e.HasSelection, "the cut text was the selection");
            Assert.AreEqual("hell", GUIUtility.systemCopyBuffer);
            Assert.IsTrue(e.CanPaste());
            Assert.AreEqual("o", e.content.text);
            Assert.IsTrue(e.Paste());
            Assert.AreEqual("hello", e.content.text);
            GUIUtility.systemCopyBuffer = "";
            Assert.IsFalse(e.Paste());
        }

        [Test]
        public void SelectionMovesToTheAltCursor()
        {
            TextEditor e = Editor("abcdef", 0, 2);
            e.altCursorIndex = 4;
            e.MoveSelectionToAltCursor();
            Assert.AreEqual("cdabef", e.content.text);
            e.altCursorIndex = -1;
            e.MoveSelectionToAltCursor();
            Assert.AreEqual("cdabef", e.content.text, "no alt cursor, nothing moves");
        }

        [Test]
        public void TheKeyTableIgnoresCapsLock()
        {
            TextEditor e = Editor("abc", 1, 1);
            Event key = Event.CreateKeyboardEvent("left");
            key.hasModifier32 = true;
            Assert.IsTrue(e.ProcessKeyEvent(key));
            Assert.AreEqual(0, e.cursorIndex);
            Assert.IsTrue(key.hasModifier32, "the event's modifiers come back");
        }

        [Test]
        public void DragSnappingStaysInsideTheText()
        {
            TextEditor e = Editor("", 0, 0);
            e.SetDragByUnits(true);
            e.SetDragSnap(TextEditor.DragSnapping.Words);
            e.SelectToPoint(new Vector2(5, 5));
            Assert.AreEqual(0, e.cursorIndex, "an empty text snaps to 0");
            Assert.AreEqual(0, e.selectIndex);
        }

        static TextEditor Field(string text, float width, float height)
        {
            TextEditor e = Editor(text, 0, 0);
            e.style = new GUIStyle();
            e.style.padding = new RectOffset(3, 3, 2, 2);
            e.position = new Rect(0, 0, width, height);
            return e;
        }

        // The middle of the gap before character index in the field, which
        // the style's index lookup gives back as that index.
        static Vector2 PointAt(TextEditor e, int index)
        {
            Vector2 p = e.style.GetCursorPixelPosition(e.position, e.content, index);
            return p + new Vector2(0.5f, e.style.lineHeight * 0.5f);
        }

        [Test]
        public void DraggingByUnitsSnapsToWholeWordsAndParagraphs()
        {
            // "one two three" and "ab\ncd\nef": drag start, index under the
            // pointer -> cursor, select.
            var cases = new[]
            {
                new { t = "one two three", snap = TextEditor.DragSnapping.Words, start = 9, at = 5, rc = 4, rs = 13 },
                new { t = "one two three", snap = TextEditor.DragSnapping.Words, start = 5, at = 10, rc = 13, rs = 4 },
                new { t = "one two three", snap = TextEditor.DragSnapping.Words, start = 1, at = 13, rc = 13, rs = 0 },
                new { t = "ab\ncd\nef", snap = TextEditor.DragSnapping.Paragraphs, start = 1, at = 4, rc = 6, rs = 0 },
                new { t = "ab\ncd\nef", snap = TextEditor.DragSnapping.Paragraphs, start = 7, at = 7, rc = 8, rs = 6 },
                // Backwards the far end is the end of the paragraph holding
                // the drag start: after its line feed, or the text end.
                new { t = "ab\ncd\nef", snap = TextEditor.DragSnapping.Paragraphs, start = 4, at = 1, rc = 0, rs = 6 },
                new { t = "ab\ncd\nef", snap = TextEditor.DragSnapping.Paragraphs, start = 7, at = 4, rc = 3, rs = 8 },
                new { t = "", snap = TextEditor.DragSnapping.Paragraphs, start = 0, at = 0, rc = 0, rs = 0 },
            };
            foreach (var c in cases)
            {
                TextEditor e = Field(c.t, 400, 100);
                e.cursorIndex = e.selectIndex = c.start;
                e.SetDragByUnits(true);
                e.SetDragSnap(c.snap);
                e.SelectToPoint(PointAt(e, c.at));
                string name = c.snap + " drag on '" + c.t.Replace("\n", "|") + "' from " + c.start + " to " + c.at;
                Assert.AreEqual(c.rc, e.cursorIndex, name + ": cursor");
                Assert.AreEqual(c.rs, e.selectIndex, name + ": select");
            }
            // An empty text under word snapping, the pointer anywhere.
            foreach (Vector2 point in new[] { new Vector2(-40, -40), new Vector2(0, 0), new Vector2(300, 90) })
            {
                TextEditor e = Field("", 400, 100);
                e.SetDragByUnits(true);
                e.SetDragSnap(TextEditor.DragSnapping.Words);
                e.SelectToPoint(point);
                Assert.AreEqual(0, e.cursorIndex, "empty text at " + point);
                Assert.AreEqual(0, e.selectIndex, "empty text at " + point);
            }
            // Without units the drag moves the cursor alone.
            TextEditor plain = Field("one two three", 400, 100);
            plain.cursorIndex = plain.selectIndex = 2;
            plain.SetDragByUnits(false);
            plain.SelectToPoint(PointAt(plain, 6));
            Assert.AreEqual(6, plain.cursorIndex);
            Assert.AreEqual(2, plain.selectIndex);
        }

        [Test]
        public void DrawingScrollsTheCursorIntoViewAndLeavesTheStyleAsItWas()
        {
            string longText = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";
            TextEditor e = Field(longText, 60, 20);
            Vector2 offset = new Vector2(2, 1);
            e.style.contentOffset = offset;
            float innerWidth = 60 - 6;

            e.cursorIndex = e.selectIndex = longText.Length;
            RepaintRunner.Run(() => e.DrawEditedText(longText));
            Assert.IsTrue(e.cursorPixelPos.x > 60f, "the end of the text lies beyond the field");
            Assert.AreNear(e.cursorPixelPos.x - innerWidth, e.scrollOffset.x, 1e-4, "the end is scrolled in at the right");
            Assert.AreEqual(offset, e.style.contentOffset);
            Assert.AreEqual(Vector2.zero, e.style.clipOffset);
            Assert.AreEqual(longText, e.content.text);

            e.cursorIndex = e.selectIndex = 0;
            RepaintRunner.Run(() => e.DrawEditedText(longText));
            Assert.AreNear(e.cursorPixelPos.x - 3, e.scrollOffset.x, 1e-4, "back at the start, inside the left padding");
            // The single line is taller than the padded inner height here, so
            // the vertical scroll keeps the line's top in view and no more.
            Assert.IsTrue(e.scrollOffset.y >= 0f && e.scrollOffset.y <= e.cursorPixelPos.y - e.style.padding.top + 1e-4f,
                          "the line's top stays in view");

            // A text narrower than the field keeps the scroll at 0 whatever
            // it was; a text shorter than the field never scrolls down.
            TextEditor shortField = Field("ab", 200, 60);
            shortField.scrollOffset = new Vector2(35, -12);
            shortField.cursorIndex = shortField.selectIndex = 2;
            RepaintRunner.Run(() => shortField.DrawEditedText("ab"));
            Assert.AreEqual(Vector2.zero, shortField.scrollOffset);

            // Several lines in a field of about one line: the last line's
            // cursor is scrolled in from below, never above the top.
            string lines = "a\nb\nc\nd\ne\nf";
            TextEditor tall = Field(lines, 200, 24);
            tall.cursorIndex = tall.selectIndex = lines.Length;
            RepaintRunner.Run(() => tall.DrawEditedText(lines));
            float lineHeight = tall.style.lineHeight;
            Assert.IsTrue(tall.scrollOffset.y > 0f);
            Assert.IsTrue(tall.scrollOffset.y <= tall.cursorPixelPos.y, "the cursor's line top is in view");
            Assert.IsTrue(tall.scrollOffset.y + 24 >= tall.cursorPixelPos.y + lineHeight - 2 - 0.01f, "its bottom too");
            tall.cursorIndex = tall.selectIndex = 0;
            tall.scrollOffset = new Vector2(0, -50);
            RepaintRunner.Run(() => tall.DrawEditedText(lines));
            Assert.AreEqual(0f, tall.scrollOffset.y, "never negative");
        }

        [Test]
        public void ACompositionIsDrawnBetweenTheCursorAndTheSelectIndexAndThenTakenOut()
        {
            TextEditor e = Field("abcd", 400, 30);
            e.position = new Rect(10, 20, 400, 30);
            e.cursorIndex = e.selectIndex = 2;
            GUIContent bare = new GUIContent("abcd");
            GUIContent composed = new GUIContent("abXYZWVUcd");
            try
            {
                // A wide composition makes the shown text wider than a field
                // that holds the four characters alone: the scroll shows the
                // composition was measured in, not just drawn.
                float bareWidth = e.style.CalcSize(bare).x;
                float composedWidth = e.style.CalcSize(composed).x;
                Assert.IsTrue(composedWidth > bareWidth + 10);
                e.position = new Rect(10, 20, bareWidth + 2, 30);
                e.cursorIndex = e.selectIndex = 4;
                RepaintRunner.Run(() => e.DrawEditedText("abcd"));
                Assert.AreEqual(0f, e.scrollOffset.x, "the bare text fits");

                CoreApiHost.SetCompositionString("XYZWVU");
                e.cursorIndex = e.selectIndex = 2;
                RepaintRunner.Run(() => e.DrawEditedText("abcd"));
                Assert.AreEqual("abcd", e.content.text, "the composition is taken out again");
                // The composition caret sits at the cursor, one line below
                // the field's own corner.
                Assert.AreNear(e.cursorPixelPos.x + 10, CoreApiHost.CompositionCursorX(), 1e-4);
                Assert.AreNear(e.cursorPixelPos.y + 20 + e.style.lineHeight, CoreApiHost.CompositionCursorY(), 1e-4);
                Assert.AreEqual(e.style.GetCursorPixelPosition(new Rect(0, 0, e.position.width, 30), composed, 2),
                                e.cursorPixelPos);

                // With the cursor at the end of the composed text it lies
                // past the narrow field, so the view scrolls.
                e.cursorIndex = e.selectIndex = 4;
                RepaintRunner.Run(() => e.DrawEditedText("abcd"));
                Assert.IsTrue(e.scrollOffset.x > 0f, "the shown text is the wider composed one");
                Assert.AreEqual("abcd", e.content.text);
            }
            finally
            {
                CoreApiHost.SetCompositionString("");
            }
        }
    }
}
