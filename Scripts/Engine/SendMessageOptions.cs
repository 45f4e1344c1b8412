namespace TavroEngine
{
    /// Whether a message must find a receiver; the engine does not report a
    /// missing one either way.
    public enum SendMessageOptions
    {
        RequireReceiver = 0,
        DontRequireReceiver = 1,
    }
}
