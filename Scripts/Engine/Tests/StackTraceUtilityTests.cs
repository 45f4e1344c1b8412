using System;
using System.Diagnostics;
using System.Reflection;
using System.Runtime.CompilerServices;
using TavroEngine;
using TavroTest;

namespace TavroEngineTests
{
    static class StackTraceUtilityAccess
    {
        static MethodInfo Method(string name)
        {
            return typeof(StackTraceUtility).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Static);
        }

        static object Call(string name, params object[] arguments)
        {
            try
            {
                return Method(name).Invoke(null, arguments);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        public static string Postprocess(string trace, bool strip = true)
        {
            return (string)Call("PostprocessStacktrace", trace, strip);
        }

        public static string Format(StackTrace trace)
        {
            return (string)Call("FormatStackFrames", trace);
        }

        public static bool HasSystemPrefix(object name)
        {
            return (bool)Call("HasSystemNamespacePrefix", name);
        }

        public static void Extract(object exception, out string message, out string trace)
        {
            object[] arguments = { exception, null, null };
            Call("ExtractStringFromExceptionInternal", arguments);
            message = (string)arguments[1];
            trace = (string)arguments[2];
        }

        public static string ProjectFolder
        {
            get
            {
                return (string)typeof(StackTraceUtility).GetField("s_ProjectFolder", BindingFlags.NonPublic | BindingFlags.Static)
                    .GetValue(null);
            }
            set { Call("SetProjectFolder", value); }
        }
    }

    [TestGroup("StackTraceUtility")]
    public class StackTraceUtilityTests
    {
        string savedFolder;

        [SetUp]
        public void SaveFolder()
        {
            savedFolder = StackTraceUtilityAccess.ProjectFolder;
        }

        [TearDown]
        public void RestoreFolder()
        {
            StackTraceUtilityAccess.ProjectFolder = savedFolder;
        }

        [Test]
        public void RuntimeFramesAreRewrittenToEngineForm()
        {
            StackTraceUtilityAccess.ProjectFolder = "/proj/";
            string[][] cases =
            {
                new[] { "  at Game.Board.Move (System.Int32 x) [0x00012] in /src/Game/Board.cs:12 ",
                        "Game.Board.Move (System.Int32 x) (at /src/Game/Board.cs:12)\n" },
                new[] { "  at Game.Board.Move () [0x00012] in /proj/Scripts/Board.cs:12 ",
                        "Game.Board.Move () (at Scripts/Board.cs:12)\n" },
                new[] { "  at Game.Board.Move () [0x00000] in <3fa9326daf6f426b>:0 ", "Game.Board.Move ()\n" },
                new[] { "  at Game.Board.Move () [0x00000] in C:\\src\\Board.cs:7 ",
                        "Game.Board.Move () (at C:/src/Board.cs:7)\n" },
                new[] { "  at (wrapper managed-to-native) Game.Board.Native ()\n  at Game.Board.Move ()",
                        "Game.Board.Move ()\n" },
                new[] { "Managed Stack: header\n[0x1234]\n\n  Game.A:B()\n", "Game.A:B()\n" },
                new[] { "", "" },
                new[] { null, "" },
            };
            foreach (string[] c in cases)
                Assert.AreEqual(c[1], StackTraceUtilityAccess.Postprocess(c[0]), c[0]);
        }

        [Test]
        public void StrippingShortensSystemRunsAndCutsBelowTheEngineCall()
        {
            string trace = "  at System.A.B () [0x00001] in <aa>:0\n" +
                           "  at System.C.D () [0x00002] in <bb>:0\n" +
                           "  at Game.E.F () [0x00003] in /g/E.cs:3\n" +
                           "  at (wrapper runtime-invoke) object.runtime_invoke_void (object,intptr,intptr,intptr)\n" +
                           "  at Game.Host.Run () [0x00004] in /g/Host.cs:9\n";
            Assert.AreEqual("System.C.D ()\nGame.E.F () (at /g/E.cs:3)\n", StackTraceUtilityAccess.Postprocess(trace, true));
            Assert.AreEqual("System.A.B ()\nSystem.C.D ()\nGame.E.F () (at /g/E.cs:3)\n" +
                            "(wrapper runtime-invoke) object.runtime_invoke_void (object,intptr,intptr,intptr)\n" +
                            "Game.Host.Run () (at /g/Host.cs:9)\n",
                            StackTraceUtilityAccess.Postprocess(trace, false));
        }

