using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// The download cache that asset bundles requested with a version are
    /// kept in.
    public sealed class Caching
    {
        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        /// Bytes of the cached bundles.
        public static extern long spaceUsed { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static long spaceOccupied { get { return spaceUsed; } }
        /// Bytes left of the budget.
        public static extern long spaceFree { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static long spaceAvailable { get { return spaceFree; } }

        /// The budget; lowering it deletes nothing until space is needed.
        public static extern long maximumAvailableDiskSpace
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        /// Seconds after its last use that a cached bundle is deleted
        /// (at most 150 days).
        public static extern int expirationDelay
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        /// False while the cache is still counting what it holds.
        public static extern bool ready { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CleanCache();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsVersionCached(string url, int version);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool MarkAsUsed(string url, int version);
    }
}
