using System;
using TavroEngine;
using TavroTest;

namespace TavroEngineTests
{
    [TestGroup("Vectors")]
    public class VectorTests
    {
        const float NaN = float.NaN;

        [Test]
        public void NormalisationDropsShortAndNaNVectors()
        {
            object[][] cases = {
                new object[] { new Vector3(1e-06f, 0f, 0f), Vector3.zero },
                new object[] { new Vector3(2e-05f, 0f, 0f), new Vector3(1f, 0f, 0f) },
                new object[] { Vector3.zero, Vector3.zero },
                new object[] { new Vector3(NaN, 1f, 0f), Vector3.zero },
                new object[] { new Vector3(0f, 3f, 4f), new Vector3(0f, 0.6f, 0.8f) },
            };
            foreach (object[] c in cases)
            {
                Vector3 v = (Vector3)c[0];
                MathAssert.Exact((Vector3)c[1], v.normalized, "normalized of " + v.ToString("R"));
                MathAssert.Exact((Vector3)c[1], Vector3.Normalize(v), "Normalize of " + v.ToString("R"));
                Vector3 w = v;
                w.Normalize();
                MathAssert.Exact((Vector3)c[1], w, "in place " + v.ToString("R"));
            }
            Assert.AreEqual(Vector2.zero, new Vector2(1e-06f, 0f).normalized);
            Assert.AreEqual(new Vector2(1f, 0f), new Vector2(2e-05f, 0f).normalized);
            Assert.AreEqual(Vector4.zero, Vector4.Normalize(new Vector4(1e-06f, 0f, 0f, 0f)));
            Assert.AreEqual(new Vector4(1f, 0f, 0f, 0f), new Vector4(2e-05f, 0f, 0f, 0f).normalized);
        }

        [Test]
        public void EqualityOperatorsAreTolerantAndEqualsIsExact()
        {
            Assert.IsTrue(new Vector2(0f, 0f) == new Vector2(1e-06f, 0f));
            Assert.IsFalse(new Vector2(0f, 0f).Equals(new Vector2(1e-06f, 0f)));
            // The squared difference rounds to the tolerance itself; the test is strict.
            Assert.IsFalse(new Vector2(0f, 0f) == new Vector2(1e-05f, 0f));
            Assert.IsTrue(new Vector2(0f, 0f) != new Vector2(1e-05f, 0f));
            Assert.IsFalse(Vector3.zero == new Vector3(0f, 0f, 1e-05f));
            Assert.IsTrue(Vector3.zero == new Vector3(0f, 0f, 1e-06f));
            Assert.IsFalse(Vector4.zero == new Vector4(1e-05f, 0f, 0f, 0f));
            Assert.IsTrue(Vector4.zero == new Vector4(1e-06f, 0f, 0f, 0f));
            Assert.IsFalse(Vector4.zero.Equals(new Vector4(1e-06f, 0f, 0f, 0f)));

            Vector2 n2 = new Vector2(NaN, 0f);
            Vector3 n3 = new Vector3(0f, NaN, 0f);
            Vector4 n4 = new Vector4(0f, 0f, 0f, NaN);
            Vector2 m2 = n2;
            Vector3 m3 = n3;
            Vector4 m4 = n4;
            Assert.IsFalse(n2 == m2 || n2 != m2, "Vector2 NaN");
            Assert.IsFalse(n3 == m3 || n3 != m3, "Vector3 NaN");
            Assert.IsFalse(n4 == m4 || n4 != m4, "Vector4 NaN");
            Assert.IsFalse(n3 == Vector3.zero || n3 != Vector3.zero, "against another vector");
            Assert.IsTrue(n2.Equals(n2) && n3.Equals(n3) && n4.Equals(n4), "NaN equals itself");
            Assert.IsTrue(new Vector3(0f, 0f, 0f).Equals(new Vector3(-0f, 0f, 0f)), "0 equals -0");

            Assert.IsFalse(Vector2.zero.Equals(null));
            Assert.IsFalse(Vector2.zero.Equals(Vector3.zero), "boxed Vector3");
            Assert.IsFalse(Vector4.zero.Equals(Quaternion.identity));
        }

