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

    /// waitMicroseconds: 0 when a call must not wait for room in a full
    /// send buffer; otherwise the socket's send time-out bounds its wait.
    public SocketSendTarget(Socket socket, int waitMicroseconds)
    {
        this.socket = socket;
        this.waitMicroseconds = waitMicroseconds;
    }

    public int Send(byte[] buffer, int offset, int count, out SocketError error)
    {
        try
        {
            // Without a budget a full send buffer is not waited for at all;
            // with one, the socket's send time-out bounds the wait. What
            // the socket does not take waits in the client's queue.
            if (waitMicroseconds == 0 && !socket.Poll(0, SelectMode.SelectWrite))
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
