using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    [TestGroup("CoreApi")]
    public class LayerMaskTests
    {
        [Test]
        public void LayerNamesAndNumbers()
        {
            var cases = new[] {
                new { layer = 0, name = "Default" },
                new { layer = 2, name = "Ignore Raycast" },
                new { layer = 4, name = "Water" },
                new { layer = 31, name = "" },
            };
            foreach (var c in cases)
            {
                Assert.AreEqual(c.name, LayerMask.LayerToName(c.layer), "layer " + c.layer);
                if (c.name.Length > 0)
                    Assert.AreEqual(c.layer, LayerMask.NameToLayer(c.name), c.name);
            }
            Assert.AreEqual(-1, LayerMask.NameToLayer("No Such Layer"));
            Assert.AreEqual(-1, LayerMask.NameToLayer(null));
        }

        [Test]
        public void LayersOutsideTheTableHaveNoName()
        {
            foreach (int layer in new[] { -1, 32, int.MinValue, int.MaxValue })
            {
                string name = null;
                string log = BehaviourHost.Capture(() => name = LayerMask.LayerToName(layer));
                Assert.AreEqual("", name, "layer " + layer);
                Assert.IsTrue(log.Contains("Layer index out of bounds"), "layer " + layer + ": " + log);
            }
        }

        [Test]
        public void MaskConvertsToAndFromInt()
        {
            LayerMask mask = 1 << 4 | 1;
            Assert.AreEqual(17, mask.value);
            mask.value = -1;
            int all = mask;
            Assert.AreEqual(-1, all);
            Assert.AreEqual(0, new LayerMask().value);
        }
    }

    [TestGroup("CoreApi")]
    public class ProfilerTests
    {
        [Test]
        public void SwitchingOnIsReportedAndHasNoEffect()
        {
            var setters = new Action[] {
                () => Profiler.enabled = true,
                () => Profiler.enableBinaryLog = true,
                () => Profiler.logFile = "profile.log",
            };
            foreach (Action set in setters)
            {
                string log = BehaviourHost.Capture(set);
                Assert.AreEqual(1, BehaviourHost.Count(log, "Profiler is not supported in this build"), log);
            }
            Assert.IsFalse(Profiler.enabled);
            Assert.IsFalse(Profiler.enableBinaryLog);
            Assert.IsNull(Profiler.logFile);
            Assert.IsFalse(Profiler.supported);
        }

        [Test]
        public void SamplesInAnyBalanceDoNothing()
        {
            string log = BehaviourHost.Capture(() => {
                Profiler.EndSample();
                Profiler.BeginSample("a");
                Profiler.BeginSample("b", null);
                Profiler.EndSample();
            });
            Assert.AreEqual("", log);
            Assert.AreEqual(0u, Profiler.usedHeapSize);
            Assert.AreEqual(0, Profiler.GetRuntimeMemorySize(null));
        }

        [Test]
        public void ScreenshotReproductionAlwaysThrows()
        {
            var e = Assert.Throws<TavroException>(() => TavroEngineInternal.Reproduction.CaptureScreenshot());
            Assert.AreEqual("This method only works with internal development builds.", e.Message);
        }
    }

    [TestGroup("CoreApi")]
    public class ApplicationTests
    {
        [Test]
        public void PlatformFacts()
        {
            Assert.AreEqual(8, (int)Application.platform);
            Assert.IsFalse(Application.isEditor);
            Assert.IsTrue(Application.isRunningOutsideEditor);
            Assert.IsFalse(Application.isWebPlayer);
            Assert.IsFalse(Application.webSecurityEnabled);
            Assert.AreEqual("", Application.webSecurityHostUrl);
            Assert.AreEqual("2.1.3k5", Application.tavroVersion);
            Assert.AreEqual(0, Application.streamedBytes);
            Assert.AreEqual(1.0f, Application.GetStreamProgressForLevel("anything"));
        }

        static string External(Action call)
        {
            string log = BehaviourHost.Capture(call);
            int start = log.IndexOf("External Call: ");
            Assert.IsTrue(start >= 0, log);
            start += "External Call: ".Length;
            int end = log.IndexOf('\n', start);
            return end < 0 ? log.Substring(start) : log.Substring(start, end - start);
        }

        [Test]
        public void ExternalCallTextQuotesAndEscapes()
        {
            var cases = new[] {
                new { args = new object[] { "a\n\"b", 3 }, text = "f(\"a\\n\\\"b\", 3);" },
                new { args = new object[] { 5L, (sbyte)2 }, text = "f(\"5\", \"2\");" },
                new { args = new object[] { 1.5f, 0.25, (byte)7, (ushort)8 }, text = "f(1.5, 0.25, 7, 8);" },
                new { args = new object[] { null, 'x', '"' }, text = "f(null, \"x\", \"\\\"\");" },
                new { args = new object[] { new List<int> { 1, 2 }, "back\\slash" },
                      text = "f(new Array(1, 2), \"back\\\\slash\");" },
                new { args = new object[0], text = "f();" },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.text, External(() => Application.ExternalCall("f", c.args)));
            Assert.Throws<NullReferenceException>(() => Application.ExternalCall("f", (object[])null));
        }

        [Test]
        public void ExternalEvaluateEndsWithOneSemicolon()
        {
            Assert.AreEqual("a()", External(() => Application.ExternalEvaluate("a()")).TrimEnd(';'));
            Assert.AreEqual("a();", External(() => Application.ExternalEvaluate("a()")));
            Assert.AreEqual("b();", External(() => Application.ExternalEvaluate("b();")));
            Assert.AreEqual("", External(() => Application.ExternalEvaluate("")));
        }

        [Test]
        public void AuthorizationOfNothingIsAlwaysHeld()
        {
            Assert.IsTrue(Application.HasUserAuthorization((UserAuthorization)0));
            Assert.IsTrue(Application.HasUserAuthorization(UserAuthorization.WebCam | UserAuthorization.Microphone));
            AsyncOperation request = Application.RequestUserAuthorization(UserAuthorization.Microphone);
            Assert.IsTrue(request.isDone);
            Assert.AreEqual(0, Application.userAuthorizationRequestMode);
        }

        [Test]
        public void NewKindsWaitForTheAnswer()
        {
            var kind = (UserAuthorization)16;
            foreach (bool answer in new[] { false, true })
            {
                AsyncOperation request = Application.RequestUserAuthorization(kind);
                Assert.IsFalse(request.isDone);
                Assert.AreEqual(16, Application.userAuthorizationRequestMode);

                AsyncOperation second = null;
                string log = BehaviourHost.Capture(() => second = Application.RequestUserAuthorization((UserAuthorization)32));
                Assert.AreEqual(1, BehaviourHost.Count(log, "A RequestUserAuthorization is already pending."), log);
                Assert.IsTrue(second.isDone);
                Assert.IsFalse(request.isDone);

                Application.ReplyToUserAuthorizationRequest(answer);
                Assert.IsTrue(request.isDone);
                Assert.AreEqual(0, Application.userAuthorizationRequestMode);
                Assert.AreEqual(answer, Application.HasUserAuthorization(kind));
            }
        }
    }

    [TestGroup("CoreApi")]
    public class ScriptClassAttributeTests
    {
        [Test]
        public void RequiredComponentsKeepTheirArgumentsInOrder()
        {
            var one = new RequiredComponents(typeof(GameObject));
            Assert.AreEqual(typeof(GameObject), one.m_Type0);
            Assert.IsNull(one.m_Type1);
            Assert.IsNull(one.m_Type2);
            var three = new RequiredComponents(typeof(GameObject), typeof(Behaviour), typeof(Component));
            Assert.AreSequenceEqual(new[] { typeof(GameObject), typeof(Behaviour), typeof(Component) },
                                    new[] { three.m_Type0, three.m_Type1, three.m_Type2 });
        }
    }
}

