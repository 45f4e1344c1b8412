using System;
using System.Collections.Generic;
using System.Reflection;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;
using Random = TavroEngine.Random;

namespace BehaviourTests
{
    public class Counter : MonoBehaviour
    {
        public int value;
        public string label;
        public static int Awakened;
        public static List<string> Disabled = new List<string>();
        void Awake() { Awakened++; }
        void OnDisable() { Disabled.Add(name); }
    }

    public class Settings : ScriptableObject
    {
        public int level = 3;
    }

    // A scriptable object whose script no data lists.
    public class Unlisted : ScriptableObject
    {
    }

    [TestGroup("ObjectBridge")]
    public class ObjectBridgeTests
    {
        [SetUp]
        public void SetUp()
        {
            BehaviourHost.ListScript(typeof(Settings));
            BehaviourHost.ListScript(typeof(Counter));
        }

        [Test]
        public void OneWrapperPerObject()
        {
            GameObject go = new GameObject("one wrapper");
            Counter counter = go.AddComponent<Counter>();
            Assert.IsTrue(ReferenceEquals(counter, go.GetComponent<Counter>()));
            Assert.IsTrue(ReferenceEquals(go, counter.gameObject));
            Assert.IsTrue(ReferenceEquals(counter, go.GetComponent(typeof(MonoBehaviour))), "by base class");
            Assert.AreEqual(1, go.GetComponents<Counter>().Length);
            Assert.AreEqual(typeof(Component[]), go.GetComponents(typeof(Counter)).GetType());
            Assert.AreEqual(typeof(Counter[]), go.GetComponents<Counter>().GetType());
            Assert.AreEqual("one wrapper (BehaviourTests.Counter)", counter.ToString());
            Object.DestroyImmediate(go);
        }

        // Native code finds the wrapper's two fields by name.
        [Test]
        public void AWrapperHoldsItsInstanceIDAndNativePointerInTheirNamedFields()
        {
            BindingFlags own = BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.DeclaredOnly;
            FieldInfo[] fields = typeof(Object).GetFields(own);
            Assert.AreEqual(2, fields.Length);
            FieldInfo id = typeof(Object).GetField("m_InstanceID", own);
            FieldInfo pointer = typeof(Object).GetField("m_NativePointer", own);
            Assert.IsNotNull(id);
            Assert.IsNotNull(pointer);
            Assert.AreEqual(typeof(int), id.FieldType);
            Assert.AreEqual(typeof(IntPtr), pointer.FieldType);
            GameObject go = new GameObject("bound");
            Assert.AreEqual(go.GetInstanceID(), (int)id.GetValue(go));
            Assert.AreNotEqual(IntPtr.Zero, (IntPtr)pointer.GetValue(go));
            Object.DestroyImmediate(go);
        }

        [Test]
        public void ToStringGivesTheNameAndTheFullClassName()
        {
            GameObject go = new GameObject("Board");
            Counter counter = go.AddComponent<Counter>();
            var cases = new[] {
                new { o = (Object)go, text = "Board (TavroEngine.GameObject)" },
                new { o = (Object)go.transform, text = "Board (TavroEngine.Transform)" },
                new { o = (Object)go.AddComponent<BoxCollider>(), text = "Board (TavroEngine.BoxCollider)" },
                new { o = (Object)counter, text = "Board (BehaviourTests.Counter)" },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.text, c.o.ToString());
            Object.DestroyImmediate(go);
            Assert.AreEqual("null", counter.ToString());
        }

        [Test]
        public void DestroyedObjectsCompareEqualToNullAndRaise()
        {
            GameObject go = new GameObject("gone");
            Counter counter = go.AddComponent<Counter>();
            Object.DestroyImmediate(go);
            Assert.IsTrue(go == null);
            Assert.IsFalse(go);
            Assert.IsTrue(counter == null);
            Assert.IsFalse(ReferenceEquals(go, null), "the wrapper itself lives on");
            Assert.AreEqual("null", go.ToString());
            Assert.Throws<NullReferenceException>(() => { string n = go.name; });
            Assert.Throws<NullReferenceException>(() => go.SetActive(true));
            Assert.Throws<NullReferenceException>(() => counter.StartCoroutine("Anything"));
        }

