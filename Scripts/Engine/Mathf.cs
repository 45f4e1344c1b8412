using System;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Single-precision math for scripts. Expressions are evaluated in double
    /// precision and rounded to float when stored or returned, so results do
    /// not depend on how the JIT treats float intermediates.
    public static class Mathf
    {
        const float kRelativeTolerance = 0.000001f;
        // 2^-123: eight times the smallest normal float.
        const float kToleranceFloor = 9.403955e-38f;
        const float kShortestSmoothTime = 0.0001f;

        public static float Sin(float f) { return (float)Math.Sin(f); }
        public static float Cos(float f) { return (float)Math.Cos(f); }
        public static float Tan(float f) { return (float)Math.Tan(f); }
        public static float Asin(float f) { return (float)Math.Asin(f); }
        public static float Acos(float f) { return (float)Math.Acos(f); }
        public static float Atan(float f) { return (float)Math.Atan(f); }
        public static float Atan2(float y, float x) { return (float)Math.Atan2(y, x); }
        public static float Sqrt(float f) { return (float)Math.Sqrt(f); }
        public static float Abs(float f) { return Math.Abs(f); }
        public static int Abs(int value) { return Math.Abs(value); }
        public static float Pow(float f, float p) { return (float)Math.Pow(f, p); }
        public static float Exp(float power) { return (float)Math.Exp(power); }
        public static float Log(float f, float p) { return (float)Math.Log(f, p); }
        public static float Log(float f) { return (float)Math.Log(f); }
        public static float Log10(float f) { return (float)Math.Log10(f); }
        public static float Ceiling(float f) { return (float)Math.Ceiling(f); }
        public static float Floor(float f) { return (float)Math.Floor(f); }
        public static float Round(float f) { return (float)Math.Round(f); }
        public static int CeilingToInteger(float f) { return (int)Math.Ceiling(f); }
        public static int FloorToInteger(float f) { return (int)Math.Floor(f); }
        public static int RoundToInteger(float f) { return (int)Math.Round(f); }

        public static float Min(float a, float b) { return a < b ? a : b; }
        public static float Max(float a, float b) { return a > b ? a : b; }
        public static int Min(int a, int b) { return a < b ? a : b; }
        public static int Max(int a, int b) { return a > b ? a : b; }

        public static float Min(params float[] values)
        {
            int count = values.Length;
            if (count == 0)
                return 0f;
            float result = values[0];
            for (int i = 1; i < count; i++)
                if (values[i] < result)
                    result = values[i];
            return result;
        }

        public static int Min(params int[] values)
        {
            int count = values.Length;
            if (count == 0)
                return 0;
            int result = values[0];
            for (int i = 1; i < count; i++)
                if (values[i] < result)
                    result = values[i];
            return result;
        }

        public static float Max(params float[] values)
        {
            int count = values.Length;
            if (count == 0)
                return 0f;
            float result = values[0];
            for (int i = 1; i < count; i++)
                if (values[i] > result)
                    result = values[i];
            return result;
        }

        public static int Max(params int[] values)
        {
            int count = values.Length;
            if (count == 0)
                return 0;
            int result = values[0];
            for (int i = 1; i < count; i++)
                if (values[i] > result)
                    result = values[i];
            return result;
        }

        public static float Clamp(float value, float min, float max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static int Clamp(int value, int min, int max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static float ClampToUnit(float value)
        {
            if (value < 0f)
                return 0f;
            if (value > 1f)
                return 1f;
            return value;
        }

        public static float Sign(float f)
        {
            return f >= 0f ? 1f : -1f;
        }

        public static float Lerp(float a, float b, float t)
        {
            return (float)(a + ((double)b - a) * ClampToUnit(t));
        }

        public static float InverseInterpolate(float from, float to, float value)
        {
            if (from < to)
            {
                if (value < from)
                    return 0f;
                if (value > to)
                    return 1f;
                float offset = (float)((double)value - from);
                return (float)(offset / ((double)to - from));
            }
            if (from > to)
            {
                if (value < to)
                    return 1f;
                if (value > from)
                    return 0f;
                float offset = (float)((double)value - to);
                return (float)(1.0 - offset / ((double)from - to));
            }
            return 0f;
        }

        public static float SmoothInterpolate(float from, float to, float t)
        {
            t = ClampToUnit(t);
            double td = t;
            t = (float)(-2.0 * td * td * td + 3.0 * td * td);
            return (float)((double)to * t + (double)from * (1.0 - t));
        }

        public static float InterpolateAngle(float a, float b, float t)
        {
            float d = AngleDifference(a, b);
            return (float)(a + (double)d * ClampToUnit(t));
        }

        public static float StepTowards(float current, float target, float maxDelta)
        {
            float difference = (float)((double)target - current);
            if (Abs(difference) <= maxDelta)
                return target;
            return (float)(current + (double)Sign(difference) * maxDelta);
        }

        public static float StepTowardsAngle(float current, float target, float maxDelta)
        {
            target = (float)(current + (double)AngleDifference(current, target));
            return StepTowards(current, target, maxDelta);
        }

        public static float AngleDifference(float current, float target)
        {
            float d = Wrap((float)((double)target - current), 360f);
            if (d > 180f)
                d = (float)(d - 360.0);
            return d;
        }

        public static float Wrap(float t, float length)
        {
            float ratio = (float)((double)t / length);
            return (float)(t - (double)Floor(ratio) * length);
        }

        public static float Oscillate(float t, float length)
        {
            t = Wrap(t, (float)(length * 2.0));
            return (float)(length - Math.Abs((double)t - length));
        }

        public static float GammaCurve(float value, float absMax, float gamma)
        {
            bool negative = value < 0f;
            float magnitude = Abs(value);
            // A zero range would make 0 / 0 of a zero value.
            if (magnitude > absMax || absMax == 0f)
                return negative ? -magnitude : magnitude;
            float r = (float)(Pow((float)((double)magnitude / absMax), gamma) * (double)absMax);
            return negative ? -r : r;
        }

        public static bool NearlyEqual(float a, float b)
        {
            float tolerance = (float)(kRelativeTolerance * (double)Max(Abs(a), Abs(b)));
            return Abs((float)((double)b - a)) < Max(tolerance, kToleranceFloor);
        }

        /// The scripts' name of NearlyEqual: the same relative comparison with
        /// its floor of eight times the smallest normal float.
        public static bool Approximately(float a, float b) { return NearlyEqual(a, b); }

        public static float DampTowards(float current, float target, ref float velocity, float smoothTime,
                                        float maxSpeed, float deltaTime)
        {
            smoothTime = Max(kShortestSmoothTime, smoothTime);
            float omega = (float)(2.0 / smoothTime);
            float x = (float)((double)omega * deltaTime);
            double xd = x;
            float decay = (float)(1.0 / (1.0 + xd + 0.48f * xd * xd + 0.235f * xd * xd * xd));
            float change = (float)((double)current - target);
            float goal = target;
            float maxChange = (float)((double)maxSpeed * smoothTime);
            change = Clamp(change, -maxChange, maxChange);
            target = (float)((double)current - change);
            float temp = (float)((velocity + (double)omega * change) * deltaTime);
            velocity = (float)((velocity - (double)omega * temp) * decay);
            float output = (float)(target + ((double)change + temp) * decay);
            // Passing the goal ends the approach there. A zero time step would
            // divide by zero and leave a NaN velocity that poisons every later
            // step, so the velocity simply stops.
            if (((double)goal - current > 0.0) == (output > goal))
            {
                output = goal;
                velocity = deltaTime != 0f ? (float)(((double)output - goal) / deltaTime) : 0f;
            }
            return output;
        }

        public static float DampTowards(float current, float target, ref float velocity, float smoothTime)
        {
            return DampTowards(current, target, ref velocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
        }

        public static float DampTowards(float current, float target, ref float velocity, float smoothTime,
                                        float maxSpeed)
        {
            return DampTowards(current, target, ref velocity, smoothTime, maxSpeed, Time.deltaTime);
        }

        public static float DampTowardsAngle(float current, float target, ref float velocity, float smoothTime)
        {
            return DampTowardsAngle(current, target, ref velocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
        }

        public static float DampTowardsAngle(float current, float target, ref float velocity, float smoothTime,
                                             float maxSpeed)
        {
            return DampTowardsAngle(current, target, ref velocity, smoothTime, maxSpeed, Time.deltaTime);
        }

        public static float DampTowardsAngle(float current, float target, ref float velocity, float smoothTime,
                                             float maxSpeed, float deltaTime)
        {
            target = (float)(current + (double)AngleDifference(current, target));
            return DampTowards(current, target, ref velocity, smoothTime, maxSpeed, deltaTime);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ClosestPowerOfTwo(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsPowerOfTwo(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NextPowerOfTwo(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GammaToLinearSpace(float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float LinearToGammaSpace(float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float PerlinNoise(float x, float y);

        /// Where the infinite lines through p1, p2 and through p3, p4 meet;
        /// false for parallel lines, which leave result as it was.
        public static bool LineIntersection(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, ref Vector2 result)
        {
            float d = (p2.x - p1.x) * (p4.y - p3.y) - (p2.y - p1.y) * (p4.x - p3.x);
            if (d == 0.0f)
                return false;
            float t = ((p3.x - p1.x) * (p4.y - p3.y) - (p3.y - p1.y) * (p4.x - p3.x)) / d;
            result = new Vector2(p1.x + t * (p2.x - p1.x), p1.y + t * (p2.y - p1.y));
            return true;
        }

        /// Where the segments p1-p2 and p3-p4 cross; false when they are
        /// parallel or do not reach each other, which leaves result as it was.
        public static bool LineSegmentIntersection(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, ref Vector2 result)
        {
            float d = (p2.x - p1.x) * (p4.y - p3.y) - (p2.y - p1.y) * (p4.x - p3.x);
            if (d == 0.0f)
                return false;
            float u = ((p3.x - p1.x) * (p4.y - p3.y) - (p3.y - p1.y) * (p4.x - p3.x)) / d;
            float v = ((p3.x - p1.x) * (p2.y - p1.y) - (p3.y - p1.y) * (p2.x - p1.x)) / d;
            if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f)
                return false;
            result = new Vector2(p1.x + u * (p2.x - p1.x), p1.y + u * (p2.y - p1.y));
            return true;
        }
    }
}