namespace TavroEngineTests
{
    [TestGroup("CoreApi")]
    public class TimeSetterTests
    {
        [Test]
        public void TimeScaleRefusesNaNAndTooLargeAndTakesZeroAndNegative()
        {
            float before = Time.timeScale;
            foreach (float bad in new[] { float.NaN, 100.0f, float.PositiveInfinity })
            {
                string log = BehaviourHost.Capture(() => Time.timeScale = bad);
                Assert.IsTrue(log.Contains("Time.timeScale is out of range. Needs to be between 0.01 and 100."),
                              bad + ": " + log);
                Assert.AreEqual(before, Time.timeScale, bad.ToString());
            }
            foreach (float taken in new[] { -1.0f, -0.0001f, 0.0f, 99.9f })
            {
                string log = BehaviourHost.Capture(() => Time.timeScale = taken);
                Assert.AreEqual("", log, taken.ToString());
                Assert.AreEqual(taken, Time.timeScale, taken.ToString());
            }
            Time.timeScale = before;
        }

        [Test]
        public void FixedAndMaximumStepsAreClamped()
        {
            float fixedStep = Time.fixedDeltaTime, maximum = Time.maximumDeltaTime;
            var cases = new[] {
                new { set = 0.0f, expect = 0.0001f },
                new { set = -5.0f, expect = 0.0001f },
                new { set = float.NaN, expect = 0.0001f },
                new { set = 20.0f, expect = 10.0f },
                new { set = 0.05f, expect = 0.05f },
            };
            foreach (var c in cases)
            {
                Time.fixedDeltaTime = c.set;
                Assert.AreEqual(c.expect, Time.fixedDeltaTime, "fixed step " + c.set);
                Assert.IsTrue(Time.maximumDeltaTime >= Time.fixedDeltaTime, "maximum raised for " + c.set);
            }
            Time.maximumDeltaTime = 0.0f;
            Assert.AreEqual(Time.fixedDeltaTime, Time.maximumDeltaTime);
            Time.maximumDeltaTime = float.NaN;
            Assert.AreEqual(Time.fixedDeltaTime, Time.maximumDeltaTime);
            Time.fixedDeltaTime = fixedStep;
            Time.maximumDeltaTime = maximum;
        }
    }
}

