using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Secrets kept out of the saved settings: texts under text keys in a
    /// file of their own beside them that only the user may read. Each change
    /// is on disk when the call returns; there is nothing to save.
    public static class ProtectedStore
    {
        const string kWriteFailed = "Could not store the protected value";

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasKey(string key);

        /// The stored text, "" when the key is missing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetString(string key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool TrySetString(string key, string value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool TryDeleteKey(string key);

        /// Raises the saved-settings error when the store refused the write;
        /// the previous value is kept then.
        public static void SetString(string key, string value)
        {
            if (!TrySetString(key, value))
                throw new PlayerPrefsWriteException(kWriteFailed);
        }

        public static void DeleteKey(string key)
        {
            if (!TryDeleteKey(key))
                throw new PlayerPrefsWriteException(kWriteFailed);
        }
    }
}
