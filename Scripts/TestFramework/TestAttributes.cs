using System;

namespace TavroTest
{
    /// Marks a public instance method without parameters as a test.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class TestAttribute : Attribute { }

    /// Puts every test of a class into a named group; each group is one ctest entry.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class TestGroupAttribute : Attribute
    {
        public readonly string Name;
        public TestGroupAttribute(string name) { Name = name; }
    }

    /// Runs before each test of its class.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class SetUpAttribute : Attribute { }

    /// Runs after each test of its class, also when the test failed.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class TearDownAttribute : Attribute { }
}
