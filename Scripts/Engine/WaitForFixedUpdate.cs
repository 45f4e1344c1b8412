namespace TavroEngine
{
    /// Continues the coroutine at the next fixed step.
    public sealed class WaitForFixedUpdate : YieldInstruction
    {
    }
}
