using System;
using System.Runtime.Serialization;

namespace TavroEngine
{
    /// An engine error a script must see; shaped as TavroException.
    [Serializable]
    public class MissingComponentException : Exception
    {
        const int kResult = unchecked((int)0x80004003);

        public MissingComponentException() : base("A component that a script asked for is missing.")
        {
            HResult = kResult;
        }

        public MissingComponentException(string message) : base(message)
        {
            HResult = kResult;
        }

        public MissingComponentException(string message, Exception innerException) : base(message, innerException)
        {
            HResult = kResult;
        }

        protected MissingComponentException(SerializationInfo info, StreamingContext context) : base(info, context) { }
    }
}
