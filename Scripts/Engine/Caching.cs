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
        /// Bytes left of the budget; negative when the cache holds more.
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

        /// Marks the cached files of the bundle so that device backups skip
        /// them; nothing happens when the version is not cached.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetNoBackupFlag(string url, int version);

        /// Removes that mark again.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ResetNoBackupFlag(string url, int version);

        /// One entry per named cache folder; expired caches are deleted
        /// while it is built.
        public static CacheIndex[] index
        {
            get
            {
                string[] names = Internal_GetIndexNames();
                int[] figures = Internal_GetIndexFigures();
                int count = System.Math.Min(names.Length, figures.Length / 2);
                CacheIndex[] result = new CacheIndex[count];
                for (int i = 0; i < count; i++)
                {
                    result[i].name = names[i];
                    result[i].bytesUsed = figures[i * 2];
                    result[i].expires = figures[i * 2 + 1];
                }
                return result;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string[] Internal_GetIndexNames();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int[] Internal_GetIndexFigures();

        /// Deletes one named cache folder; false when a file in it is in
        /// use or the name is not one folder of the cache root.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CleanNamedCache(string name);

        /// Not kept per URL by this cache: false.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool DeleteFromCache(string url);

        /// Not kept per URL by this cache: -1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetVersionFromCache(string url);
    }
}
