using System;
using TavroEngine;
using TavroTest;

namespace TavroEngineTests
{
    [TestGroup("Mathf")]
    public class MathfTests
    {
        const float NaN = float.NaN;

        // Lines and segments: where they meet, and the parallel and the
        // too-short cases, which leave the result alone.
        [Test]
        public void LinesAndSegmentsMeetWhereTheyCross()
        {
            Vector2 o = new Vector2(0, 0), x2 = new Vector2(2, 0), y = new Vector2(1, -1), y1 = new Vector2(1, 1);
            Vector2 far = new Vector2(5, -1), far1 = new Vector2(5, 1), up = new Vector2(0, 1), up2 = new Vector2(2, 1);
            object[][] cases = {
                // what, p1, p2, p3, p4, line result, segment result (null: false)
                new object[] { "crossing", o, x2, y, y1, (Vector2?)new Vector2(1, 0), (Vector2?)new Vector2(1, 0) },
                new object[] { "beyond the first segment", o, x2, far, far1, (Vector2?)new Vector2(5, 0), null },
                new object[] { "parallel", o, x2, up, up2, null, null },
            };
            foreach (object[] c in cases)
            {
                Vector2 line = new Vector2(-7, -7), segment = new Vector2(-7, -7);
                bool lineMet = Mathf.LineIntersection((Vector2)c[1], (Vector2)c[2], (Vector2)c[3], (Vector2)c[4], ref line);
                bool segmentMet = Mathf.LineSegmentIntersection((Vector2)c[1], (Vector2)c[2], (Vector2)c[3],
                                                                (Vector2)c[4], ref segment);
                Vector2? expectedLine = (Vector2?)c[5], expectedSegment = (Vector2?)c[6];
                Assert.AreEqual(expectedLine.HasValue, lineMet, (string)c[0] + " line");
                Assert.AreEqual(expectedSegment.HasValue, segmentMet, (string)c[0] + " segment");
                Assert.AreEqual(expectedLine ?? new Vector2(-7, -7), line, (string)c[0] + " line point");
                Assert.AreEqual(expectedSegment ?? new Vector2(-7, -7), segment, (string)c[0] + " segment point");
            }
        }

        [Test]
        public void MinMaxClampAndSignFollowTheirOrderedComparisons()
        {
            object[][] cases = {
                new object[] { "Min(NaN, 1)", Mathf.Min(NaN, 1f), 1f },
                new object[] { "Min(1, NaN)", Mathf.Min(1f, NaN), NaN },
                new object[] { "Max(NaN, 1)", Mathf.Max(NaN, 1f), 1f },
                new object[] { "Max(1, NaN)", Mathf.Max(1f, NaN), NaN },
                new object[] { "Clamp(5, 10, 0)", Mathf.Clamp(5f, 10f, 0f), 10f },
                new object[] { "Clamp(20, 10, 0)", Mathf.Clamp(20f, 10f, 0f), 0f },
                new object[] { "Clamp(NaN, 0, 1)", Mathf.Clamp(NaN, 0f, 1f), NaN },
                new object[] { "ClampToUnit(NaN)", Mathf.ClampToUnit(NaN), NaN },
                new object[] { "ClampToUnit(-3)", Mathf.ClampToUnit(-3f), 0f },
                new object[] { "ClampToUnit(3)", Mathf.ClampToUnit(3f), 1f },
                new object[] { "Sign(NaN)", Mathf.Sign(NaN), -1f },
                new object[] { "Sign(-0)", Mathf.Sign(-0f), 1f },
                new object[] { "Min()", Mathf.Min(new float[0]), 0f },
                new object[] { "Max()", Mathf.Max(new float[0]), 0f },
                new object[] { "Min(3, 1, 2)", Mathf.Min(3f, 1f, 2f), 1f },
                new object[] { "Max(3, 1, 5)", Mathf.Max(3f, 1f, 5f), 5f },
            };
            foreach (object[] c in cases)
                Assert.AreBitEqual((float)c[2], (float)c[1], (string)c[0]);

            Assert.AreEqual(0, Mathf.Min(new int[0]));
            Assert.AreEqual(-4, Mathf.Min(2, -4, 7));
            Assert.AreEqual(7, Mathf.Max(2, -4, 7));
            Assert.AreEqual(3, Mathf.Clamp(9, 0, 3));
            Assert.Throws<NullReferenceException>(() => Mathf.Min((float[])null));
            Assert.Throws<OverflowException>(() => Mathf.Abs(int.MinValue));
        }

