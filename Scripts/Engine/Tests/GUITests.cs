using System;
using System.Collections.Generic;
using System.Reflection;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace GUITests
{
    /// Records every GUI event it sees; may use, throw or destroy another.
    public class GUIJournal : MonoBehaviour
    {
        public static List<string> Events = new List<string>();
        public string label = "";
        public int depthInLayout = 1;
        public EventType uses = EventType.Ignore;
        public bool throws;
        public bool exits;
        public GUIJournal destroys;

        void OnGUI()
        {
            Event e = Event.current;
            Events.Add(label + ":" + e.type);
            if (exits && e.type != EventType.Layout)
                GUIUtility.ExitGUI();
            if (throws && e.type != EventType.Layout)
                throw new InvalidOperationException("thrown by " + label);
            if (destroys != null && e.type != EventType.Layout)
            {
                DestroyImmediate(destroys);
                destroys = null;
            }
            if (e.type == uses)
                e.Use();
            GUIUtility.GetControlID(FocusType.Passive);
        }
    }

    /// Asks control IDs by content, with and without a rectangle; the first
    /// content only while showFirst is set.
    public class ContentIDs : MonoBehaviour
    {
        public static List<string> Seen = new List<string>();
        public bool showFirst = true;

        void OnGUI()
        {
            string ids = "";
            if (showFirst)
                ids += GUIUtility.GetControlID(new GUIContent("Deal"), FocusType.Keyboard) + " ";
            ids += GUIUtility.GetControlID(new GUIContent("Pass"), FocusType.Passive) + " ";
            ids += GUIUtility.GetControlID(new GUIContent("Pass"), FocusType.Passive, new Rect(0, 0, 10, 10));
            Seen.Add(Event.current.type + ":" + ids);
        }
    }

    // Turns and scales the GUI about a pivot in its repaint and records where
    // points land.
    public class PivotProbe : MonoBehaviour
    {
        public static List<string> Seen = new List<string>();

        static string At(Vector3 p) { return p.x.ToString("0.###") + "," + p.y.ToString("0.###"); }
        static string At(Vector2 p) { return p.x.ToString("0.###") + "," + p.y.ToString("0.###"); }

        void OnGUI()
        {
            if (Event.current.type != EventType.Repaint)
                return;
            Matrix4x4 before = GUI.matrix;
            GUIUtility.ScaleGUIAroundPivot(new Vector2(2, 3), new Vector2(10, 10));
            Seen.Add("scaled " + At(GUI.matrix.MultiplyPointAffine(new Vector3(10, 10, 0))) + " " +
                     At(GUI.matrix.MultiplyPointAffine(new Vector3(20, 20, 0))));
            GUI.matrix = before;
            GUIUtility.RotateGUIAroundPivot(90, new Vector2(10, 10));
            Seen.Add("turned " + At(GUI.matrix.MultiplyPointAffine(new Vector3(10, 10, 0))) + " " +
                     At(GUI.matrix.MultiplyPointAffine(new Vector3(20, 10, 0))));
            GUI.matrix = before;
            Rect screen = GUIUtility.ConvertGUIRectToScreen(new Rect(5, 6, 7, 8));
            Seen.Add("screen " + At(GUIUtility.ConvertGUIPointToScreen(new Vector2(5, 6))) + " " +
                     At(GUIUtility.ConvertScreenPointToGUI(new Vector2(5, 6))) + " " + screen.x + "," + screen.y + "," +
                     screen.width + "," + screen.height);
        }
    }

    [TestGroup("IMGUI")]
    public class GUIPivotTests
    {
        [Test]
        public void ScaleAndRotationKeepThePivotInPlace()
        {
            PivotProbe.Seen.Clear();
            GameObject go = new GameObject("pivots");
            go.AddComponent<PivotProbe>();
            BehaviourHost.RepaintGUI();
            Object.DestroyImmediate(go);
            Assert.AreEqual("scaled 10,10 30,40|turned 10,10 10,20|screen 5,6 5,6 5,6,7,8",
                            string.Join("|", PivotProbe.Seen.ToArray()));
        }
    }

    [TestGroup("IMGUI")]
    public class GUIDispatchTests
    {
        readonly List<GameObject> m_Objects = new List<GameObject>();

        [SetUp]
        public void SetUp()
        {
            GUIJournal.Events.Clear();
        }

        [TearDown]
        public void TearDown()
        {
            foreach (GameObject go in m_Objects)
                Object.DestroyImmediate(go);
            m_Objects.Clear();
            BehaviourHost.RepaintGUI();
        }

        GUIJournal Add(string label)
        {
            GameObject go = new GameObject(label);
            m_Objects.Add(go);
            GUIJournal journal = go.AddComponent<GUIJournal>();
            journal.label = label;
            return journal;
        }

        static string Take()
        {
            string text = string.Join(",", GUIJournal.Events.ToArray());
            GUIJournal.Events.Clear();
            return text;
        }

        [Test]
        public void EachQueuedEventGetsALayoutPassThenTheEventAndTheFrameOneRepaint()
        {
            Add("a");
            BehaviourHost.QueueGUIEvent((int)EventType.MouseDown, 10, 10, 0, 0);
            BehaviourHost.QueueGUIEvent((int)EventType.MouseMove, 20, 20, 0, 0);
            BehaviourHost.QueueGUIEvent((int)EventType.MouseUp, 10, 10, 0, 0);
            BehaviourHost.ProcessGUIEvents();
            Assert.AreEqual("a:Layout,a:MouseDown,a:Layout,a:MouseUp", Take(), "moves are not dispatched");
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("a:Layout,a:Repaint", Take());
            Assert.IsNotNull(Event.current, "the master event stays current");
        }

        [Test]
        public void UsedMouseDownStopsLaterBehavioursAndSetsMouseUsed()
        {
            GUIJournal first = Add("first");
            Add("second");
            first.uses = EventType.MouseDown;
            BehaviourHost.QueueGUIEvent((int)EventType.MouseDown, 10, 10, 0, 0);
            BehaviourHost.ProcessGUIEvents();
            Assert.AreEqual("first:Layout,second:Layout,first:MouseDown", Take());
            Assert.IsTrue(BehaviourHost.GUIMouseUsed());
            BehaviourHost.RepaintGUI();
            Assert.IsFalse(BehaviourHost.GUIMouseUsed(), "the repaint resets the flag");
        }

        [Test]
        public void AThrowingCallbackIsLoggedAndTheDispatchGoesOn()
        {
            GUIJournal thrower = Add("thrower");
            Add("after");
            thrower.throws = true;
            BehaviourHost.QueueGUIEvent((int)EventType.MouseDown, 10, 10, 0, 0);
            string log = BehaviourHost.Capture(BehaviourHost.ProcessGUIEvents);
            Assert.AreEqual("thrower:Layout,after:Layout,thrower:MouseDown,after:MouseDown", Take());
            Assert.IsTrue(log.Contains("thrown by thrower"), log);
            Assert.IsFalse(log.Contains("GUIClip"), "the clip stack was emptied, not reported: " + log);

            thrower.throws = false;
            thrower.exits = true;
            BehaviourHost.QueueGUIEvent((int)EventType.MouseDown, 10, 10, 0, 0);
            log = BehaviourHost.Capture(BehaviourHost.ProcessGUIEvents);
            Assert.AreEqual("", log, "leaving through ExitGUI is quiet");
            Assert.AreEqual("thrower:Layout,after:Layout,thrower:MouseDown,after:MouseDown", Take());
        }

        [Test]
        public void ABehaviourDestroyedByAnotherOnGUIIsNeverCalled()
        {
            GUIJournal killer = Add("killer");
            GUIJournal victim = Add("victim");
            Add("after");
            killer.destroys = victim;
            BehaviourHost.QueueGUIEvent((int)EventType.MouseDown, 10, 10, 0, 0);
            BehaviourHost.ProcessGUIEvents();
            Assert.AreEqual("killer:Layout,victim:Layout,after:Layout,killer:MouseDown,after:MouseDown", Take());
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("killer:Layout,after:Layout,after:Repaint,killer:Repaint", Take());
        }

        [Test]
        public void ControlsAskingByContentKeepTheirIDsWhenOneBeforeThemGoes()
        {
            GameObject go = new GameObject("content ids");
            m_Objects.Add(go);
            ContentIDs controls = go.AddComponent<ContentIDs>();
            ContentIDs.Seen.Clear();
            BehaviourHost.RepaintGUI();
            string repaint = ContentIDs.Seen.Find(e => e.StartsWith("Repaint:"));
            Assert.IsNotNull(repaint, string.Join(",", ContentIDs.Seen.ToArray()));
            string[] first = repaint.Substring("Repaint:".Length).Split(' ');
            Assert.AreEqual(3, first.Length);
            Assert.AreEqual(ContentIDs.Seen[0].Substring(ContentIDs.Seen[0].IndexOf(':')), ":" + string.Join(" ", first),
                            "every event of a frame hands out the same IDs");
            Assert.AreNotEqual(first[1], first[2], "the same content twice is two controls");

            // Without the first control the others find their own entries,
            // by their contents' hints.
            controls.showFirst = false;
            ContentIDs.Seen.Clear();
            BehaviourHost.RepaintGUI();
            Assert.AreEqual("Repaint:" + first[1] + " " + first[2], ContentIDs.Seen.Find(e => e.StartsWith("Repaint:")));

            Assert.Throws<ArgumentNullException>(() => GUIUtility.GetControlID(null, FocusType.Passive));
            Assert.Throws<ArgumentNullException>(() => GUIUtility.GetControlID((GUIContent)null, FocusType.Passive, new Rect()));
        }

        [Test]
        public void OutsideOnGUIControlIDsAreFreshAndDepthIsZero()
        {
            int a = GUIUtility.GetControlID(FocusType.Passive);
            Assert.AreEqual(a + 1, GUIUtility.GetControlID(FocusType.Passive));
            Assert.AreEqual(0, (int)typeof(GUIUtility).GetMethod("Internal_GetGUIDepth",
                BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, null));
        }
    }

    [TestGroup("IMGUI")]
    public class GUIEventTests
    {
        [Test]
        public void ANewEventIsIgnoredAndUseMarksItUsed()
        {
            Event e = new Event();
            Assert.AreEqual(EventType.Ignore, e.rawType);
            Assert.AreEqual(EventType.Ignore, e.type);
            e.Use();
            Assert.AreEqual(EventType.Used, e.rawType);
            Assert.AreEqual("", e.commandName);
            e.commandName = "Copy";
            Event copy = new Event(e);
            copy.commandName = "Paste";
            Assert.AreEqual("Copy", e.commandName, "the copy has its own name");
            e.hasModifier16 = true;
            Assert.AreEqual(EventModifiers.Numeric, e.modifiers);
            Assert.IsFalse(e.hasModifier1);
        }

        [Test]
        public void KeyboardEventsFromKeyStrings()
        {
            Event control = Event.CreateKeyboardEvent("^a");
            Assert.AreEqual(EventType.KeyDown, control.rawType);
            Assert.AreEqual(EventModifiers.Control, control.modifiers);
            Assert.AreEqual(KeyCode.A, control.keyCode);
            Assert.AreEqual('\0', control.character);
            Event letter = Event.CreateKeyboardEvent("a");
            Assert.AreEqual('a', letter.character);
            Assert.AreEqual(KeyCode.A, letter.keyCode);
            Event f1 = Event.CreateKeyboardEvent("#f1");
            Assert.AreEqual(65, (int)f1.modifiers);
            Assert.AreEqual(KeyCode.F1, f1.keyCode);
            Event enter = Event.CreateKeyboardEvent("return");
            Assert.AreEqual(KeyCode.Return, enter.keyCode);
            Assert.AreEqual('\n', enter.character);
            Assert.AreEqual(KeyCode.LeftArrow, Event.CreateKeyboardEvent("leftarrow").keyCode);
            Assert.AreEqual(KeyCode.A, Event.CreateKeyboardEvent("^a").keyCode);
            Assert.IsTrue(Event.CreateKeyboardEvent("^a").Equals(control));
        }

        [Test]
        public void NullInstanceCallsRaiseAndNullCurrentMeansTheMasterEvent()
        {
            Event.current = null;
            Assert.IsNotNull(Event.current);
            Event detached = (Event)Activator.CreateInstance(typeof(Event), BindingFlags.Instance | BindingFlags.NonPublic,
                                                             null, new object[] { IntPtr.Zero }, null);
            bool raised = false;
            try
            {
                detached.Use();
            }
            catch (NullReferenceException)
            {
                raised = true;
            }
            Assert.IsTrue(raised, "a record-less event raises");
        }

        [Test]
        public void FinalizedEventsQueueTheirRecordsOnceAndWrappedRecordsNever()
        {
            BehaviourHost.ReleaseGUIEventRecords();
            MethodInfo finalize = typeof(Event).GetMethod("Finalize", BindingFlags.Instance | BindingFlags.NonPublic);
            IntPtr master = (IntPtr)typeof(Event).GetField("m_Ptr", BindingFlags.Instance | BindingFlags.NonPublic)
                .GetValue(Event.current);
            Event wrapper = (Event)Activator.CreateInstance(typeof(Event), BindingFlags.Instance | BindingFlags.NonPublic,
                                                            null, new object[] { master }, null);
            finalize.Invoke(wrapper, null);
            Assert.AreEqual(0, BehaviourHost.PendingGUIEventReleases(), "a wrapped record is not the event's to free");
            Event owned = new Event();
            finalize.Invoke(owned, null);
            finalize.Invoke(owned, null);
            Assert.AreEqual(1, BehaviourHost.PendingGUIEventReleases(), "queued once, for the main thread");
            BehaviourHost.ReleaseGUIEventRecords();
            Assert.AreEqual(0, BehaviourHost.PendingGUIEventReleases());
            GC.KeepAlive(wrapper);
        }
    }
}
