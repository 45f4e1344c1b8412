using System;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Raised when a saved setting could not be stored.
    public sealed class PlayerPrefsWriteException : Exception
    {
        public PlayerPrefsWriteException(string error) : base(error) { }
    }

    /// Small settings that survive restarts: integers, floats and strings
    /// under string keys. A key holds one kind at a time; reading it as
    /// another kind answers the caller's default.
    public sealed class PlayerPrefs
    {
        const string kWriteFailed = "Could not store preference value";

        public PlayerPrefs() { }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool TrySetInt(string key, int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool TrySetFloat(string key, float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool TrySetSetString(string key, string value);

        public static void SetInt(string key, int value)
        {
            if (!TrySetInt(key, value))
                throw new PlayerPrefsWriteException(kWriteFailed);
        }

        public static void SetFloat(string key, float value)
        {
            if (!TrySetFloat(key, value))
                throw new PlayerPrefsWriteException(kWriteFailed);
        }

        public static void SetString(string key, string value)
        {
            if (!TrySetSetString(key, value))
                throw new PlayerPrefsWriteException(kWriteFailed);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetInt(string key, int defaultValue);

        public static int GetInt(string key)
        {
            return GetInt(key, 0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetFloat(string key, float defaultValue);

        public static float GetFloat(string key)
        {
            return GetFloat(key, 0.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetString(string key, string defaultValue);

        public static string GetString(string key)
        {
            return GetString(key, "");
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasKey(string key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeleteKey(string key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeleteAll();

        /// Writes the store to disk now. A failed write is logged and leaves
        /// the previously saved file in place; the values stay in memory for
        /// the next save.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Save();
    }
}
