using System;
using System.Collections.Generic;
using TavroEngine;

namespace BuildFixture
{
    public enum Mood
    {
        Calm = 3,
        Angry = 7,
    }

    [Serializable]
    public class Inner
    {
        public int count = 4;
        public string label = "inner";
    }

    /// A behaviour with a field of every kind the data build writes, each with
    /// a default the build must keep when the source leaves the field out.
    public class FieldKinds : MonoBehaviour
    {
        public bool flag = true;
        public byte small = 200;
        public int number = -5;
        public float ratio = 0.25f;
        public double precise = 2.5;
        public string text = "default";
        public Vector3 place = new Vector3(1, 2, 3);
        public Color tint = new Color(0.5f, 0.25f, 1, 1);
        public Mood mood = Mood.Calm;
        public Inner inner = new Inner();
        public int[] numbers = { 1, 2 };
        public List<string> words = new List<string> { "a" };
        public Inner[] inners = new Inner[0];
        public Texture texture;
        public GameObject target;
        public Transform targetTransform;
        public AnimationCurve curve = new AnimationCurve();
        public long wide = 9;
        [NonSerialized] public int skipped = 11;
        public int last = 42;
    }
}

namespace BuildFixture
{
    /// A message button as the game's scenes carry it: a target and the name
    /// of the message it sends there.
    public class EventMessageSender : MonoBehaviour
    {
        public GameObject target;
        public string messageName;
    }

    /// The target of the fixture's message buttons.
    public class MessageReceiver : MonoBehaviour
    {
        public void Open() { }
        public void OpenWith(GameObject sender) { }
        public void TakesTwo(int a, int b) { }
    }
}
