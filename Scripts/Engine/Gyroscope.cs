using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// The device's gyroscope and device motion, sampled once per frame.
    /// Get it from Input.gyro.
    public sealed class Gyroscope
    {
        readonly int m_GyroIndex;

        internal Gyroscope(int index)
        {
            m_GyroIndex = index;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 rotationRate_Internal(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 rotationRateUnbiased_Internal(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 gravity_Internal(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 userAcceleration_Internal(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Quaternion attitude_Internal(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool getEnabled_Internal(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void setEnabled_Internal(int index, bool enabled);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float getUpdateInterval_Internal(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void setUpdateInterval_Internal(int index, float interval);

        /// Radians per second around each axis, as the gyroscope reads them.
        public Vector3 rotationRate { get { return rotationRate_Internal(m_GyroIndex); } }
        /// The rotation rate with the sensor's bias taken out.
        public Vector3 rotationRateUnbiased { get { return rotationRateUnbiased_Internal(m_GyroIndex); } }
        /// Gravity in the device's frame, in g.
        public Vector3 gravity { get { return gravity_Internal(m_GyroIndex); } }
        /// The acceleration the user gives the device, in g.
        public Vector3 userAcceleration { get { return userAcceleration_Internal(m_GyroIndex); } }
        /// The device's attitude in space.
        public Quaternion attitude { get { return attitude_Internal(m_GyroIndex); } }

        public bool enabled
        {
            get { return getEnabled_Internal(m_GyroIndex); }
            set { setEnabled_Internal(m_GyroIndex, value); }
        }

        /// Seconds between samples, within [1/60, 1]; 0 while stopped.
        public float updateInterval
        {
            get { return getUpdateInterval_Internal(m_GyroIndex); }
            set { setUpdateInterval_Internal(m_GyroIndex, value); }
        }
    }
}
