using System;
using System.Runtime.Serialization;

namespace TavroEngine
{
    /// Raised by the engine's internal calls for errors a script must see.
    [Serializable]
    public class TavroException : Exception
    {
        const int kResult = unchecked((int)0x80004003);

        public TavroException() : base("A Tavro Runtime error occurred!")
        {
            HResult = kResult;
        }

        public TavroException(string message) : base(message)
        {
            HResult = kResult;
        }

        public TavroException(string message, Exception innerException) : base(message, innerException)
        {
            HResult = kResult;
        }

        protected TavroException(SerializationInfo info, StreamingContext context) : base(info, context) { }
    }
}