        [Test]
        public void SystemPrefixesOfBothTraceForms()
        {
            foreach (string name in new[] { "System.X:Y()", "at System.X.Y ()", "Mono.X", "TavroEngine.Debug:Log()" })
                Assert.IsTrue(StackTraceUtilityAccess.HasSystemPrefix(name), name);
            foreach (string name in new[] { "Game.Board:Move()", "Systematic.X", "" })
                Assert.IsFalse(StackTraceUtilityAccess.HasSystemPrefix(name), name);
            Assert.Throws<InvalidCastException>(() => StackTraceUtilityAccess.HasSystemPrefix(3));
        }

        [Test]
        public void FramesNameTypeMethodParametersAndPlace()
        {
            StackTraceUtilityAccess.ProjectFolder = "";
            string own = StackTraceUtilityAccess.Format(FrameSource.Capture(1, "a"));
            string first = own.Substring(0, own.IndexOf('\n'));
            Assert.IsTrue(first.StartsWith("FrameSource:Capture(Int32, String) (at /"), first);
            Assert.IsTrue(first.EndsWith("StackTraceUtilityTests.cs:" + FrameSource.Line + ")"), first);

            string file = first.Substring(first.IndexOf("(at ") + 4);
            StackTraceUtilityAccess.ProjectFolder = file.Substring(0, file.LastIndexOf('/') + 1);
            string relative = StackTraceUtilityAccess.Format(FrameSource.Capture(1, "a"));
            Assert.IsTrue(relative.StartsWith("FrameSource:Capture(Int32, String) (at StackTraceUtilityTests.cs:"), relative);
            Assert.IsTrue(relative.Contains("TavroEngineTests.StackTraceUtilityTests:FramesNameTypeMethodParametersAndPlace() (at "),
                          relative);

            string withoutFiles = StackTraceUtilityAccess.Format(new StackTrace(0, false));
            Assert.IsFalse(withoutFiles.Contains("(at "), withoutFiles);
        }

        [Test]
        public void CallerTraceLeavesOutTheUtilityItself()
        {
            string trace = StackTraceUtility.ExtractStackTrace();
            Assert.IsFalse(trace.Contains("StackTraceUtility:ExtractStackTrace"), trace);
            Assert.IsTrue(trace.StartsWith("TavroEngineTests.StackTraceUtilityTests:CallerTraceLeavesOutTheUtilityItself() (at "),
                          trace);
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void Throw(Exception e)
        {
            throw e;
        }

        [Test]
        public void InnermostTextWinsAndStacksRunInnerFirst()
        {
            Exception outer = null;
            try
            {
                try
                {
                    Throw(new ArgumentException("inner"));
                }
                catch (Exception inner)
                {
                    throw new InvalidOperationException("outer", inner);
                }
            }
            catch (Exception e)
            {
                outer = e;
            }
            string message, trace;
            StackTraceUtilityAccess.Extract(outer, out message, out trace);
            Assert.AreEqual("ArgumentException: inner", message);
            int innerStack = trace.IndexOf("StackTraceUtilityTests.Throw");
            int rethrow = trace.IndexOf("Rethrow as InvalidOperationException: outer\n");
            int current = trace.IndexOf("StackTraceUtilityTests:InnermostTextWinsAndStacksRunInnerFirst()");
            Assert.IsTrue(innerStack >= 0 && innerStack < rethrow && rethrow < current, trace);

            string text = StackTraceUtility.ExceptionToText(new InvalidOperationException("outer"));
            Assert.IsTrue(text.StartsWith("InvalidOperationException: outer\n"), text);
        }

        [Test]
        public void BlankMessagesLeaveTheBareTypeName()
        {
            string message, trace;
            StackTraceUtilityAccess.Extract(new Exception(" \t"), out message, out trace);
            Assert.AreEqual("Exception", message);
            Assert.Throws<ArgumentException>(() => StackTraceUtilityAccess.Extract(null, out message, out trace));
            Assert.Throws<ArgumentException>(() => StackTraceUtilityAccess.Extract("text", out message, out trace));
        }
    }
}

/// A type outside any namespace, whose frames print without the separator.
static class FrameSource
{
    public const int Line = 214;

    [MethodImpl(MethodImplOptions.NoInlining)]
    public static StackTrace Capture(int a, string b)
    {
        return new StackTrace(0, true);
    }
}
