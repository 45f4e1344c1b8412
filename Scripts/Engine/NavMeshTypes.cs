using System;
using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// How carefully an agent avoids others.
    public enum ObstacleAvoidanceType
    {
        None = 0,
        LowQuality = 1,
        MediumQuality = 2,
        GoodQuality = 3,
        HighQuality = 4,
    }

    /// Whether a path reaches its target.
    public enum NavPathStatus
    {
        Complete = 0,
        Partial = 1,
        Invalid = 2,
    }

    /// What a navigation query found, in the engine's layout.
    [StructLayout(LayoutKind.Sequential)]
    public struct NavMeshHit
    {
        Vector3 m_Position;
        Vector3 m_Normal;
        float m_Distance;
        int m_LayerMask;
        int m_Hit;

        public Vector3 position { get { return m_Position; } set { m_Position = value; } }
        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }
        public int layerMask { get { return m_LayerMask; } set { m_LayerMask = value; } }
        public bool hit { get { return m_Hit != 0; } set { m_Hit = value ? 1 : 0; } }
    }

    /// An off-mesh link an agent is crossing or will cross next.
    [StructLayout(LayoutKind.Sequential)]
    public struct OffMeshLinkData
    {
        int m_Valid;
        int m_Activated;
        int m_InstanceID;
        int m_LinkType;
        Vector3 m_StartPos;
        Vector3 m_EndPos;

        public bool valid { get { return m_Valid != 0; } }
        public bool activated { get { return m_Activated != 0; } }
        public int linkType { get { return m_LinkType; } }
        public Vector3 startPosition { get { return m_StartPos; } }
        public Vector3 endPosition { get { return m_EndPos; } }
        public OffMeshLink offMeshLink { get { return GetOffMeshLinkInternal(m_InstanceID); } }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern OffMeshLink GetOffMeshLinkInternal(int instanceID);
    }
}
