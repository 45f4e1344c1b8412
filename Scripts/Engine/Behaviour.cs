using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// A component that can be enabled and disabled.
    public class Behaviour : Component
    {
        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
