using System;
using TavroEngine;
using TavroTest;

namespace TavroEngineTests
{
    [TestGroup("Rect")]
    public class RectTests
    {
        [Test]
        public void ContainmentIsHalfOpen()
        {
            Rect r = new Rect(0f, 0f, 10f, 10f);
            object[][] cases = {
                new object[] { new Vector2(0f, 0f), true },
                new object[] { new Vector2(9.999f, 5f), true },
                new object[] { new Vector2(10f, 5f), false },
                new object[] { new Vector2(5f, 10f), false },
                new object[] { new Vector2(-0.001f, 5f), false },
                new object[] { new Vector2(float.NaN, 5f), false },
            };
            foreach (object[] c in cases)
            {
                Vector2 p = (Vector2)c[0];
                Assert.AreEqual(c[1], r.Contains(p), p.ToString("R"));
                Assert.AreEqual(c[1], r.Contains(new Vector3(p.x, p.y, 1000f)), p.ToString("R") + " with z");
            }
            Rect empty = new Rect(3f, 3f, 0f, 5f);
            Assert.IsFalse(empty.Contains(new Vector2(3f, 3f)), "zero width contains not even its corner");
            Assert.IsFalse(new Rect(10f, 0f, -10f, 10f).Contains(new Vector2(5f, 5f)), "negative width");
        }

        [Test]
        public void EdgesMoveWithTheOppositeEdgeKept()
        {
            Assert.AreEqual(new Rect(1f, 2f, 3f, 6f), Rect.FromMinMax(1f, 2f, 4f, 8f));
            Assert.AreBitEqual(-3f, Rect.FromMinMax(4f, 0f, 1f, 1f).width);
            Rect r = new Rect(0f, 0f, 10f, 10f);
            r.SetLeftEdge(4f);
            Assert.AreEqual(new Rect(4f, 0f, 6f, 10f), r);
            r = new Rect(0f, 0f, 10f, 10f);
            r.SetRightEdge(4f);
            Assert.AreEqual(new Rect(0f, 0f, 4f, 10f), r);
            r = new Rect(0f, 0f, 10f, 10f);
            r.SetLeftEdge(12f);
            Assert.AreEqual(new Rect(12f, 0f, -2f, 10f), r);
            r = new Rect(0f, 0f, 10f, 10f);
            r.SetTopEdge(3f);
            r.SetBottomEdge(5f);
            Assert.AreEqual(new Rect(0f, 3f, 10f, 2f), r);
            Assert.AreBitEqual(10f, r.GetRightEdge());
            Assert.AreBitEqual(5f, r.bottom);
            r = new Rect(0f, 0f, 4f, 2f);
            r.center = new Vector2(5f, 5f);
            Assert.AreEqual(new Rect(3f, 4f, 4f, 2f), r);
            Assert.AreEqual(new Vector2(5f, 5f), r.center);
            Assert.AreEqual(r, new Rect(r));
        }

        [Test]
        public void ComparisonHashAndText()
        {
            Rect a = new Rect(1f, float.NaN, 3f, 4f);
            Rect b = new Rect(1f, float.NaN, 3f, 4f);
            Assert.IsTrue(a.Equals(b));
            Assert.IsFalse(a == b);
            Assert.IsTrue(a != b);
            Assert.IsTrue(new Rect(0f, 0f, 1f, 1f) == new Rect(-0f, 0f, 1f, 1f));
            Assert.IsFalse(new Rect(0f, 0f, 1f, 1f) == new Rect(0f, 0f, 1f, 1.000001f));
            Assert.IsFalse(a.Equals(new Vector4(1f, 2f, 3f, 4f)));
            Assert.AreEqual(0, new Rect(0f, 0f, 0f, 0f).GetHashCode());
            Assert.AreEqual(1065353216, new Rect(1f, 0f, 0f, 0f).GetHashCode());
            // Hashed in the order x, width, y, height.
            Assert.AreEqual(1065353216 << 2, new Rect(0f, 0f, 1f, 0f).GetHashCode());
            Assert.AreEqual(1065353216 >> 2, new Rect(0f, 1f, 0f, 0f).GetHashCode());
            Assert.AreEqual("(x:1.00, y:2.00, width:3.00, height:4.00)", new Rect(1f, 2f, 3f, 4f).ToString());
            Assert.AreEqual("(x:1.0, y:2.0, width:3.0, height:4.0)", new Rect(1f, 2f, 3f, 4f).ToString("F1"));
        }
    }
}
