using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;
using Random = TavroEngine.Random;

namespace BehaviourTests
{
    /// Writes every message it receives into a shared journal.
    public class Journal : MonoBehaviour
    {
        public static List<string> Events = new List<string>();
        public static bool DestroyInAwake;
        public static bool DestroyAgainInOnDestroy;

        void Awake()
        {
            Events.Add("Awake");
            if (DestroyInAwake)
                DestroyImmediate(this);
        }

        void OnEnable() { Events.Add("OnEnable"); }
        void Start() { Events.Add("Start"); }
        void Update() { Events.Add("Update"); }
        void LateUpdate() { Events.Add("LateUpdate"); }
        void OnDisable() { Events.Add("OnDisable"); }

        void OnDestroy()
        {
            Events.Add("OnDestroy");
            if (DestroyAgainInOnDestroy)
                DestroyImmediate(gameObject);
        }

        void Ping() { Events.Add("Ping"); }
        void TakeInt(int value) { Events.Add("int " + value); }
        void TakeDouble(double value) { Events.Add("double " + value); }
        void TakeString(string value) { Events.Add("string " + value); }
        void TakeObject(GameObject value) { Events.Add("object " + value.name); }
        void TakeTwo(int a, int b) { Events.Add("two"); }
    }

    [TestGroup("ScriptBehaviour")]
    public class BehaviourLifecycleTests
    {
        [SetUp]
        public void SetUp()
        {
            Journal.Events.Clear();
            Journal.DestroyInAwake = false;
            Journal.DestroyAgainInOnDestroy = false;
        }

        static string Take()
        {
            string text = string.Join(",", Journal.Events.ToArray());
            Journal.Events.Clear();
            return text;
        }

        [Test]
        public void MessagesArriveInLifeCycleOrder()
        {
            GameObject go = new GameObject("journal");
            Journal journal = go.AddComponent<Journal>();
            Assert.AreEqual("Awake,OnEnable", Take(), "while adding");
            BehaviourHost.RunFrames(2, 0.02f);
            Assert.AreEqual("Start,Update,LateUpdate,Update,LateUpdate", Take());

            for (int i = 0; i < 3; i++)
            {
                journal.enabled = false;
                journal.enabled = true;
            }
            Assert.AreEqual("OnDisable,OnEnable,OnDisable,OnEnable,OnDisable,OnEnable", Take(), "no second Awake or Start");

            Object.DestroyImmediate(go);
            Assert.AreEqual("OnDisable,OnDestroy", Take());
            Assert.IsTrue(journal == null, "a destroyed behaviour compares equal to null");
            BehaviourHost.RunFrames(1, 0.02f);
            Assert.AreEqual("", Take(), "nothing after destruction");
        }

        [Test]
        public void StartWaitsWhileDisabledBeforeTheFirstPass()
        {
            GameObject go = new GameObject("late start");
            Journal journal = go.AddComponent<Journal>();
            journal.enabled = false;
            BehaviourHost.RunFrames(2, 0.02f);
            Assert.AreEqual("Awake,OnEnable,OnDisable", Take(), "Start is cancelled with the queued step");
            journal.enabled = true;
            BehaviourHost.RunFrames(1, 0.02f);
            Assert.AreEqual("OnEnable,Start,Update,LateUpdate", Take());
            Object.DestroyImmediate(go);
        }

        [Test]
        public void InactiveGameObjectsGetNoUpdates()
        {
            GameObject go = new GameObject("inactive");
            go.AddComponent<Journal>();
            BehaviourHost.RunFrames(1, 0.02f);
            Take();
            go.SetActive(false);
            BehaviourHost.RunFrames(2, 0.02f);
            Assert.AreEqual("OnDisable", Take());
            go.SetActive(true);
            BehaviourHost.RunFrames(1, 0.02f);
            Assert.AreEqual("OnEnable,Update,LateUpdate", Take());
            Object.DestroyImmediate(go);
        }

