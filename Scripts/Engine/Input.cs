using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Touches, acceleration and the mouse derived from them.
    public sealed class Input
    {
        public static extern int touchCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_GetTouch(int index, out Touch touch);

        public static Touch GetTouch(int index)
        {
            if (index < 0 || index >= touchCount)
                throw new TavroException("Index out of bounds.");
            Touch touch;
            // An index inside the count that the input layer cannot answer
            // is its fault, not the caller's.
            if (!INTERNAL_CALL_GetTouch(index, out touch))
                throw new TavroException("Internal error.");
            return touch;
        }

        public static Touch[] touches
        {
            get
            {
                int count = touchCount;
                Touch[] all = new Touch[count];
                for (int i = 0; i < count; i++)
                    all[i] = GetTouch(i);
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

        public static extern int accelerationEventCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_GetAccelerationEvent(int index, out AccelerationEvent value);

        public static AccelerationEvent GetAccelerationEvent(int index)
        {
            AccelerationEvent value;
            if (!INTERNAL_CALL_GetAccelerationEvent(index, out value))
                throw new TavroException("Index out of bounds.");
            return value;
        }

        /// The frame's acceleration samples, oldest first.
        public static AccelerationEvent[] accelerationEvents
        {
            get
            {
                int count = accelerationEventCount;
                AccelerationEvent[] all = new AccelerationEvent[count];
                for (int i = 0; i < count; i++)
                    all[i] = GetAccelerationEvent(i);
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

        public static extern int deviceOrientation { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetMouseButton(int button);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetMouseButtonDown(int button);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetMouseButtonUp(int button);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_mousePosition(out Vector3 value);

        public static Vector3 mousePosition
        {
            get
            {
                Vector3 value;
                INTERNAL_get_mousePosition(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyInt(int key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyDownInt(int key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyUpInt(int key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyDownString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyUpString(string name);

        /// True while the key is held.
        public static bool GetKey(KeyCode key) { return GetKeyInt((int)key); }

        /// The same for a key named as the input settings name it ("space").
        public static bool GetKey(string name) { return GetKeyString(name); }

        /// True in the frame the key went down.
        public static bool GetKeyDown(KeyCode key) { return GetKeyDownInt((int)key); }

        public static bool GetKeyDown(string name) { return GetKeyDownString(name); }

        /// True in the frame the key went up.
        public static bool GetKeyUp(KeyCode key) { return GetKeyUpInt((int)key); }

        public static bool GetKeyUp(string name) { return GetKeyUpString(name); }

        /// True while any key or mouse button is held or went down this frame.
        public static extern bool anyKey { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        /// True in the frame any key or mouse button went down.
        public static extern bool anyKeyDown { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        /// The current value of a configured axis; 0 for a name no axis has.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetAxis(string name);

        /// The axis value without smoothing: -1, 0 or 1 for a key axis.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetAxisRaw(string name);

        /// Whether a button of the axis of that name is held; false for a name
        /// no axis has.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetButton(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetButtonDown(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetButtonUp(string name);

        /// Asks the platform input to forget its axes; the device has none to
        /// forget, so keys and axes keep their values.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ResetInputAxes();

        /// The names of the connected joysticks: none on the device.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string[] GetJoystickNames();

        /// The characters typed this frame.
        public static extern string inputString { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        /// The input method's text being composed, empty when none.
        public static extern string compositionString { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        /// Where the input method shows its composition window (GUI space).
        public static Vector2 compositionCursorPos
        {
            get
            {
                Vector2 value;
                INTERNAL_get_compositionCursorPos(out value);
                return value;
            }
            set { INTERNAL_set_compositionCursorPos(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_compositionCursorPos(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_compositionCursorPos(ref Vector2 value);

        /// Whether an input method composes text for the focused field. The
        /// players here take text from the keyboard without an input method,
        /// so the input manager keeps the mode for the scripts that set it.
        public static extern IMECompositionMode imeCompositionMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        /// Whether the user has picked an input method: never without one.
        public static extern bool imeIsSelected { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        /// Whether the key press that focuses a text field is kept from the
        /// field; true at start.
        public static extern bool eatKeyPressOnTextFieldFocus
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        /// Whether every sensor vector follows the screen orientation
        /// instead of the device's own axes; true at start.
        public static extern bool compensateSensors
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        /// True once an enabled gyroscope runs on a device that has one.
        public static extern bool isGyroAvailable { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int mainGyroIndex_Internal();

        static Gyroscope s_MainGyro;
        static LocationService s_LocationService;
        static Compass s_Compass;

        /// The device's gyroscope, made on first use and kept.
        public static Gyroscope gyroscope
        {
            get
            {
                if (s_MainGyro == null)
                    s_MainGyro = new Gyroscope(mainGyroIndex_Internal());
                return s_MainGyro;
            }
        }

        /// The location service, made on first use and kept.
        public static LocationService locationService
        {
            get
            {
                if (s_LocationService == null)
                    s_LocationService = new LocationService();
                return s_LocationService;
            }
        }

        /// The compass, made on first use and kept.
        public static Compass compass
        {
            get
            {
                if (s_Compass == null)
                    s_Compass = new Compass();
                return s_Compass;
            }
        }
    }
}
