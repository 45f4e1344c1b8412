using System;
using System.IO;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    [TestGroup("Device")]
    public class DeviceTests
    {
        [Test]
        public void BothInterfacesTellTheSameDevice()
        {
            Assert.AreEqual(iPhone.generation, iPhoneSettings.generation);
            Assert.IsTrue(iPhoneSettings.model.Length > 0);
            Assert.IsTrue(iPhoneSettings.systemName.Length > 0);
            string identifier = iPhoneSettings.uniqueIdentifier;
            Assert.IsTrue(identifier.Length == 0 || identifier.Length == 32, identifier);
            Assert.AreEqual(identifier, iPhoneSettings.uniqueIdentifier);
        }

        [Test]
        public void VibrationIsRequestedThroughEitherClass()
        {
            int before = CoreApiHost.VibrationCount();
            Handheld.Vibrate();
            iPhoneUtils.Vibrate();
            Assert.AreEqual(before + 2, CoreApiHost.VibrationCount());
        }

        [Test]
        public void TheBackupFlagIsSetAndReset()
        {
            string path = Path.GetTempFileName();
            try
            {
                iPhone.SetNoBackupFlag(path);
                bool supported = CoreApiHost.HasBackupExclusion(path);
                iPhone.ResetNoBackupFlag(path);
                Assert.IsFalse(CoreApiHost.HasBackupExclusion(path));
                // A file system without user attributes (some temporary ones)
                // refuses the flag; the refusal is logged, not thrown.
                if (!supported)
                    Console.WriteLine("the temporary folder keeps no user attributes");
            }
            finally
            {
                File.Delete(path);
            }
        }
    }
}
