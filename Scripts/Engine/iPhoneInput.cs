using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// The phases of an iPhoneTouch, as those of Touch.
    public enum iPhoneTouchPhase
    {
        Began = 0,
        Moved = 1,
        Stationary = 2,
        Ended = 3,
        Canceled = 4,
    }

    /// One finger of the frame by the older name: the layout of Touch, with
    /// the delta position and time also under their older names.
    [StructLayout(LayoutKind.Sequential)]
    public struct iPhoneTouch
    {
        int m_FingerId;
        Vector2 m_Position;
        Vector2 m_PositionDelta;
        float m_TimeDelta;
        int m_TapCount;
        int m_Phase;

        public int fingerId { get { return m_FingerId; } }
        public Vector2 position { get { return m_Position; } }
        public Vector2 deltaPosition { get { return m_PositionDelta; } }
        public float deltaTime { get { return m_TimeDelta; } }
        public int tapCount { get { return m_TapCount; } }
        public iPhoneTouchPhase phase { get { return (iPhoneTouchPhase)m_Phase; } }
        public Vector2 positionDelta { get { return m_PositionDelta; } }
        public float timeDelta { get { return m_TimeDelta; } }
    }

    /// One accelerometer sample by the older name: the layout of
    /// AccelerationEvent, with the interval also under its older name.
    [StructLayout(LayoutKind.Sequential)]
    public struct iPhoneAccelerationEvent
    {
        float x, y, z;
        float m_TimeDelta;

        public Vector3 acceleration { get { return new Vector3(x, y, z); } }
        public float deltaTime { get { return m_TimeDelta; } }
        public float timeDelta { get { return m_TimeDelta; } }
    }

    /// The older input class: touches, acceleration, the device orientation
    /// and the last location, from the same platform input as Input.
    public sealed class iPhoneInput
    {
        public static extern int touchCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_GetTouch(int index, out iPhoneTouch touch);

        public static iPhoneTouch GetTouch(int index)
        {
            if (index < 0 || index >= touchCount)
                throw new TavroException("Index out of bounds.");
            iPhoneTouch touch;
            // An index inside the count that the input layer cannot answer
            // is its fault, not the caller's.
            if (!INTERNAL_CALL_GetTouch(index, out touch))
                throw new TavroException("Internal error.");
            return touch;
        }

        public static iPhoneTouch[] touches
        {
            get
            {
                int count = touchCount;
                iPhoneTouch[] all = new iPhoneTouch[count];
                for (int i = 0; i < count; i++)
                    all[i] = GetTouch(i);
                return all;
            }
        }

        public static extern bool multiTouchEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int accelerationEventCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_GetAccelerationEvent(int index, out iPhoneAccelerationEvent value);

        public static iPhoneAccelerationEvent GetAccelerationEvent(int index)
        {
            iPhoneAccelerationEvent value;
            if (!INTERNAL_CALL_GetAccelerationEvent(index, out value))
                throw new TavroException("Index out of bounds.");
            return value;
        }

        public static iPhoneAccelerationEvent[] accelerationEvents
        {
            get
            {
                int count = accelerationEventCount;
                iPhoneAccelerationEvent[] all = new iPhoneAccelerationEvent[count];
                for (int i = 0; i < count; i++)
                    all[i] = GetAccelerationEvent(i);
                return all;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_acceleration(out Vector3 value);

        public static Vector3 acceleration
        {
            get
            {
                Vector3 value;
                INTERNAL_get_acceleration(out value);
                return value;
            }
        }

        /// The device's orientation, as Input.deviceOrientation.
        public static extern int orientation { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        /// The last fix, as Input.locationService.lastData.
        public static extern LocationInfo lastLocation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
