namespace TavroEngine
{
    /// The kind of a log entry, as the engine's log numbers them.
    public enum LogType
    {
        Error = 0,
        Assert = 1,
        Warning = 2,
        Log = 3,
        Exception = 4,
    }
}
