using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// One location fix. The layout is the native record's: the latitude is
    /// a double, everything else (the timestamp too) single precision.
    [StructLayout(LayoutKind.Sequential)]
    public struct LocationInfo
    {
        double m_Latitude;
        float m_Longitude;
        float m_Altitude;
        float m_HorizontalAccuracy;
        float m_VerticalAccuracy;
        float m_Timestamp;

        /// Degrees.
        public float latitude { get { return (float)m_Latitude; } }
        /// Degrees.
        public float longitude { get { return m_Longitude; } }
        /// Metres.
        public float altitude { get { return m_Altitude; } }
        /// Metres.
        public float horizontalAccuracy { get { return m_HorizontalAccuracy; } }
        /// Metres.
        public float verticalAccuracy { get { return m_VerticalAccuracy; } }
        /// Seconds since 1970.
        public double timestamp { get { return m_Timestamp; } }
    }
}
