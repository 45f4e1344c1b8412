using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// The identity of a network view on every peer. The layout is the
    /// engine's: level prefix, ID, type (1 for scene IDs).
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkViewID
    {
        int m_LevelPrefix;
        int m_ID;
        int m_Type;

        internal NetworkViewID(int levelPrefix, int id, int type)
        {
            m_LevelPrefix = levelPrefix;
            m_ID = id;
            m_Type = type;
        }

        public static NetworkViewID unassigned { get { return new NetworkViewID(); } }

        /// A scene ID as a level's network views carry it.
        public static NetworkViewID SceneID(int id) { return new NetworkViewID(0, id, 1); }

        public static bool operator ==(NetworkViewID a, NetworkViewID b)
        {
            return a.m_ID == b.m_ID && a.m_LevelPrefix == b.m_LevelPrefix && a.m_Type == b.m_Type;
        }

        public static bool operator !=(NetworkViewID a, NetworkViewID b) { return !(a == b); }

        public override bool Equals(object other)
        {
            return other is NetworkViewID && this == (NetworkViewID)other;
        }

        public override int GetHashCode() { return m_ID ^ (m_LevelPrefix << 16) ^ (m_Type << 30); }

        public override string ToString()
        {
            return m_Type == 1 ? "SceneID: " + (uint)m_ID + " Level Prefix: " + (uint)m_LevelPrefix
                               : "AllocatedID: " + m_ID;
        }
    }

    /// A player of a multiplayer game, by its player ID.
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkPlayer
    {
        internal int index;

        public NetworkPlayer(int index) { this.index = index; }

        public static bool operator ==(NetworkPlayer a, NetworkPlayer b) { return a.index == b.index; }
        public static bool operator !=(NetworkPlayer a, NetworkPlayer b) { return a.index != b.index; }
        public override bool Equals(object other) { return other is NetworkPlayer && ((NetworkPlayer)other).index == index; }
        public override int GetHashCode() { return index; }
        public override string ToString() { return index.ToString(); }
    }

    /// What a script receives with a remote call: the sender's time stamp in
    /// seconds, the sender and the called view's ID.
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkMessageInfo
    {
        double m_TimeStamp;
        NetworkPlayer m_Sender;
        NetworkViewID m_ViewID;

        public double timestamp { get { return m_TimeStamp; } }
        public NetworkPlayer sender { get { return m_Sender; } }
        public NetworkViewID viewID { get { return m_ViewID; } }
    }
}
