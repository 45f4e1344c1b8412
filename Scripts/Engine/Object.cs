using System;
using System.Runtime.InteropServices;

#pragma warning disable 649

namespace TavroEngine
{
    /// The managed side of every engine object. Native code reads and writes
    /// the two fields directly, at offsets it takes from the runtime at
    /// start-up.
    [StructLayout(LayoutKind.Sequential)]
    public class Object
    {
        int m_InstanceID;
        IntPtr m_CachedPtr;

        public int GetInstanceID()
        {
            return m_InstanceID;
        }
    }
}
