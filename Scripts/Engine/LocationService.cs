using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// The device's location service. Get it from Input.location.
    public sealed class LocationService
    {
        /// Whether the user allows this application location services.
        public extern bool isEnabledByUser { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern LocationServiceStatus status { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        /// The last fix; zeros (and a console notice) while not running.
        public extern LocationInfo lastData { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        /// Starts updates with the accuracy asked for and the distance the
        /// device must move between fixes, both in metres.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Start(float desiredAccuracyInMeters, float updateDistanceInMeters);

        public void Start(float desiredAccuracyInMeters) { Start(desiredAccuracyInMeters, 10f); }

        public void Start() { Start(10f, 10f); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Stop();
    }
}
