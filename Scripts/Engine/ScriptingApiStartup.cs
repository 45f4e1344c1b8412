namespace TavroEngine
{
    /// Steps the scripting host runs in this module once the engine's calls
    /// are bound.
    internal static class ScriptingApiStartup
    {
        /// The runtime's console writes into the engine log from now on.
        internal static void InstallScriptLogWriter()
        {
            TavroLogWriter.InstallAsConsoleOutput();
        }
    }
}
