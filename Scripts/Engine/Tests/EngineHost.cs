using System;
using System.Runtime.CompilerServices;

namespace TavroTest
{
    /// Internal calls that only the engine test host registers.
    static class EngineHost
    {
        /// Calls the static method name(int) of the type through an engine
        /// invocation; -1 when it threw.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int CallStatic(Type type, string name, int value);

        /// Invokes the parameterless static method name of the type through an
        /// engine invocation and returns the console output it caused,
        /// followed by "result: null" or "result: value".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string InvokeCapturingLog(Type type, string name, bool logException);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RaiseTavroException(string message);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RaiseArgumentExceptionOfLength(int length);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string DataFolder();
    }
}
