using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;
using System.Threading;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    /// A log receiver that records what it is given.
    class RecordingReceiver
    {
        public readonly List<string> conditions = new List<string>();
        public readonly List<string> traces = new List<string>();
        public readonly List<LogType> types = new List<LogType>();

        public void Receive(string condition, string stackTrace, LogType type)
        {
            lock (this)
            {
                conditions.Add(condition);
                traces.Add(stackTrace);
                types.Add(type);
            }
        }

        public int Count { get { lock (this) return types.Count; } }
    }

    [TestGroup("Log")]
    public class LogReceiverTests
    {
        RecordingReceiver receiver;

        [SetUp]
        public void Install()
        {
            receiver = new RecordingReceiver();
            Application.SetLogHandler(receiver.Receive);
        }

        [TearDown]
        public void Remove()
        {
            Application.SetLogHandler(null);
        }

        [Test]
        public void EachScriptEntryArrivesWithItsType()
        {
            var cases = new[] {
                new { log = (Action)(() => Debug.Log("plain")), text = "plain", type = LogType.Log },
                new { log = (Action)(() => Debug.LogWarning("careful")), text = "careful", type = LogType.Warning },
                new { log = (Action)(() => Debug.LogError("broken")), text = "broken", type = LogType.Error },
                new { log = (Action)(() => Debug.Log(12)), text = "12", type = LogType.Log },
                new { log = (Action)(() => Debug.Log(null)), text = "Null", type = LogType.Log },
                new { log = (Action)(() => Debug.LogError(null)), text = "Null", type = LogType.Error },
                new { log = (Action)(() => Debug.LogException(new InvalidOperationException("thrown"))),
                      text = "InvalidOperationException: thrown", type = LogType.Exception },
                new { log = (Action)(() => Profiler.enabled = true), text = "Profiler is not supported in this build",
                      type = LogType.Error },
            };
            foreach (var c in cases)
            {
                receiver = new RecordingReceiver();
                Application.SetLogHandler(receiver.Receive);
                string console = BehaviourHost.Capture(c.log);
                Assert.AreEqual(1, receiver.Count, c.text + ": " + console);
                Assert.AreEqual(c.text, receiver.conditions[0]);
                Assert.AreEqual(c.type, receiver.types[0], c.text);
                Assert.IsTrue(console.StartsWith(c.text), console);
            }
        }

        [Test]
        public void ScriptEntriesNameTheScriptingLogSource()
        {
            string console = BehaviourHost.Capture(() => Debug.LogWarning("where"));
            Assert.IsTrue(console.Contains("(Filename: Runtime/ExportGenerated/iPhonePlayer-armv7/TavroEngineDebug Line: 43)"),
                          console);
        }

        [Test]
        public void NullWarningsAndContextErrorsRaiseAndLogNothing()
        {
            var calls = new Action[] {
                () => Debug.LogWarning(null),
                () => Debug.LogWarning(null, null),
                () => Debug.LogError(null, null),
            };
            foreach (Action call in calls)
            {
                string console = BehaviourHost.Capture(() => Assert.Throws<NullReferenceException>(call));
                Assert.AreEqual("", console);
            }
            Assert.AreEqual(0, receiver.Count);
        }

        [Test]
        public void RemovedReceiverHearsNothing()
        {
            Application.SetLogHandler(null);
            BehaviourHost.Capture(() => Debug.Log("unheard"));
            Assert.AreEqual(0, receiver.Count);
        }

        [Test]
        public void EntriesFromInsideTheReceiverAreDropped()
        {
            var heard = new List<string>();
            Application.SetLogHandler((condition, trace, type) => {
                heard.Add(condition);
                Debug.Log("echo of " + condition);
            });
            string console = BehaviourHost.Capture(() => Debug.Log("outer"));
            Assert.AreSequenceEqual(new[] { "outer" }, heard.ToArray());
            Assert.IsFalse(console.Contains("echo of"), console);
            Assert.IsTrue(console.StartsWith("outer"), console);
        }

        [Test]
        public void FramesOfTheLogClassNameNoFile()
        {
            string trace = null;
            Application.SetLogHandler((condition, stack, type) => trace = StackTraceUtility.ExtractStackTrace());
            BehaviourHost.Capture(() => Debug.Log("where from"));
            Assert.IsTrue(trace.Contains("TavroEngine.Application:CallLogCallback(String, String, LogType) (at "), trace);
            Assert.IsTrue(trace.Contains("\nTavroEngine.Debug:Log(Object)\n"), trace);
        }

        [Test]
        public void ThrowingReceiverDoesNotStopTheEntry()
        {
            int calls = 0;
            Application.SetLogHandler((condition, trace, type) => {
                calls++;
                throw new InvalidOperationException("receiver broke");
            });
            string console = BehaviourHost.Capture(() => {
                Debug.Log("first");
                Debug.Log("second");
            });
            Assert.AreEqual(2, calls);
            Assert.IsFalse(console.Contains("receiver broke"), console);
            Assert.IsTrue(console.Contains("first") && console.Contains("second"), console);
        }

        static void LogOnAnotherThread(string text)
        {
            var thread = new Thread(() => Debug.Log(text));
            thread.Start();
            thread.Join();
        }

        [Test]
        public void OnlyAThreadedReceiverHearsOtherThreads()
        {
            BehaviourHost.Capture(() => LogOnAnotherThread("loading thread"));
            Assert.AreEqual(0, receiver.Count);

            Application.SetLogHandlerThreaded(receiver.Receive);
            BehaviourHost.Capture(() => LogOnAnotherThread("loading thread"));
            Assert.AreEqual(1, receiver.Count);
            Assert.AreEqual("loading thread", receiver.conditions[0]);
            Assert.AreEqual(LogType.Log, receiver.types[0]);
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void ThrowWrapped()
        {
            try
            {
                throw new ArgumentException("inner reason");
            }
            catch (Exception e)
            {
                throw new InvalidOperationException("outer reason", e);
            }
        }

        [Test]
        public void LoggedExceptionCarriesTheInnermostTextAndEveryStack()
        {
            Exception caught = null;
            try
            {
                ThrowWrapped();
            }
            catch (Exception e)
            {
                caught = e;
            }
            string console = BehaviourHost.Capture(() => Debug.LogException(caught));
            Assert.AreEqual(1, receiver.Count, console);
            Assert.AreEqual("ArgumentException: inner reason", receiver.conditions[0]);
            Assert.AreEqual(LogType.Exception, receiver.types[0]);
            string trace = receiver.traces[0];
            int rethrow = trace.IndexOf("Rethrow as InvalidOperationException: outer reason");
            Assert.IsTrue(rethrow > 0, trace);
            Assert.IsTrue(trace.IndexOf("LogReceiverTests.ThrowWrapped") < rethrow, trace);
            Assert.IsTrue(trace.Contains("(at "), trace);
            // The entry's place is a script frame's file, not the engine's.
            Assert.IsTrue(console.Contains("(Filename: ") && console.Contains("LogTests.cs Line: "), console);
        }
    }

    [TestGroup("Log")]
    public class DebugDrawingTests
    {
        [Test]
        public void LinesRaysAndBreaksDoNothing()
        {
            string console = BehaviourHost.Capture(() => {
                Debug.DrawLine(Vector3.zero, Vector3.one);
                Debug.DrawLine(Vector3.zero, Vector3.one, Color.white);
                Debug.DrawLine(Vector3.zero, Vector3.one, Color.white, 2.0f);
                Debug.DrawLine(Vector3.zero, Vector3.one, Color.white, 2.0f, false);
                Debug.DrawRay(Vector3.zero, Vector3.one);
                Debug.DrawRay(Vector3.zero, Vector3.one, Color.white, 1.0f, true);
                Debug.Break();
                Debug.DebugBreak();
            });
            Assert.AreEqual("", console);
            Assert.IsFalse(Debug.isDebugBuild);
        }
    }

    [TestGroup("Log")]
    public class LogWriterTests
    {
        [Test]
        public void TextGoesToTheConsoleUnchangedAndReachesNoReceiver()
        {
            var receiver = new RecordingReceiver();
            Application.SetLogHandler(receiver.Receive);
            TextWriter previous = Console.Out;
            string console;
            try
            {
                console = BehaviourHost.Capture(() => {
                    TavroLogWriter.WriteStringToTavroLog("one %s %d ");
                    TavroLogWriter.WriteStringToTavroLog(null);
                    TavroLogWriter.InstallAsConsoleOutput();
                    Console.Write('x');
                    Console.WriteLine("two");
                });
            }
            finally
            {
                Console.SetOut(previous);
                Application.SetLogHandler(null);
            }
            Assert.AreEqual("one %s %d x" + "two" + Environment.NewLine, console);
            Assert.AreEqual(0, receiver.Count);
        }
    }

    [TestGroup("Log")]
    public class EngineExceptionTests
    {
        [Test]
        public void EngineExceptionsShareOneShape()
        {
            const int kResult = unchecked((int)0x80004003);
            var inner = new Exception("inner");
            var made = new Exception[] {
                new TavroException(), new TavroException("m"), new TavroException("m", inner),
                new MissingComponentException(), new MissingComponentException("m"),
                new MissingComponentException("m", inner),
                new UnassignedReferenceException(), new UnassignedReferenceException("m"),
                new UnassignedReferenceException("m", inner),
                new MissingReferenceException(), new MissingReferenceException("m"),
                new MissingReferenceException("m", inner),
            };
            foreach (Exception e in made)
            {
                Assert.AreEqual(kResult, e.HResult, e.GetType().Name);
                Assert.AreEqual(typeof(Exception), e.GetType().BaseType, e.GetType().Name);
                Assert.IsFalse(string.IsNullOrEmpty(e.Message), e.GetType().Name);
            }
            Assert.IsTrue(ReferenceEquals(inner, made[2].InnerException));
        }
    }
}
