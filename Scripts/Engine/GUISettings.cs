using System;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// How a skin's text fields select and show their cursor.
    [Serializable]
    public sealed class GUISettings
    {
        [SerializeField] bool m_SelectWordOnDoubleClick = true;
        [SerializeField] bool m_SelectLineOnTripleClick = true;
        [SerializeField] Color m_CursorColor = Color.white;
        [SerializeField] float m_CursorFlashSpeed = -1;
        [SerializeField] Color m_SelectionColor = new Color(0.5f, 0.5f, 1.0f);

        public bool selectWordOnDoubleClick
        {
            get { return m_SelectWordOnDoubleClick; }
            set { m_SelectWordOnDoubleClick = value; }
        }

        public bool selectLineOnTripleClick
        {
            get { return m_SelectLineOnTripleClick; }
            set { m_SelectLineOnTripleClick = value; }
        }

        public Color cursorColor
        {
            get { return m_CursorColor; }
            set { m_CursorColor = value; }
        }

        /// The cursor's blink period in seconds; a negative value means the
        /// platform's period.
        public float cursorFlashSpeed
        {
            get { return m_CursorFlashSpeed >= 0 ? m_CursorFlashSpeed : Internal_GetCursorFlashSpeed(); }
            set { m_CursorFlashSpeed = value; }
        }

        public Color selectionColor
        {
            get { return m_SelectionColor; }
            set { m_SelectionColor = value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetCursorFlashSpeed();
    }
}
