using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    [TestGroup("Caching")]
    public class CachingTests
    {
        [Test]
        public void SettingsReadBackAndAreKeptInRange()
        {
            Assert.IsTrue(Caching.enabled);
            Caching.enabled = false;
            Assert.IsFalse(Caching.enabled);
            Caching.enabled = true;

            Assert.AreEqual(long.MaxValue, Caching.maximumAvailableDiskSpace);
            Caching.maximumAvailableDiskSpace = -5;
            Assert.AreEqual(0L, Caching.maximumAvailableDiskSpace);
            Assert.AreEqual(-Caching.spaceUsed, Caching.spaceFree);
            Caching.maximumAvailableDiskSpace = 1000;
            Assert.AreEqual(1000L - Caching.spaceUsed, Caching.spaceAvailable);
            Caching.maximumAvailableDiskSpace = long.MaxValue;

            Caching.expirationDelay = 20000000;
            Assert.AreEqual(12960000, Caching.expirationDelay);
            Caching.expirationDelay = 3600;
            Assert.AreEqual(3600, Caching.expirationDelay);
            Caching.expirationDelay = 12960000;
        }

        [Test]
        public void UnknownBundlesAreNotCached()
        {
            Assert.IsFalse(Caching.IsVersionCached("http://host/none.tavro3d", 3));
            Assert.IsFalse(Caching.IsVersionCached(null, 0));
            Assert.IsFalse(Caching.MarkAsUsed("http://host/none.tavro3d", 3));
            // Backup marks of a bundle that is not cached change nothing.
            Caching.SetNoBackupFlag("http://host/none.tavro3d", 3);
            Caching.ResetNoBackupFlag("http://host/none.tavro3d", 3);
            Caching.SetNoBackupFlag(null, 0);
            Assert.IsFalse(Caching.IsVersionCached("http://host/none.tavro3d", 3));
            Assert.AreEqual(Caching.spaceUsed, Caching.spaceOccupied);
        }

        [Test]
        public void NamedCachesOutsideTheRootAreRefused()
        {
            foreach (string name in new string[] { null, "", ".", "..", "../Shared", "a/b", "a\\b", "/" })
                Assert.IsFalse(Caching.CleanNamedCache(name), name);
            Assert.IsFalse(Caching.DeleteFromCache("http://host/a.tavro3d"));
            Assert.AreEqual(-1, Caching.GetVersionFromCache("http://host/a.tavro3d"));
        }

        [Test]
        public void TheIndexListsNamedCaches()
        {
            CacheIndex[] index = Caching.index;
            Assert.IsNotNull(index);
            foreach (CacheIndex entry in index)
            {
                Assert.IsFalse(string.IsNullOrEmpty(entry.name));
                Assert.IsTrue(entry.bytesUsed >= 0);
            }
        }
    }
}
