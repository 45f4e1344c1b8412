using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// The engine's one random generator, shared by all scripts.
    public sealed class Random
    {
        public static extern int seed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float Range(float min, float max);

        public static int Range(int min, int max)
        {
            return RandomRangeInt(min, max);
        }

        /// min included, max excluded; min when they are equal, without a draw.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int RandomRangeInt(int min, int max);

        public static float RandomRange(float min, float max)
        {
            return Range(min, max);
        }

        public static int RandomRange(int min, int max)
        {
            return Range(min, max);
        }

        public static extern float value { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static Vector3 insideUnitSphere
        {
            get
            {
                Vector3 value;
                get_insideUnitSphere(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void get_insideUnitSphere(out Vector3 value);

        public static Vector3 onUnitSphere
        {
            get
            {
                Vector3 value;
                get_onUnitSphere(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void get_onUnitSphere(out Vector3 value);

        public static Vector2 insideUnitCircle
        {
            get
            {
                Vector2 value;
                GetRandomUnitCircle(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GetRandomUnitCircle(out Vector2 output);

        /// A unit rotation from four draws; not uniformly distributed.
        public static Quaternion rotation
        {
            get
            {
                Quaternion value;
                get_rotation(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void get_rotation(out Quaternion value);

        public static Quaternion rotationUniform
        {
            get
            {
                Quaternion value;
                get_rotationUniform(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void get_rotationUniform(out Quaternion value);
    }
}
