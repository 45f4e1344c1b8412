using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// Continues the coroutine once the given seconds of game time passed.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WaitForSeconds : YieldInstruction
    {
        // Read by the engine as the first field.
        internal float m_Seconds;

        public WaitForSeconds(float seconds)
        {
            m_Seconds = seconds;
        }
    }
}
