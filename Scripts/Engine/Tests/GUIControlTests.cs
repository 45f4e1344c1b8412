using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace GUITests
{
    /// Draws one control per callback and records what it returned.
    public class GUIControlScript : MonoBehaviour
    {
        public static List<string> Results = new List<string>();
        public string control = "button";
        public Rect rect = new Rect(10, 10, 100, 40);
        public GUISkin skinToSet;
        public string tooltipSeen;
        public bool toggled;

        void OnGUI()
        {
            if (skinToSet != null)
                GUI.skin = skinToSet;
            EventType type = Event.current.type;
            switch (control)
            {
            case "button":
                if (GUI.Button(rect, "press"))
                    Results.Add("click:" + type);
                break;
            case "repeat":
                Results.Add(type + "=" + GUI.RepeatButton(rect, "hold"));
                break;
            case "box":
                GUI.Box(rect, "box");
                Results.Add(type.ToString());
                break;
            case "label":
                GUI.Label(rect, new GUIContent("label", "the tip"));
                if (type == EventType.Repaint)
                    tooltipSeen = GUI.tooltip;
                break;
            case "grouped label":
                // The label's right half lies outside its group.
                GUI.BeginGroup(new Rect(0, 0, 50, 50));
                GUI.Label(new Rect(40, 0, 40, 20), new GUIContent("label", "the tip"));
                GUI.EndGroup();
                if (type == EventType.Repaint)
                    tooltipSeen = GUI.tooltip;
                break;
            case "toggle":
                toggled = GUI.Toggle(rect, toggled, "toggle");
                if (type == EventType.MouseUp)
                    Results.Add(toggled + (GUI.changed ? "!" : ""));
                break;
            case "skin":
                Results.Add(GUI.skin == skinToSet ? "set" : "builtin");
                break;
            case "describe skin":
                if (type == EventType.Repaint)
                    Results.Add(GUIControlTests.DescribeSkin(GUI.skin));
                break;
            }
        }
    }

    [TestGroup("IMGUI")]
    public class GUIControlTests
    {
        // The slots' names in order, the skin's font, and one style's
        // images and offsets.
        internal static string DescribeSkin(GUISkin skin)
        {
            var names = new List<string>();
            foreach (GUIStyle style in new[] {
                         skin.box, skin.button, skin.toggle, skin.label, skin.textField, skin.textArea, skin.window,
                         skin.horizontalSlider, skin.horizontalSliderThumb, skin.verticalSlider,
                         skin.verticalSliderThumb, skin.horizontalScrollbar, skin.horizontalScrollbarThumb,
                         skin.horizontalScrollbarLeftButton, skin.horizontalScrollbarRightButton,
                         skin.verticalScrollbar, skin.verticalScrollbarThumb, skin.verticalScrollbarUpButton,
                         skin.verticalScrollbarDownButton, skin.scrollView })
                names.Add(style.name);
            GUIStyle button = skin.button;
            return skin.name + "|" + string.Join(",", names.ToArray()) + "|" +
                   (skin.font != null ? skin.font.name : "no font") + "|" + button.normal.background.name + "," +
                   button.hover.background.name + "," + button.onNormal.background.name + "|" + button.border.left +
                   "," + button.padding.left + "," + button.alignment + "|" + (skin.GetStyleByName("BUTTON") == button);
        }

        readonly List<GameObject> m_Objects = new List<GameObject>();

        [SetUp]
        public void SetUp()
        {
            GUIControlScript.Results.Clear();
        }

        [TearDown]
        public void TearDown()
        {
            foreach (GameObject go in m_Objects)
                Object.DestroyImmediate(go);
            m_Objects.Clear();
            BehaviourHost.RepaintGUI();
        }

        GUIControlScript Add(string control)
        {
            GameObject go = new GameObject(control);
            m_Objects.Add(go);
            GUIControlScript script = go.AddComponent<GUIControlScript>();
            script.control = control;
            return script;
        }

        static string Take()
        {
            string text = string.Join(",", GUIControlScript.Results.ToArray());
            GUIControlScript.Results.Clear();
            return text;
        }

        static void Mouse(EventType type, float x, float y)
        {
            BehaviourHost.QueueGUIEvent((int)type, x, y, 0, 0);
            BehaviourHost.ProcessGUIEvents();
        }

        [Test]
        public void AButtonClicksOnlyWhenPressedAndReleasedInside()
        {
            Add("button");
            Mouse(EventType.MouseDown, 20, 20);
            Mouse(EventType.MouseUp, 30, 30);
            Assert.AreEqual("click:MouseUp", Take());
            Assert.AreEqual(0, GUIUtility.hotControl);

            Mouse(EventType.MouseDown, 20, 20);
            Mouse(EventType.MouseUp, 300, 300);
            Assert.AreEqual("", Take(), "released outside");
            Assert.AreEqual(0, GUIUtility.hotControl, "the hot control is released anyway");

            Mouse(EventType.MouseDown, 300, 300);
            Mouse(EventType.MouseUp, 20, 20);
            Assert.AreEqual("", Take(), "pressed outside");
        }

        [Test]
        public void ARepeatButtonIsTrueOnEveryRepaintWhileHeld()
        {
            Add("repeat");
            Mouse(EventType.MouseDown, 20, 20);
            BehaviourHost.RepaintGUI();
            BehaviourHost.RepaintGUI();
            Mouse(EventType.MouseUp, 20, 20);
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("Layout=False,MouseDown=False,Layout=False,Repaint=True,Layout=False,Repaint=True," +
                            "Layout=False,MouseUp=True,Layout=False,Repaint=False", Take());
            Mouse(EventType.MouseDown, 20, 20);
            Mouse(EventType.MouseUp, 300, 20);
            Assert.AreEqual("Layout=False,MouseDown=False,Layout=False,MouseUp=False", Take(), "released outside");
            Assert.AreEqual(0, GUIUtility.hotControl);
        }

        [Test]
        public void ABoxNeverUsesAnEvent()
        {
            Add("box");
            Mouse(EventType.MouseDown, 20, 20);
            Assert.AreEqual("Layout,MouseDown", Take());
            Assert.IsFalse(BehaviourHost.GUIMouseUsed());
        }

        [Test]
        public void AHoveredLabelSetsTheTooltip()
        {
            GUIControlScript label = Add("label");
            BehaviourHost.QueueGUIEvent((int)EventType.MouseDown, 20, 20, 0, 0);
            BehaviourHost.ProcessGUIEvents();
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("the tip", label.tooltipSeen);
        }

        [Test]
        public void OnlyALabelHoveredWhereItCanBeSeenSetsTheTooltip()
        {
            // control, mouse -> the tooltip seen in the repaint.
            var cases = new[]
            {
                new { control = "label", x = 300f, y = 300f, tip = "" },
                new { control = "grouped label", x = 45f, y = 10f, tip = "the tip" },
                new { control = "grouped label", x = 70f, y = 10f, tip = "" },
            };
            foreach (var c in cases)
            {
                GUIControlScript label = Add(c.control);
                Mouse(EventType.MouseDown, c.x, c.y);
                BehaviourHost.RepaintGUI();
                Assert.AreEqual(c.tip, label.tooltipSeen, c.control + " at " + c.x + "," + c.y);
                Object.DestroyImmediate(label.gameObject);
                m_Objects.Clear();
            }
        }

        [Test]
        public void AnEmptyTooltipReadsAsNone()
        {
            var flags = System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static;
            var set = typeof(GUI).GetMethod("Internal_SetTooltip", flags);
            var get = typeof(GUI).GetMethod("Internal_GetTooltip", flags);
            foreach (string tip in new[] { "east", "", "south" })
            {
                set.Invoke(null, new object[] { tip });
                Assert.AreEqual(tip == "" ? null : tip, get.Invoke(null, null), "'" + tip + "'");
                Assert.AreEqual(tip, GUI.tooltip, "'" + tip + "'");
            }
            GUI.tooltip = "";
        }

        [Test]
        public void AToggleFlipsOnEveryClickInsideIt()
        {
            Add("toggle");
            // press, release -> the toggle's value after the release, "!" when changed.
            var clicks = new[]
            {
                new { down = 20f, up = 30f, result = "True!" },
                new { down = 20f, up = 30f, result = "False!" },
                new { down = 300f, up = 20f, result = "False" },
                new { down = 20f, up = 300f, result = "False" },
            };
            foreach (var c in clicks)
            {
                Mouse(EventType.MouseDown, c.down, 20);
                Mouse(EventType.MouseUp, c.up, 20);
                BehaviourHost.RepaintGUI();
                Assert.AreEqual(c.result, Take(), c.down + " to " + c.up);
                Assert.AreEqual(0, GUIUtility.hotControl);
            }
        }

        [Test]
        public void EachPassStartsOnTheBuiltInSkinUntilAScriptSetsOne()
        {
            GUIControlScript script = Add("skin");
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("builtin,builtin", Take());
            GUISkin own = ScriptableObject.CreateInstance<GUISkin>();
            script.skinToSet = own;
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("set,set", Take());
            Object.DestroyImmediate(own);
        }

        [Test]
        public void TheBuiltInSkinIsTheDataFilesGameSkin()
        {
            Add("describe skin");
            BehaviourHost.RepaintGUI();
            Assert.AreEqual(
                "GameSkin|box,button,toggle,label,textfield,textarea,window,horizontalslider,horizontalsliderthumb," +
                "verticalslider,verticalsliderthumb,horizontalscrollbar,horizontalscrollbarthumb," +
                "horizontalscrollbarleftbutton,horizontalscrollbarrightbutton,verticalscrollbar," +
                "verticalscrollbarthumb,verticalscrollbarupbutton,verticalscrollbardownbutton,scrollview|Arial.ttf|" +
                "GameSkin/button.png,GameSkin/button hover.png,GameSkin/button on.png|4,6,MiddleCenter|True",
                Take());
        }

        [Test]
        public void TheSkinIsOnlyReachableInsideACallback()
        {
            Assert.Throws<ArgumentException>(() => { GUISkin s = GUI.skin; });
        }
    }

    [TestGroup("IMGUI")]
    public class GUIStyleApiTests
    {
        [Test]
        public void StateViewsAreCachedAndAssignmentCopiesValues()
        {
            GUIStyle a = new GUIStyle();
            GUIStyle b = new GUIStyle();
            Assert.IsTrue(ReferenceEquals(a.normal, a.normal));
            GUIStyleState view = a.normal;
            b.normal.textColor = new Color(0, 1, 0, 1);
            a.normal = b.normal;
            Assert.AreEqual(1.0f, view.textColor.g, "the cached view shows the copied colour");
            b.normal.textColor = Color.red;
            Assert.AreEqual(1.0f, a.normal.textColor.g, "the styles stay independent");
            Assert.Throws<NullReferenceException>(() => a.hover = null);
        }

        [Test]
        public void AViewKeepsItsStyleAlive()
        {
            GUIStyleState state = MakeView();
            for (int i = 0; i < 3; i++)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
                BehaviourHost.ReleaseGUIEventRecords();
            }
            Assert.AreEqual(0.25f, state.textColor.b);
        }

        static GUIStyleState MakeView()
        {
            GUIStyle style = new GUIStyle();
            style.onActive.textColor = new Color(0, 0, 0.25f, 1);
            return style.onActive;
        }

        [Test]
        public void NewStatesAndOffsetsHaveDefaults()
        {
            GUIStyleState state = new GUIStyleState();
            Assert.AreEqual(new Color(0, 0, 0, 1), state.textColor);
            Assert.IsNull(state.background);
            RectOffset offset = new RectOffset(2, 3, 4, 5);
            Assert.AreEqual(new Rect(8, 6, 105, 59), offset.Add(new Rect(10, 10, 100, 50)));
            Assert.AreEqual(new Rect(12, 14, 95, 41), offset.Remove(new Rect(10, 10, 100, 50)));
            Assert.AreEqual(5, offset.horizontal);
            Assert.AreEqual(9, offset.vertical);
        }

        [Test]
        public void EveryMemberReachesTheNativeStyle()
        {
            GUIStyle style = new GUIStyle();
            style.imagePosition = ImagePosition.TextOnly;
            style.alignment = TextAnchor.LowerRight;
            style.clipping = TextClipping.Clip;
            style.fontStyle = FontStyle.Italic;
            style.clipOffset = new Vector2(3, 4);
            style.wordWrap = true;
            GUIStyle copy = new GUIStyle(style);
            Assert.AreEqual(ImagePosition.TextOnly, copy.imagePosition);
            Assert.AreEqual(TextAnchor.LowerRight, copy.alignment);
            Assert.AreEqual(TextClipping.Clip, copy.clipping);
            Assert.AreEqual(FontStyle.Italic, copy.fontStyle);
            Assert.AreEqual(new Vector2(3, 4), copy.clipOffset);
            Assert.IsNull(copy.font);
            Assert.IsTrue(copy.isHeightDependantOnWidth);
            copy.imagePosition = ImagePosition.ImageOnly;
            Assert.IsFalse(copy.isHeightDependantOnWidth);
        }

        [Test]
        public void CopyingANullStyleRaises()
        {
            Assert.Throws<NullReferenceException>(() => new GUIStyle(null));
        }

        [Test]
        public void ScreenSizeAddsThePaddingRoundedUp()
        {
            GUIStyle style = new GUIStyle();
            style.padding = new RectOffset(3, 3, 2, 2);
            Assert.AreEqual(new Vector2(17, 9), style.CalcScreenSize(new Vector2(10.2f, 5)));
        }

        [Test]
        public void ANullContentMeasuresAsEmpty()
        {
            GUIStyle style = new GUIStyle();
            style.padding = new RectOffset(3, 4, 0, 0);
            Assert.AreEqual(style.CalcSize(GUIContent.none).x, style.CalcSize(null).x);
            Assert.AreEqual(7.0f, style.CalcSize(null).x);
        }

        [Test]
        public void CollectedStylesAreFreedBetweenFramesOnly()
        {
            MakeGarbage();
            GC.Collect();
            GC.WaitForPendingFinalizers();
            BehaviourHost.ReleaseGUIEventRecords();
            Assert.AreEqual(0, BehaviourHost.PendingGUIEventReleases());
        }

        static void MakeGarbage()
        {
            for (int i = 0; i < 10; i++)
            {
                new GUIStyle();
                new GUIStyleState();
                new RectOffset();
            }
        }

        [Test]
        public void ANullTextStaysNull()
        {
            GUIContent nullText = new GUIContent((string)null);
            Assert.IsNull(nullText.text);
            Assert.AreEqual("", nullText.tooltip);
        }

        [Test]
        public void TempContentsAreSharedAndEmptyTextsHashToZero()
        {
            GUIContent a = GUIContent.TempContent("a");
            GUIContent b = GUIContent.TempContent("b");
            Assert.IsTrue(ReferenceEquals(a, b), "one shared content");
            Assert.AreEqual("b", a.text);
            // text -> contentHash.
            var cases = new[]
            {
                new { text = (string)null, hash = 0 },
                new { text = "", hash = 0 },
                new { text = "Deal", hash = unchecked("Deal".GetHashCode() * 37) },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.hash, new GUIContent(c.text).contentHash, c.text ?? "null");
        }

        [Test]
        public void TheCopyBufferStaysInTheProcess()
        {
            GUIUtility.systemCopyBuffer = "east wind";
            Assert.AreEqual("east wind", GUIUtility.systemCopyBuffer);
            GUIUtility.systemCopyBuffer = "";
        }
    }

    [TestGroup("IMGUI")]
    public class GUISkinTests
    {
        [Test]
        public void SlotsAreFoundByTheirNamesInAnyCase()
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            Assert.AreEqual(1, skin.additionalStyles.Length);
            Assert.IsNull(skin.additionalStyles[0]);
            GUIStyle button = skin.FindStyleByName("BUTTON");
            Assert.IsTrue(ReferenceEquals(skin.button, button), "the lookup fills the slots");
            Assert.AreEqual("horizontalscrollbarleftbutton", skin.horizontalScrollbarLeftButton.name);
            Assert.IsTrue(ReferenceEquals(skin.scrollView, skin.GetStyleByName("scrollview")));

            GUIStyle extra = new GUIStyle();
            extra.name = "Box";
            GUIStyle slot = skin.box;
            skin.additionalStyles = new GUIStyle[] { extra, null };
            Assert.IsTrue(ReferenceEquals(extra, skin.FindStyleByName("box")), "an additional style replaces the slot in the table");
            Assert.IsTrue(ReferenceEquals(slot, skin.box));

            skin.toggle = null;
            Assert.IsNotNull(skin.FindStyleByName("toggle"));
            Assert.AreEqual("toggle", skin.toggle.name, "a fresh style with the slot's name");
            Object.DestroyImmediate(skin);
        }

        [Test]
        public void AMissingNameGivesTheMissingStyle()
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            BehaviourHost.BeginLogCapture();
            GUIStyle missing = skin.GetStyleByName("no such style");
            string log = BehaviourHost.EndLogCapture();
            Assert.IsTrue(log.Contains("no such style"), log);
            Assert.IsTrue(missing.stretchHeight);
            Assert.AreEqual(Color.red, missing.normal.textColor);
            Object.DestroyImmediate(skin);
        }

        [Test]
        public void SkinNumbersOutsideTheTableLoadNothing()
        {
            var load = typeof(GUIUtility).GetMethod("Internal_LoadSkin",
                                                    System.Reflection.BindingFlags.NonPublic |
                                                    System.Reflection.BindingFlags.Static);
            foreach (int number in new[] { -1, 3, 1000000 })
                Assert.IsNull(load.Invoke(null, new object[] { number, typeof(GUISkin) }), number.ToString());
            Assert.IsNull(load.Invoke(null, new object[] { 1, typeof(GUISkin) }), "an empty slot");
        }

        [Test]
        public void CursorFlashSpeedFallsBackToThePlatform()
        {
            GUISettings settings = new GUISettings();
            settings.cursorFlashSpeed = -5;
            Assert.AreEqual(2.0f, settings.cursorFlashSpeed);
            settings.cursorFlashSpeed = 0;
            Assert.AreEqual(0.0f, settings.cursorFlashSpeed);
        }
    }
}
