using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// How a GUI element looks: its name, offsets, font settings and sizing.
    /// The values live in the engine; a script field of this class is stored
    /// as that native value.
    [StructLayout(LayoutKind.Sequential)]
    public class GUIStyle
    {
        // The native value. It stays the first field: the engine reads it
        // straight from the object when a script field of this class is stored.
        internal IntPtr m_Ptr;
        RectOffset m_Border, m_Margin, m_Padding, m_Overflow;

        public GUIStyle()
        {
            Init();
        }

        public GUIStyle(GUIStyle other)
        {
            Init();
            if (other != null)
                InitCopy(other);
        }

        ~GUIStyle()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitCopy(GUIStyle other);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern IntPtr GetRectOffsetPtr(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void AssignRectOffset(int index, RectOffset value);

        // Called by the engine after it has read or remapped the style's
        // stored value; the values are the native ones, so nothing is cached
        // here that would need refreshing.
        internal void Apply()
        {
        }

        public extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public RectOffset border
        {
            get { return Offset(ref m_Border, 0); }
            set { AssignRectOffset(0, value); }
        }

        public RectOffset margin
        {
            get { return Offset(ref m_Margin, 1); }
            set { AssignRectOffset(1, value); }
        }

        public RectOffset padding
        {
            get { return Offset(ref m_Padding, 2); }
            set { AssignRectOffset(2, value); }
        }

        public RectOffset overflow
        {
            get { return Offset(ref m_Overflow, 3); }
            set { AssignRectOffset(3, value); }
        }

        RectOffset Offset(ref RectOffset cached, int index)
        {
            if (cached == null)
                cached = new RectOffset(this, GetRectOffsetPtr(index));
            return cached;
        }

        public extern int fontSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool wordWrap
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool richText
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float fixedWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float fixedHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool stretchWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool stretchHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Vector2 contentOffset
        {
            get { Vector2 value; INTERNAL_get_contentOffset(out value); return value; }
            set { INTERNAL_set_contentOffset(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_contentOffset(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_contentOffset(ref Vector2 value);

        public override string ToString()
        {
            return string.Format("GUIStyle '{0}'", name);
        }
    }
}