        [Test]
        public void HashCodesMixComponentPatterns()
        {
            int[][] cases = {
                new[] { new Vector2(1f, 0f).GetHashCode(), 1065353216 },
                new[] { new Vector2(0f, 1f).GetHashCode(), -33554432 },
                new[] { Vector2.zero.GetHashCode(), 0 },
                new[] { new Vector3(0f, 0f, 1f).GetHashCode(), 1065353216 >> 2 },
                new[] { new Vector3(0f, 0f, -1f).GetHashCode(), unchecked((int)0xBF800000) >> 2 },
                new[] { new Vector4(1f, 0f, 0f, 0f).GetHashCode(), 1065353216 },
                new[] { new Vector4(0f, 1f, 0f, 0f).GetHashCode(), -33554432 },
                new[] { new Vector4(0f, 0f, 0f, 1f).GetHashCode(), 1065353216 >> 1 },
                new[] { Vector4.zero.GetHashCode(), 0 },
            };
            for (int i = 0; i < cases.Length; i++)
                Assert.AreEqual(cases[i][1], cases[i][0], "case " + i);
        }

        [Test]
        public void IndexersRejectEveryOtherIndexAndLeaveTheVector()
        {
            Vector2 v2 = new Vector2(1f, 2f);
            Vector3 v3 = new Vector3(1f, 2f, 3f);
            Vector4 v4 = new Vector4(1f, 2f, 3f, 4f);
            Assert.AreBitEqual(2f, v2[1]);
            Assert.AreBitEqual(3f, v3[2]);
            Assert.AreBitEqual(4f, v4[3]);
            v3[1] = 7f;
            Assert.AreEqual(new Vector3(1f, 7f, 3f), v3);
            Assert.Throws<IndexOutOfRangeException>(() => { float f = v2[2]; });
            Assert.Throws<IndexOutOfRangeException>(() => { float f = v3[3]; });
            Assert.Throws<IndexOutOfRangeException>(() => { float f = v3[-1]; });
            Assert.Throws<IndexOutOfRangeException>(() => { float f = v4[4]; });
            Assert.Throws<IndexOutOfRangeException>(() => { float f = v4[-1]; });
            Assert.Throws<IndexOutOfRangeException>(() => { v3[3] = 1f; });
            Assert.AreEqual(new Vector3(1f, 7f, 3f), v3, "unchanged by the failed write");
        }

        [Test]
        public void ConstantsAndConversions()
        {
            object[][] cases = {
                new object[] { Vector3.UnitZ, new Vector3(0f, 0f, 1f) },
                new object[] { Vector3.UnitZAlternate, new Vector3(0f, 0f, 1f) },
                new object[] { Vector3.back, new Vector3(0f, 0f, -1f) },
                new object[] { Vector3.down, new Vector3(0f, -1f, 0f) },
                new object[] { Vector3.left, new Vector3(-1f, 0f, 0f) },
                new object[] { (Vector3)(Vector2)new Vector3(1f, 2f, 3f), new Vector3(1f, 2f, 0f) },
                new object[] { new Vector3(1f, 2f), new Vector3(1f, 2f, 0f) },
                new object[] { (Vector3)(Vector4)new Vector3(1f, 2f, 3f), new Vector3(1f, 2f, 3f) },
            };
            foreach (object[] c in cases)
                Assert.AreEqual(c[1], c[0]);
            Assert.AreEqual(new Vector4(1f, 2f, 3f, 0f), (Vector4)(Vector3)new Vector4(1f, 2f, 3f, 4f));
            Assert.AreEqual(new Vector4(1f, 2f, 0f, 0f), (Vector4)(Vector2)new Vector4(1f, 2f, 3f, 4f));
            Assert.AreEqual(new Vector4(1f, 2f, 0f, 0f), new Vector4(1f, 2f));
        }

