using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    // The Application calls answered by the player and the device shell,
    // inside the engine host (no levels are built into it).
    [TestGroup("ApplicationPlayer")]
    public class ApplicationPlayerTests
    {
        readonly List<string> errors = new List<string>();

        void Receive(string condition, string stackTrace, LogType type)
        {
            if (type == LogType.Error)
                errors.Add(condition);
        }

        [SetUp]
        public void Listen()
        {
            errors.Clear();
            Application.SetLogHandler(Receive);
        }

        [TearDown]
        public void StopListening()
        {
            Application.SetLogHandler(null);
        }

        [Test]
        public void LevelNotInTheBuildIsReportedAndGivesNoOperation()
        {
            Assert.IsNull(Application.LoadLevelAsync("Nowhere"));
            Application.LoadLevel("Nowhere");
            Application.LoadLevelAdditive(5);
            Assert.AreEqual(3, errors.Count);
            Assert.IsTrue(errors[0].StartsWith("Level 'Nowhere' (-1) couldn't be loaded"));
            Assert.IsTrue(errors[2].StartsWith("Level '' (5) couldn't be loaded"));
            Assert.AreEqual("", Application.loadedLevelName);
        }

        [Test]
        public void PlayerStateCalls()
        {
            Assert.IsTrue(Application.isPlaying);
            int before = Application.targetFrameRate;
            Application.targetFrameRate = 30;
            Assert.AreEqual(30, Application.targetFrameRate);
            Application.targetFrameRate = before;
            Application.DontDestroyOnLoad(null);
            Assert.IsFalse(Application.runInBackground);
            Assert.AreEqual(0, errors.Count);
        }

        [Test]
        public void ScreenshotNameOutsideTheDocumentsFolderIsRefused()
        {
            Application.CaptureScreenshot("../escape.png");
            Application.CaptureScreenshot(null, 2);
            Assert.AreEqual(2, errors.Count);
        }

        [Test]
        public void OpenURLRefusesOtherSchemes()
        {
            Application.OpenURL("file:///etc/passwd");
            Application.OpenURL("");
            Application.OpenURL(null);
            Assert.AreEqual(1, errors.Count);
            Assert.IsTrue(errors[0].StartsWith("OpenURL: refused 'file:///etc/passwd'"));
        }

        [Test]
        public void DeviceFactsAreInTheirRanges()
        {
            int language = (int)Application.systemLanguage;
            Assert.IsTrue(language >= 0 && language <= 40);
            int reachability = (int)Application.internetReachability;
            Assert.IsTrue(reachability >= 0 && reachability <= 2);
        }
    }
}
