using System;

namespace TavroEngine
{
    /// Raised by the engine's internal calls for errors a script must see.
    public class TavroException : Exception
    {
        public TavroException() { }
        public TavroException(string message) : base(message) { }
        public TavroException(string message, Exception innerException) : base(message, innerException) { }
    }
}
