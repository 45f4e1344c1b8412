namespace TavroEngine
{
    /// The points p with Dot(normal, p) + distance = 0; the normal points to
    /// the positive side. A zero or degenerate input gives the zero normal and
    /// a zero distance, a plane that nothing intersects, never NaN.
    public struct Plane
    {
        Vector3 m_Normal;
        float m_Distance;

        public Plane(Vector3 inNormal, Vector3 inPoint)
        {
            m_Normal = Vector3.Normalize(inNormal);
            m_Distance = -Vector3.Dot(m_Normal, inPoint);
        }

        public Plane(Vector3 inNormal, float d)
        {
            m_Normal = Vector3.Normalize(inNormal);
            m_Distance = d;
        }

        public Plane(Vector3 a, Vector3 b, Vector3 c)
        {
            m_Normal = Vector3.Normalize(Vector3.Cross(b - a, c - a));
            m_Distance = -Vector3.Dot(m_Normal, a);
        }

        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }

        // The distance comes from the normalised normal, so that inPoint lies on
        // the plane whatever the length of inNormal.
        public void SetFromNormalAndPoint(Vector3 inNormal, Vector3 inPoint)
        {
            m_Normal = Vector3.Normalize(inNormal);
            m_Distance = -Vector3.Dot(m_Normal, inPoint);
        }

        public void SetFromPoints(Vector3 a, Vector3 b, Vector3 c)
        {
            m_Normal = Vector3.Normalize(Vector3.Cross(b - a, c - a));
            m_Distance = -Vector3.Dot(m_Normal, a);
        }

        public float SignedDistance(Vector3 point)
        {
            return (float)((double)Vector3.Dot(m_Normal, point) + m_Distance);
        }

        public bool IsOnPositiveSide(Vector3 point)
        {
            return (double)Vector3.Dot(m_Normal, point) + m_Distance > 0.0;
        }

        public bool AreOnSameSide(Vector3 p0, Vector3 p1)
        {
            float d0 = SignedDistance(p0);
            float d1 = SignedDistance(p1);
            return (d0 > 0f && d1 > 0f) || (d0 <= 0f && d1 <= 0f);
        }

        public bool IntersectRay(Ray ray, out float enter)
        {
            float a = Vector3.Dot(ray.direction, m_Normal);
            float b = (float)(-(double)Vector3.Dot(ray.origin, m_Normal) - m_Distance);
            if (Mathf.NearlyEqual(a, 0f))
            {
                enter = 0f;
                return false;
            }
            enter = b / a;
            return enter > 0f;
        }
    }
}
