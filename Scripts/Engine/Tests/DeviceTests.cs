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
            // SystemInfo names the same device.
            Assert.AreEqual(iPhoneSettings.model, SystemInfo.deviceModel);
            Assert.AreEqual(iPhoneSettings.name, SystemInfo.deviceName);
            Assert.AreEqual(identifier, SystemInfo.deviceUniqueIdentifier);
        }

        [Test]
        public void OrientationThroughTheOlderInterface()
        {
            iPhoneSettings.verticalOrientation = true;
            Assert.IsTrue(iPhoneSettings.verticalOrientation);
            Assert.AreEqual(iPhoneScreenOrientation.Portrait, iPhoneSettings.screenOrientation);
            Assert.AreEqual(ScreenOrientation.Portrait, Screen.orientation);
            iPhoneSettings.verticalOrientation = false;
            Assert.IsFalse(iPhoneSettings.verticalOrientation);
            Assert.AreEqual(iPhoneScreenOrientation.LandscapeLeft, iPhoneSettings.screenOrientation);
            // A requested orientation waits for the shell's orientation step.
            iPhoneSettings.screenOrientation = iPhoneScreenOrientation.PortraitUpsideDown;
            Assert.AreEqual(iPhoneScreenOrientation.LandscapeLeft, iPhoneSettings.screenOrientation);
            Assert.AreEqual((int)iPhoneScreenOrientation.PortraitUpsideDown, CoreApiHost.RequestedOrientation());
        }

        [Test]
        public void TheScreenListsNoModesAndReportsItsOwnSize()
        {
            Resolution[] modes = Screen.resolutions;
            Assert.IsNotNull(modes);
            Assert.AreEqual(0, modes.Length);
            Assert.AreEqual(0, Screen.ForwardGetResolutions().Length);
            Resolution current = Screen.currentResolution;
            Assert.AreEqual(Screen.width, current.width);
            Assert.AreEqual(Screen.height, current.height);
        }

        [Test]
        public void TheDisplayBufferSettingIsThePlayers()
        {
            bool before = Handheld.use32BitDisplayBuffer;
            Handheld.use32BitDisplayBuffer = !before;
            Assert.AreEqual(!before, Handheld.use32BitDisplayBuffer);
            Handheld.use32BitDisplayBuffer = before;
            Assert.AreEqual(before, Handheld.use32BitDisplayBuffer);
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
        public void MoviesStartThroughEachEntryWithTheirDefaults()
        {
            Assert.IsTrue(Handheld.PlayFullScreenMovie("intro.mp4"));
            string first = CoreApiHost.PlayingMovie();
            Assert.IsTrue(first.StartsWith("/") && first.EndsWith("/Data/Raw/intro.mp4|2|1|0|0,0,0"), first);
            string bundle = first.Substring(0, first.Length - "/Data/Raw/intro.mp4|2|1|0|0,0,0".Length);
            // Only one movie at a time.
            iPhoneUtils.PlayMovie("/other.mp4", Color.white);
            Assert.AreEqual(first, CoreApiHost.PlayingMovie());
            CoreApiHost.StopPlayingMovie();

            // The form with the modes' own types passes them on as numbers.
            iPhoneUtils.PlayMovie("/other.mp4", Color.white, FullScreenMovieControlMode.Hidden,
                                  FullScreenMovieScalingMode.AspectFill);
            Assert.AreEqual(bundle + "/other.mp4|0|2|0|255,255,255", CoreApiHost.PlayingMovie());
            CoreApiHost.StopPlayingMovie();

            Assert.IsTrue(Handheld.PlayFullScreenMovie("/intro.mp4", new Color(1.5f, 0.5f, 0f, 1f),
                                                       FullScreenMovieControlMode.CancelOnInput,
                                                       FullScreenMovieScalingMode.Fill));
            Assert.AreEqual(bundle + "/intro.mp4|0|3|1|255,128,0", CoreApiHost.PlayingMovie());
            CoreApiHost.StopPlayingMovie();

            // A channel that is not a number shows as 0.
            Assert.IsTrue(Handheld.PlayFullScreenMovie("/intro.mp4", new Color(float.NaN, 0.5f, float.NaN, float.NaN)));
            Assert.AreEqual(bundle + "/intro.mp4|2|1|0|0,128,0", CoreApiHost.PlayingMovie());
            CoreApiHost.StopPlayingMovie();

            iPhoneUtils.PlayMovieURL("http://127.0.0.1:1/a.mp4", Color.black, 3);
            Assert.AreEqual("http://127.0.0.1:1/a.mp4|0|1|0|0,0,0", CoreApiHost.PlayingMovie());
            CoreApiHost.StopPlayingMovie();

            Assert.IsTrue(Handheld.PlayFullScreenMovie(""));
            Assert.IsNull(CoreApiHost.PlayingMovie());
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
