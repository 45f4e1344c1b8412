using System;
using TavroEngine;
using TavroTest;

namespace TavroEngineTests
{
    static class Callbacks
    {
        public static int Twice(int value)
        {
            return value * 2;
        }

        // Managed -> internal call -> invocation -> managed, twice over.
        public static int Nested(int value)
        {
            return EngineHost.CallStatic(typeof(Callbacks), "Twice", value) + 1;
        }

        public static int ThrowWithValue(int value)
        {
            throw new InvalidOperationException("bad value " + value);
        }

        public static object Throw()
        {
            throw new InvalidOperationException("boom");
        }

        public static object Succeed()
        {
            return "done";
        }

        public static object ThrowWrapped()
        {
            try
            {
                Throw();
            }
            catch (Exception e)
            {
                throw new TavroException("outer", e);
            }
            return null;
        }
    }

    [TestGroup("ScriptingHost")]
    public class ScriptingHostTests
    {
        [Test]
        public void InternalCallCallsBackIntoManagedCode()
        {
            Assert.AreEqual(42, EngineHost.CallStatic(typeof(Callbacks), "Twice", 21));
            Assert.AreEqual(15, EngineHost.CallStatic(typeof(Callbacks), "Nested", 7));
        }

        [Test]
        public void ExceptionInInvokedMethodIsLoggedOnceWithManagedTrace()
        {
            string log = EngineHost.InvokeCapturingLog(typeof(Callbacks), "Throw", true);
            Assert.IsTrue(log.StartsWith("InvalidOperationException: boom\n"), log);
            // The console shows the runtime's trace; the file and line of the
            // entry come from the processed trace's first "(at file:line)".
            Assert.IsTrue(log.Contains("at TavroEngineTests.Callbacks.Throw () "), log);
            Assert.IsTrue(log.Contains("/Scripts/Engine/Tests/ScriptingHostTests.cs Line: "), log);
            Assert.IsTrue(log.EndsWith("result: null"), log);
            Assert.AreEqual(log.IndexOf("(Filename: "), log.LastIndexOf("(Filename: "), "one entry: " + log);
        }

        [Test]
        public void ExceptionWithLoggingOffIsSilentAndReturnsNull()
        {
            Assert.AreEqual("result: null", EngineHost.InvokeCapturingLog(typeof(Callbacks), "Throw", false));
        }

        [Test]
        public void SuccessfulInvocationLogsNothing()
        {
            Assert.AreEqual("result: value", EngineHost.InvokeCapturingLog(typeof(Callbacks), "Succeed", true));
        }

        [Test]
        public void InnerExceptionTraceFollowsOuterOne()
        {
            string log = EngineHost.InvokeCapturingLog(typeof(Callbacks), "ThrowWrapped", true);
            // The innermost exception's text is the message; the outer one is
            // named where its stack begins.
            Assert.IsTrue(log.StartsWith("InvalidOperationException: boom\n"), log);
            Assert.IsTrue(log.Contains("Rethrow as TavroException: outer"), log);
        }

        [Test]
        public void ThrowingCallbackGivesNoResultToTheInternalCall()
        {
            Assert.AreEqual(-1, EngineHost.CallStatic(typeof(Callbacks), "ThrowWithValue", 3));
        }

        [Test]
        public void RaisedEngineExceptionReachesTheScript()
        {
            try
            {
                EngineHost.RaiseTavroException("The object has been destroyed");
            }
            catch (TavroException e)
            {
                Assert.AreEqual("The object has been destroyed", e.Message);
                return;
            }
            Assert.Fail("no exception");
        }

        [Test]
        public void RaisedMessageIsCutToBufferSize()
        {
            int[][] cases = { new[] { 10, 10 }, new[] { 5119, 5119 }, new[] { 5120, 5119 }, new[] { 9000, 5119 } };
            foreach (int[] c in cases)
            {
                try
                {
                    EngineHost.RaiseArgumentExceptionOfLength(c[0]);
                    Assert.Fail("no exception for " + c[0]);
                }
                catch (ArgumentException e)
                {
                    Assert.AreEqual(c[1], e.Message.Length, "length " + c[0]);
                }
            }
        }

        [Test]
        public void ProjectFolderIsTheDataFolderWithSlash()
        {
            string folder = EngineHost.DataFolder();
            Assert.IsTrue(folder.Length > 0);
            string trace = "  at A.B.C () [0x00000] in " + folder + "/Scripts/X.cs:4 ";
            Assert.AreEqual("A.B.C () (at Scripts/X.cs:4)\n", StackTraceUtilityAccess.Postprocess(trace));
        }
    }
}