        [Test]
        public void RoundingGoesToEvenAndIntegerFormsTruncateTheRoundedValue()
        {
            int[][] cases = {
                new[] { Mathf.RoundToInteger(2.5f), 2 },
                new[] { Mathf.RoundToInteger(3.5f), 4 },
                new[] { Mathf.RoundToInteger(-2.5f), -2 },
                new[] { Mathf.FloorToInteger(-0.5f), -1 },
                new[] { Mathf.CeilingToInteger(-0.5f), 0 },
            };
            foreach (int[] c in cases)
                Assert.AreEqual(c[1], c[0]);
            Assert.AreBitEqual(2f, Mathf.Round(2.5f));
            Assert.AreBitEqual(3f, Mathf.Log(8f, 2f));
        }

        [Test]
        public void AnglesWrapToTheShorterWay()
        {
            float[][] cases = {
                // current, target, AngleDifference
                new[] { 0f, 180f, 180f },
                new[] { 0f, 181f, -179f },
                new[] { 0f, -180f, 180f },
                new[] { 10f, 350f, -20f },
                new[] { 350f, 10f, 20f },
            };
            foreach (float[] c in cases)
                Assert.AreBitEqual(c[2], Mathf.AngleDifference(c[0], c[1]), "AngleDifference(" + c[0] + ", " + c[1] + ")");

            Assert.AreBitEqual(2f, Mathf.Wrap(-1f, 3f));
            Assert.AreBitEqual(-2f, Mathf.Wrap(7f, -3f));
            Assert.IsTrue(float.IsNaN(Mathf.Wrap(5f, 0f)));
            Assert.AreBitEqual(1f, Mathf.Oscillate(3f, 2f));
            Assert.AreBitEqual(0f, Mathf.Oscillate(4f, 2f));
            // Not wrapped afterwards.
            Assert.AreBitEqual(360f, Mathf.InterpolateAngle(350f, 10f, 0.5f));
            Assert.AreBitEqual(355f, Mathf.StepTowardsAngle(350f, 10f, 5f));
        }

        [Test]
        public void InterpolationHelpersLimitTheirFactor()
        {
            float[][] cases = {
                // result, expected
                new[] { Mathf.Lerp(0f, 10f, 2f), 10f },
                new[] { Mathf.Lerp(0f, 10f, -1f), 0f },
                new[] { Mathf.InverseInterpolate(5f, 5f, 123f), 0f },
                new[] { Mathf.InverseInterpolate(10f, 0f, 2.5f), 0.75f },
                new[] { Mathf.InverseInterpolate(0f, 10f, 2.5f), 0.25f },
                new[] { Mathf.InverseInterpolate(0f, 10f, -1f), 0f },
                new[] { Mathf.InverseInterpolate(0f, 10f, 11f), 1f },
                new[] { Mathf.InverseInterpolate(10f, 0f, -1f), 1f },
                new[] { Mathf.InverseInterpolate(10f, 0f, 11f), 0f },
                new[] { Mathf.SmoothInterpolate(0f, 10f, 0.5f), 5f },
                new[] { Mathf.SmoothInterpolate(0f, 10f, 0.25f), 1.5625f },
                new[] { Mathf.SmoothInterpolate(0f, 10f, 4f), 10f },
                new[] { Mathf.StepTowards(0f, 10f, 3f), 3f },
                new[] { Mathf.StepTowards(0f, 2f, 3f), 2f },
                new[] { Mathf.StepTowards(0f, 10f, -3f), -3f },
                new[] { Mathf.StepTowards(4f, 4f, -1f), 3f },
                new[] { Mathf.GammaCurve(0.5f, 1f, 2f), 0.25f },
                new[] { Mathf.GammaCurve(-0.5f, 1f, 2f), -0.25f },
                new[] { Mathf.GammaCurve(-3f, 1f, 2f), -3f },
                new[] { Mathf.GammaCurve(0f, 0f, 2f), 0f },
            };
            for (int i = 0; i < cases.Length; i++)
                Assert.AreBitEqual(cases[i][1], cases[i][0], "case " + i);
        }

