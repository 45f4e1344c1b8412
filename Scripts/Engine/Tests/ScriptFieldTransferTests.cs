using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace BehaviourTests
{
    [Serializable]
    public class Seat
    {
        public GameObject occupant;
        public int wind;
    }

    public class Holder : MonoBehaviour
    {
        public GameObject self;
        public Holder peer;
        public GameObject outside;
        public int count;
        public List<GameObject> objects;
        public Seat seat;
        public Seat[] seats;
        public GUIStyle style;
        public RectOffset offset;
        public Gradient gradient;
        public AnimationCurve curve;
    }

    public class HoldsBehaviour : MonoBehaviour
    {
        public Holder target;
    }

    /// A style of the game's own, stored as a nested object: its fields are
    /// the script's, the style's native values are not stored.
    [Serializable]
    public class SizedStyle : GUIStyle
    {
        public int size;
    }

    public class HoldsSizedStyle : MonoBehaviour
    {
        public SizedStyle style;
    }

    [TestGroup("ScriptFields")]
    public class ScriptFieldTransferTests
    {
        GameObject go;
        GameObject other;

        [SetUp]
        public void SetUp()
        {
            go = new GameObject("original");
            other = new GameObject("other");
        }

        [TearDown]
        public void TearDown()
        {
            Object.DestroyImmediate(go);
            Object.DestroyImmediate(other);
        }

        [Test]
        public void ACloneCarriesTheFieldsAndItsReferencesPointIntoTheCopy()
        {
            Holder holder = go.AddComponent<Holder>();
            holder.self = go;
            holder.peer = holder;
            holder.outside = other;
            holder.count = 5;
            holder.objects = new List<GameObject> { go, other, null };
            holder.seat = new Seat { occupant = go, wind = 2 };
            holder.seats = new[] { new Seat { occupant = go, wind = 3 }, null };
            holder.style = new GUIStyle { name = "box", fontSize = 12 };
            holder.offset = new RectOffset(1, 2, 3, 4);
            holder.gradient = RedToClearBlue();
            holder.curve = AnimationCurve.Linear(0, 1, 2, 3);
            holder.curve.postWrapMode = WrapMode.PingPong;

            GameObject clone = (GameObject)Object.Instantiate(go);
            try
            {
                Holder copy = clone.GetComponent<Holder>();
                Assert.IsNotNull(copy);
                Assert.AreEqual(5, copy.count);
                Assert.IsTrue(ReferenceEquals(clone, copy.self), "a reference into the original points into the copy");
                Assert.IsTrue(ReferenceEquals(copy, copy.peer));
                Assert.IsTrue(ReferenceEquals(other, copy.outside), "a reference outside stays");
                Assert.AreEqual(3, copy.objects.Count);
                Assert.IsTrue(ReferenceEquals(clone, copy.objects[0]));
                Assert.IsTrue(ReferenceEquals(other, copy.objects[1]));
                Assert.IsTrue(ReferenceEquals(null, copy.objects[2]));
                Assert.IsTrue(ReferenceEquals(clone, copy.seat.occupant), "references inside nested objects too");
                Assert.AreEqual(2, copy.seat.wind);
                Assert.AreEqual(2, copy.seats.Length);
                Assert.IsTrue(ReferenceEquals(clone, copy.seats[0].occupant));
                Assert.IsNotNull(copy.seats[1], "a null element of a script class becomes a default object");
                Assert.AreEqual("box", copy.style.name);
                Assert.AreEqual(12, copy.style.fontSize);
                Assert.IsFalse(ReferenceEquals(holder.style, copy.style), "the copy has a style of its own");
                Assert.AreEqual(4, copy.offset.bottom);
                Assert.AreEqual(3, copy.offset.top);
                Assert.IsFalse(ReferenceEquals(holder.gradient, copy.gradient), "the copy has a gradient of its own");
                AreSameGradient(holder.gradient, copy.gradient, "the copy");
                Assert.IsFalse(ReferenceEquals(holder.curve, copy.curve), "the copy has a curve of its own");
                Assert.AreEqual(2, copy.curve.length);
                Assert.AreEqual(3f, copy.curve[1].value);
                Assert.AreEqual(1f, copy.curve[1].inSlope);
                Assert.AreEqual(WrapMode.PingPong, copy.curve.postWrapMode);
                Assert.AreEqual(holder.curve.Evaluate(3.5f), copy.curve.Evaluate(3.5f));
            }
            finally
            {
                Object.DestroyImmediate(clone);
            }
        }

        [Test]
        public void AStyleOfADerivedClassIsReadAndAppliedWithoutAnError()
        {
            HoldsSizedStyle writer = go.AddComponent<HoldsSizedStyle>();
            HoldsSizedStyle reader = other.AddComponent<HoldsSizedStyle>();
            writer.style = new SizedStyle();
            writer.style.size = 7;
            string log = BehaviourHost.Capture(
                () => Assert.IsTrue(BehaviourHost.ReadFields(reader, BehaviourHost.WriteFields(writer))));
            Assert.AreEqual("", log);
            Assert.IsNotNull(reader.style);
            Assert.AreEqual(7, reader.style.size);
            Assert.IsFalse(ReferenceEquals(writer.style, reader.style));
        }

        [Test]
        public void AStoredObjectOfAnotherClassIsRefusedWithAnError()
        {
            HoldsGameObject writer = go.AddComponent<HoldsGameObject>();
            HoldsBehaviour reader = go.AddComponent<HoldsBehaviour>();
            writer.target = go;
            reader.target = go.AddComponent<Holder>();
            string log = BehaviourHost.Capture(
                () => Assert.IsTrue(BehaviourHost.ReadFields(reader, BehaviourHost.WriteFields(writer))));
            Assert.IsTrue(ReferenceEquals(null, reader.target), "never the game object in a Holder field");
            Assert.IsTrue(log.Contains("script field 'target' is a GameObject"), log);
        }

        [Test]
        public void CurveFieldsAreStoredAsTheirKeysAndWrapModes()
        {
            Holder writer = go.AddComponent<Holder>();
            Holder reader = go.AddComponent<Holder>();
            writer.curve = new AnimationCurve(new Keyframe(0, 5, 1, 2), new Keyframe(4, -1));
            writer.curve.preWrapMode = WrapMode.Loop;
            byte[] stored = BehaviourHost.WriteFields(writer);
            Assert.IsTrue(BehaviourHost.ReadFields(reader, stored));
            Assert.AreEqual(2, reader.curve.length);
            Assert.AreEqual(2f, reader.curve[0].outSlope);
            Assert.AreEqual(WrapMode.Loop, reader.curve.preWrapMode);
            Assert.AreEqual(WrapMode.ClampForever, reader.curve.postWrapMode);

            Holder empty = go.AddComponent<Holder>();
            BehaviourHost.WriteFields(empty);
            Assert.IsNotNull(empty.curve, "writing fills a null curve field");
            Assert.AreEqual(0, empty.curve.length);

            // Cut inside the curve's keys: the read fails and nothing breaks.
            int curveStart = BehaviourHost.WriteFields(empty).Length - 12;
            byte[] cut = new byte[curveStart + 8];
            Array.Copy(stored, cut, cut.Length);
            Assert.IsFalse(BehaviourHost.ReadFields(reader, cut));
        }

        static Gradient RedToClearBlue()
        {
            var gradient = new Gradient();
            gradient.SetKeys(new[] { new GradientColorKey(Color.red, 0), new GradientColorKey(Color.blue, 0.75f) },
                             new[] { new GradientAlphaKey(1, 0.25f), new GradientAlphaKey(0, 1) });
            return gradient;
        }

        static void AreSameGradient(Gradient expected, Gradient actual, string what)
        {
            Assert.IsNotNull(actual, what);
            foreach (float t in new[] { 0f, 0.3f, 0.5f, 0.75f, 0.9f, 1f })
                Assert.AreEqual(expected.Evaluate(t), actual.Evaluate(t), what + " at " + t);
        }

        [Test]
        public void GradientFieldsAreStoredAsTheirNativeGradient()
        {
            Holder writer = go.AddComponent<Holder>();
            Holder reader = go.AddComponent<Holder>();
            writer.gradient = RedToClearBlue();
            byte[] stored = BehaviourHost.WriteFields(writer);
            Assert.IsTrue(BehaviourHost.ReadFields(reader, stored));
            AreSameGradient(writer.gradient, reader.gradient, "read into a null field");
            Gradient before = new Gradient();
            reader.gradient = before;
            Assert.IsTrue(BehaviourHost.ReadFields(reader, stored));
            Assert.IsTrue(ReferenceEquals(before, reader.gradient), "the value is read into the field's gradient");
            AreSameGradient(writer.gradient, reader.gradient, "read back");

            Holder empty = go.AddComponent<Holder>();
            BehaviourHost.WriteFields(empty);
            Assert.IsNotNull(empty.gradient, "writing fills a null gradient field");
            Assert.AreEqual(Color.white, empty.gradient.Evaluate(0.5f), "with a new gradient");

            // A read that ends inside the gradient (the empty curve after it
            // is 12 bytes) fails and leaves a gradient in the field.
            byte[] cut = new byte[stored.Length - 20];
            Array.Copy(stored, cut, cut.Length);
            Assert.IsFalse(BehaviourHost.ReadFields(reader, cut));
            Assert.IsNotNull(reader.gradient);
            reader.gradient.Evaluate(0.5f);
        }

        [Test]
        public void StyleOffsetsAreViewsOfTheStyle()
        {
            var style = new GUIStyle();
            style.padding.left = 7;
            Assert.AreEqual(7, style.padding.left);
            style.margin = new RectOffset(1, 1, 2, 2);
            Assert.AreEqual(2, style.margin.top);
            var copy = new GUIStyle(style);
            Assert.AreEqual(7, copy.padding.left);
            Assert.Throws<NullReferenceException>(() => style.border = null);
        }
    }
}
