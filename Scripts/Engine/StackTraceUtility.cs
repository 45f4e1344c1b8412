using System;
using System.Diagnostics;
using System.Reflection;
using System.Text;

namespace TavroEngine
{
    /// Writes managed stack traces in the engine's form, one frame a line:
    ///   Namespace.Class:Method(ParameterTypes) (at File:Line)
    /// Files inside the project folder are written relative to it. The native
    /// log reads the "(at File:Line)" locations back, so the opener must keep
    /// "(at " and the line must follow the file after ":".
    public static class StackTraceUtility
    {
        const string kNamespaceSeparator = ".";
        const string kOpenBracket = "(";
        const string kCloseBracket = ")";
        const string kParameterSeparator = ", ";
        const string kLocationOpener = " (at ";

        // Frames of the log class itself name no file: the entry would point
        // at the engine's logging call instead of the script that logged.
        const string kExcludedClass = "Debug";
        const string kExcludedNamespace = "TavroEngine";

        const string kMessageSeparator = ": ";
        const string kRethrowPrefix = "Rethrow as ";

        // The pieces of the runtime's own trace text ("  at Ns.Class.Method
        // (Type a) [0x00012] in /path/File.cs:12") that are rewritten.
        const string kHeader = "Managed Stack:";
        const string kCutOff = "at (wrapper runtime-invoke)";
        const string kSystemOffsetMarker = " [0x";
        static readonly string[] kNoise = {
            "(wrapper managed-to-native)",
            "(wrapper delegate-invoke)",
            "--- End of stack trace",
        };
        const string kWholeLineOpener = "[";
        const string kCloser = "]";
        const string kFramePrefix = "at ";
        const string kOffsetOpener = "[0x";
        const string kAssemblyNoise = "  in <filename unknown>:0";
        // What is left between the method and its file once the offset is
        // cut: the space before the offset and the one of " in ".
        const string kFileLocation = "  in ";
        static readonly string[] kSystemPrefixes = {
            "System.", "Mono.", "TavroEngine.", "at System.", "at Mono.", "at TavroEngine.",
        };

        static string s_ProjectFolder = "";

        internal static void SetProjectFolder(string folder)
        {
            s_ProjectFolder = folder;
        }

        /// The trace of the caller.
        public static string ExtractStackTrace()
        {
            return FormatStackFrames(new StackTrace(1, true));
        }

        public static string ExceptionToText(object exception)
        {
            string message, stackTrace;
            ExtractStringFromExceptionInternal(exception, out message, out stackTrace);
            return message + "\n" + stackTrace;
        }

        public static string ExtractStringFromException(object exception)
        {
            return ExceptionToText(exception);
        }

