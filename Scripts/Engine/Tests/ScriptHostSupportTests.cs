using System;
using System.Reflection;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    // The host support classes are internal to the engine's assembly; the
    // tests reach them the way the scripting host does, by name.
    [TestGroup("ScriptHostSupport")]
    public class ScriptHostSupportTests
    {
        class EditorState { public int cursor; }
        class DerivedEditorState : EditorState { }
        class ScrollState { }

        public class Target
        {
            public int calls;
            public object last;
            void Hidden(object argument) { calls++; last = argument; }
            public string NoArguments() { calls++; return "done"; }
            static int Twice(int value) { return value * 2; }
        }

        static object Call(string className, string method, params object[] arguments)
        {
            Type type = typeof(MonoBehaviour).Assembly.GetType("TavroEngine." + className, true);
            MethodInfo info = type.GetMethod(method, BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic);
            try
            {
                return info.Invoke(null, arguments);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        static object GetOrCreate(Type type, int id) { return Call("GuiStateObjectCache", "GetOrCreateStateObject", type, id); }
        static object Find(Type type, int id) { return Call("GuiStateObjectCache", "FindStateObject", type, id); }

        [Test]
        public void StateObjectIsKeptPerControl()
        {
            var first = (EditorState)GetOrCreate(typeof(EditorState), 4101);
            first.cursor = 7;
            Assert.IsTrue(ReferenceEquals(first, GetOrCreate(typeof(EditorState), 4101)));
            Assert.IsFalse(ReferenceEquals(first, GetOrCreate(typeof(EditorState), 4102)));
            Assert.IsTrue(ReferenceEquals(first, Find(typeof(EditorState), 4101)));
            Assert.IsNull(Find(typeof(EditorState), 4999));
            Assert.IsNull(Find(null, 4101));
        }

        [Test]
        public void AnotherTypeReplacesTheStoredObject()
        {
            var editor = GetOrCreate(typeof(EditorState), 4201);
            var scroll = GetOrCreate(typeof(ScrollState), 4201);
            Assert.IsTrue(scroll is ScrollState);
            Assert.IsNull(Find(typeof(EditorState), 4201));
            // A derived state is found as its base but not handed out as it.
            var derived = GetOrCreate(typeof(DerivedEditorState), 4201);
            Assert.IsTrue(ReferenceEquals(derived, Find(typeof(EditorState), 4201)));
            Assert.IsFalse(ReferenceEquals(derived, GetOrCreate(typeof(EditorState), 4201)));
            Assert.IsFalse(ReferenceEquals(editor, GetOrCreate(typeof(EditorState), 4201)));
        }

        [Test]
        public void InvokeMemberReachesNonPublicMethodsWithOrWithoutAnArgument()
        {
            var target = new Target();
            Call("SetupCoroutine", "InvokeMember", target, "Hidden", "tile");
            Assert.AreEqual(1, target.calls);
            Assert.AreEqual("tile", target.last);
            Assert.AreEqual("done", Call("SetupCoroutine", "InvokeMember", target, "NoArguments", null));
            Assert.AreEqual(42, Call("SetupCoroutine", "InvokeStatic", typeof(Target), "Twice", 21));
            Assert.Throws<MissingMethodException>(() => Call("SetupCoroutine", "InvokeMember", target, "Missing", null));
        }

        [RequiredComponents(typeof(Transform))]
        class NeedsOne : MonoBehaviour { }
        [RequiredComponents(typeof(Transform)), RequiredComponents(typeof(Behaviour), typeof(Component))]
        class NeedsTwo : MonoBehaviour { }
        class InheritsOne : NeedsOne { }
        [RequiredComponents(typeof(Component))]
        class AddsToOne : NeedsOne { }
        class NeedsNone : MonoBehaviour { }

        static Type[] Required(Type klass) { return (Type[])Call("AttributeHelperEngine", "GetRequiredComponents", klass); }

        [Test]
        public void OneAttributeStraightUnderMonoBehaviourKeepsItsEmptySlots()
        {
            Type[] direct = Required(typeof(NeedsOne));
            Assert.AreEqual(3, direct.Length);
            Assert.IsTrue(direct[0] == typeof(Transform));
            Assert.IsNull(direct[1]);
            Assert.IsNull(direct[2]);
            // Nothing on the class itself: the base's single attribute answers.
            Assert.AreEqual(3, Required(typeof(InheritsOne)).Length);
        }

        [Test]
        public void SeveralAttributesGiveTheirNamedTypesInWalkOrder()
        {
            Type[] two = Required(typeof(NeedsTwo));
            Assert.AreEqual(3, two.Length);
            foreach (Type t in two)
                Assert.IsNotNull(t);
            Type[] chain = Required(typeof(AddsToOne));
            Assert.AreEqual(2, chain.Length);
            Assert.IsTrue(chain[0] == typeof(Component));
            Assert.IsTrue(chain[1] == typeof(Transform));
            Assert.IsNull(Required(typeof(NeedsNone)));
        }
    }
}
