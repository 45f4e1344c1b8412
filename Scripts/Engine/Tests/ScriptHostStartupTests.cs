using System;
using System.IO;
using System.Reflection;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    // The start-up step and the editor-script query, run inside the engine so
    // the log writer's internal call is bound.
    [TestGroup("ScriptHostStartup")]
    public class ScriptHostStartupTests
    {
        TextWriter m_PreviousOut;

        [SetUp]
        public void KeepConsole() { m_PreviousOut = Console.Out; }

        [TearDown]
        public void RestoreConsole() { Console.SetOut(m_PreviousOut); }

        static object Call(string className, string method, params object[] arguments)
        {
            Type type = typeof(MonoBehaviour).Assembly.GetType("TavroEngine." + className, true);
            MethodInfo info = type.GetMethod(method, BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic);
            return info.Invoke(null, arguments);
        }

        [Test]
        public void InstallScriptLogWriterSendsTheConsoleToTheEngineLog()
        {
            Call("ScriptingApiStartup", "InstallScriptLogWriter");
            // The console wraps the writer it is given in a synchronised one.
            Assert.IsFalse(ReferenceEquals(Console.Out, m_PreviousOut));
            // Goes through the bound internal call; an unbound one would throw.
            Console.Write("script log writer installed\n");
            Console.Out.Write('x');
            Console.Out.Write("\n");
        }

        [Test]
        public void TheConsoleReachesTheEngineLogFromStartUp()
        {
            // Nothing here installs a writer: the host did when it loaded
            // the assemblies.
            string log = BehaviourHost.Capture(() => {
                Console.Write("console text ");
                Console.WriteLine("reaches the log");
            });
            Assert.AreEqual("console text reaches the log" + Environment.NewLine, log);
        }

        [EditorScript]
        class ToolOnly : MonoBehaviour { }
        class BelowToolOnly : ToolOnly { }
        [ExecuteInEditMode]
        class RunsInEditMode : MonoBehaviour { }
        class Plain : MonoBehaviour { }

        static bool IsEditorScript(Type klass) { return (bool)Call("AttributeHelperEngine", "CheckIsEditorScript", klass); }

        [Test]
        public void EditorScriptIsFoundOnTheClassOrItsBases()
        {
            Assert.IsTrue(IsEditorScript(typeof(ToolOnly)));
            Assert.IsTrue(IsEditorScript(typeof(BelowToolOnly)));
            Assert.IsFalse(IsEditorScript(typeof(RunsInEditMode)));
            Assert.IsFalse(IsEditorScript(typeof(Plain)));
            Assert.IsFalse(IsEditorScript(typeof(MonoBehaviour)));
            Assert.IsFalse(IsEditorScript(null));
        }
    }
}
