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
            IntPtr a = (object)x != null ? x.m_Ptr : IntPtr.Zero;
            IntPtr b = (object)y != null ? y.m_Ptr : IntPtr.Zero;
            return a == b;
        }

        public static bool operator !=(NativeReference x, NativeReference y)
        {
            return !(x == y);
        }

        public override bool Equals(object o)
        {
            NativeReference other = o as NativeReference;
            return (object)other != null && other.m_Ptr == m_Ptr;
        }

        public override int GetHashCode()
        {
            return m_Ptr.GetHashCode();
        }

        public static implicit operator bool(NativeReference exists)
        {
            return exists != null;
        }
    }
}
