using System;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// One ICMP echo to a dotted IPv4 address, measured in the background:
    /// isDone becomes true when it finished, time is the round trip in
    /// milliseconds (-1 when none was measured).
    public sealed class Ping
    {
        internal IntPtr m_Ptr;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Ping(string address);

        ~Ping() { DestroyPing(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DestroyPing();

        public extern bool isDone
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int time
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern string ip
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
