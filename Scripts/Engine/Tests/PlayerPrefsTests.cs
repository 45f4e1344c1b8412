using System;
using System.IO;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    [TestGroup("PlayerPrefs")]
    public class PlayerPrefsTests
    {
        string folder;
        string store;

        [SetUp]
        public void FreshStore()
        {
            folder = Path.Combine(Path.GetTempPath(), "tavro-prefs-" + Guid.NewGuid().ToString("N"));
            store = Path.Combine(folder, "prefs");
            CoreApiHost.SetPlayerPrefsPath(store);
        }

        [TearDown]
        public void RemoveStore()
        {
            CoreApiHost.SetPlayerPrefsPath("");
            if (Directory.Exists(folder))
                Directory.Delete(folder, true);
        }

        [Test]
        public void EachKindReadsBackOnlyAsItself()
        {
            PlayerPrefs.SetInt("count", 5);
            PlayerPrefs.SetFloat("ratio", 1.5f);
            PlayerPrefs.SetString("name", "\u9ebb\u5c06 \"x\"\n");
            PlayerPrefs.SetString("empty", "");

            Assert.AreEqual(5, PlayerPrefs.GetInt("count"));
            Assert.AreEqual(0.0f, PlayerPrefs.GetFloat("count"));
            Assert.AreEqual("", PlayerPrefs.GetString("count"));
            Assert.AreEqual(7, PlayerPrefs.GetInt("ratio", 7));
            Assert.AreEqual(1.5f, PlayerPrefs.GetFloat("ratio"));
            Assert.AreEqual("\u9ebb\u5c06 \"x\"\n", PlayerPrefs.GetString("name", "d"));
            Assert.AreEqual(-1, PlayerPrefs.GetInt("name", -1));
            Assert.IsTrue(PlayerPrefs.HasKey("empty"));
            Assert.AreEqual("", PlayerPrefs.GetString("empty", "default"));

            PlayerPrefs.SetFloat("count", 2.5f);
            Assert.AreEqual(0, PlayerPrefs.GetInt("count"));
            Assert.AreEqual(2.5f, PlayerPrefs.GetFloat("count"));
        }

        [Test]
        public void MissingKeysAnswerTheDefault()
        {
            Assert.IsFalse(PlayerPrefs.HasKey("never"));
            Assert.AreEqual(0, PlayerPrefs.GetInt("never"));
            Assert.AreEqual(9, PlayerPrefs.GetInt("never", 9));
            Assert.AreEqual(0.0f, PlayerPrefs.GetFloat("never"));
            Assert.AreEqual("", PlayerPrefs.GetString("never"));
            Assert.IsNull(PlayerPrefs.GetString("never", null));
            PlayerPrefs.SetInt("n", 1);
            Assert.IsNull(PlayerPrefs.GetString("n", null));
        }

        [Test]
        public void EveryStoredTextReadsBackWhateverTheDefault()
        {
            foreach (string text in new[] { "\u0001\u0002\u0003", "", "plain" })
            {
                PlayerPrefs.SetString("text", text);
                Assert.AreEqual(text, PlayerPrefs.GetString("text", null), "stored " + text.Length);
                Assert.AreEqual(text, PlayerPrefs.GetString("text", "\0"), "stored " + text.Length);
            }
        }

        [Test]
        public void DeletingRemovesKeysAndMissingKeysAreIgnored()
        {
            PlayerPrefs.SetInt("a", 1);
            PlayerPrefs.SetString("b", "2");
            string log = BehaviourHost.Capture(() => PlayerPrefs.DeleteKey("missing"));
            Assert.AreEqual("", log);
            PlayerPrefs.DeleteKey("a");
            Assert.IsFalse(PlayerPrefs.HasKey("a"));
            Assert.IsTrue(PlayerPrefs.HasKey("b"));
            PlayerPrefs.SetFloat("c", 3.0f);
            PlayerPrefs.DeleteAll();
            foreach (string key in new[] { "a", "b", "c" })
                Assert.IsFalse(PlayerPrefs.HasKey(key), key);
        }

        [Test]
        public void SavedValuesSurviveARestartAndUnsavedOnesDoNot()
        {
            PlayerPrefs.SetInt("level", 12);
            PlayerPrefs.SetFloat("volume", 0.25f);
            PlayerPrefs.SetString("player", "tavro");
            PlayerPrefs.Save();
            Assert.IsTrue(File.Exists(store));
            PlayerPrefs.SetInt("unsaved", 1);

            CoreApiHost.SetPlayerPrefsPath(store);
            Assert.AreEqual(12, PlayerPrefs.GetInt("level"));
            Assert.AreEqual(0.25f, PlayerPrefs.GetFloat("volume"));
            Assert.AreEqual("tavro", PlayerPrefs.GetString("player"));
            Assert.IsFalse(PlayerPrefs.HasKey("unsaved"));
        }

        [Test]
        public void FailedSaveIsReportedAndKeepsThePreviousFile()
        {
            PlayerPrefs.SetInt("level", 1);
            PlayerPrefs.Save();
            byte[] saved = File.ReadAllBytes(store);

            // The new file is written beside the store first; a folder in
            // its place makes that write fail, even for a privileged user.
            Directory.CreateDirectory(store + ".tmp");
            PlayerPrefs.SetInt("level", 2);
            string log = BehaviourHost.Capture(() => PlayerPrefs.Save());
            Assert.IsTrue(log.Contains("Saved settings: writing '" + store + "' failed"), log);
            Assert.AreSequenceEqual(saved, File.ReadAllBytes(store));
            Assert.AreEqual(2, PlayerPrefs.GetInt("level"));

            Directory.Delete(store + ".tmp");
            Assert.AreEqual("", BehaviourHost.Capture(() => PlayerPrefs.Save()));
            CoreApiHost.SetPlayerPrefsPath(store);
            Assert.AreEqual(2, PlayerPrefs.GetInt("level"));
        }

        [Test]
        public void NullKeysAreTheEmptyKey()
        {
            PlayerPrefs.SetInt(null, 4);
            Assert.AreEqual(4, PlayerPrefs.GetInt(""));
            Assert.IsTrue(PlayerPrefs.HasKey(null));
            PlayerPrefs.SetString("s", null);
            Assert.AreEqual("", PlayerPrefs.GetString("s", "d"));
        }
    }
}
