using System;
using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// The managed side of a native record that is not an engine object.
    /// Two references are equal when they point at the same record; one
    /// whose record is gone (pointer zero) equals null.
    [StructLayout(LayoutKind.Sequential)]
    public class NativeReference
    {
        internal IntPtr m_Ptr;

        protected NativeReference()
        {
        }

        public static bool operator ==(NativeReference x, NativeReference y)
        {
            bool xNull = (object)x == null, yNull = (object)y == null;
            if (xNull && yNull)
                return true;
            if (xNull)
                return y.m_Ptr == IntPtr.Zero;
            if (yNull)
                return x.m_Ptr == IntPtr.Zero;
            return x.m_Ptr == y.m_Ptr;
        }

        public static bool operator !=(NativeReference x, NativeReference y)
        {
            return !(x == y);
        }

        /// Anything that is not a NativeReference counts as null here.
        public override bool Equals(object o)
        {
            return this == (o as NativeReference);
        }

        public override int GetHashCode()
        {
            return unchecked((int)m_Ptr.ToInt64());
        }

        public static implicit operator bool(NativeReference exists)
        {
            return exists != null;
        }
    }
}