        [Test]
        public void DestroyingItselfInAwakeStopsEverythingAfter()
        {
            Journal.DestroyInAwake = true;
            GameObject go = new GameObject("self destroying");
            Component added = go.AddComponent<Journal>();
            Assert.IsTrue(added == null, "the component is gone");
            Assert.AreEqual("Awake,OnDisable,OnDestroy", Take(), "no OnEnable after the destruction");
            BehaviourHost.RunFrames(1, 0.02f);
            Assert.AreEqual("", Take(), "no Start and no Update");
            Assert.IsTrue(go.GetComponent<Journal>() == null);
            Object.DestroyImmediate(go);
        }

        [Test]
        public void DestroyingTheGameObjectAgainFromOnDestroyIsRefusedOnce()
        {
            GameObject go = new GameObject("twice");
            go.AddComponent<Journal>();
            Take();
            Journal.DestroyAgainInOnDestroy = true;
            string log = BehaviourHost.Capture(() => Object.DestroyImmediate(go));
            Assert.AreEqual(1, BehaviourHost.Count(log, "Destroying object multiple times"), log);
            Assert.AreEqual("OnDisable,OnDestroy", Take());
            Assert.IsTrue(go == null);
        }

        [Test]
        public void SendMessageConvertsItsArgument()
        {
            GameObject go = new GameObject("receiver");
            go.AddComponent<Journal>();
            Take();
            var cases = new object[][] {
                new object[] { "Ping", null, "Ping" },
                new object[] { "Ping", 5, "Ping" },
                new object[] { "TakeInt", 7, "int 7" },
                new object[] { "TakeInt", 2.75f, "int 2" },
                new object[] { "TakeDouble", 3, "double 3" },
                new object[] { "TakeString", "text", "string text" },
                new object[] { "TakeObject", go, "object receiver" },
                new object[] { "Missing", 1, "" },
            };
            foreach (object[] c in cases)
            {
                go.SendMessage((string)c[0], c[1]);
                Assert.AreEqual(c[2], Take(), (string)c[0]);
            }
            string log = BehaviourHost.Capture(() => go.SendMessage("TakeTwo", 1));
            Assert.AreEqual("", Take());
            Assert.IsTrue(log.Contains("Calling function TakeTwo with 1 parameter but the function requires 2."), log);
            log = BehaviourHost.Capture(() => go.SendMessage("TakeInt"));
            Assert.IsTrue(log.Contains("Calling function TakeInt with no parameters but the function requires 1."), log);
            Object.DestroyImmediate(go);
        }
    }
}

namespace BehaviourTests
{
    public class KeepsStill : MonoBehaviour
    {
        void Update() { }
    }

    public class MovesWithTheAnimator : MonoBehaviour
    {
        void OnAnimatorMove() { }
    }

    public class PlacesLimbs : MonoBehaviour
    {
        void OnAnimatorIK(int layerIndex) { }
    }

    public class MovesAndPlacesLimbs : MonoBehaviour
    {
        void OnAnimatorMove() { }
        void OnAnimatorIK(int layerIndex) { }
    }

    [TestGroup("ScriptBehaviour")]
    public class SupportedMessageTests
    {
        [Test]
        public void TheAnimatorPassesAreAmongTheSupportedMessages()
        {
            GameObject go = new GameObject("animated");
            try
            {
                var cases = new[] {
                    new { behaviour = (MonoBehaviour)go.AddComponent<KeepsStill>(), bits = 0 },
                    new { behaviour = (MonoBehaviour)go.AddComponent<MovesWithTheAnimator>(), bits = 64 },
                    new { behaviour = (MonoBehaviour)go.AddComponent<PlacesLimbs>(), bits = 128 },
                    new { behaviour = (MonoBehaviour)go.AddComponent<MovesAndPlacesLimbs>(), bits = 64 | 128 },
                };
                foreach (var c in cases)
                    Assert.AreEqual(c.bits, BehaviourHost.SupportedMessages(c.behaviour) & (64 | 128),
                                    c.behaviour.GetType().Name);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void OldSkinsNameTheirCustomStylesByTheOldFieldName()
        {
            Assert.IsTrue(BehaviourHost.AllowsFieldRename("GUISkin", "customStyles", "m_CustomStyles"));
            Assert.IsFalse(BehaviourHost.AllowsFieldRename("GUISkin", "customStyles", "m_Other"));
        }
    }
}
