using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// An overdrive on its source's or listener's signal.
    public sealed class AudioDistortionFilter : Behaviour
    {
        public extern float distortionLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
