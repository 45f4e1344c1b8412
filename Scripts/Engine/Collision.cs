using System.Collections;

namespace TavroEngine
{
    /// The argument of the collision messages: the other body, seen from the
    /// receiver. A new one is made for every delivery.
    public class Collision : IEnumerable
    {
        // Filled by the engine.
#pragma warning disable 649
        Vector3 m_RelativeVelocity;
        Rigidbody m_Rigidbody;
        Collider m_Collider;
        ContactPoint[] m_Contacts;
#pragma warning restore 649

        public Vector3 relativeVelocity { get { return m_RelativeVelocity; } }
        public Rigidbody rigidbody { get { return m_Rigidbody; } }
        public Collider collider { get { return m_Collider; } }

        public Transform transform
        {
            get { return m_Rigidbody != null ? m_Rigidbody.transform : m_Collider.transform; }
        }

        public GameObject gameObject
        {
            get { return m_Rigidbody != null ? m_Rigidbody.gameObject : m_Collider.gameObject; }
        }

        public ContactPoint[] contacts { get { return m_Contacts; } }

        public virtual IEnumerator GetEnumerator() { return m_Contacts.GetEnumerator(); }

        public Vector3 legacyRelativeVelocity { get { return m_RelativeVelocity; } }
        public Vector3 legacyFrictionForce { get { return Vector3.zero; } }

        public Component other
        {
            get { return m_Rigidbody != null ? (Component)m_Rigidbody : (Component)m_Collider; }
        }
    }
}
