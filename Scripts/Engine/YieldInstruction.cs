using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// Base of the values a coroutine yields to say when it continues.
    [StructLayout(LayoutKind.Sequential)]
    public class YieldInstruction
    {
    }
}