        [Test]
        public void LengthsDistancesAndComponentwiseMembers()
        {
            Assert.AreBitEqual(5f, Vector4.Distance(Vector4.zero, new Vector4(1f, 2f, 2f, 4f)));
            Assert.AreBitEqual(5f, Vector3.Distance(new Vector3(1f, 1f, 1f), new Vector3(4f, 5f, 1f)));
            Assert.AreBitEqual(5f, Vector2.Distance(new Vector2(1f, 1f), new Vector2(4f, 5f)));
            Assert.AreEqual(new Vector2(3f, 4f), Vector2.ClampLength(new Vector2(3f, 4f), 10f));
            Assert.AreEqual(new Vector2(1.5f, 2f), Vector2.ClampLength(new Vector2(3f, 4f), 2.5f));
            Assert.AreEqual(new Vector3(1.5f, 2f, 0f), Vector3.ClampLength(new Vector3(3f, 4f, 0f), 2.5f));
            Assert.AreEqual(new Vector3(1f, -2f, NaN), Vector3.Min(new Vector3(1f, 3f, NaN), new Vector3(2f, -2f, 5f)) + new Vector3(0f, 0f, NaN));
            Assert.AreEqual(new Vector3(2f, 3f, 5f), Vector3.Max(new Vector3(1f, 3f, NaN), new Vector3(2f, -2f, 5f)));
            Assert.AreEqual(new Vector4(2f, 6f, 12f, 20f), Vector4.ComponentProduct(new Vector4(1f, 2f, 3f, 4f), new Vector4(2f, 3f, 4f, 5f)));
            Vector3 s = new Vector3(1f, 2f, 3f);
            s.ScaleBy(new Vector3(2f, 0.5f, -1f));
            Assert.AreEqual(new Vector3(2f, 1f, -3f), s);
            Assert.AreBitEqual(25f, new Vector2(3f, 4f).SquaredMagnitude());
            Assert.AreBitEqual(30f, new Vector4(1f, 2f, 3f, 4f).squaredMagnitude);
        }

        [Test]
        public void AnglesProjectionsAndReflection()
        {
            Assert.AreBitEqual(180f, Vector2.Angle(new Vector2(1f, 0f), new Vector2(-1f, 0f)));
            Assert.AreBitEqual(90f, Vector2.Angle(Vector2.zero, new Vector2(1f, 0f)));
            Assert.AreBitEqual(90f, Vector3.Angle(Vector3.up, Vector3.right));
            Assert.AreNear(Math.PI / 4, Vector3.AngleRadians(new Vector3(1f, 1f, 0f), Vector3.right), 1e-6);
            Assert.AreEqual(Vector3.zero, Vector3.Project(new Vector3(1f, 2f, 3f), Vector3.zero));
            Assert.AreEqual(new Vector3(0f, 2f, 0f), Vector3.Project(new Vector3(1f, 2f, 3f), new Vector3(0f, 5f, 0f)));
            Assert.AreEqual(new Vector3(1f, 0f, 3f), Vector3.Reject(new Vector3(0f, 5f, 0f), new Vector3(1f, 2f, 3f)));
            Assert.AreEqual(new Vector3(1f, 1f, 0f), Vector3.Reflect(new Vector3(1f, -1f, 0f), new Vector3(0f, 1f, 0f)));
            Assert.AreEqual(new Vector3(-3f, 6f, -3f), Vector3.Cross(new Vector3(1f, 2f, 3f), new Vector3(4f, 5f, 6f)));
            Vector4 p = Vector4.Project(new Vector4(1f, 2f, 3f, 4f), Vector4.zero);
            Assert.IsTrue(float.IsNaN(p.x) && float.IsNaN(p.w), "Vector4 has no projection threshold");
        }

