using System;

namespace TavroEngine
{
    /// Float rectangle x, y, width, height, the layout of the native Rectf.
    /// Nothing is normalised: negative sizes are kept as given.
    public struct Rect
    {
        float m_X;
        float m_Y;
        float m_Width;
        float m_Height;

        public Rect(float left, float top, float width, float height)
        {
            m_X = left;
            m_Y = top;
            m_Width = width;
            m_Height = height;
        }

        public Rect(Rect source)
        {
            m_X = source.m_X;
            m_Y = source.m_Y;
            m_Width = source.m_Width;
            m_Height = source.m_Height;
        }

        public static Rect FromMinMax(float left, float top, float right, float bottom)
        {
            return new Rect(left, top, right - left, bottom - top);
        }

        public void Set(float left, float top, float width, float height)
        {
            m_X = left;
            m_Y = top;
            m_Width = width;
            m_Height = height;
        }

        public float x { get { return m_X; } set { m_X = value; } }
        public float y { get { return m_Y; } set { m_Y = value; } }
        public float width { get { return m_Width; } set { m_Width = value; } }
        public float height { get { return m_Height; } set { m_Height = value; } }

        public Vector2 center
        {
            get { return new Vector2((float)(m_X + m_Width / 2.0), (float)(m_Y + m_Height / 2.0)); }
            set
            {
                m_X = (float)(value.x - m_Width / 2.0);
                m_Y = (float)(value.y - m_Height / 2.0);
            }
        }

        public float left { get { return m_X; } }
        public float right { get { return m_X + m_Width; } }
        public float top { get { return m_Y; } }
        public float bottom { get { return m_Y + m_Height; } }

        public float GetLeftEdge() { return m_X; }

        public void SetLeftEdge(float value)
        {
            float oldRight = m_Width + m_X;
            m_X = value;
            m_Width = oldRight - value;
        }

        public float GetTopEdge() { return m_Y; }

        public void SetTopEdge(float value)
        {
            float oldBottom = m_Height + m_Y;
            m_Y = value;
            m_Height = oldBottom - value;
        }

        public float GetRightEdge() { return m_Width + m_X; }
        public void SetRightEdge(float value) { m_Width = value - m_X; }
        public float GetBottomEdge() { return m_Height + m_Y; }
        public void SetBottomEdge(float value) { m_Height = value - m_Y; }

        public bool Contains(Vector2 point)
        {
            float xMax = m_X + m_Width;
            float yMax = m_Y + m_Height;
            return m_X <= point.x && point.x < xMax && m_Y <= point.y && point.y < yMax;
        }

        public bool Contains(Vector3 point)
        {
            float xMax = m_X + m_Width;
            float yMax = m_Y + m_Height;
            return m_X <= point.x && point.x < xMax && m_Y <= point.y && point.y < yMax;
        }

        public static bool operator ==(Rect lhs, Rect rhs)
        {
            return lhs.m_X == rhs.m_X && lhs.m_Y == rhs.m_Y && lhs.m_Width == rhs.m_Width &&
                   lhs.m_Height == rhs.m_Height;
        }

        public static bool operator !=(Rect lhs, Rect rhs)
        {
            return lhs.m_X != rhs.m_X || lhs.m_Y != rhs.m_Y || lhs.m_Width != rhs.m_Width ||
                   lhs.m_Height != rhs.m_Height;
        }

        public override bool Equals(object other)
        {
            if (!(other is Rect))
                return false;
            Rect r = (Rect)other;
            return m_X.Equals(r.m_X) && m_Y.Equals(r.m_Y) && m_Width.Equals(r.m_Width) &&
                   m_Height.Equals(r.m_Height);
        }

        // Fields in the order x, width, y, height, not storage order.
        public override int GetHashCode()
        {
            return m_X.GetHashCode() ^ (m_Width.GetHashCode() << 2) ^ (m_Y.GetHashCode() >> 2) ^
                   (m_Height.GetHashCode() >> 1);
        }

        public override string ToString()
        {
            return String.Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})",
                                 new object[] { m_X, m_Y, m_Width, m_Height });
        }

        public string ToString(string format)
        {
            return String.Format("(x:{0}, y:{1}, width:{2}, height:{3})",
                                 new object[] { m_X.ToString(format), m_Y.ToString(format),
                                                m_Width.ToString(format), m_Height.ToString(format) });
        }
    }
}
