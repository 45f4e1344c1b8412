using System;
using TavroEngine;
using TavroTest;

namespace TavroEngineTests
{
    [TestGroup("BoundsRayPlane")]
    public class BoundsRayPlaneTests
    {
        static Bounds UnitBox()
        {
            return new Bounds(Vector3.zero, Vector3.one);
        }

        [Test]
        public void BoundsCornersSizesAndGrowth()
        {
            Bounds b = new Bounds(Vector3.zero, new Vector3(2f, 4f, 6f));
            Assert.AreEqual(new Vector3(1f, 2f, 3f), b.extents);
            Assert.AreEqual(new Vector3(-1f, -2f, -3f), b.min);
            Assert.AreEqual(new Vector3(1f, 2f, 3f), b.max);
            Assert.AreEqual(new Vector3(2f, 4f, 6f), b.size);

            b = new Bounds(Vector3.zero, new Vector3(2f, 2f, 2f));
            b.min = Vector3.zero;
            Assert.AreEqual(new Vector3(0.5f, 0.5f, 0.5f), b.center);
            Assert.AreEqual(new Vector3(0.5f, 0.5f, 0.5f), b.extents);

            b = UnitBox();
            b.GrowToInclude(new Vector3(5f, 0f, 0f));
            Assert.AreEqual(new Vector3(-0.5f, -0.5f, -0.5f), b.min);
            Assert.AreEqual(new Vector3(5f, 0.5f, 0.5f), b.max);

            b = UnitBox();
            b.GrowToInclude(new Bounds(new Vector3(0f, 3f, 0f), Vector3.one));
            Assert.AreEqual(new Vector3(0.5f, 3.5f, 0.5f), b.max);

            b = new Bounds(Vector3.zero, new Vector3(2f, 2f, 2f));
            b.Inflate(2f);
            Assert.AreEqual(new Vector3(2f, 2f, 2f), b.extents);
            b.Inflate(new Vector3(2f, 0f, -2f));
            Assert.AreEqual(new Vector3(3f, 2f, 1f), b.extents);
            b.size = new Vector3(8f, 8f, 8f);
            Assert.AreEqual(new Vector3(4f, 4f, 4f), b.extents);
            Assert.AreEqual(Vector3.zero, b.center);
        }

        [Test]
        public void OverlapIncludesTouchingBoxes()
        {
            Bounds a = new Bounds(new Vector3(0.5f, 0.5f, 0.5f), Vector3.one);
            object[][] cases = {
                new object[] { new Vector3(1.5f, 1.5f, 1.5f), Vector3.one, true },
                new object[] { new Vector3(1.5005f, 0.5f, 0.5f), new Vector3(0.999f, 1f, 1f), false },
                new object[] { new Vector3(0.5f, 0.5f, -1f), Vector3.one, false },
                new object[] { new Vector3(0.5f, 0.5f, 0.5f), new Vector3(0.1f, 0.1f, 0.1f), true },
                new object[] { new Vector3(float.NaN, 0.5f, 0.5f), Vector3.one, false },
            };
            foreach (object[] c in cases)
            {
                Bounds other = new Bounds((Vector3)c[0], (Vector3)c[1]);
                Assert.AreEqual(c[2], a.Overlaps(other), other.ToString());
            }
        }

        [Test]
        public void NativeBoxTests()
        {
            Bounds b = UnitBox();
            Assert.IsTrue(b.Contains(new Vector3(0.5f, 0f, -0.5f)), "on the faces");
            Assert.IsFalse(b.Contains(new Vector3(0.50001f, 0f, 0f)));
            Assert.AreBitEqual(0f, b.SqrDistance(new Vector3(0.2f, 0.1f, 0f)));
            Assert.AreBitEqual(6.25f, b.SqrDistance(new Vector3(3f, 0f, 0f)));

            float distance;
            Assert.IsTrue(b.IntersectRay(new Ray(new Vector3(-5f, 0f, 0f), Vector3.right), out distance));
            Assert.AreNear(4.5, distance, 1e-6, "entry distance");
            Assert.IsTrue(b.IntersectRay(new Ray(Vector3.zero, Vector3.up), out distance));
            Assert.IsTrue(distance < 0f, "starts inside: " + distance);
            Assert.IsFalse(b.IntersectRay(new Ray(new Vector3(-5f, 2f, 0f), Vector3.right)));
            Assert.IsFalse(b.IntersectRay(new Ray(new Vector3(-5f, 0f, 0f), Vector3.left)));
        }

        [Test]
        public void BoundsComparisonHashAndText()
        {
            Bounds a = UnitBox();
            Bounds b = new Bounds(new Vector3(1e-06f, 0f, 0f), Vector3.one);
            Assert.IsTrue(a == b);
            Assert.IsFalse(a != b);
            Assert.IsFalse(a.Equals(b));
            Assert.IsTrue(a.Equals(UnitBox()));
            Assert.IsFalse(a.Equals(Vector3.zero));
            Assert.AreEqual(a.center.GetHashCode() ^ (a.extents.GetHashCode() << 2), a.GetHashCode());
            Assert.AreEqual("Center: (0.0, 0.0, 0.0), Extents: (0.5, 0.5, 0.5)", a.ToString());
            Assert.AreEqual("Center: (0.00, 0.00, 0.00), Extents: (0.50, 0.50, 0.50)", a.ToString("F2"));
        }

