using System;
using System.Collections;
using System.Globalization;
using System.Runtime.CompilerServices;
using System.Text;

namespace TavroEngine
{
    /// Identifies the platform the player runs on.
    public enum PlatformKind
    {
        IPhonePlayer = 8,
    }

    /// Access kinds a script may ask the user for; bit flags.
    [Flags]
    public enum UserAuthorization
    {
        WebCam = 1,
        Microphone = 2,
    }

    public delegate void LogCallback(string condition, string stackTrace, LogType type);

    // The running player: quitting, the loaded level, platform facts and calls
    // to a hosting page.
    public sealed class Application
    {
        static LogCallback s_LogCallback;

        public Application() { }

        // Honoured at the end of the current frame unless CancelQuit clears it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Quit();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelQuit();

        public static extern int loadedLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern PlatformKind platform { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool isEditor { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool isWebPlayer { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static bool isRunningOutsideEditor { get { return !isEditor; } }
        public static extern string tavroVersion { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int streamedBytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool webSecurityEnabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string webSecurityHostUrl { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetStreamProgressForLevelByName(string levelName);

        public static float GetStreamProgressForLevel(string levelName)
        {
            return GetStreamProgressForLevelByName(levelName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ExternalCall(string script);

        public static void ExternalCall(string functionName, params object[] args)
        {
            Internal_ExternalCall(BuildCallText(functionName, args));
        }

        public static void ExternalEvaluate(string script)
        {
            if (script.Length > 0 && script[script.Length - 1] != ';')
                script += ';';
            Internal_ExternalCall(script);
        }

        static string BuildCallText(string functionName, object[] args)
        {
            var text = new StringBuilder(functionName);
            text.Append('(');
            for (int i = 0; i < args.Length; i++)
            {
                if (i > 0)
                    text.Append(", ");
                text.Append(ObjectToScriptLiteral(args[i]));
            }
            text.Append(')');
            text.Append(';');
            return text.ToString();
        }

        static string ObjectToScriptLiteral(object value)
        {
            if (value == null)
                return "null";
            Type type = value.GetType();
            if (type == typeof(string))
            {
                string text = ((string)value).Replace("\\", "\\\\").Replace("\n", "\\n").Replace("\"", "\\\"");
                return "\"" + text + "\"";
            }
            if (type == typeof(int) || type == typeof(short) || type == typeof(uint) || type == typeof(ushort) ||
                type == typeof(byte))
                return value.ToString();
            if (type == typeof(float))
                return ((float)value).ToString(CultureInfo.InvariantCulture);
            if (type == typeof(double))
                return ((double)value).ToString(CultureInfo.InvariantCulture);
            if (type == typeof(char))
                return (char)value == '"' ? "\"\\\"\"" : "\"" + value + "\"";
            var list = value as IList;
            if (list != null)
            {
                var text = new StringBuilder("new Array(");
                for (int i = 0; i < list.Count; i++)
                {
                    if (i > 0)
                        text.Append(", ");
                    text.Append(ObjectToScriptLiteral(list[i]));
                }
                text.Append(')');
                return text.ToString();
            }
            return ObjectToScriptLiteral(value.ToString());
        }

        // The log receiver; the engine-side relay that feeds it belongs to the
        // log, so the handler is kept here and called through CallLogCallback.
        public static void SetLogHandler(LogCallback handler)
        {
            s_LogCallback = handler;
        }

        public static void SetLogHandlerThreaded(LogCallback handler)
        {
            s_LogCallback = handler;
        }

        static void CallLogCallback(string condition, string stackTrace, LogType type)
        {
            LogCallback handler = s_LogCallback;
            if (handler != null)
                handler(condition, stackTrace, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasUserAuthorization(UserAuthorization mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void RequestUserAuthorizationMode_Internal(int mode);

        // Requests the given access kinds; this device answers at once, so
        // HasUserAuthorization reflects the answer when the call returns.
        public static void RequestUserAuthorization(UserAuthorization mode)
        {
            RequestUserAuthorizationMode_Internal((int)mode);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReplyToUserAuthorizationRequest(bool reply, bool remember);

        public static void ReplyToUserAuthorizationRequest(bool reply)
        {
            ReplyToUserAuthorizationRequest(reply, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int GetUserAuthorizationRequestMode_Internal();

        public static int userAuthorizationRequestMode
        {
            get { return GetUserAuthorizationRequestMode_Internal(); }
        }
    }
}
