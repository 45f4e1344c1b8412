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

    public SocketSendTarget(Socket socket) { this.socket = socket; }

    public int Send(byte[] buffer, int offset, int count, out SocketError error)
    {
        try
        {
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
