using System;
using System.Runtime.Serialization;

namespace TavroEngine
{
    /// An engine error a script must see; shaped as TavroException.
    [Serializable]
    public class MissingReferenceException : Exception
    {
        const int kResult = unchecked((int)0x80004003);

        public MissingReferenceException() : base("A script used an engine object that was destroyed.")
        {
            HResult = kResult;
        }

        public MissingReferenceException(string message) : base(message)
        {
            HResult = kResult;
        }

        public MissingReferenceException(string message, Exception innerException) : base(message, innerException)
        {
            HResult = kResult;
        }

        protected MissingReferenceException(SerializationInfo info, StreamingContext context) : base(info, context) { }
    }
}
