using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Baked light probes: positions and nine spherical-harmonics
    /// coefficients per colour channel and probe (27 floats a probe).
    public sealed class LightProbes : Object
    {
        /// The 27 coefficients interpolated at the position. A given
        /// renderer remembers where the search ended, so the next search for
        /// it starts there.
        public void GetInterpolatedLightProbe(Vector3 position, Renderer renderer, float[] coefficients)
        {
            INTERNAL_CALL_GetInterpolatedLightProbe(this, ref position, renderer, coefficients);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetInterpolatedLightProbe(LightProbes self, ref Vector3 position,
                                                                   Renderer renderer, float[] coefficients);

        /// A copy of the probe positions.
        public extern Vector3[] positions
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        /// A copy of the coefficients; a set needs exactly 27 per probe.
        public extern float[] coefficients
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int count
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        /// The number of tetrahedra between the probes.
        public extern int cellCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
