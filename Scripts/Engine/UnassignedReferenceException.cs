using System;
using System.Runtime.Serialization;

namespace TavroEngine
{
    /// An engine error a script must see; shaped as TavroException.
    [Serializable]
    public class UnassignedReferenceException : Exception
    {
        const int kResult = unchecked((int)0x80004003);

        public UnassignedReferenceException() : base("A script field that was never assigned was used.")
        {
            HResult = kResult;
        }

        public UnassignedReferenceException(string message) : base(message)
        {
            HResult = kResult;
        }

        public UnassignedReferenceException(string message, Exception innerException) : base(message, innerException)
        {
            HResult = kResult;
        }

        protected UnassignedReferenceException(SerializationInfo info, StreamingContext context) : base(info, context) { }
    }
}
