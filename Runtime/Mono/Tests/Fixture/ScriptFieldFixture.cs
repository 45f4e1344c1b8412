using System;
using System.Collections.Generic;
using TavroEngine;

// Classes whose fields the native tests of script field serialization walk.
// They derive from System.Object: the walk treats any class as a script
// object, and these need no engine behaviour behind them.
namespace FieldFixture
{
    public enum ByteSuit : byte { Dots, Bamboo }
    public enum IntSuit { Dots, Bamboo, Characters }
    public enum ShortSuit : short { Dots }

    public struct Plain { public int a; }

    [Serializable]
    public class Leaf
    {
        public int value = 5;
    }

    public class NotMarked
    {
        public int value = 3;
    }

    public class Layout
    {
        public bool flag = true;
        public bool flag2;
        public byte small = 7;
        public int number = -2;
        public float ratio = 0.5f;
        public double precise = 1.5;
        public string text;
        public ByteSuit byteSuit = ByteSuit.Bamboo;
        public IntSuit intSuit = IntSuit.Characters;
        public Vector3 position = new Vector3(1, 2, 3);
        public Color32 tint = new Color32(1, 2, 3, 4);
        public Matrix4x4 matrix;
        public Bounds bounds = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 4, 6));
        public LayerMask mask = 5;
        public Leaf leaf;

        // None of these is stored.
        public uint unsigned = 1;
        public long wide = 1;
        public short narrow = 1;
        public char letter = 'x';
        public Plain plain;
        public ShortSuit shortSuit;
        public static int shared = 1;
        public const int constant = 1;
        public readonly int fixedValue = 1;
        [NonSerialized] public int transient = 1;
        int hidden = 1;
        protected int guarded = 1;
        public Action callback;
        public Layout self;
        public NotMarked notMarked;
        public Dictionary<int, int> table = new Dictionary<int, int>();

        [SerializeField] int kept = 9;

        public int Hidden { get { return hidden + guarded; } }
        public int Kept { get { return kept; } }
    }

    [SerializePrivateVariables]
    public class AllPrivate
    {
        int hidden = 4;
        protected int guarded = 6;
        public int Sum { get { return hidden + guarded; } }
    }

    public class Based
    {
        public int first = 1;
    }

    public class Derived : Based
    {
        public int second = 2;
    }

    public class Arrays
    {
        public int[] ints = { 1, 2, 3 };
        public List<int> intList = new List<int>(8) { 1, 2, 3 };
        public byte[] bytes = { 1, 2, 3, 4, 5 };
        public bool[] bools = { true };
        public string[] strings = { "a", null, "ccc" };
        public float[] nothing;
        public List<Leaf> leaves = new List<Leaf> { new Leaf(), null };
        public Vector2[] points = { new Vector2(1, 2) };
        public IntSuit[] suits = { IntSuit.Bamboo };
        public ShortSuit[] shortSuits = { ShortSuit.Dots };

        // None of these is stored.
        public double[] doubles = { 1 };
        public Bounds[] boxes = new Bounds[1];
        public long[] longs = { 1 };
        public int[][] jagged = { new[] { 1 } };
        public Plain[] plains = new Plain[1];
        public Action[] callbacks = new Action[1];
        public LinkedList<int> linked = new LinkedList<int>();
    }

    // Lists of kinds that are not stored, left null.
    public class UnstoredLists
    {
        public List<double> doubles;
        public List<long> longs;
        public List<ShortSuit> shortSuits;
    }

    public class OnlyInts
    {
        public int[] ints = { 1, 2, 3 };
    }

    public class OnlyList
    {
        public List<int> ints = new List<int>(8) { 1, 2, 3 };
    }

    [Serializable]
    public class CycleA
    {
        public CycleB next;
        public int after = 1;
    }

    [Serializable]
    public class CycleB
    {
        public CycleA next;
        public int after = 2;
    }

    public class CycleRoot
    {
        public CycleA start = new CycleA();
    }

    [Serializable]
    public class ArrayCycle
    {
        public ArrayCycle[] children;
        public int tail = 3;
    }

    public class Styled
    {
        public GUIStyle style;
        public RectOffset offset;
        public List<GUIStyle> styles = new List<GUIStyle> { null };
        public RectOffset[] offsets = new RectOffset[1];
    }

    public class Curved
    {
        public AnimationCurve curve;
        public int after = 5;
    }

    public class Graded
    {
        public Gradient gradient;
        public int after = 6;
    }

    public class References
    {
        public TavroEngine.Object target;
        public TavroEngine.Object[] targets = new TavroEngine.Object[2];
        public int after = 11;
    }

    public class Enemy
    {
    }
}

namespace FieldFixture
{
    // Stands in for the engine's style class where a test checks the step
    // that follows a read of a style's part: it counts the calls.
    public class StyleProbe
    {
        public static int applied;
        public int kept = 1;

        internal void Apply()
        {
            applied++;
        }
    }

    [Serializable]
    public class DerivedStyle : StyleProbe
    {
        public int extra = 2;
    }

    public class HoldsStyle
    {
        public DerivedStyle style;
    }
}
