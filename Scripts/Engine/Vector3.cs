using System;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Three-float vector of the scripting API; layout x, y, z as the native
    /// Vector3f, which internal calls read and write in place.
    public struct Vector3
    {
        const float kEqualityTolerance = 9.99999944e-11f;
        // The smallest normal float.
        const float kProjectionThreshold = 1.17549435e-38f;
        internal const string kIndexMessage = "Invalid Vector3 index!";

        public float x;
        public float y;
        public float z;

        public Vector3(float x, float y, float z)
        {
            this.x = x;
            this.y = y;
            this.z = z;
        }

        public Vector3(float x, float y)
        {
            this.x = x;
            this.y = y;
            z = 0f;
        }

        public void Set(float newX, float newY, float newZ)
        {
            x = newX;
            y = newY;
            z = newZ;
        }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return x;
                    case 1: return y;
                    case 2: return z;
                    default: throw new IndexOutOfRangeException(kIndexMessage);
                }
            }
            set
            {
                switch (index)
                {
                    case 0: x = value; break;
                    case 1: y = value; break;
                    case 2: z = value; break;
                    default: throw new IndexOutOfRangeException(kIndexMessage);
                }
            }
        }

        public static Vector3 zero { get { return new Vector3(0f, 0f, 0f); } }
        public static Vector3 one { get { return new Vector3(1f, 1f, 1f); } }
        public static Vector3 up { get { return new Vector3(0f, 1f, 0f); } }
        public static Vector3 right { get { return new Vector3(1f, 0f, 0f); } }
        public static Vector3 down { get { return new Vector3(0f, -1f, 0f); } }
        public static Vector3 left { get { return new Vector3(-1f, 0f, 0f); } }
        public static Vector3 UnitZ { get { return new Vector3(0f, 0f, 1f); } }
        public static Vector3 back { get { return new Vector3(0f, 0f, -1f); } }
        public static Vector3 UnitZAlternate { get { return new Vector3(0f, 0f, 1f); } }

        public static Vector3 operator +(Vector3 a, Vector3 b) { return new Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
        public static Vector3 operator -(Vector3 a, Vector3 b) { return new Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
        public static Vector3 operator -(Vector3 a) { return new Vector3(-a.x, -a.y, -a.z); }
        public static Vector3 operator *(Vector3 a, float d) { return new Vector3(a.x * d, a.y * d, a.z * d); }
        public static Vector3 operator *(float d, Vector3 a) { return new Vector3(a.x * d, a.y * d, a.z * d); }
        public static Vector3 operator /(Vector3 a, float d) { return new Vector3(a.x / d, a.y / d, a.z / d); }

        public static bool operator ==(Vector3 lhs, Vector3 rhs)
        {
            return SquaredMagnitude(lhs - rhs) < kEqualityTolerance;
        }

        public static bool operator !=(Vector3 lhs, Vector3 rhs)
        {
            return SquaredMagnitude(lhs - rhs) >= kEqualityTolerance;
        }

        public static implicit operator Vector2(Vector3 v) { return new Vector2(v.x, v.y); }
        public static implicit operator Vector3(Vector2 v) { return new Vector3(v.x, v.y, 0f); }

        public float magnitude { get { return Mathf.Sqrt(SquaredMagnitude(this)); } }
        public float squaredMagnitude { get { return SquaredMagnitude(this); } }

        public static float Magnitude(Vector3 a)
        {
            return Mathf.Sqrt(SquaredMagnitude(a));
        }

        public static float SquaredMagnitude(Vector3 a)
        {
            return (float)((double)a.x * a.x + (double)a.y * a.y + (double)a.z * a.z);
        }

        public static Vector3 Normalize(Vector3 value)
        {
            float m = Magnitude(value);
            if (m > 1E-05f)
                return value / m;
            return zero;
        }

        public void Normalize()
        {
            float m = magnitude;
            if (m > 1E-05f)
                this = this / m;
            else
                this = zero;
        }

        public Vector3 normalized { get { return Normalize(this); } }

        public static float Distance(Vector3 a, Vector3 b)
        {
            double dx = (double)a.x - b.x;
            double dy = (double)a.y - b.y;
            double dz = (double)a.z - b.z;
            return Mathf.Sqrt((float)(dx * dx + dy * dy + dz * dz));
        }

        public static Vector3 ClampLength(Vector3 vector, float maxLength)
        {
            if (vector.squaredMagnitude > (double)maxLength * maxLength)
                return vector.normalized * maxLength;
            return vector;
        }

        public static Vector3 Min(Vector3 lhs, Vector3 rhs)
        {
            return new Vector3(Mathf.Min(lhs.x, rhs.x), Mathf.Min(lhs.y, rhs.y), Mathf.Min(lhs.z, rhs.z));
        }

        public static Vector3 Max(Vector3 lhs, Vector3 rhs)
        {
            return new Vector3(Mathf.Max(lhs.x, rhs.x), Mathf.Max(lhs.y, rhs.y), Mathf.Max(lhs.z, rhs.z));
        }

        public static Vector3 ComponentProduct(Vector3 a, Vector3 b)
        {
            return new Vector3(a.x * b.x, a.y * b.y, a.z * b.z);
        }

        public void ScaleBy(Vector3 scale)
        {
            x *= scale.x;
            y *= scale.y;
            z *= scale.z;
        }

        public static float Dot(Vector3 lhs, Vector3 rhs)
        {
            return (float)((double)lhs.x * rhs.x + (double)lhs.y * rhs.y + (double)lhs.z * rhs.z);
        }

        public static Vector3 Cross(Vector3 lhs, Vector3 rhs)
        {
            return new Vector3((float)((double)lhs.y * rhs.z - (double)lhs.z * rhs.y),
                               (float)((double)lhs.z * rhs.x - (double)lhs.x * rhs.z),
                               (float)((double)lhs.x * rhs.y - (double)lhs.y * rhs.x));
        }

        public static float AngleRadians(Vector3 from, Vector3 to)
        {
            return Mathf.Acos(Mathf.Clamp(Dot(from.normalized, to.normalized), -1f, 1f));
        }

        public static float Angle(Vector3 from, Vector3 to)
        {
            return (float)((double)AngleRadians(from, to) * 57.29578f);
        }

        public static Vector3 Project(Vector3 vector, Vector3 onNormal)
        {
            float s = Dot(onNormal, onNormal);
            if (s < kProjectionThreshold)
                return zero;
            return onNormal * Dot(vector, onNormal) / s;
        }

        public static Vector3 Reject(Vector3 excluded, Vector3 vector)
        {
            return vector - Project(vector, excluded);
        }

        public static Vector3 Reflect(Vector3 direction, Vector3 normal)
        {
            return (float)(-2.0 * Dot(normal, direction)) * normal + direction;
        }

        public static Vector3 InterpolateClamped(Vector3 a, Vector3 b, float t)
        {
            t = Mathf.ClampToUnit(t);
            return new Vector3((float)(a.x + ((double)b.x - a.x) * t), (float)(a.y + ((double)b.y - a.y) * t),
                               (float)(a.z + ((double)b.z - a.z) * t));
        }

        public static Vector3 StepTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
        {
            Vector3 d = target - current;
            float m = d.magnitude;
            if (m <= maxDistanceDelta || m == 0f)
                return target;
            return current + d / m * maxDistanceDelta;
        }

        public static Vector3 DampTowards(Vector3 current, Vector3 target, ref Vector3 currentVelocity,
                                          float smoothTime, float maxSpeed, float deltaTime)
        {
            smoothTime = Mathf.Max(0.0001f, smoothTime);
            float omega = 2f / smoothTime;
            float x = omega * deltaTime;
            double xd = x;
            float k = (float)(1.0 / (1.0 + xd + 0.48f * xd * xd + 0.235f * xd * xd * xd));
            Vector3 change = current - target;
            Vector3 goal = target;
            change = ClampLength(change, maxSpeed * smoothTime);
            target = current - change;
            Vector3 temp = (currentVelocity + omega * change) * deltaTime;
            currentVelocity = (currentVelocity - omega * temp) * k;
            Vector3 output = target + (change + temp) * k;
            if (Dot(goal - current, output - goal) > 0f)
            {
                output = goal;
                // At a zero time step the velocity would become 0 / 0; it stops instead.
                currentVelocity = deltaTime != 0f ? (output - goal) / deltaTime : zero;
            }
            return output;
        }

        public static Vector3 DampTowards(Vector3 current, Vector3 target, ref Vector3 currentVelocity,
                                          float smoothTime, float maxSpeed)
        {
            return DampTowards(current, target, ref currentVelocity, smoothTime, maxSpeed, Time.deltaTime);
        }

        public static Vector3 DampTowards(Vector3 current, Vector3 target, ref Vector3 currentVelocity,
                                          float smoothTime)
        {
            return DampTowards(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity,
                               Time.deltaTime);
        }

        public static Vector3 Slerp(Vector3 a, Vector3 b, float t)
        {
            return INTERNAL_CALL_Slerp(ref a, ref b, t);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 INTERNAL_CALL_Slerp(ref Vector3 a, ref Vector3 b, float t);

        public static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                                            float maxMagnitudeDelta)
        {
            return INTERNAL_CALL_RotateTowards(ref current, ref target, maxRadiansDelta, maxMagnitudeDelta);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 INTERNAL_CALL_RotateTowards(ref Vector3 current, ref Vector3 target,
                                                          float maxRadiansDelta, float maxMagnitudeDelta);

        public static void OrthoNormalize(ref Vector3 normal, ref Vector3 tangent)
        {
            Internal_OrthoNormalize2(ref normal, ref tangent);
        }

        public static void OrthoNormalize(ref Vector3 normal, ref Vector3 tangent, ref Vector3 binormal)
        {
            Internal_OrthoNormalize3(ref normal, ref tangent, ref binormal);
        }

        static void Internal_OrthoNormalize2(ref Vector3 normal, ref Vector3 tangent)
        {
            INTERNAL_CALL_Internal_OrthoNormalize2(ref normal, ref tangent);
        }

        static void Internal_OrthoNormalize3(ref Vector3 normal, ref Vector3 tangent, ref Vector3 binormal)
        {
            INTERNAL_CALL_Internal_OrthoNormalize3(ref normal, ref tangent, ref binormal);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_OrthoNormalize2(ref Vector3 normal, ref Vector3 tangent);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_OrthoNormalize3(ref Vector3 normal, ref Vector3 tangent,
                                                                   ref Vector3 binormal);

        public override string ToString()
        {
            return String.Format("({0:F1}, {1:F1}, {2:F1})", x, y, z);
        }

        public string ToString(string format)
        {
            return String.Format("({0}, {1}, {2})", x.ToString(format), y.ToString(format), z.ToString(format));
        }

        public override int GetHashCode()
        {
            return x.GetHashCode() ^ (y.GetHashCode() << 2) ^ (z.GetHashCode() >> 2);
        }

        public override bool Equals(object other)
        {
            if (!(other is Vector3))
                return false;
            Vector3 v = (Vector3)other;
            return x.Equals(v.x) && y.Equals(v.y) && z.Equals(v.z);
        }
    }
}