        /// The text of the innermost exception as the message; the traces of
        /// all of them, innermost first, each outer one introduced by a
        /// rethrow line, then the current stack.
        internal static void ExtractStringFromExceptionInternal(object exceptionObject, out string message, out string stackTrace)
        {
            if (exceptionObject == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with a null exception");
            Exception exception = exceptionObject as Exception;
            if (exception == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with an object that is not an exception");

            StringBuilder result = new StringBuilder(exception.StackTrace == null ? 512 : exception.StackTrace.Length * 2);
            message = "";
            string trace = "";
            for (Exception current = exception; current != null; current = current.InnerException)
            {
                if (trace.Length == 0)
                    trace = current.StackTrace ?? "";
                else
                    trace = current.StackTrace + "\n" + trace;

                string text = current.GetType().Name;
                string currentMessage = current.Message ?? "";
                if (currentMessage.Trim().Length != 0)
                    text += kMessageSeparator + currentMessage;
                message = text;
                if (current.InnerException != null)
                    trace = kRethrowPrefix + text + "\n" + trace;
            }
            result.Append(trace).Append('\n').Append(FormatStackFrames(new StackTrace(1, true)));
            stackTrace = result.ToString();
        }

        /// Rewrites runtime trace lines into the engine's form. With strip set,
        /// what lies below the engine's call into scripts is cut and runs of
        /// system frames are shortened to the last one.
        internal static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return string.Empty;
            string[] lines = oldString.Split('\n');
            StringBuilder result = new StringBuilder(oldString.Length);
            for (int i = 0; i < lines.Length; i++)
                lines[i] = lines[i].Trim();

            for (int i = 0; i < lines.Length; i++)
            {
                string line = lines[i];
                if (line.Length == 0 || line[0] == '\n')
                    continue;
                if (line.StartsWith(kHeader))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(kCutOff))
                    break;
                if (stripEngineInternalInformation && i < lines.Length - 1 && HasSystemNamespacePrefix(line))
                {
                    if (HasSystemNamespacePrefix(lines[i + 1]))
                        continue;
                    int marker = line.IndexOf(kSystemOffsetMarker, StringComparison.Ordinal);
                    if (marker != -1)
                        line = line.Substring(0, marker);
                }
                if (ContainsNoise(line))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(kWholeLineOpener) && line.EndsWith(kCloser))
                    continue;
                if (line.StartsWith(kFramePrefix))
                    line = line.Remove(0, kFramePrefix.Length);

                int offset = line.IndexOf(kOffsetOpener, StringComparison.Ordinal);
                int closing = offset != -1 ? line.IndexOf(kCloser, offset, StringComparison.Ordinal) : -1;
                if (offset != -1 && closing > offset)
                    line = line.Remove(offset, closing - offset + 1);

                line = line.Replace(kAssemblyNoise, "");
                line = RemoveModuleIdLocation(line);
                if (!string.IsNullOrEmpty(s_ProjectFolder))
                    line = line.Replace(s_ProjectFolder, "");
                line = line.Replace('\\', '/');

                int location = line.LastIndexOf(kFileLocation, StringComparison.Ordinal);
                if (location != -1)
                {
                    line = line.Remove(location, kFileLocation.Length).Insert(location, kLocationOpener);
                    line += kCloseBracket;
                }
                result.Append(line).Append('\n');
            }
            return result.ToString();
        }

        static bool ContainsNoise(string line)
        {
            foreach (string noise in kNoise)
            {
                if (line.IndexOf(noise, StringComparison.Ordinal) != -1)
                    return true;
            }
            return false;
        }

        // The runtime names the module id in angle brackets, with line 0, for
        // a frame whose assembly has no symbols ("  in <3fa9...>:0"). Kept, it
        // would become a location the log takes for a file.
        static string RemoveModuleIdLocation(string line)
        {
            int start = line.LastIndexOf(kFileLocation + "<", StringComparison.Ordinal);
            if (start == -1)
                return line;
            int end = line.IndexOf(">:", start, StringComparison.Ordinal);
            if (end == -1)
                return line;
            int stop = end + 2;
            while (stop < line.Length && char.IsDigit(line[stop]))
                stop++;
            return line.Remove(start, stop - start);
        }

        internal static bool HasSystemNamespacePrefix(object name)
        {
            string text = (string)name;
            foreach (string prefix in kSystemPrefixes)
            {
                if (text.StartsWith(prefix))
                    return true;
            }
            return false;
        }

        internal static string FormatStackFrames(StackTrace trace)
        {
            StringBuilder text = new StringBuilder(255);
            for (int i = 0; i < trace.FrameCount; i++)
            {
                StackFrame frame = trace.GetFrame(i);
                MethodBase method = frame.GetMethod();
                if (method == null)
                    continue;
                Type type = method.DeclaringType;
                if (type == null)
                    continue;

                string nameSpace = type.Namespace;
                if (!string.IsNullOrEmpty(nameSpace))
                    text.Append(nameSpace).Append(kNamespaceSeparator);
                text.Append(type.Name).Append(':').Append(method.Name).Append(kOpenBracket);
                ParameterInfo[] parameters = method.GetParameters();
                for (int p = 0; p < parameters.Length; p++)
                {
                    if (p > 0)
                        text.Append(kParameterSeparator);
                    text.Append(parameters[p].ParameterType.Name);
                }
                text.Append(kCloseBracket);

                string file = frame.GetFileName();
                if (file != null && !(type.Name == kExcludedClass && type.Namespace == kExcludedNamespace))
                {
                    text.Append(kLocationOpener);
                    if (!string.IsNullOrEmpty(s_ProjectFolder) && file.StartsWith(s_ProjectFolder, StringComparison.Ordinal))
                        file = file.Substring(s_ProjectFolder.Length);
                    text.Append(file).Append(':').Append(frame.GetFileLineNumber()).Append(kCloseBracket);
                }
                text.Append('\n');
            }
            return text.ToString();
        }
    }
}
