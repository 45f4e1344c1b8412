using System;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace GameObjectApiTests
{
    public class Linked : MonoBehaviour
    {
        public Linked partner;
        public GameObject elsewhere;
        public int number;
    }

    public class Receiver : MonoBehaviour
    {
        public static int Calls;
        void Ping() { Calls++; }
    }

    [TestGroup("GameObjectApi")]
    public class GameObjectApiTests
    {
        [Test]
        public void InstantiateOfADestroyedObjectRaisesTheNullReferenceError()
        {
            GameObject gone = new GameObject("gone");
            Object.DestroyImmediate(gone);
            string log = BehaviourHost.Capture(() => {
                Assert.Throws<NullReferenceException>(() => Object.Instantiate(gone));
                Assert.Throws<NullReferenceException>(() => Object.Instantiate(gone, Vector3.zero, Quaternion.identity));
            });
            Assert.AreEqual("", log);
            Assert.Throws<ArgumentException>(() => Object.Instantiate(null));
            Assert.Throws<ArgumentException>(() => Object.Instantiate(null, Vector3.zero, Quaternion.identity));
        }

        [Test]
        public void ScriptReferencesIntoTheCopyPointAtTheCopy()
        {
            GameObject other = new GameObject("other");
            GameObject original = new GameObject("pair");
            Linked first = original.AddComponent<Linked>();
            Linked second = original.AddComponent<Linked>();
            first.partner = second;
            first.elsewhere = other;
            first.number = 5;
            second.partner = first;
            second.elsewhere = original;

            Linked copy = (Linked)Object.Instantiate(first);
            Linked[] copies = copy.gameObject.GetComponents<Linked>();
            Assert.AreEqual(2, copies.Length);
            Assert.IsTrue(ReferenceEquals(copy, copies[0]), "the clone of the component passed in");
            Assert.AreEqual(5, copy.number);
            Assert.IsTrue(ReferenceEquals(copies[1], copy.partner), "inside the copy");
            Assert.IsTrue(ReferenceEquals(copy, copies[1].partner));
            Assert.IsTrue(ReferenceEquals(copy.gameObject, copies[1].elsewhere), "the copied game object");
            Assert.IsTrue(ReferenceEquals(other, copy.elsewhere), "outside the copy: unchanged");
            Assert.IsTrue(ReferenceEquals(second, first.partner), "the original is untouched");
            Assert.AreEqual("pair(Clone)", copy.gameObject.name);
            Assert.AreEqual("pair(Clone)(Clone)", Object.Instantiate(copy.gameObject).name);
            Object.DestroyImmediate(copy.gameObject);
            Object.DestroyImmediate(original);
            Object.DestroyImmediate(other);
        }

        [Test]
        public void TagFindersReturnActiveTaggedObjects()
        {
            GameObject player = new GameObject("player");
            player.tag = "Player";
            GameObject hidden = new GameObject("hidden");
            hidden.tag = "Player";
            hidden.SetActive(false);
            Assert.IsTrue(ReferenceEquals(player, GameObject.FindGameObjectWithTag("Player")));
            Assert.IsTrue(ReferenceEquals(player, GameObject.FindWithTag("Player")));
            GameObject[] all = GameObject.FindGameObjectsWithTag("Player");
            Assert.AreEqual(1, all.Length);
            Assert.AreEqual(typeof(GameObject[]), all.GetType());
            Assert.IsNull(GameObject.FindGameObjectWithTag("Finish"));
            Assert.AreEqual(0, GameObject.FindGameObjectsWithTag("Finish").Length, "an empty array, not null");
            var e = Assert.Throws<TavroException>(() => GameObject.FindGameObjectsWithTag("Nope"));
            Assert.AreEqual("Tag: Nope is not defined!", e.Message);
            Object.DestroyImmediate(player);
            Object.DestroyImmediate(hidden);
        }

        [Test]
        public void PrimitivesAndStaticFlags()
        {
            GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
            Assert.AreEqual("Cube", cube.name);
            Assert.IsTrue(cube.activeSelf);
            Assert.IsTrue(GameObject.CreatePrimitive((PrimitiveType)5) == null);
            cube.isStatic = true;
            Assert.IsFalse(cube.isStatic);
            Assert.IsFalse(cube.isStaticBatchable);
            Object.DestroyImmediate(cube);
            Assert.Throws<NullReferenceException>(() => { bool s = cube.isStatic; });
        }

        [Test]
        public void ShortcutGettersGiveNullWithoutTheComponent()
        {
            GameObject go = new GameObject("plain");
            Receiver receiver = go.AddComponent<Receiver>();
            Assert.IsNull(receiver.GetComponent(typeof(Linked)));
            Assert.IsTrue(ReferenceEquals(receiver, go.FindComponentInTree(typeof(Receiver))));
            Assert.IsTrue(ReferenceEquals(receiver, receiver.FindComponentInTree<Receiver>()));
            go.SetActive(false);
            Assert.IsNull(go.FindComponentInTree(typeof(Receiver)), "an inactive game object gives nothing");
            Assert.AreEqual(1, go.GetComponents(typeof(Receiver)).Length, "GetComponents includes inactive ones");
            Assert.AreEqual(0, go.GetComponentsInTree(typeof(Receiver)).Length);
            Assert.AreEqual(1, go.GetComponentsInTree(typeof(Receiver), true).Length);
            Object.DestroyImmediate(go);
        }

        [Test]
        public void MessagesWithoutReceiverDoNothingWhateverTheOption()
        {
            GameObject go = new GameObject("quiet");
            Receiver receiver = go.AddComponent<Receiver>();
            Receiver.Calls = 0;
            string log = BehaviourHost.Capture(() =>
            {
                go.SendMessage("Missing", SendMessageOptions.RequireReceiver);
                receiver.BroadcastMessage("Missing");
                receiver.SendMessageUpwards("Missing", 3);
            });
            Assert.AreEqual("", log);
            go.SendMessage("Ping");
            receiver.SendMessageUpwards("Ping", SendMessageOptions.DontRequireReceiver);
            go.BroadcastMessage("Ping", null);
            Assert.AreEqual(3, Receiver.Calls);
            go.SetActive(false);
            go.SendMessage("Ping");
            Assert.AreEqual(3, Receiver.Calls, "an inactive game object receives nothing");
            Object.DestroyImmediate(go);
        }

        [Test]
        public void HideFlagsKeepTheirLowFourBits()
        {
            GameObject go = new GameObject("flags");
            go.hideFlags = HideFlags.DontSave | HideFlags.HideInInspector;
            Assert.AreEqual(HideFlags.DontSave | HideFlags.HideInInspector, go.hideFlags);
            Assert.AreEqual(go.GetInstanceID(), go.FetchInstanceID());
            go.hideFlags = HideFlags.None;
            Object.DestroyImmediate(go);
        }

        [Test]
        public void InvokeRepeatRatesBelowTheLimitAreRefused()
        {
            GameObject go = new GameObject("rates");
            Receiver receiver = go.AddComponent<Receiver>();
            foreach (float rate in new float[] { -1.0f, 0.000001f, float.NaN })
            {
                var e = Assert.Throws<TavroException>(() => receiver.InvokeRepeating("Ping", 0.0f, rate), rate.ToString());
                Assert.AreEqual("Invoke repeat rate has to be larger than 0.00001F)", e.Message);
            }
            Assert.IsFalse(receiver.IsInvoking("Ping"));
            receiver.InvokeRepeating("Ping", 0.0f, 0.00002f);
            Assert.IsTrue(receiver.IsInvoking("Ping"));
            receiver.CancelInvoke();
            Receiver.Calls = 0;
            receiver.InvokeRepeating("Ping", 0.0f, 0.0f);
            BehaviourHost.RunFrames(3, 0.1f);
            Assert.AreEqual(1, Receiver.Calls, "rate 0 calls once");
            Assert.IsFalse(receiver.IsInvoking());
            Object.DestroyImmediate(go);
        }
    }
}
