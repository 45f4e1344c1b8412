using System;
using TavroEngine;
using TavroTest;

namespace TavroEngineTests
{
    static class LookRotationCalls
    {
        public static object LookAlongZero()
        {
            return Quaternion.LookRotation(Vector3.zero, Vector3.up);
        }

        public static object LookAlongUp()
        {
            return Quaternion.LookRotation(Vector3.up, Vector3.up);
        }
    }

    [TestGroup("Quaternion")]
    public class QuaternionTests
    {
        static readonly Quaternion Identity = new Quaternion(0f, 0f, 0f, 1f);

        [Test]
        public void AngleAxisNormalisesTheAxisAndFallsBackForAZeroAxis()
        {
            Assert.AreEqual(Identity, Quaternion.AngleAxis(90f, Vector3.zero));
            Quaternion half = Quaternion.AngleAxis(180f, new Vector3(0f, 2f, 0f));
            Assert.AreEqual(new Quaternion(0f, 1f, 0f, -4.371139e-08f), half);
            Assert.AreEqual(Identity, Quaternion.AxisAngle(Vector3.zero, 1f));
            MathAssert.Near(Quaternion.AngleAxis(90f, Vector3.UnitZ),
                            Quaternion.AxisAngle(new Vector3(0f, 0f, 5f), (float)(Math.PI / 2)), 1e-6, "degrees and radians");
            MathAssert.Near(Vector3.up, Quaternion.AngleAxis(90f, Vector3.UnitZ) * Vector3.right, 1e-6, "quarter turn about z");
        }

        [Test]
        public void LookRotationKeepsLookingAlongForwardWhenParallelToUp()
        {
            string log = EngineHost.InvokeCapturingLog(typeof(LookRotationCalls), "LookAlongUp", true);
            Assert.AreEqual("result: value", log);
            Quaternion q = Quaternion.LookRotation(Vector3.up, Vector3.up);
            MathAssert.Near(new Quaternion(-0.7071068f, 0f, 0f, 0.7071068f), q, 1e-6, "quarter turn about -x");
            MathAssert.Near(Vector3.up, q * Vector3.UnitZ, 1e-6, "looks up");
            MathAssert.Near(Quaternion.AngleAxis(90f, Vector3.up), Quaternion.LookRotation(Vector3.right), 1e-6, "plain case");
        }

        [Test]
        public void LookRotationOfAZeroVectorLogsOnceAndGivesTheIdentity()
        {
            string log = EngineHost.InvokeCapturingLog(typeof(LookRotationCalls), "LookAlongZero", true);
            Assert.IsTrue(log.StartsWith("Look rotation viewing vector is zero"), log);
            Assert.IsTrue(log.Contains("Runtime/ExportGenerated/MathBindings Line: 53"), log);
            Assert.AreEqual(log.IndexOf("viewing vector"), log.LastIndexOf("viewing vector"), "one message");
            Assert.AreEqual(Identity, Quaternion.LookRotation(Vector3.zero));
        }

        [Test]
        public void InterpolationsClampExceptUnclampedSlerp()
        {
            Quaternion a = Identity;
            Quaternion b = Quaternion.AngleAxis(90f, Vector3.up);
            MathAssert.Near(b, Quaternion.Slerp(a, b, 2f), 1e-6, "Slerp at 2");
            MathAssert.Near(b, Quaternion.Lerp(a, b, 2f), 1e-6, "Lerp at 2");
            MathAssert.Near(a, Quaternion.Slerp(a, b, -1f), 1e-6, "Slerp at -1");
            MathAssert.Near(Quaternion.AngleAxis(180f, Vector3.up), Quaternion.UnclampedSlerp(a, b, 2f), 1e-5, "extrapolates");
            MathAssert.Near(Quaternion.AngleAxis(45f, Vector3.up), Quaternion.Slerp(a, b, 0.5f), 1e-6, "Slerp half");
            MathAssert.Near(Quaternion.AngleAxis(45f, Vector3.up), Quaternion.Lerp(a, b, 0.5f), 1e-6, "Lerp half");
            // Lerp takes the shorter way: -b is the same rotation as b.
            Quaternion negB = new Quaternion(-b.x, -b.y, -b.z, -b.w);
            MathAssert.Near(Quaternion.AngleAxis(45f, Vector3.up), Quaternion.Lerp(a, negB, 0.5f), 1e-6, "Lerp to -b");
            // Nothing to normalise: a rotation rather than NaN.
            Quaternion zero = new Quaternion(0f, 0f, 0f, 0f);
            Assert.AreEqual(Identity, Quaternion.Lerp(zero, zero, 0.5f));
        }

