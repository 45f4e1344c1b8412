using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// A block of text or bytes from the data files; the game's tables are
    /// read from these.
    public class TextAsset : Object
    {
        /// The text up to its first NUL byte.
        public extern string text
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        /// Every stored byte, NUL bytes included.
        public extern byte[] bytes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public override string ToString()
        {
            return text;
        }
    }
}
