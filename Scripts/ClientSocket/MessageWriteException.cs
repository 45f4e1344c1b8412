using System;

/// A body writer was asked to pass the end of the message's body buffer.
/// Nothing was written; the message is marked so that it is never sent.
public sealed class MessageWriteException : InvalidOperationException
{
    public MessageWriteException(string message) : base(message) { }
}