        [Test]
        public void InverseIsTheConjugate()
        {
            Assert.AreEqual(new Quaternion(0f, 0f, 0f, 2f), Quaternion.Inverse(new Quaternion(0f, 0f, 0f, 2f)));
            Assert.AreEqual(new Quaternion(-1f, 2f, -3f, 4f), Quaternion.Inverse(new Quaternion(1f, -2f, 3f, 4f)));
            Quaternion q = Quaternion.FromEulerDegrees(10f, 20f, 30f);
            MathAssert.Near(Identity, q * Quaternion.Inverse(q), 1e-6, "q times its inverse");
        }

        [Test]
        public void EulerAnglesRoundTripAndStayInRange()
        {
            MathAssert.Near(new Vector3(0f, 0f, 4.712389f), Quaternion.AngleAxis(-90f, Vector3.UnitZ).ToEulerRadians(), 1e-5, "-90 about z");
            Assert.AreEqual(Vector3.zero, Identity.eulerDegrees, "identity");
            MathAssert.Near(Quaternion.FromEulerDegrees(0f, 90f, 0f), Quaternion.FromEulerRadians(0f, 1.5707964f, 0f), 1e-7, "degrees and radians");
            MathAssert.Near(Quaternion.AngleAxis(90f, Vector3.up), Quaternion.FromEulerDegrees(new Vector3(0f, 90f, 0f)), 1e-6, "about y");
            Vector3[] angles = { new Vector3(10f, 20f, 30f), new Vector3(80f, 200f, 350f), new Vector3(300f, 5f, 100f) };
            foreach (Vector3 e in angles)
            {
                Quaternion q = new Quaternion();
                q.eulerDegrees = e;
                MathAssert.Near(e, q.eulerDegrees, 1e-3, "round trip of " + e);
                Assert.IsTrue(q == Quaternion.FromEulerDegrees(e.x, e.y, e.z), "setter and static agree");
                Assert.IsTrue(q == Quaternion.EulerRadiansRotation(e * 0.017453292f));
            }
            // A zero quaternion reads as the identity rather than NaN.
            Assert.AreEqual(Vector3.zero, Quaternion.EulerRadiansOf(new Quaternion(0f, 0f, 0f, 0f)), "zero quaternion");
        }

        [Test]
        public void NativeEulerRotationMatchesTheManagedProductOfItsAxes()
        {
            Vector3[] angles = { new Vector3(10f, 20f, 30f), new Vector3(-75f, 130f, 5f), new Vector3(90f, 0f, 45f) };
            foreach (Vector3 e in angles)
            {
                Quaternion composed = Quaternion.AngleAxis(e.y, Vector3.up) * Quaternion.AngleAxis(e.x, Vector3.right) *
                                      Quaternion.AngleAxis(e.z, Vector3.UnitZ);
                MathAssert.Near(composed, Quaternion.FromEulerDegrees(e), 1e-6, "angles " + e);
                Vector3 p = new Vector3(0.3f, -2f, 5f);
                Matrix4x4 m = Matrix4x4.TRS(Vector3.zero, composed, Vector3.one);
                MathAssert.Near(m.MultiplyDirection(p), composed * p, 1e-5, "rotated point, angles " + e);
            }
        }

        [Test]
        public void AxisAngleReadBack()
        {
            Quaternion[] degenerate = { Identity, new Quaternion(0f, 0f, 0f, 0f), new Quaternion(0f, 0f, 0f, 3f) };
            foreach (Quaternion d in degenerate)
            {
                Vector3 axis;
                float angle;
                d.ToAxisAngleRadians(out axis, out angle);
                Assert.AreBitEqual(0f, angle, d.ToString());
                Assert.AreEqual(Vector3.right, axis, d.ToString());
            }
            Quaternion q = Quaternion.AngleAxis(60f, new Vector3(0f, 0f, 2f));
            float degrees;
            Vector3 degreesAxis;
            q.ToAngleAndAxis(out degrees, out degreesAxis);
            Assert.AreNear(60.0, degrees, 1e-4);
            MathAssert.Near(Vector3.UnitZ, degreesAxis, 1e-6, "axis");
            float radians;
            Vector3 radiansAxis;
            q.ToAxisAngleRadians(out radiansAxis, out radians);
            Assert.AreNear(Math.PI / 3, radians, 1e-6);
        }

        [Test]
        public void EqualityIsADotProductTest()
        {
            Quaternion q = Quaternion.AngleAxis(30f, Vector3.up);
            Quaternion neg = new Quaternion(-q.x, -q.y, -q.z, -q.w);
            Assert.IsFalse(q == neg);
            Assert.IsTrue(q != neg);
            Assert.AreBitEqual(0f, Quaternion.Angle(q, neg));
            Assert.IsTrue(new Quaternion(0f, 0f, 0f, 2f) == Identity);
            Assert.IsTrue(Quaternion.AngleAxis(0.1f, Vector3.up) == Identity);
            Assert.IsFalse(Quaternion.AngleAxis(0.2f, Vector3.up) == Identity);
            Quaternion n = new Quaternion(float.NaN, 0f, 0f, 1f);
            Quaternion m = n;
            Assert.IsFalse(n == m || n != m);
            Assert.IsTrue(n.Equals(m));
            Assert.IsFalse(Identity.Equals(Vector3.zero));
            Assert.IsFalse(Identity.Equals(null));
            Assert.AreEqual(1065353216 >> 1, Identity.GetHashCode());
        }

