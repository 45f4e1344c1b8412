using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// The handle of a running coroutine; yielding it waits until that
    /// coroutine has finished. The native record lives until this handle is
    /// finalized.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Coroutine : YieldInstruction
    {
        internal IntPtr m_Ptr;

        Coroutine()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void ReleaseCoroutine();

        ~Coroutine()
        {
            ReleaseCoroutine();
        }
    }
}