        [Test]
        public void StepsAndInterpolation()
        {
            Vector3 target = new Vector3(3f, 4f, 0f);
            Assert.AreEqual(target, Vector3.StepTowards(Vector3.zero, target, 5f), "exactly the distance");
            Assert.AreEqual(target, Vector3.StepTowards(target, target, 0f), "already there");
            Assert.AreEqual(new Vector3(0.6f, 0.8f, 0f), Vector3.StepTowards(Vector3.zero, target, 1f));
            Assert.AreEqual(new Vector3(-0.6f, -0.8f, 0f), Vector3.StepTowards(Vector3.zero, target, -1f));
            Assert.AreEqual(new Vector2(1f, 0f), Vector2.StepTowards(Vector2.zero, new Vector2(10f, 0f), 1f));
            Assert.AreEqual(new Vector4(3f, 0f, 0f, 0f), Vector4.StepTowards(Vector4.zero, new Vector4(10f, 0f, 0f, 0f), 3f));
            Assert.AreEqual(new Vector4(10f, 0f, 0f, 0f), Vector4.StepTowards(Vector4.zero, new Vector4(10f, 0f, 0f, 0f), 20f));
            Assert.AreEqual(target, Vector3.InterpolateClamped(Vector3.zero, target, 2f));
            Assert.AreEqual(Vector2.zero, Vector2.InterpolateClamped(Vector2.zero, Vector2.one, -1f));
            Assert.AreEqual(new Vector4(0.5f, 0.5f, 0.5f, 0.5f), Vector4.InterpolateClamped(Vector4.zero, Vector4.one, 0.5f));
        }

        [Test]
        public void DampTowardsStopsAtTheGoalAndStaysFiniteForZeroTimes()
        {
            Vector3 goal = new Vector3(10f, 0f, 0f);
            Vector3 velocity = new Vector3(100f, 0f, 0f);
            Vector3 output = Vector3.DampTowards(Vector3.zero, goal, ref velocity, 1f, float.PositiveInfinity, 0.5f);
            Assert.AreEqual(goal, output, "overshooting step");
            Assert.AreEqual(Vector3.zero, velocity);

            float[][] cases = { new[] { 0f, 0.02f }, new[] { 0f, 0f }, new[] { 0.3f, 0f } };
            foreach (float[] c in cases)
            {
                velocity = new Vector3(1f, 2f, 3f);
                output = Vector3.DampTowards(goal, goal, ref velocity, c[0], float.PositiveInfinity, c[1]);
                MathAssert.Finite(output, "output at smoothTime " + c[0] + ", deltaTime " + c[1]);
                MathAssert.Finite(velocity, "velocity at smoothTime " + c[0] + ", deltaTime " + c[1]);
            }
            Vector3 v1 = Vector3.zero, v2 = Vector3.zero;
            Assert.AreEqual(Vector3.DampTowards(Vector3.zero, goal, ref v1, 0.0001f, 5f, 0.00001f),
                            Vector3.DampTowards(Vector3.zero, goal, ref v2, 0f, 5f, 0.00001f));
        }

        [Test]
        public void NativeRotationHelpersNeverReturnNaN()
        {
            Vector3 x = Vector3.right;
            Vector3[][] pairs = {
                new[] { x, x * 2f },
                new[] { x, -x },
                new[] { x, Vector3.zero },
                new[] { Vector3.zero, x },
                new[] { Vector3.zero, Vector3.zero },
            };
            foreach (Vector3[] p in pairs)
            {
                string name = p[0].ToString() + " to " + p[1].ToString();
                MathAssert.Finite(Vector3.RotateTowards(p[0], p[1], 0.5f, 1f), "RotateTowards " + name);
                MathAssert.Finite(Vector3.Slerp(p[0], p[1], 0.5f), "Slerp " + name);
            }
            // Opposite vectors turn about some perpendicular axis by the step.
            Vector3 turned = Vector3.RotateTowards(x, -x, (float)(Math.PI / 2), 0f);
            Assert.AreNear(0.0, Vector3.Dot(turned, x), 1e-6, "quarter turn away");
            Assert.AreNear(1.0, turned.magnitude, 1e-6);
        }

