using System;
using System.Reflection;
using TavroEngine;
using TavroTest;

namespace TavroEngineTests
{
    static class StackTraceUtilityAccess
    {
        public static string Postprocess(string trace)
        {
            MethodInfo method = typeof(StackTraceUtility).GetMethod("PostprocessStacktrace",
                BindingFlags.NonPublic | BindingFlags.Static);
            return (string)method.Invoke(null, new object[] { trace, true });
        }
    }

    [TestGroup("StackTraceUtility")]
    public class StackTraceUtilityTests
    {
        [Test]
        public void RuntimeFramesAreRewrittenToEngineForm()
        {
            string[][] cases =
            {
                new[] { "  at Game.Board.Move (System.Int32 x) [0x00012] in /src/Game/Board.cs:12 ",
                        "Game.Board:Move (System.Int32 x) (at /src/Game/Board.cs:12)\n" },
                new[] { "  at Game.Board..ctor () [0x00000] in /src/Game/Board.cs:3 ",
                        "Game.Board:.ctor () (at /src/Game/Board.cs:3)\n" },
                new[] { "  at Game.Board.Move () [0x00000] in <a1b2c3>:0 ", "Game.Board:Move ()\n" },
                new[] { "  at Game.Board.Move () [0x00000] in C:\\src\\Board.cs:7 ",
                        "Game.Board:Move () (at C:/src/Board.cs:7)\n" },
                new[] { "  at (wrapper managed-to-native) Game.Board.Native ()\n  at Game.Board.Move () <0x0001>",
                        "Game.Board:Move () <0x0001>\n" },
                new[] { "", "" },
            };
            foreach (string[] c in cases)
                Assert.AreEqual(c[1], StackTraceUtilityAccess.Postprocess(c[0]), c[0]);
        }

        [Test]
        public void ExtractedStringNamesTheExceptionClassAndMessage()
        {
            try
            {
                throw new InvalidOperationException("broken");
            }
            catch (Exception e)
            {
                string text = StackTraceUtility.ExtractStringFromException(e);
                Assert.IsTrue(text.StartsWith("InvalidOperationException: broken\n"), text);
                Assert.IsTrue(text.Contains("ExtractedStringNamesTheExceptionClassAndMessage"), text);
            }
        }

        [Test]
        public void CallerTraceLeavesOutTheUtilityItself()
        {
            string trace = StackTraceUtility.ExtractStackTrace();
            Assert.IsFalse(trace.Contains("StackTraceUtility:ExtractStackTrace"), trace);
            Assert.IsTrue(trace.Contains("StackTraceUtilityTests:CallerTraceLeavesOutTheUtilityItself ()"), trace);
        }
    }
}
