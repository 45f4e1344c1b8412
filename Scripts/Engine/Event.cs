using System;
using System.Collections;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// The event of the GUI pass that is running: a press, a key, a repaint
    /// or a layout request. Its values live in a native record; an event made
    /// by the engine for a record it keeps (the pointer constructor) never
    /// frees that record.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Event
    {
        // The native record. It stays the first field.
        internal IntPtr m_Ptr;
        // Whether this object made its record (and frees it when collected).
        bool m_OwnsRecord;

        static Event s_Current;
        static Event s_MasterEvent;
        static Hashtable s_KeyNames;

        public Event()
        {
            Init();
            m_OwnsRecord = true;
        }

        public Event(Event other)
        {
            if (other == null)
                throw new ArgumentException("Event to copy from is null.");
            InitCopy(other);
            m_OwnsRecord = true;
        }

        internal Event(IntPtr ptr)
        {
            InitPtr(ptr);
            m_OwnsRecord = false;
        }

        ~Event()
        {
            if (m_OwnsRecord)
                Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitCopy(Event other);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitPtr(IntPtr ptr);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetNativeEvent(IntPtr ptr);

        /// The event of the running GUI pass (null before the first dispatch).
        /// Assigning null makes the master event current again.
        public static Event current
        {
            get { return s_Current; }
            set
            {
                s_Current = value ?? MasterEvent();
                Internal_SetNativeEvent(s_Current.m_Ptr);
            }
        }

        static Event MasterEvent()
        {
            if (s_MasterEvent == null)
                s_MasterEvent = new Event();
            return s_MasterEvent;
        }

        // Called by the engine before every dispatch; the engine then copies
        // the dispatched record into the master event's.
        static void Internal_MakeMasterEventCurrent()
        {
            s_Current = MasterEvent();
            Internal_SetNativeEvent(s_Current.m_Ptr);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Use();

        public extern EventType rawType
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern EventType type
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern EventType GetTypeForControl(int controlID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_GetMousePosition(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_CALL_Internal_SetMousePosition(ref Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_GetMouseDelta(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_CALL_Internal_SetMouseDelta(ref Vector2 value);

        public Vector2 mousePosition
        {
            get
            {
                Vector2 value;
                Internal_GetMousePosition(out value);
                return value;
            }
            set { INTERNAL_CALL_Internal_SetMousePosition(ref value); }
        }

        public Vector2 delta
        {
            get
            {
                Vector2 value;
                Internal_GetMouseDelta(out value);
                return value;
            }
            set { INTERNAL_CALL_Internal_SetMouseDelta(ref value); }
        }

        public Vector2 mouseDelta
        {
            get { return delta; }
            set { delta = value; }
        }

        public Ray mouseRay
        {
            get { return new Ray(Vector3.up, Vector3.up); }
            set { }
        }

        public extern int button
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern EventModifiers modifiers
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float pressure
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int clickCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern char character
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern string commandName
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern KeyCode keyCode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public bool isKey
        {
            get
            {
                EventType t = type;
                return t == EventType.KeyDown || t == EventType.KeyUp;
            }
        }

        public bool isMouse
        {
            get
            {
                EventType t = type;
                return t == EventType.MouseDown || t == EventType.MouseUp || t == EventType.MouseMove ||
                       t == EventType.MouseDrag;
            }
        }

        bool GetModifier(EventModifiers bit)
        {
            return (modifiers & bit) != 0;
        }

        void SetModifier(EventModifiers bit, bool value)
        {
            EventModifiers current = modifiers;
            modifiers = value ? current | bit : current & ~bit;
        }

        public bool hasModifier1
        {
            get { return GetModifier(EventModifiers.Shift); }
            set { SetModifier(EventModifiers.Shift, value); }
        }

        public bool hasModifier2
        {
            get { return GetModifier(EventModifiers.Control); }
            set { SetModifier(EventModifiers.Control, value); }
        }

        public bool hasModifier4
        {
            get { return GetModifier(EventModifiers.Alt); }
            set { SetModifier(EventModifiers.Alt, value); }
        }

        public bool hasModifier8
        {
            get { return GetModifier(EventModifiers.Command); }
            set { SetModifier(EventModifiers.Command, value); }
        }

        public bool hasModifier16
        {
            get { return GetModifier(EventModifiers.Numeric); }
            set { SetModifier(EventModifiers.Numeric, value); }
        }

        public bool hasModifier32
        {
            get { return GetModifier(EventModifiers.CapsLock); }
            set { SetModifier(EventModifiers.CapsLock, value); }
        }

        public bool functionKey
        {
            get { return GetModifier(EventModifiers.FunctionKey); }
        }

        struct KeyRow
        {
            public KeyCode code;
            public char character;
            public bool function;

            public KeyRow(KeyCode code, char character, bool function)
            {
                this.code = code;
                this.character = character;
                this.function = function;
            }
        }

        static Hashtable KeyNames()
        {
            if (s_KeyNames != null)
                return s_KeyNames;
            Hashtable names = new Hashtable();
            for (int i = 0; i < 10; ++i)
                names["[" + i + "]"] = new KeyRow(KeyCode.Keypad0 + i, (char)('0' + i), false);
            names["[.]"] = new KeyRow(KeyCode.KeypadPeriod, '.', false);
            names["[/]"] = new KeyRow(KeyCode.KeypadDivide, '/', false);
            names["[-]"] = new KeyRow(KeyCode.KeypadMinus, '-', false);
            names["[+]"] = new KeyRow(KeyCode.KeypadPlus, '+', false);
            names["[=]"] = new KeyRow(KeyCode.KeypadEquals, '=', false);
            names["equals"] = new KeyRow(KeyCode.KeypadEquals, '=', false);
            names["[enter]"] = new KeyRow(KeyCode.KeypadEnter, '\n', false);
            names["up"] = new KeyRow(KeyCode.UpArrow, '\0', true);
            names["down"] = new KeyRow(KeyCode.DownArrow, '\0', true);
            names["left"] = new KeyRow(KeyCode.LeftArrow, '\0', true);
            names["right"] = new KeyRow(KeyCode.RightArrow, '\0', true);
            names["insert"] = new KeyRow(KeyCode.Insert, '\0', true);
            names["home"] = new KeyRow(KeyCode.Home, '\0', true);
            names["end"] = new KeyRow(KeyCode.End, '\0', true);
            names["pgdown"] = new KeyRow(KeyCode.PageDown, '\0', true);
            names["page down"] = new KeyRow(KeyCode.PageDown, '\0', true);
            names["pgup"] = new KeyRow(KeyCode.PageUp, '\0', true);
            names["page up"] = new KeyRow(KeyCode.PageUp, '\0', true);
            names["backspace"] = new KeyRow(KeyCode.Backspace, '\0', true);
            names["delete"] = new KeyRow(KeyCode.Delete, '\0', true);
            names["tab"] = new KeyRow(KeyCode.Tab, '\0', false);
            for (int i = 0; i < 15; ++i)
                names["f" + (i + 1)] = new KeyRow(KeyCode.F1 + i, '\0', true);
            names["escape"] = new KeyRow(KeyCode.Escape, '\0', false);
            names["return"] = new KeyRow(KeyCode.Return, '\n', false);
            names["space"] = new KeyRow(KeyCode.Space, ' ', false);
            s_KeyNames = names;
            return names;
        }

        /// A key-down event from a key string: modifier prefixes ("&" alt,
        /// "^" control, "%" command, "#" shift) followed by a key name, a
        /// single character or a KeyCode member name.
        public static Event CreateKeyboardEvent(string key)
        {
            Event evt = new Event();
            evt.type = EventType.KeyDown;
            if (string.IsNullOrEmpty(key))
                return evt;
            int start = 0;
            EventModifiers modifiers = EventModifiers.None;
            bool prefix = true;
            while (prefix && start < key.Length)
            {
                switch (key[start])
                {
                    case '&': modifiers |= EventModifiers.Alt; start++; break;
                    case '^': modifiers |= EventModifiers.Control; start++; break;
                    case '%': modifiers |= EventModifiers.Command; start++; break;
                    case '#': modifiers |= EventModifiers.Shift; start++; break;
                    default: prefix = false; break;
                }
            }
            evt.modifiers = modifiers;
            string name = key.Substring(start).ToLower();
            object row = KeyNames()[name];
            if (row != null)
            {
                KeyRow found = (KeyRow)row;
                evt.keyCode = found.code;
                if (found.character != '\0')
                    evt.character = found.character;
                if (found.function)
                    evt.modifiers = evt.modifiers | EventModifiers.FunctionKey;
            }
            else if (name.Length == 1)
            {
                evt.character = name[0];
                evt.keyCode = (KeyCode)name[0];
                if (modifiers != EventModifiers.None)
                    evt.character = '\0';
            }
            else
            {
                try
                {
                    evt.keyCode = (KeyCode)Enum.Parse(typeof(KeyCode), name, true);
                }
                catch (ArgumentException)
                {
                    Debug.LogError("Unable to find key name that matches '" + name + "'");
                }
            }
            return evt;
        }

        public override int GetHashCode()
        {
            int hash = 1;
            if (isKey)
                hash = (int)keyCode;
            if (isMouse)
                hash = mousePosition.GetHashCode();
            return (hash * 37) | (int)modifiers;
        }

        public override bool Equals(object obj)
        {
            if (ReferenceEquals(this, obj))
                return true;
            if (obj == null || obj.GetType() != GetType())
                return false;
            Event other = (Event)obj;
            if (type != other.type || modifiers != other.modifiers)
                return false;
            if (isKey)
                return keyCode == other.keyCode;
            if (isMouse)
                return mousePosition == other.mousePosition;
            return false;
        }

        public override string ToString()
        {
            if (isKey)
            {
                if (character == '\0')
                    return string.Format("Event:{0}   Modifiers:{1}   KeyCode:{2}", type, modifiers, keyCode);
                return string.Format("Event:{0}   Character:{1}   Modifiers:{2}   KeyCode:{3}", type, (int)character,
                                     modifiers, keyCode);
            }
            if (isMouse)
                return string.Format("Event:{0}   Position:{1} Modifiers:{2}", type, mousePosition, modifiers);
            if (type == EventType.ExecuteCommand || type == EventType.ValidateCommand)
                return string.Format("Event:{0}  \"{1}\"", type, commandName);
            return type.ToString();
        }
    }
}
