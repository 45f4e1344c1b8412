using System;
using System.Collections;

namespace TavroTest
{
    public sealed class AssertionException : Exception
    {
        public AssertionException(string message) : base(message) { }
    }

    public static class Assert
    {
        public static void Fail(string message)
        {
            throw new AssertionException(message);
        }

        public static void IsTrue(bool condition, string message = null)
        {
            if (!condition) Fail(message ?? "expected true");
        }

        public static void IsFalse(bool condition, string message = null)
        {
            if (condition) Fail(message ?? "expected false");
        }

        public static void IsNull(object value, string message = null)
        {
            if (value != null) Fail((message ?? "expected null") + ", got " + value);
        }

        public static void IsNotNull(object value, string message = null)
        {
            if (value == null) Fail(message ?? "expected a value, got null");
        }

        public static void AreEqual(object expected, object actual, string message = null)
        {
            if (!Equals(expected, actual))
                Fail(Describe(message) + "expected <" + Show(expected) + "> but was <" + Show(actual) + ">");
        }

        public static void AreNotEqual(object notExpected, object actual, string message = null)
        {
            if (Equals(notExpected, actual))
                Fail(Describe(message) + "did not expect <" + Show(actual) + ">");
        }

        /// Exact float comparison by bit pattern (so NaN equals NaN and -0 differs from +0).
        public static void AreBitEqual(float expected, float actual, string message = null)
        {
            if (BitConverter.ToInt32(BitConverter.GetBytes(expected), 0) != BitConverter.ToInt32(BitConverter.GetBytes(actual), 0))
                Fail(Describe(message) + "expected <" + expected.ToString("R") + "> but was <" + actual.ToString("R") + ">");
        }

        public static void AreNear(double expected, double actual, double tolerance, string message = null)
        {
            if (!(Math.Abs(expected - actual) <= tolerance))
                Fail(Describe(message) + "expected <" + expected.ToString("R") + "> +- " + tolerance + " but was <" + actual.ToString("R") + ">");
        }

        public static void AreSequenceEqual(IEnumerable expected, IEnumerable actual, string message = null)
        {
            IEnumerator e = expected.GetEnumerator();
            IEnumerator a = actual.GetEnumerator();
            int index = 0;
            while (true)
            {
                bool he = e.MoveNext();
                bool ha = a.MoveNext();
                if (!he && !ha) return;
                if (he != ha) Fail(Describe(message) + "sequences differ in length at index " + index);
                if (!Equals(e.Current, a.Current))
                    Fail(Describe(message) + "at index " + index + " expected <" + Show(e.Current) + "> but was <" + Show(a.Current) + ">");
                index++;
            }
        }

        public static T Throws<T>(Action action, string message = null) where T : Exception
        {
            try
            {
                action();
            }
            catch (T e)
            {
                return e;
            }
            catch (Exception e)
            {
                Fail(Describe(message) + "expected " + typeof(T).Name + " but got " + e.GetType().Name + ": " + e.Message);
            }
            Fail(Describe(message) + "expected " + typeof(T).Name + " but nothing was thrown");
            return null;
        }

        static string Describe(string message)
        {
            return message == null ? "" : message + ": ";
        }

        static string Show(object value)
        {
            if (value == null) return "null";
            if (value is float) return ((float)value).ToString("R");
            if (value is double) return ((double)value).ToString("R");
            return value.ToString();
        }
    }
}