        [Test]
        public void SlerpAndRotateTowardsCrossTheBoundaryByValue()
        {
            MathAssert.Near(new Vector3(0.70710677f, 0.70710677f, 0f), Vector3.Slerp(Vector3.right, Vector3.up, 0.5f), 1e-6, "half");
            MathAssert.Near(Vector3.up, Vector3.Slerp(Vector3.right, Vector3.up, 2f), 1e-6, "clamped");
            MathAssert.Near(new Vector3(0f, 3f, 0f), Vector3.Slerp(Vector3.right, new Vector3(0f, 3f, 0f), 1f), 1e-6, "length follows");
            Vector3 r = Vector3.RotateTowards(Vector3.right, Vector3.up * 2f, (float)(Math.PI / 4), 0.5f);
            MathAssert.Near(new Vector3(1.06066f, 1.06066f, 0f), r, 1e-5, "an eighth turn, half a unit longer");
        }

        [Test]
        public void OrthoNormalizeRewritesTheCallersVariables()
        {
            Vector3 normal = new Vector3(0f, 2f, 0f);
            Vector3 tangent = new Vector3(1f, 1f, 0f);
            Vector3.OrthoNormalize(ref normal, ref tangent);
            MathAssert.Near(Vector3.up, normal, 1e-6, "normal");
            MathAssert.Near(Vector3.right, tangent, 1e-6, "tangent");

            normal = new Vector3(0f, 0f, 3f);
            tangent = new Vector3(0f, 0f, 1f);
            Vector3 binormal = Vector3.zero;
            Vector3.OrthoNormalize(ref normal, ref tangent, ref binormal);
            MathAssert.Near(Vector3.UnitZ, normal, 1e-6, "normal of three");
            Assert.AreNear(0.0, Vector3.Dot(normal, tangent), 1e-6, "tangent made perpendicular");
            Assert.AreNear(1.0, tangent.magnitude, 1e-6);
            Assert.AreNear(0.0, Vector3.Dot(normal, binormal), 1e-6);
            Assert.AreNear(0.0, Vector3.Dot(tangent, binormal), 1e-6);
            Assert.AreNear(1.0, binormal.magnitude, 1e-6);
        }

        [Test]
        public void SumsAreRoundedOnceNotPerTerm()
        {
            // In single precision 1e8 + 1 is 1e8 again; held wider, the sum keeps the 1.
            Vector3 big = new Vector3(1e8f, 1f, -1e8f);
            Assert.AreBitEqual(1f, Vector3.Dot(big, Vector3.one), "Vector3.Dot");
            Assert.AreBitEqual(1f, Vector4.Dot(new Vector4(1e8f, 1f, -1e8f, 0f), Vector4.one), "Vector4.Dot");
            Assert.AreBitEqual(1f, Quaternion.Dot(new Quaternion(1e8f, 1f, -1e8f, 0f), new Quaternion(1f, 1f, 1f, 1f)), "Quaternion.Dot");
            Matrix4x4 row = new Matrix4x4();
            row.SetRow(0, new Vector4(1e8f, 1f, -1e8f, 0f));
            Assert.AreBitEqual(1f, (row * Vector4.one).x, "matrix times vector");
            Assert.AreBitEqual(1f, row.MultiplyDirection(Vector3.one).x, "direction");
            Matrix4x4 ones = new Matrix4x4();
            ones.SetColumn(0, Vector4.one);
            Assert.AreBitEqual(1f, (row * ones)[0, 0], "matrix product");
        }

        [Test]
        public void TextForms()
        {
            Assert.AreEqual("(1.0, 2.5)", new Vector2(1f, 2.5f).ToString());
            Assert.AreEqual("(1.00, 2.50, -3.00)", new Vector3(1f, 2.5f, -3f).ToString("F2"));
            Assert.AreEqual("(1.0, 2.0, 3.0, 4.0)", new Vector4(1f, 2f, 3f, 4f).ToString());
        }
    }
}