        static int Bits(float f)
        {
            return BitConverter.ToInt32(BitConverter.GetBytes(f), 0);
        }

        // The hash mixes the components' bit patterns, with arithmetic right
        // shifts; -0 hashes as 0, since Equals takes the two as equal and
        // equal values must hash alike.
        [Test]
        public void TheHashMixesTheBitPatternsAndFoldsMinusZero()
        {
            var cases = new[] {
                new { q = new Quaternion(1f, 2f, 3f, 4f), hash = Bits(1f) ^ (Bits(2f) << 2) ^ (Bits(3f) >> 2) ^ (Bits(4f) >> 1) },
                new { q = new Quaternion(-1.5f, 0.25f, -3f, -0.5f),
                      hash = Bits(-1.5f) ^ (Bits(0.25f) << 2) ^ (Bits(-3f) >> 2) ^ (Bits(-0.5f) >> 1) },
                new { q = new Quaternion(-0f, 0f, 0f, 1f), hash = Bits(1f) >> 1 },
                new { q = new Quaternion(0f, -0f, -0f, -0f), hash = 0 },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.hash, c.q.GetHashCode(), c.q.ToString());
            Assert.IsTrue((Bits(-1.5f) >> 2) < 0, "the right shift keeps the sign");
            Quaternion minusZero = new Quaternion(-0f, -0f, -0f, 1f);
            Assert.IsTrue(minusZero.Equals(Identity));
            Assert.AreEqual(Identity.GetHashCode(), minusZero.GetHashCode());
        }

        [Test]
        public void ProductsAndAngles()
        {
            Quaternion q = Quaternion.FromEulerDegrees(10f, 20f, 30f);
            Vector3 p = new Vector3(1f, 2f, 3f);
            Assert.AreEqual(p, Identity * p);
            Assert.AreEqual(q, Identity * q);
            Assert.AreEqual(q, q * Identity);
            Quaternion a = Quaternion.AngleAxis(90f, Vector3.up);
            Quaternion b = Quaternion.AngleAxis(90f, Vector3.right);
            // a * b applies b first.
            MathAssert.Near(a * (b * p), (a * b) * p, 1e-5, "composition");
            Assert.AreNear(90.0, Quaternion.Angle(Identity, a), 1e-4);
        }

        [Test]
        public void TurnTowardsLimitsTheTurnAndStaysFiniteWhenAlreadyThere()
        {
            Quaternion target = Quaternion.AngleAxis(90f, Vector3.up);
            MathAssert.Near(Quaternion.AngleAxis(10f, Vector3.up), Quaternion.TurnTowards(Identity, target, 10f), 1e-6, "ten degrees");
            MathAssert.Near(target, Quaternion.TurnTowards(Identity, target, 200f), 1e-6, "all the way");
            float[] deltas = { 0f, 10f, -5f };
            foreach (float d in deltas)
            {
                Quaternion r = Quaternion.TurnTowards(Identity, Identity, d);
                MathAssert.Finite(r, "identity to identity by " + d);
                Assert.IsTrue(r == Identity);
                MathAssert.Finite(Quaternion.TurnTowards(target, target, d), "target to itself by " + d);
            }
        }

        [Test]
        public void FromToRotationTurnsOneDirectionIntoTheOther()
        {
            Vector3[][] pairs = {
                new[] { Vector3.right, Vector3.up },
                new[] { Vector3.right, new Vector3(-1f, 0f, 0f) },
                new[] { Vector3.right, Vector3.right },
                new[] { new Vector3(1f, 2f, 3f), new Vector3(-2f, 0.5f, 1f) },
            };
            foreach (Vector3[] p in pairs)
            {
                Quaternion q = Quaternion.FromToRotation(p[0], p[1]);
                MathAssert.Near(p[1].normalized, q * p[0].normalized, 1e-5, p[0] + " to " + p[1]);
                Quaternion r = new Quaternion();
                r.AssignFromToRotation(p[0], p[1]);
                Assert.AreEqual(q, r);
            }
        }

        [Test]
        public void IndexerAndText()
        {
            Quaternion q = new Quaternion(1f, 2f, 3f, 4f);
            Assert.AreBitEqual(4f, q[3]);
            q[0] = 5f;
            Assert.AreBitEqual(5f, q.x);
            Assert.Throws<IndexOutOfRangeException>(() => { float f = q[4]; });
            Assert.Throws<IndexOutOfRangeException>(() => { float f = q[-1]; });
            Assert.AreEqual("(5.0, 2.0, 3.0, 4.0)", q.ToString());
            Assert.AreEqual("(5.00, 2.00, 3.00, 4.00)", q.ToString("F2"));
        }
    }
}
