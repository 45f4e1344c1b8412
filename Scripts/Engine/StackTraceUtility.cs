using System;
using System.Diagnostics;
using System.Text;

namespace TavroEngine
{
    /// Writes managed stack traces in the engine's form, one frame a line:
    ///   Namespace.Class:Method (ParameterTypes) (at File:Line)
    /// Files inside the project folder are written relative to it. The native
    /// log reads the "(at File:Line)" locations back.
    public static class StackTraceUtility
    {
        static string s_ProjectFolder = "";

        internal static void SetProjectFolder(string folder)
        {
            s_ProjectFolder = folder ?? "";
        }

        /// The trace of the caller.
        public static string ExtractStackTrace()
        {
            StackTrace trace = new StackTrace(1, true);
            return PostprocessStacktrace(trace.ToString(), true);
        }

        public static string ExtractStringFromException(object exception)
        {
            string message, stackTrace;
            ExtractStringFromExceptionInternal(exception, out message, out stackTrace);
            return message + "\n" + stackTrace;
        }

        /// Message line ("Class: message") and raw trace of an exception and
        /// of each exception inside it, innermost last.
        internal static void ExtractStringFromExceptionInternal(object exceptionObject, out string message, out string stackTrace)
        {
            Exception exception = exceptionObject as Exception;
            if (exception == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with an object that is not an exception");
            message = Describe(exception);
            StringBuilder trace = new StringBuilder(exception.StackTrace ?? "");
            for (Exception inner = exception.InnerException; inner != null; inner = inner.InnerException)
            {
                trace.Append("\nRethrow as ").Append(Describe(inner)).Append('\n');
                trace.Append(inner.StackTrace ?? "");
            }
            stackTrace = trace.ToString();
        }

        static string Describe(Exception exception)
        {
            string name = exception.GetType().Name;
            return string.IsNullOrEmpty(exception.Message) ? name : name + ": " + exception.Message;
        }

        /// Rewrites a runtime trace ("  at Ns.Class.Method (T a) [0x00001] in /path/File.cs:12")
        /// into the engine's form. With strip set, the frames of this class
        /// and the runtime's wrapper frames are left out.
        internal static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return "";
            StringBuilder result = new StringBuilder(oldString.Length);
            foreach (string rawLine in oldString.Split('\n'))
            {
                string line = rawLine.Trim();
                if (line.Length == 0)
                    continue;
                if (line.StartsWith("at "))
                    line = line.Substring(3);
                if (stripEngineInternalInformation && IsInternalFrame(line))
                    continue;
                result.Append(RewriteFrame(line)).Append('\n');
            }
            return result.ToString();
        }

        static bool IsInternalFrame(string frame)
        {
            return frame.StartsWith("(wrapper ") || frame.StartsWith("TavroEngine.StackTraceUtility.") ||
                   frame.StartsWith("TavroEngine.StackTraceUtility:");
        }

        static string RewriteFrame(string frame)
        {
            if (frame.StartsWith("Rethrow as "))
                return frame;
            string method = frame;
            string location = null;
            int inAt = frame.LastIndexOf(" in ", StringComparison.Ordinal);
            if (inAt >= 0)
            {
                location = frame.Substring(inAt + 4).Trim();
                method = frame.Substring(0, inAt);
            }
            int offsetAt = method.IndexOf(" [0x", StringComparison.Ordinal);
            if (offsetAt >= 0)
                method = method.Substring(0, offsetAt);
            method = SeparateMethodName(method.Trim());

            if (location == null)
                return method;
            int colon = location.LastIndexOf(':');
            if (colon <= 0)
                return method;
            string file = location.Substring(0, colon).Replace('\\', '/');
            string line = location.Substring(colon + 1);
            // Frames without symbols name the module id in angle brackets.
            if (file.StartsWith("<"))
                return method;
            if (s_ProjectFolder.Length > 0 && file.StartsWith(s_ProjectFolder, StringComparison.Ordinal))
                file = file.Substring(s_ProjectFolder.Length);
            return method + " (at " + file + ":" + line + ")";
        }

        // "Ns.Class.Method (args)" becomes "Ns.Class:Method (args)".
        static string SeparateMethodName(string method)
        {
            int parameters = method.IndexOf(" (", StringComparison.Ordinal);
            string name = parameters >= 0 ? method.Substring(0, parameters) : method;
            int dot = name.LastIndexOf('.');
            // Constructors are ".ctor" and ".cctor": the separator is the dot before.
            if (dot > 0 && name[dot - 1] == '.')
                dot--;
            if (dot <= 0)
                return method;
            return method.Substring(0, dot) + ":" + method.Substring(dot + 1);
        }
    }
}
