using System;
using System.Net.Sockets;

/// The one call the send loop makes on a socket; tests put a target that
/// takes a few bytes at a time in its place.
internal interface ISendTarget
{
    /// Bytes accepted (0 or more) and the socket's verdict for the call.
    int Send(byte[] buffer, int offset, int count, out SocketError error);
}

internal sealed class SocketSendTarget : ISendTarget
{
    readonly Socket socket;
    readonly int waitMicroseconds;

    /// waitMicroseconds: how long a call may wait for room in a full send
    /// buffer before it takes nothing.
    public SocketSendTarget(Socket socket, int waitMicroseconds)
    {
        this.socket = socket;
        this.waitMicroseconds = waitMicroseconds;
    }

    public int Send(byte[] buffer, int offset, int count, out SocketError error)
    {
        try
        {
            // A full send buffer is waited for no longer than the budget:
            // the bytes wait in the client's queue for a later call instead.
            if (!socket.Poll(waitMicroseconds, SelectMode.SelectWrite))
            {
                error = SocketError.WouldBlock;
                return 0;
            }
            return socket.Send(buffer, offset, count, SocketFlags.None, out error);
        }
        catch (ObjectDisposedException)
        {
            error = SocketError.NotConnected;
            return 0;
        }
        catch (SocketException e)
        {
            error = e.SocketErrorCode;
            return 0;
        }
    }
}
