using System;

namespace TavroEngine
{
    /// Two-float vector of the scripting API; layout x, y as the native Vector2f.
    public struct Vector2
    {
        const float kEqualityTolerance = 9.99999944e-11f;

        public float x;
        public float y;

        public Vector2(float x, float y)
        {
            this.x = x;
            this.y = y;
        }

        public void Set(float newX, float newY)
        {
            x = newX;
            y = newY;
        }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return x;
                    case 1: return y;
                    default: throw new IndexOutOfRangeException("Invalid Vector2 index!");
                }
            }
            set
            {
                switch (index)
                {
                    case 0: x = value; break;
                    case 1: y = value; break;
                    default: throw new IndexOutOfRangeException("Invalid Vector2 index!");
                }
            }
        }

        public static Vector2 zero { get { return new Vector2(0f, 0f); } }
        public static Vector2 one { get { return new Vector2(1f, 1f); } }
        public static Vector2 up { get { return new Vector2(0f, 1f); } }
        public static Vector2 right { get { return new Vector2(1f, 0f); } }

        public static Vector2 operator +(Vector2 a, Vector2 b) { return new Vector2(a.x + b.x, a.y + b.y); }
        public static Vector2 operator -(Vector2 a, Vector2 b) { return new Vector2(a.x - b.x, a.y - b.y); }
        public static Vector2 operator -(Vector2 a) { return new Vector2(-a.x, -a.y); }
        public static Vector2 operator *(Vector2 a, float d) { return new Vector2(a.x * d, a.y * d); }
        public static Vector2 operator *(float d, Vector2 a) { return new Vector2(a.x * d, a.y * d); }
        public static Vector2 operator /(Vector2 a, float d) { return new Vector2(a.x / d, a.y / d); }

        public static bool operator ==(Vector2 lhs, Vector2 rhs)
        {
            return SquaredMagnitude(lhs - rhs) < kEqualityTolerance;
        }

        public static bool operator !=(Vector2 lhs, Vector2 rhs)
        {
            return SquaredMagnitude(lhs - rhs) >= kEqualityTolerance;
        }

        public float magnitude { get { return Mathf.Sqrt((float)((double)x * x + (double)y * y)); } }
        public float squaredMagnitude { get { return (float)((double)x * x + (double)y * y); } }

        public static float SquaredMagnitude(Vector2 a)
        {
            return (float)((double)a.x * a.x + (double)a.y * a.y);
        }

        public float SquaredMagnitude()
        {
            return (float)((double)x * x + (double)y * y);
        }

        public void Normalize()
        {
            float m = magnitude;
            if (m > 1E-05f)
                this = this / m;
            else
                this = zero;
        }

        public Vector2 normalized
        {
            get
            {
                Vector2 v = new Vector2(x, y);
                v.Normalize();
                return v;
            }
        }

        public static float Distance(Vector2 a, Vector2 b)
        {
            return (a - b).magnitude;
        }

        public static Vector2 ClampLength(Vector2 vector, float maxLength)
        {
            if (vector.squaredMagnitude > (double)maxLength * maxLength)
                return vector.normalized * maxLength;
            return vector;
        }

        public static Vector2 Min(Vector2 lhs, Vector2 rhs)
        {
            return new Vector2(Mathf.Min(lhs.x, rhs.x), Mathf.Min(lhs.y, rhs.y));
        }

        public static Vector2 Max(Vector2 lhs, Vector2 rhs)
        {
            return new Vector2(Mathf.Max(lhs.x, rhs.x), Mathf.Max(lhs.y, rhs.y));
        }

        public static Vector2 ComponentProduct(Vector2 a, Vector2 b)
        {
            return new Vector2(a.x * b.x, a.y * b.y);
        }

        public void ScaleBy(Vector2 scale)
        {
            x *= scale.x;
            y *= scale.y;
        }

        public static float Dot(Vector2 lhs, Vector2 rhs)
        {
            return (float)((double)lhs.x * rhs.x + (double)lhs.y * rhs.y);
        }

        public static float Angle(Vector2 from, Vector2 to)
        {
            float d = Mathf.Clamp(Dot(from.normalized, to.normalized), -1f, 1f);
            return (float)((double)Mathf.Acos(d) * 57.29578f);
        }

        public static Vector2 InterpolateClamped(Vector2 a, Vector2 b, float t)
        {
            t = Mathf.ClampToUnit(t);
            return new Vector2((float)(a.x + ((double)b.x - a.x) * t), (float)(a.y + ((double)b.y - a.y) * t));
        }

        public static Vector2 StepTowards(Vector2 current, Vector2 target, float maxDistanceDelta)
        {
            Vector2 d = target - current;
            float m = d.magnitude;
            if (m <= maxDistanceDelta || m == 0f)
                return target;
            return current + d / m * maxDistanceDelta;
        }

        public override string ToString()
        {
            return String.Format("({0:F1}, {1:F1})", x, y);
        }

        public string ToString(string format)
        {
            return String.Format("({0}, {1})", x.ToString(format), y.ToString(format));
        }

        public override int GetHashCode()
        {
            return x.GetHashCode() ^ (y.GetHashCode() << 2);
        }

        public override bool Equals(object other)
        {
            if (!(other is Vector2))
                return false;
            Vector2 v = (Vector2)other;
            return x.Equals(v.x) && y.Equals(v.y);
        }
    }
}