        [Test]
        public void ConversionsCheckTheTypeBeforeUse()
        {
            GameObject go = new GameObject("typed");
            Counter counter = go.AddComponent<Counter>();
            BehaviourHost.ConvertToBehaviour(counter);
            var wrong = new object[] { "not an engine object", new object() };
            foreach (object value in wrong)
                Assert.Throws<InvalidCastException>(() => BehaviourHost.ConvertToBehaviour(value), value.ToString());
            // An engine object of another class is refused as null is.
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => BehaviourHost.ConvertToBehaviour(go)).Message);
            Assert.Throws<NullReferenceException>(() => BehaviourHost.ConvertToBehaviour(null));
            Object.DestroyImmediate(go);
            Assert.Throws<NullReferenceException>(() => BehaviourHost.ConvertToBehaviour(counter));
        }

        // The bridge remembers per class whether its objects are engine
        // objects; many classes share its slots, so a remembered answer must
        // never be taken for another class's.
        [Test]
        public void ConversionsKeepTheirAnswerAcrossManyClasses()
        {
            GameObject go = new GameObject("many classes");
            Counter counter = go.AddComponent<Counter>();
            Settings settings = ScriptableObject.CreateInstance<Settings>();
            var values = new List<object> { counter, go, go.transform, "text", new object() };
            Type[] elements =
            {
                typeof(int), typeof(long), typeof(short), typeof(char), typeof(bool), typeof(double), typeof(decimal),
                typeof(string), typeof(object), typeof(byte), typeof(sbyte), typeof(uint), typeof(ulong), typeof(ushort),
                typeof(float), typeof(Vector2), typeof(Vector3), typeof(Vector4), typeof(Color), typeof(Quaternion),
                typeof(Rect), typeof(Matrix4x4), typeof(Bounds), typeof(DateTime), typeof(TimeSpan), typeof(Guid),
                typeof(Type), typeof(Exception), typeof(List<int>), typeof(int?),
            };
            foreach (Type element in elements)
                for (int rank = 1; rank <= 32; rank++)
                    values.Add(Array.CreateInstance(element, new int[rank]));
            for (int round = 0; round < 3; round++)
            {
                for (int i = 0; i < values.Count; i++)
                {
                    // Every foreign value next to the behaviour, in turn.
                    object value = values[(i * 7 + round) % values.Count];
                    if (ReferenceEquals(value, counter))
                        BehaviourHost.ConvertToBehaviour(value);
                    else if (value is Object)
                        Assert.Throws<NullReferenceException>(() => BehaviourHost.ConvertToBehaviour(value),
                                                              value.GetType() + " in round " + round);
                    else
                        Assert.Throws<InvalidCastException>(() => BehaviourHost.ConvertToBehaviour(value),
                                                            value.GetType() + " in round " + round);
                    BehaviourHost.ConvertToBehaviour(counter);
                    Assert.IsTrue(go == go.transform.gameObject, "an engine object still compares as one");
                    Assert.IsFalse(settings == null);
                }
            }
            Object.DestroyImmediate(settings);
            Object.DestroyImmediate(go);
            Assert.IsTrue(go == null && counter == null && settings == null, "gone after all those answers");
        }

        [Test]
        public void DestroyDisablesNowAndDestroysAtTheNextPass()
        {
            GameObject go = new GameObject("later");
            Counter counter = go.AddComponent<Counter>();
            Counter.Disabled.Clear();
            Object.Destroy(counter);
            Assert.AreEqual("later", string.Join(",", Counter.Disabled.ToArray()), "disabled during the call");
            Assert.IsFalse(counter == null, "still there until the pass");
            BehaviourHost.RunFrames(1, 0.02f);
            Assert.IsTrue(counter == null);
            Assert.IsFalse(go == null, "only the component went");

            Object.Destroy(go, 0.1f);
            BehaviourHost.RunFrames(2, 0.02f);
            Assert.IsFalse(go == null, "0.04 s passed");
            BehaviourHost.RunFrames(5, 0.02f);
            Assert.IsTrue(go == null);
            Object.Destroy(null);
        }

        [Test]
        public void DestroyImmediateTakesAssetsWhateverTheFlagAndUnloadAssetOnlyAssets()
        {
            foreach (bool allow in new[] { false, true })
            {
                Settings asset = ScriptableObject.CreateInstance<Settings>();
                BehaviourHost.SetPersistent(asset, true);
                string destroyLog = BehaviourHost.Capture(() => Object.DestroyImmediate(asset, allow));
                Assert.AreEqual("", destroyLog);
                Assert.IsTrue(asset == null, "destroyed, allow flag " + allow);
            }

            GameObject scene = new GameObject("scene object");
            string log = BehaviourHost.Capture(() => Resources.UnloadAsset(scene));
            Assert.IsTrue(log.Contains("UnloadAsset may only be used on individual assets"), log);
            Assert.IsFalse(scene == null);
            Object.DestroyImmediate(scene);
        }

        [Test]
        public void ScriptableObjectsAreMadeByTheEngine()
        {
            Settings made = ScriptableObject.CreateInstance<Settings>();
            Assert.IsFalse(made == null);
            Assert.AreEqual(3, made.level, "the constructor ran");
            Assert.AreNotEqual(0, made.GetInstanceID());

            Unlisted unlisted = null;
            string refusal = BehaviourHost.Capture(() => unlisted = ScriptableObject.CreateInstance<Unlisted>());
            Assert.IsTrue(ReferenceEquals(null, unlisted));
            Assert.IsTrue(refusal.Contains("Instance of Unlisted couldn't be created because there is no script with that name."), refusal);
            Assert.AreEqual(0, Object.FindObjectsOfType(typeof(Unlisted)).Length, "no object made");

            ScriptableObject byName = null;
            string log = BehaviourHost.Capture(() => byName = ScriptableObject.CreateInstance("Counter"));
            Assert.IsNull(byName);
            Assert.IsTrue(log.Contains("The the script class needs to derive from ScriptableObject."), log);

            Settings plain = null;
            log = BehaviourHost.Capture(() => plain = new Settings());
            Assert.IsTrue(log.Contains("must be instantiated using the ScriptableObject.CreateInstance method"), log);
            Assert.IsFalse(plain == null, "a working object anyway");
            Object.DestroyImmediate(made, true);
            Object.DestroyImmediate(plain, true);
        }

        [Test]
        public void FindObjectsOfTypeListsLiveSceneObjectsInInstanceIDOrder()
        {
            var active = new List<Counter>();
            var all = new List<GameObject>();
            for (int i = 0; i < 4; i++)
            {
                GameObject go = new GameObject("find " + i);
                all.Add(go);
                Counter counter = go.AddComponent<Counter>();
                if (i == 2)
                    go.SetActive(false);
                else
                    active.Add(counter);
            }
            Settings settings = ScriptableObject.CreateInstance<Settings>();

            Object[] found = Object.FindObjectsOfType(typeof(Counter));
            Assert.AreEqual(typeof(Counter[]), found.GetType());
            Assert.AreEqual(active.Count, found.Length);
            for (int i = 1; i < found.Length; i++)
                Assert.IsTrue(found[i - 1].GetInstanceID() < found[i].GetInstanceID(), "ascending IDs");
            foreach (Counter counter in active)
                Assert.IsTrue(Array.IndexOf(found, counter) >= 0);
            Assert.AreEqual(1, Object.FindObjectsOfType(typeof(Settings)).Length, "scriptable objects count");

            string log = BehaviourHost.Capture(() => Assert.IsNull(Object.FindObjectsOfType(typeof(string))));
            Assert.IsTrue(log.Contains("FindAllObjectsOfType: The type has to be derived from TavroEngine.Object. Type is String."), log);
            foreach (GameObject go in all)
                Object.DestroyImmediate(go);
            Object.DestroyImmediate(settings, true);
        }

        [Test]
        public void InstantiateCopiesScriptFieldsAndWakesTheCopy()
        {
            GameObject original = new GameObject("prefab");
            Counter counter = original.AddComponent<Counter>();
            counter.value = 41;
            counter.label = "copied";
            int awakened = Counter.Awakened;
            Counter copy = (Counter)Object.Instantiate(counter);
            Assert.IsFalse(copy == null);
            Assert.IsFalse(ReferenceEquals(copy, counter));
            Assert.AreEqual(41, copy.value);
            Assert.AreEqual("copied", copy.label);
            Assert.AreEqual("prefab(Clone)", copy.gameObject.name);
            Assert.AreEqual(awakened + 1, Counter.Awakened, "the copy got Awake");
            Assert.Throws<ArgumentException>(() => Object.Instantiate(null));
            Object.DestroyImmediate(copy.gameObject);
            Object.DestroyImmediate(original);
        }

        [Test]
        public void TagsMustBeDefined()
        {
            GameObject go = new GameObject("tagged");
            Assert.AreEqual("Untagged", go.tag);
            Assert.IsTrue(go.CompareTag("Untagged"));
            var e = Assert.Throws<TavroException>(() => go.CompareTag("NoSuchTag"));
            Assert.AreEqual("Tag: NoSuchTag is not defined!", e.Message);

            // A null name is the empty name, which no tag of this host has:
            // every form raises for it and the tag stays.
            go.tag = "Player";
            Transform transform = go.transform;
            var nullNames = new Action[] {
                () => go.tag = null,
                () => transform.tag = null,
                () => go.CompareTag(null),
                () => transform.CompareTag(null),
                () => go.tag = "",
            };
            foreach (Action use in nullNames)
            {
                var raised = Assert.Throws<TavroException>(() => use());
                Assert.AreEqual("Tag:  is not defined!", raised.Message);
                Assert.AreEqual("Player", go.tag);
            }
            Object.DestroyImmediate(go);
        }
    }

    [TestGroup("TimeAndRandom")]
    public class TimeAndRandomTests
    {
        [Test]
        public void SeedAndDrawsFollowTheGenerator()
        {
            Random.seed = 42;
            Assert.AreEqual(42, Random.seed);
            float unused = Random.value;
            Assert.AreEqual(-1187214701, Random.seed, "the second state word after one draw");
            int before = Random.seed;
            Assert.AreEqual(5, Random.Range(5, 5));
            Assert.AreEqual(before, Random.seed, "no draw for an empty range");
            for (int i = 0; i < 50; i++)
            {
                Assert.AreEqual(0, Random.Range(0, 1));
                int r = Random.Range(3, -2);
                Assert.IsTrue(r >= -1 && r <= 3, r.ToString());
                float f = Random.value;
                Assert.IsTrue(f >= 0.0f && f <= 1.0f);
            }
        }

        [Test]
        public void TimeScaleOutOfRangeIsRefused()
        {
            float scale = Time.timeScale;
            string log = BehaviourHost.Capture(() => Time.timeScale = 100.0f);
            Assert.IsTrue(log.Contains("Time.timeScale is out of range. Needs to be between 0.01 and 100."), log);
            Assert.AreEqual(scale, Time.timeScale);
            int frame = Time.frameCount;
            float time = Time.time;
            BehaviourHost.RunFrames(2, 0.25f);
            Assert.AreEqual(frame + 2, Time.frameCount);
            Assert.AreNear(time + 0.5, Time.time, 1e-5);
            Assert.AreNear(0.25, Time.deltaTime, 1e-6);
        }
    }
}
