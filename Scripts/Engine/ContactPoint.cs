namespace TavroEngine
{
    /// One point of a collision, oriented for the receiver of the message.
    public struct ContactPoint
    {
        // Filled by the engine.
#pragma warning disable 649
        Vector3 m_Point;
        Vector3 m_Normal;
        Collider m_ThisCollider;
        Collider m_OtherCollider;
#pragma warning restore 649

        public Vector3 point { get { return m_Point; } }
        public Vector3 normal { get { return m_Normal; } }
        public Collider thisCollider { get { return m_ThisCollider; } }
        public Collider otherCollider { get { return m_OtherCollider; } }
    }
}
