using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// The device's compass. Get it from Input.compass.
    public sealed class Compass
    {
        /// Degrees from magnetic north.
        public extern float magneticHeading { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        /// Degrees from geographic north; negative when not known.
        public extern float trueHeading { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        /// The raw field in microteslas.
        public extern Vector3 rawVector { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        /// Seconds since 1970 of the last heading.
        public extern double timestamp { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        /// True while headings arrive.
        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
