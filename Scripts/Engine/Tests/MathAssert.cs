using System;
using TavroEngine;
using TavroTest;

namespace TavroEngineTests
{
    /// Component-wise comparisons of the math value types.
    static class MathAssert
    {
        public static void Near(Vector3 expected, Vector3 actual, double tolerance, string message)
        {
            Assert.AreNear(expected.x, actual.x, tolerance, message + " x");
            Assert.AreNear(expected.y, actual.y, tolerance, message + " y");
            Assert.AreNear(expected.z, actual.z, tolerance, message + " z");
        }

        public static void Near(Quaternion expected, Quaternion actual, double tolerance, string message)
        {
            Assert.AreNear(expected.x, actual.x, tolerance, message + " x");
            Assert.AreNear(expected.y, actual.y, tolerance, message + " y");
            Assert.AreNear(expected.z, actual.z, tolerance, message + " z");
            Assert.AreNear(expected.w, actual.w, tolerance, message + " w");
        }

        public static void Near(Matrix4x4 expected, Matrix4x4 actual, double tolerance, string message)
        {
            for (int i = 0; i < 16; i++)
                Assert.AreNear(expected[i], actual[i], tolerance, message + " element " + i);
        }

        public static void Exact(Vector3 expected, Vector3 actual, string message)
        {
            Assert.AreBitEqual(expected.x, actual.x, message + " x");
            Assert.AreBitEqual(expected.y, actual.y, message + " y");
            Assert.AreBitEqual(expected.z, actual.z, message + " z");
        }

        public static bool IsFinite(float f)
        {
            return !float.IsNaN(f) && !float.IsInfinity(f);
        }

        public static void Finite(Vector3 v, string message)
        {
            Assert.IsTrue(IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z), message + ": " + v.ToString("R"));
        }

        public static void Finite(Quaternion q, string message)
        {
            Assert.IsTrue(IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w),
                          message + ": " + q.ToString("R"));
        }
    }
}
