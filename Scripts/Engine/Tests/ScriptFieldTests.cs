using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace BehaviourTests
{
    public enum Suit { Dots, Bamboo, Characters }

    [Serializable]
    public class Hand
    {
        public int tiles = 13;
        public string owner;
        public Hand next;
    }

    [Serializable]
    public class Ring
    {
        public Link link;
    }

    [Serializable]
    public class Link
    {
        public Ring ring;
        public int mark = 1;
    }

    public class Fields : MonoBehaviour
    {
        public bool flag;
        public byte small;
        public int count;
        public float ratio;
        public double precise;
        public string title;
        public Suit suit;
        public Vector3 position;
        public Color tint;
        public GameObject target;
        public Hand hand;
        public int[] numbers;
        public List<string> names;
        public List<Hand> hands;
        public Action notSerialized;
        [SerializeField] int hidden;
        int skipped;
        public static int shared;
        public Ring ring;

        public int Hidden { get { return hidden; } set { hidden = value; } }
        public int Skipped { get { return skipped; } set { skipped = value; } }
    }

    public class HoldsGameObject : MonoBehaviour
    {
        public GameObject target;
    }

    public class HoldsSettings : MonoBehaviour
    {
        public Settings target;
    }

    [TestGroup("ScriptFields")]
    public class ScriptFieldTests
    {
        GameObject go;
        Fields source;
        Fields copy;

        [SetUp]
        public void SetUp()
        {
            go = new GameObject("fields");
            source = go.AddComponent<Fields>();
            copy = go.AddComponent<Fields>();
        }

        [TearDown]
        public void TearDown()
        {
            Object.DestroyImmediate(go);
        }

        [Test]
        public void FieldsRoundTripThroughTheStream()
        {
            source.flag = true;
            source.small = 200;
            source.count = -7;
            source.ratio = 0.25f;
            source.precise = Math.PI;
            source.title = "east wind";
            source.suit = Suit.Characters;
            source.position = new Vector3(1, 2, 3);
            source.tint = new Color(0.5f, 0.25f, 1, 1);
            source.target = go;
            source.hand = new Hand { tiles = 14, owner = "north", next = new Hand { tiles = 2 } };
            source.numbers = new[] { 3, 1, 4, 1, 5 };
            source.names = new List<string> { "a", null, "c" };
            source.hands = new List<Hand> { new Hand { owner = "x" } };
            source.Hidden = 11;
            source.Skipped = 12;

            Assert.IsTrue(BehaviourHost.ReadFields(copy, BehaviourHost.WriteFields(source)));
            Assert.IsTrue(copy.flag);
            Assert.AreEqual((byte)200, copy.small);
            Assert.AreEqual(-7, copy.count);
            Assert.AreEqual(0.25f, copy.ratio);
            Assert.AreEqual(Math.PI, copy.precise);
            Assert.AreEqual("east wind", copy.title);
            Assert.AreEqual(Suit.Characters, copy.suit);
            Assert.AreEqual(new Vector3(1, 2, 3), copy.position);
            Assert.AreEqual(new Color(0.5f, 0.25f, 1, 1), copy.tint);
            Assert.IsTrue(ReferenceEquals(go, copy.target), "references resolve to the same wrapper");
            Assert.AreEqual(14, copy.hand.tiles);
            Assert.AreEqual("north", copy.hand.owner);
            Assert.IsNull(copy.hand.next, "a field of its own declaring class is not stored");
            Assert.AreSequenceEqual(new[] { 3, 1, 4, 1, 5 }, copy.numbers);
            Assert.AreSequenceEqual(new[] { "a", "", "c" }, copy.names, "a null string reads back empty");
            Assert.AreEqual(1, copy.hands.Count);
            Assert.AreEqual("x", copy.hands[0].owner);
            Assert.AreEqual(11, copy.Hidden, "[SerializeField] private fields are stored");
            Assert.AreEqual(0, copy.Skipped, "other private fields are not");
        }

        [Test]
        public void AReferenceToAnObjectOfAnotherClassReadsAsNull()
        {
            // The stored form records only the instance ID; a typed field
            // must never receive an object of another class.
            HoldsGameObject writer = go.AddComponent<HoldsGameObject>();
            HoldsSettings reader = go.AddComponent<HoldsSettings>();
            writer.target = go;
            BehaviourHost.ListScript(typeof(Settings));
            reader.target = ScriptableObject.CreateInstance<Settings>();
            Settings kept = reader.target;
            Assert.IsTrue(BehaviourHost.ReadFields(reader, BehaviourHost.WriteFields(writer)));
            Assert.IsTrue(ReferenceEquals(null, reader.target), "not the game object");
            Object.DestroyImmediate(kept, true);
        }

        [Test]
        public void CountsBeyondTheStreamAreRefused()
        {
            source.numbers = new[] { 1, 2, 3 };
            byte[] stored = BehaviourHost.WriteFields(source);
            // Find the stored count 3 of the array and make it huge.
            int at = -1;
            for (int i = 0; i + 16 <= stored.Length; i += 4)
                if (BitConverter.ToInt32(stored, i) == 3 && BitConverter.ToInt32(stored, i + 4) == 1 &&
                    BitConverter.ToInt32(stored, i + 8) == 2)
                    at = i;
            Assert.IsTrue(at >= 0, "count found");
            Array.Copy(BitConverter.GetBytes(0x40000000), 0, stored, at, 4);
            string log = BehaviourHost.Capture(() => BehaviourHost.ReadFields(copy, stored));
            Assert.AreEqual(0, copy.numbers.Length, "no array of the claimed size");
            Assert.IsTrue(log.Length > 0, "the oversized count is reported");

            byte[] truncated = new byte[stored.Length / 2];
            Array.Copy(BehaviourHost.WriteFields(source), truncated, truncated.Length);
            bool complete = true;
            BehaviourHost.Capture(() => complete = BehaviourHost.ReadFields(copy, truncated));
            Assert.IsFalse(complete, "a cut stream is reported");
        }

        [Test]
        public void ACompositionCycleStopsAtTheDepthLimit()
        {
            source.ring = new Ring();
            byte[] stored = null;
            string log = BehaviourHost.Capture(() => stored = BehaviourHost.WriteFields(source));
            Assert.IsTrue(log.Contains("Serialization depth limit 7 exceeded"), log);
            Assert.IsTrue(BehaviourHost.ReadFields(copy, stored));
            Assert.IsNotNull(copy.ring.link.ring.link, "the levels above the limit are stored");
        }
    }
}