        [Test]
        public void NearlyEqualAndApproximatelyAreRelativeWithAnAbsoluteFloor()
        {
            object[][] cases = {
                new object[] { 0f, 5e-38f, true },
                new object[] { 0f, 1e-37f, false },
                new object[] { 1f, 1.000001f, true },
                new object[] { 1f, 1.000002f, false },
                new object[] { 1e6f, 1e6f + 0.5f, true },
                new object[] { NaN, NaN, false },
            };
            foreach (object[] c in cases)
            {
                Assert.AreEqual(c[2], Mathf.NearlyEqual((float)c[0], (float)c[1]), c[0] + " ~ " + c[1]);
                Assert.AreEqual(c[2], Mathf.Approximately((float)c[0], (float)c[1]), c[0] + " approximately " + c[1]);
            }
        }

        [Test]
        public void DampTowardsApproachesWithoutOvershoot()
        {
            float velocity = 0f;
            float value = 0f;
            for (int i = 0; i < 200; i++)
            {
                value = Mathf.DampTowards(value, 10f, ref velocity, 0.3f, float.PositiveInfinity, 1f / 60f);
                Assert.IsTrue(value <= 10f, "step " + i + " passed the goal: " + value);
            }
            Assert.AreNear(10f, value, 1e-3, "settles on the goal");

            // Moving fast towards the goal, the step would pass it: it ends there
            // with no velocity left.
            velocity = 100f;
            Assert.AreBitEqual(10f, Mathf.DampTowards(0f, 10f, ref velocity, 1f, float.PositiveInfinity, 0.5f));
            Assert.AreBitEqual(0f, velocity);

            // A speed limit bounds the change per unit of smoothing time.
            velocity = 0f;
            float limited = Mathf.DampTowards(0f, 1000f, ref velocity, 1f, 1f, 0.1f);
            Assert.IsTrue(limited > 0f && limited < 1f, "limited step " + limited);
        }

        [Test]
        public void DampTowardsWithZeroSmoothingOrZeroTimeStepStaysFinite()
        {
            float[][] cases = {
                // smoothTime, deltaTime
                new[] { 0f, 0.02f },
                new[] { 0f, 0f },
                new[] { 0.5f, 0f },
                new[] { -1f, 0.02f },
            };
            foreach (float[] c in cases)
            {
                float velocity = 2f;
                float value = Mathf.DampTowards(3f, 3f, ref velocity, c[0], float.PositiveInfinity, c[1]);
                Assert.IsTrue(MathAssert.IsFinite(value) && MathAssert.IsFinite(velocity),
                              "smoothTime " + c[0] + " deltaTime " + c[1] + ": " + value + ", " + velocity);
                velocity = 0f;
                value = Mathf.DampTowardsAngle(350f, 10f, ref velocity, c[0], float.PositiveInfinity, c[1]);
                Assert.IsTrue(MathAssert.IsFinite(value) && MathAssert.IsFinite(velocity), "angle form");
            }
            // Smoothing time 0 behaves as the shortest one.
            float v1 = 0f, v2 = 0f;
            Assert.AreBitEqual(Mathf.DampTowards(0f, 1f, ref v1, 0.0001f, 5f, 0.00001f),
                               Mathf.DampTowards(0f, 1f, ref v2, 0f, 5f, 0.00001f));
            Assert.AreBitEqual(v1, v2);
        }