        [Test]
        public void RaysKeepAUnitOrZeroDirection()
        {
            Ray r = new Ray(Vector3.zero, new Vector3(0f, 0f, 10f));
            Assert.AreEqual(Vector3.UnitZ, r.direction);
            Assert.AreEqual(new Vector3(0f, 0f, 2f), r.PointAt(2f));
            r.direction = new Vector3(0f, -3f, 0f);
            Assert.AreEqual(Vector3.down, r.direction);
            r.origin = Vector3.one;
            Assert.AreEqual(new Vector3(1f, -1f, 1f), r.PointAt(2f));
            Ray zero = new Ray(Vector3.one, Vector3.zero);
            Assert.AreEqual(Vector3.zero, zero.direction);
            Assert.AreEqual(Vector3.one, zero.PointAt(5f));
            Assert.AreEqual("Origin: (1.0, 1.0, 1.0), Dir: (0.0, 0.0, 0.0)", zero.ToString());
        }

        [Test]
        public void PlaneThroughAPointHoldsThePointWhateverTheNormalLength()
        {
            Vector3 point = new Vector3(0f, 5f, 0f);
            Vector3[] normals = { new Vector3(0f, 2f, 0f), Vector3.up, new Vector3(0f, 0.001f, 0f) };
            foreach (Vector3 n in normals)
            {
                Plane p = new Plane(n, point);
                Assert.AreEqual(Vector3.up, p.normal, "normal from " + n);
                Assert.AreBitEqual(-5f, p.distance, "distance from " + n);
                Assert.AreBitEqual(0f, p.SignedDistance(point), "point on the plane, normal " + n);
                Plane q = new Plane();
                q.SetFromNormalAndPoint(n, point);
                Assert.AreBitEqual(p.distance, q.distance);
            }
            Plane three = new Plane(new Vector3(0f, 1f, 0f), new Vector3(0f, 1f, 1f), new Vector3(1f, 1f, 0f));
            Assert.AreEqual(Vector3.up, three.normal);
            Assert.AreBitEqual(-1f, three.distance);
            Plane set = new Plane();
            set.SetFromPoints(new Vector3(0f, 1f, 0f), new Vector3(0f, 1f, 1f), new Vector3(1f, 1f, 0f));
            Assert.AreEqual(three.normal, set.normal);
            Assert.AreBitEqual(three.distance, set.distance);
            Plane withDistance = new Plane(new Vector3(3f, 0f, 0f), 2f);
            Assert.AreEqual(Vector3.right, withDistance.normal);
            Assert.AreBitEqual(2f, withDistance.distance);
            withDistance.normal = new Vector3(3f, 0f, 0f);
            Assert.AreEqual(new Vector3(3f, 0f, 0f), withDistance.normal, "the setter stores as given");
        }

        [Test]
        public void DegeneratePlanesHaveAZeroNormalAndNoNaN()
        {
            Plane[] planes = {
                new Plane(Vector3.zero, new Vector3(1f, 2f, 3f)),
                new Plane(Vector3.zero, 0f),
                new Plane(Vector3.one, new Vector3(2f, 2f, 2f), new Vector3(3f, 3f, 3f)),
                new Plane(Vector3.one, Vector3.one, Vector3.one),
                new Plane(new Vector3(float.NaN, 0f, 0f), Vector3.one),
            };
            Ray ray = new Ray(new Vector3(0f, 5f, 0f), Vector3.down);
            foreach (Plane p in planes)
            {
                Assert.AreEqual(Vector3.zero, p.normal);
                Assert.AreEqual(0f, p.distance);
                Assert.AreEqual(0f, p.SignedDistance(new Vector3(7f, 8f, 9f)));
                float enter;
                Assert.IsFalse(p.IntersectRay(ray, out enter));
                Assert.AreBitEqual(0f, enter);
            }
        }

        [Test]
        public void SidesAndRayIntersection()
        {
            Plane ground = new Plane(Vector3.up, 0f);
            float enter;
            Assert.IsTrue(ground.IntersectRay(new Ray(new Vector3(0f, 5f, 0f), Vector3.down), out enter));
            Assert.AreBitEqual(5f, enter);
            Assert.IsFalse(ground.IntersectRay(new Ray(new Vector3(0f, 5f, 0f), Vector3.up), out enter));
            Assert.AreBitEqual(-5f, enter);
            Assert.IsFalse(ground.IntersectRay(new Ray(new Vector3(0f, 5f, 0f), Vector3.right), out enter));
            Assert.AreBitEqual(0f, enter);
            Assert.IsFalse(ground.IntersectRay(new Ray(Vector3.zero, Vector3.down), out enter), "starts on the plane");

            object[][] sides = {
                new object[] { Vector3.zero, new Vector3(5f, 0f, 1f), true },
                new object[] { Vector3.zero, Vector3.up, false },
                new object[] { Vector3.up, new Vector3(3f, 2f, 1f), true },
                new object[] { Vector3.down, Vector3.zero, true },
                new object[] { new Vector3(0f, float.NaN, 0f), Vector3.up, false },
                new object[] { new Vector3(0f, float.NaN, 0f), Vector3.down, false },
            };
            foreach (object[] s in sides)
                Assert.AreEqual(s[2], ground.AreOnSameSide((Vector3)s[0], (Vector3)s[1]), s[0] + " and " + s[1]);
            Assert.IsTrue(ground.IsOnPositiveSide(Vector3.up));
            Assert.IsFalse(ground.IsOnPositiveSide(Vector3.zero));
        }
    }
}
