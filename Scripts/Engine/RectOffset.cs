using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// Offsets from the four sides of a rectangle (borders, margins, paddings).
    [StructLayout(LayoutKind.Sequential)]
    public sealed class RectOffset
    {
        // The native value. It stays the first field: the engine reads it
        // straight from the object when a script field of this class is stored.
        internal IntPtr m_Ptr;
        // The style whose value this offset is part of; null when the offset
        // owns its value. Keeps that style (and so the memory) alive.
        readonly GUIStyle m_SourceStyle;

        public RectOffset()
        {
            Init();
        }

        public RectOffset(int left, int right, int top, int bottom)
        {
            Init();
            this.left = left;
            this.right = right;
            this.top = top;
            this.bottom = bottom;
        }

        internal RectOffset(GUIStyle sourceStyle, IntPtr source)
        {
            m_SourceStyle = sourceStyle;
            m_Ptr = source;
        }

        ~RectOffset()
        {
            if (m_SourceStyle == null)
                Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        public extern int left
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int right
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int top
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int bottom
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public int horizontal
        {
            get { return left + right; }
        }

        public int vertical
        {
            get { return top + bottom; }
        }

        public Rect Add(Rect rect)
        {
            return new Rect(rect.x - left, rect.y - top, rect.width + left + right, rect.height + top + bottom);
        }

        public Rect Remove(Rect rect)
        {
            return new Rect(rect.x + left, rect.y + top, rect.width - left - right, rect.height - top - bottom);
        }

        public override string ToString()
        {
            return string.Format("RectOffset (l:{0} r:{1} t:{2} b:{3})", left, right, top, bottom);
        }
    }
}
