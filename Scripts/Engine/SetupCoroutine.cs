using System.Reflection;

namespace TavroEngine
{
    /// Calls a script method by name through reflection when the engine
    /// cannot convert the argument itself.
    static class SetupCoroutine
    {
        const BindingFlags kFlags = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic |
                                    BindingFlags.InvokeMethod;

        public static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] arguments = variable != null ? new object[] { variable } : null;
            return behaviour.GetType().InvokeMember(name, kFlags, null, behaviour, arguments, null, null, null);
        }

        public static object InvokeStatic(System.Type klass, string name, object variable)
        {
            object[] arguments = variable != null ? new object[] { variable } : null;
            return klass.InvokeMember(name, BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic |
                                      BindingFlags.InvokeMethod, null, null, arguments, null, null, null);
        }
    }
}
