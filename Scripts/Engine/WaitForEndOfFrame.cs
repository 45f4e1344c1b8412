namespace TavroEngine
{
    /// Continues the coroutine after the frame has been rendered.
    public sealed class WaitForEndOfFrame : YieldInstruction
    {
    }
}
