using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// The skeleton an animator drives and, for human characters, how it
    /// maps onto the human body.
    public sealed class Avatar : Object
    {
        public Avatar()
        {
        }

        public extern bool isValid
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool isHuman
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        /// Limits of a muscle, in degrees.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetMuscleMinMax(int muscleId, float min, float max);

        /// One of the human's tuning values (twists, stretches, feet
        /// spacing).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetParameter(int parameterId, float value);
    }
}