namespace TavroEngineTests
{
    [TestGroup("CoreApi")]
    public class SystemInfoTests
    {
        [Test]
        public void FixedAndHostFacts()
        {
            Assert.AreEqual(-1, SystemInfo.graphicsPixelFillrate);
            Assert.IsTrue(SystemInfo.supportsAccelerometer);
            Assert.IsTrue(SystemInfo.supportsLocationService);
            Assert.AreEqual(1, (int)SystemInfo.deviceType);
            Assert.IsTrue(SystemInfo.processorCount >= 1);
            Assert.IsTrue(SystemInfo.systemMemorySize > 0);
            Assert.IsNotNull(SystemInfo.operatingSystem);
            Assert.IsNotNull(SystemInfo.deviceName);
            Assert.IsNotNull(SystemInfo.deviceModel);
        }

        [Test]
        public void HostFactsAreTheShellsOwn()
        {
            // Scripts and the shell once disagreed on the processor: the
            // shell named the device's family, SystemInfo the build machine.
            string[] shell = TavroTest.CoreApiHost.ShellSystemFacts().Split('|');
            Assert.AreEqual(4, shell.Length);
            Assert.AreEqual(shell[0], SystemInfo.operatingSystem);
            Assert.AreEqual(shell[1], SystemInfo.processorType);
            Assert.AreEqual("ARMv7", SystemInfo.processorType);
            Assert.AreEqual(shell[2], SystemInfo.processorCount.ToString());
            Assert.AreEqual(shell[3], SystemInfo.systemMemorySize.ToString());
        }

        [Test]
        public void TheDeviceIdentifierIsAStableDigest()
        {
            string id = SystemInfo.deviceUniqueIdentifier;
            Assert.AreEqual(id, SystemInfo.deviceUniqueIdentifier);
            if (id.Length == 0)
                return;
            // The platform's digest of the hardware address: 32 lower-case
            // hex digits.
            Assert.AreEqual(32, id.Length);
            foreach (char c in id)
                Assert.IsTrue((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'), id);
            string machine = System.IO.File.Exists("/etc/machine-id") ? System.IO.File.ReadAllText("/etc/machine-id") : "";
            Assert.IsFalse(machine.Contains(id), id);
        }
    }
}

namespace TavroEngineTests
{
    [TestGroup("CoreApi")]
    public class LightAndCursorTests
    {
        [Test]
        public void InertLightPropertiesKeepNothing()
        {
            var light = new Light();
            light.firstInertValue = 5.0f;
            light.secondInertValue = 5.0f;
            light.attenuate = false;
            Assert.AreEqual(0.0f, light.firstInertValue);
            Assert.AreEqual(0.0f, light.secondInertValue);
            Assert.IsTrue(light.attenuate);
        }

