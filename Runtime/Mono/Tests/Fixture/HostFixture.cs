using System;
using System.Runtime.CompilerServices;

// Managed side of the native tests of the scripting host.
namespace HostFixture
{
    public class Base
    {
        public virtual int Value() { return 1; }
        public void OnlyInBase() { }
        public void Update(int frame) { }
        public int Overloaded(int a) { return a; }
        public int Overloaded() { return 0; }
    }

    public class Derived : Base
    {
        public override int Value() { return 2; }
        public static int StaticSum(int a, int b) { return a + b; }
    }

    public class WithConstructor
    {
        public int constructed;
        public WithConstructor() { constructed = 7; }
        public WithConstructor(int value) { constructed = value; }
    }

    public class Unrelated { }

    public static class Calls
    {
        public static void Empty() { }
        public static int Echo(int value) { return value; }
        public static bool Not(bool value) { return !value; }
        public static float Half(float value) { return value / 2; }
        public static string Concat(string a, string b) { return a + b; }
        public static int TakeBase(Base b) { return b == null ? -1 : b.Value(); }
        public static bool ReturnTrue() { return true; }

        public static void Throw()
        {
            throw new InvalidOperationException("fixture failure");
        }

        // Managed -> internal call -> engine invocation -> managed.
        public static int CallNative(int value)
        {
            return Native.Round(value) + 1;
        }

        public static int Twice(int value) { return value * 2; }

        // The encodings the class libraries took from the host's C library:
        // the runtime's own console writer's, and their default for text.
        public static string ConsoleEncoding() { return Console.OutputEncoding.WebName; }
        public static string DefaultEncoding() { return System.Text.Encoding.Default.WebName; }

        // The loop of the internal-call benchmark.
        public static void CallNativeLoop(int count)
        {
            for (int i = 0; i < count; i++)
                Native.Nothing();
        }
    }

    public static class Native
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Round(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Nothing();

        // Bound by the tests of a name registered twice.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int BoundTwice();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int BoundTwiceInATable();

        // Bound by the test of the start-up's deferred binding.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int BoundWhileDeferred();
    }

    // A reference field and a native-handle field, written from native code.
    public class WithFields
    {
        public Base reference;
        public IntPtr handle;
    }
}

namespace TavroEngine
{
    // Engine-named classes for the class-ID tables.
    public class FixtureComponent : Object { }
    public class FixtureRenderer : FixtureComponent { }
    public class FixtureStandalone { }
}

namespace HostFixture
{
    // A nested class for the host's class look-ups.
    public class Outer
    {
        public class Inner { }
    }
}

// Methods with attributes, for the registry's attribute answers; at the end
// of the file, so that the lines the traces above report stay where they are.
namespace HostFixture
{
    public class Attributed
    {
        [Obsolete] public void OldWay() { }
        [System.Diagnostics.DebuggerStepThrough] public void Stepped() { }
    }
}

namespace HostFixture
{
    public class AttributedBase
    {
        [Obsolete] public virtual void Hidden() { }
        [Obsolete] public void Inherited() { }
        public void Plain() { }
    }

    public class AttributedDerived : AttributedBase
    {
        public override void Hidden() { }
        [Obsolete] public void Own() { }
        [Obsolete] public static void OwnStatic() { }
        public void Plain(int overload) { }
    }
}

namespace HostFixture
{
    public class GenericBase<T>
    {
        public T Held() { return default(T); }
        public virtual void Update() { }
        public static T Made() { return default(T); }
    }

    public class GenericDerived : GenericBase<int>
    {
        public override void Update() { }
        public void Start() { }
    }
}

namespace HostFixture
{
    public sealed class SealedMark : Attribute { }

    public class OpenMark : Attribute { }
}

namespace HostFixture
{
    // One name, first static with a parameter, then an instance method
    // without one.
    public class MixedOverloads
    {
        public static int Pick(int a) { return a; }
        public int Pick() { return 1; }
    }
}
