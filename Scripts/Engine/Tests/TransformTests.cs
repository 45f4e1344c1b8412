using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace TavroEngineTests
{
    [TestGroup("Transform")]
    public class TransformTests
    {
        readonly List<GameObject> m_Made = new List<GameObject>();

        Transform Make(string name, Transform parent = null)
        {
            GameObject go = new GameObject(name);
            m_Made.Add(go);
            Transform t = go.GetComponent<Transform>();
            if (parent != null)
                t.parent = parent;
            return t;
        }

        [TearDown]
        public void DestroyMade()
        {
            // Children first, so that no destroyed father is left named.
            for (int i = m_Made.Count - 1; i >= 0; i--)
            {
                if (m_Made[i])
                {
                    m_Made[i].GetComponent<Transform>().parent = null;
                    Object.DestroyImmediate(m_Made[i]);
                }
            }
            m_Made.Clear();
        }

        [Test]
        public void WorldAndLocalPoseComposeThroughTheParent()
        {
            Transform father = Make("father");
            Transform child = Make("child", father);
            father.position = new Vector3(10f, 0f, 0f);
            father.localRotation = Quaternion.AngleAxis(90f, new Vector3(0f, 1f, 0f));
            father.localScale = new Vector3(2f, 2f, 2f);
            child.localPosition = new Vector3(1f, 0f, 0f);

            MathAssert.Near(new Vector3(10f, 0f, -2f), child.position, 1e-4, "position");
            MathAssert.Near(new Vector3(10f, 0f, -4f), child.TransformPoint(1f, 0f, 0f), 1e-4, "point");
            MathAssert.Near(new Vector3(1f, 0f, 0f), child.InverseTransformPoint(child.TransformPoint(1f, 0f, 0f)),
                            1e-4, "round trip");
            MathAssert.Near(new Vector3(0f, 0f, -1f), child.TransformDirection(1f, 0f, 0f), 1e-5, "direction");
            MathAssert.Near(new Vector3(1f, 0f, 0f), child.InverseTransformDirection(0f, 0f, -1f), 1e-5, "back");
            MathAssert.Near(new Vector3(2f, 2f, 2f), child.lossyScale, 1e-4, "lossy scale");
            MathAssert.Near(child.TransformPoint(0.5f, 2f, 3f),
                            child.localToWorldMatrix.MultiplyPointAffine(new Vector3(0.5f, 2f, 3f)), 1e-4, "matrix");
            MathAssert.Near(new Vector3(0.5f, 2f, 3f),
                            child.worldToLocalMatrix.MultiplyPointAffine(child.TransformPoint(0.5f, 2f, 3f)), 1e-4,
                            "inverse matrix");

            child.position = new Vector3(0f, 5f, 0f);
            MathAssert.Near(new Vector3(0f, 5f, 0f), child.position, 1e-4, "set position");
            child.localEulerAngles = new Vector3(0f, 90f, 0f);
            MathAssert.Near(new Vector3(0f, 90f, 0f), child.localEulerAngles, 1e-3, "euler");
            Quaternion turn = Quaternion.AngleAxis(30f, new Vector3(1f, 0f, 0f));
            child.rotation = turn;
            Assert.IsTrue(Quaternion.Dot(turn, child.rotation) > 0.99999f, "rotation");
        }

        [Test]
        public void ParentingKeepsTheWorldRotationAndScale()
        {
            Transform father = Make("father");
            father.localRotation = Quaternion.AngleAxis(90f, new Vector3(0f, 1f, 0f));
            father.localScale = new Vector3(2f, 2f, 2f);
            Transform child = Make("child");
            child.parent = father;
            Assert.IsTrue(Quaternion.Dot(Quaternion.identity, child.rotation) > 0.99999f, "world rotation kept");
            MathAssert.Near(new Vector3(0.5f, 0.5f, 0.5f), child.localScale, 1e-5, "local scale");
            MathAssert.Near(new Vector3(1f, 1f, 1f), child.lossyScale, 1e-5, "world scale kept");
        }

        [Test]
        public void ParentKeepsTheWorldPoseAndRefusesCycles()
        {
            Transform a = Make("a");
            a.position = new Vector3(5f, 0f, 0f);
            Transform b = Make("b");
            b.position = new Vector3(1f, 2f, 3f);
            b.parent = a;
            Assert.AreEqual(a, b.parent);
            MathAssert.Near(new Vector3(1f, 2f, 3f), b.position, 1e-4, "world kept");
            MathAssert.Near(new Vector3(-4f, 2f, 3f), b.localPosition, 1e-4, "local");
            Assert.AreEqual(a, b.root);
            Assert.AreEqual(a, a.root);
            Assert.IsTrue(b.IsChildOf(a));
            Assert.IsTrue(b.IsChildOf(b));
            Assert.IsFalse(a.IsChildOf(b));
            Assert.Throws<NullReferenceException>(() => b.IsChildOf(null));

            a.parent = b;
            Assert.IsNull(a.parent, "a cycle is refused");
            b.parent = null;
            Assert.IsNull(b.parent);
            Assert.AreEqual(0, a.childCount);
            MathAssert.Near(new Vector3(1f, 2f, 3f), b.position, 1e-4, "root again");
        }

        [Test]
        public void ChildrenAreCountedIndexedAndEnumeratedInOrder()
        {
            Transform table = Make("table");
            Transform[] seats = { Make("east", table), Make("south", table), Make("west", table) };
            Assert.AreEqual(3, table.childCount);
            Assert.AreEqual(3, table.GetChildCount());
            var seen = new List<Transform>();
            foreach (Transform seat in table)
                seen.Add(seat);
            Assert.AreSequenceEqual(seats, seen);
            Assert.AreEqual(seats[1], table.GetChild(1));

            foreach (int index in new[] { -1, 3 })
            {
                var e = Assert.Throws<TavroException>(() => table.GetChild(index), "index " + index);
                Assert.AreEqual("Transform child out of bounds", e.Message);
            }
            var cursor = table.GetEnumerator();
            Assert.Throws<TavroException>(() => { object unused = cursor.Current; }, "before the first step");
            Assert.Throws<TavroException>(() => Make("lonely").GetChild(0), "no children");

            // Removing a child inside the walk shortens it.
            int steps = 0;
            foreach (Transform seat in table)
            {
                steps++;
                if (steps == 1)
                    seats[2].parent = null;
            }
            Assert.AreEqual(2, steps);
        }

        [Test]
        public void DetachChildrenKeepsTheirWorldPlacement()
        {
            Transform table = Make("table");
            Transform tile = Make("tile", table);
            Make("other", table);
            table.position = new Vector3(0f, 0f, 7f);
            table.DetachChildren();
            Assert.AreEqual(0, table.childCount);
            Assert.IsNull(tile.parent);
            MathAssert.Near(new Vector3(0f, 0f, 7f), tile.position, 1e-5, "placement");
        }

        [Test]
        public void FindFollowsPathsAndTheParent()
        {
            Transform table = Make("table");
            Make("a", table);
            Transform second = Make("a", table);
            Transform b = Make("b", second);
            Assert.AreEqual(b, table.Find("a/b"), "the second a has the b");
            Assert.AreEqual(b, table.FindByName("a/b"));
            Assert.AreEqual(second, b.Find(".."));
            Assert.AreEqual(table, b.Find("../.."));
            Assert.IsNull(table.Find("a/c"));
            Assert.IsNull(table.Find(null));
            Assert.AreEqual(b, b.Find("/table/a/b"), "from the roots");
        }

        [Test]
        public void MoveAndTurnUseTheirSpaces()
        {
            Transform father = Make("father");
            Transform t = Make("t", father);
            father.rotation = Quaternion.AngleAxis(90f, new Vector3(0f, 1f, 0f));

            t.Move(new Vector3(1f, 0f, 0f));
            MathAssert.Near(new Vector3(0f, 0f, -1f), t.position, 1e-5, "own axes");
            t.Move(new Vector3(1f, 0f, 0f), RelativeSpace.WorldAxes);
            MathAssert.Near(new Vector3(1f, 0f, -1f), t.position, 1e-5, "world axes");
            t.Move(new Vector3(1f, 0f, 0f), (RelativeSpace)2);
            MathAssert.Near(new Vector3(1f, 0f, -2f), t.position, 1e-5, "other values move along own axes");
            t.Move(1f, 0f, 0f, (Transform)null);
            MathAssert.Near(new Vector3(2f, 0f, -2f), t.position, 1e-5, "no reference: world axes");
            t.Move(1f, 0f, 0f, father);
            MathAssert.Near(new Vector3(2f, 0f, -3f), t.position, 1e-5, "reference axes");

            t.Turn(new Vector3(0f, 90f, 0f));
            Assert.IsTrue(Quaternion.Dot(Quaternion.AngleAxis(90f, new Vector3(0f, 1f, 0f)), t.localRotation) > 0.99999f,
                          "own turn is local");
            t.localRotation = Quaternion.identity;
            t.Turn(new Vector3(90f, 0f, 0f), RelativeSpace.WorldAxes);
            Quaternion expected = Quaternion.AngleAxis(90f, new Vector3(1f, 0f, 0f)) * father.rotation;
            Assert.IsTrue(Quaternion.Dot(expected, t.rotation) > 0.99999f, "world turn");
        }

        [Test]
        public void OrbitAroundMovesAndTurns()
        {
            Transform t = Make("t");
            Vector3 point = new Vector3(3f, 1f, 0f);
            t.position = point + new Vector3(1f, 0f, 0f);
            t.OrbitAround(point, new Vector3(0f, 1f, 0f), 90f);
            MathAssert.Near(point + new Vector3(0f, 0f, -1f), t.position, 1e-5, "orbit");
            MathAssert.Near(new Vector3(0f, 0f, -1f), t.rightAxis, 1e-5, "turned");
        }

        [Test]
        public void RotateAroundAndLookAtIgnoreDegenerateInput()
        {
            Transform t = Make("t");
            t.RotateAround(Vector3.zero, 1f);
            t.RotateAroundLocal(new Vector3(0.001f, 0f, 0f), 1f);
            Assert.AreEqual(Quaternion.identity, t.rotation);
            t.LookAt(t.position);
            Assert.AreEqual(Quaternion.identity, t.rotation, "looking at itself");
            t.LookAt((Transform)null);
            Assert.AreEqual(Quaternion.identity, t.rotation, "no target");
            t.upAxis = new Vector3(0f, 1f, 0f);
            Assert.AreEqual(Quaternion.identity, t.rotation, "up stays up");

            t.RotateAroundLocal(new Vector3(0f, 0f, 2f), 1.5707964f);
            MathAssert.Near(new Vector3(0f, 1f, 0f), t.rightAxis, 1e-5, "local turn");
            t.LookAt(new Vector3(0f, 0f, -5f));
            MathAssert.Near(new Vector3(0f, 0f, -1f), t.forwardAxis, 1e-5, "look");
            t.LookAt(new Vector3(0f, 5f, 0f));
            MathAssert.Near(new Vector3(0f, 1f, 0f), t.forwardAxis, 1e-5, "look along up");
            t.forwardAxis = new Vector3(1f, 0f, 0f);
            MathAssert.Near(new Vector3(1f, 0f, 0f), t.forwardAxis, 1e-5, "forward axis");
            t.worldEulerAngles = new Vector3(0f, 0f, 90f);
            MathAssert.Near(new Vector3(0f, 0f, 90f), t.worldEulerAngles, 1e-3, "euler");
        }

        [Test]
        public void DestroyedTransformsRaiseNullReference()
        {
            Transform t = Make("gone");
            Transform keep = Make("keep");
            Object.DestroyImmediate(t.gameObject);
            Assert.Throws<NullReferenceException>(() => { Vector3 unused = t.position; });
            Assert.Throws<NullReferenceException>(() => t.TransformPoint(Vector3.zero));
            Assert.Throws<NullReferenceException>(() => t.LookAt(Vector3.zero));
            Assert.Throws<NullReferenceException>(() => keep.IsChildOf(t));
            keep.parent = t;
            Assert.IsNull(keep.parent, "a destroyed parent makes a root");
        }
    }
}