        [Test]
        public void ShortDampingFormsUseTheFrameTime()
        {
            float dt = Time.deltaTime;
            float v1 = 1f, v2 = 1f;
            Assert.AreBitEqual(Mathf.DampTowards(0f, 10f, ref v1, 0.3f, float.PositiveInfinity, dt),
                               Mathf.DampTowards(0f, 10f, ref v2, 0.3f));
            Assert.AreBitEqual(v1, v2);
            Assert.AreBitEqual(Mathf.DampTowards(0f, 10f, ref v1, 0.3f, 2f, dt), Mathf.DampTowards(0f, 10f, ref v2, 0.3f, 2f));
            Assert.AreBitEqual(Mathf.DampTowardsAngle(350f, 10f, ref v1, 0.3f, float.PositiveInfinity, dt),
                               Mathf.DampTowardsAngle(350f, 10f, ref v2, 0.3f));
            Assert.AreBitEqual(Mathf.DampTowardsAngle(350f, 10f, ref v1, 0.3f, 2f, dt),
                               Mathf.DampTowardsAngle(350f, 10f, ref v2, 0.3f, 2f));
            Assert.AreBitEqual(v1, v2);
            Vector3 w1 = Vector3.one, w2 = Vector3.one;
            Vector3 goal = new Vector3(5f, -5f, 1f);
            Assert.AreEqual(Vector3.DampTowards(Vector3.zero, goal, ref w1, 0.2f, float.PositiveInfinity, dt),
                            Vector3.DampTowards(Vector3.zero, goal, ref w2, 0.2f));
            Assert.AreEqual(Vector3.DampTowards(Vector3.zero, goal, ref w1, 0.2f, 1f, dt),
                            Vector3.DampTowards(Vector3.zero, goal, ref w2, 0.2f, 1f));
            Assert.AreEqual(w1, w2);
        }

        [Test]
        public void PowersOfTwo()
        {
            int[][] closest = { new[] { 0, 0 }, new[] { 1, 1 }, new[] { 3, 4 }, new[] { 5, 4 }, new[] { 6, 8 },
                                new[] { 1000, 1024 }, new[] { 1024, 1024 } };
            foreach (int[] c in closest)
                Assert.AreEqual(c[1], Mathf.ClosestPowerOfTwo(c[0]), "closest to " + c[0]);
            int[][] next = { new[] { 0, 0 }, new[] { 1, 1 }, new[] { 17, 32 }, new[] { 64, 64 }, new[] { 65, 128 } };
            foreach (int[] c in next)
                Assert.AreEqual(c[1], Mathf.NextPowerOfTwo(c[0]), "next after " + c[0]);
            Assert.IsTrue(Mathf.IsPowerOfTwo(0));
            Assert.IsTrue(Mathf.IsPowerOfTwo(256));
            Assert.IsFalse(Mathf.IsPowerOfTwo(255));
        }

        [Test]
        public void ColourSpaceCurves()
        {
            Assert.AreNear(0.7353569, Mathf.LinearToGammaSpace(0.5f), 1e-6);
            Assert.AreNear(Math.Pow(2.0, 1.0 / 2.4), Mathf.LinearToGammaSpace(2f), 1e-6, "no scaling above 1");
            Assert.AreBitEqual(0f, Mathf.LinearToGammaSpace(-1f));
            Assert.AreBitEqual(0.001f * 12.92f, Mathf.LinearToGammaSpace(0.001f));
            Assert.AreNear(0.21404114, Mathf.GammaToLinearSpace(0.5f), 1e-6);
            Assert.AreBitEqual(-0.5f / 12.92f, Mathf.GammaToLinearSpace(-0.5f));
            Assert.AreNear(Math.Pow(2.0, 2.4), Mathf.GammaToLinearSpace(2f), 1e-4);
            for (float v = 0.05f; v < 1f; v += 0.05f)
                Assert.AreNear(v, Mathf.GammaToLinearSpace(Mathf.LinearToGammaSpace(v)), 1e-5, "round trip " + v);
        }

        [Test]
        public void PerlinNoiseIsSmoothAndMirrored()
        {
            float atLattice = 0.69f / 1.483f;
            for (int i = -3; i <= 3; i++)
                Assert.AreNear(atLattice, Mathf.PerlinNoise(i, 2 * i), 1e-6, "lattice point " + i);
            float[] points = { 0.3f, 1.7f, 12.25f, 300.6f };
            foreach (float p in points)
            {
                float n = Mathf.PerlinNoise(p, p * 0.5f);
                Assert.AreBitEqual(n, Mathf.PerlinNoise(-p, p * 0.5f), "mirrored at " + p);
                Assert.IsTrue(n > -0.21f && n < 1.15f, "range at " + p + ": " + n);
                Assert.AreNear(n, Mathf.PerlinNoise(p + 0.0001f, p * 0.5f), 0.01, "smooth at " + p);
            }
            Assert.AreNotEqual(Mathf.PerlinNoise(0.3f, 0.4f), Mathf.PerlinNoise(0.4f, 0.3f));
            Assert.IsTrue(MathAssert.IsFinite(Mathf.PerlinNoise(3e9f, float.MaxValue)));
        }
    }
}