        [Test]
        public void NullCursorImageRestoresTheDefault()
        {
            var standard = new GameObject("default cursor");
            var custom = new GameObject("custom cursor");
            try
            {
                CoreApiHost.SetNativeCursors(standard, custom);
                Assert.AreEqual(custom.GetInstanceID(), CoreApiHost.CurrentCursorImage());
                Cursor.SetCursor(null, new Vector2(7, 8), CursorMode.ForceSoftware);
                Assert.AreEqual(standard.GetInstanceID(), CoreApiHost.CurrentCursorImage());
                Assert.AreEqual(1.0f, CoreApiHost.CurrentCursorHotSpotX());
                Assert.AreEqual(2.0f, CoreApiHost.CurrentCursorHotSpotY());

                CoreApiHost.SetNativeCursors(standard, custom);
                var gone = new Texture2D(2, 2);
                TavroEngine.Object.DestroyImmediate(gone);
                Cursor.SetCursor(gone, CursorMode.Auto);
                Assert.AreEqual(standard.GetInstanceID(), CoreApiHost.CurrentCursorImage(), "an image without native texture");
            }
            finally
            {
                TavroEngine.Object.DestroyImmediate(standard);
                TavroEngine.Object.DestroyImmediate(custom);
            }
        }
    }
}

namespace TavroEngineTests
{
    [TestGroup("CoreApi")]
    public class ApplicationFolderTests
    {
        [Test]
        public void FoldersFollowTheApplicationFolder()
        {
            Assert.IsTrue(Application.dataPath.EndsWith("Data"), Application.dataPath);
            Assert.AreEqual(Application.dataPath + "/Raw", Application.streamingAssetsPath);
            // The test host has no device folders: they are reported as unusable.
            Assert.AreEqual("", Application.persistentDataPath);
            Assert.AreEqual("", Application.temporaryCachePath);
        }

        [Test]
        public void VersionTextsBecomeComparableNumbers()
        {
            int engine = Application.GetNumericTavroVersion(Application.tavroVersion);
            Assert.IsTrue(engine != 0);
            Assert.IsTrue(Application.GetNumericTavroVersion("2.1.3k5") < Application.GetNumericTavroVersion("2.1.4f1"));
            Assert.AreEqual(0, Application.GetNumericTavroVersion(""));
            Assert.AreEqual(0, Application.GetNumericTavroVersion(null));
        }

        static void CommitSuicide(int mode)
        {
            typeof(Application).GetMethod("CommitSuicide", System.Reflection.BindingFlags.Static |
                                          System.Reflection.BindingFlags.NonPublic).Invoke(null, new object[] { mode });
        }

        [Test]
        public void OnlyTheFatalErrorModeOfSuicideIsSurvivable()
        {
            string log = BehaviourHost.Capture(() => CommitSuicide(1));
            Assert.IsTrue(log.StartsWith("Intentionally caused fatal error"), log);
            Assert.IsTrue(log.Contains("(Filename: Runtime/ExportGenerated/iPhonePlayer-armv7/TavroEngineApplication Line: 392)"), log);
            foreach (int mode in new[] { -1, 3, 100 })
                Assert.AreEqual("", BehaviourHost.Capture(() => CommitSuicide(mode)), "mode " + mode);
        }
    }
}

namespace TavroEngineTests
{
    [TestGroup("CoreApi")]
    public class ApplicationLevelTests
    {
        [Test]
        public void WithoutBuildSettingsNoLevelCanBeStreamed()
        {
            Assert.AreEqual(0, Application.levelCount);
            foreach (int index in new[] { -1, 0, 1 })
            {
                Assert.AreEqual(0.0f, Application.GetStreamProgressForLevel(index), "level " + index);
                Assert.IsFalse(Application.CanStreamedLevelBeLoaded(index), "level " + index);
            }
            Assert.IsFalse(Application.CanStreamedLevelBeLoaded("Table"));
            Assert.IsFalse(Application.CanStreamedLevelBeLoaded((string)null));
            Assert.AreEqual(1.0f, Application.GetStreamProgressForLevel("Table"));
            Assert.IsFalse(Application.isLoadingLevel);
            Assert.AreEqual(0, Application.GetBuildTavroVersion());
            Assert.AreEqual("", Application.srcValue);
            Assert.AreEqual("", Application.absoluteURL);
        }
    }
}
