using System;

namespace TavroEngine
{
    /// Marks a script method that other peers may call through a network view.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = false)]
    public sealed class RPC : Attribute
    {
    }

    /// Who receives a remote call; the buffered modes are kept by the server
    /// for players who connect later.
    public enum RPCMode
    {
        Server = 0,
        Others = 1,
        All = 2,
        OthersBuffered = 5,
        AllBuffered = 6,
    }
}
