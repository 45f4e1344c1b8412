using System;
using System.Collections.Generic;
using System.Net.Sockets;

namespace TavroTestServer
{
    /// One accepted client connection as a script step sees it.
    public sealed class ServerConnection
    {
        readonly Socket socket;
        readonly ScriptedServer server;
        byte[] pending = new byte[8192];
        int pendingCount;
        bool closed;
        // Packets written from another thread (a purchase the web service
        // credits) go out whole between the script's own.
        readonly object writeGate = new object();

        public readonly int Index;
        /// How long ReadPacket waits for a request before the script fails.
        public int ReadTimeoutMs = 10000;

        internal ServerConnection(ScriptedServer server, Socket socket, int index)
        {
            this.server = server;
            this.socket = socket;
            Index = index;
        }

        public bool IsClosed { get { return closed; } }

        /// The next request; a script failure when the client closes first,
        /// sends a header that is not the protocol's, or a wrong check byte.
        public WirePacket ReadPacket()
        {
            WirePacket p = ReadPacketOrEnd();
            if (p == null) throw new ScriptFailure("the client closed the connection while a request was expected");
            return p;
        }

        /// The next request, or null when the client ended the stream.
        public WirePacket ReadPacketOrEnd()
        {
            while (true)
            {
                WirePacket packet;
                string problem;
                int length = WirePacket.TryDecode(pending, pendingCount, out packet, out problem);
                if (length < 0) throw new ScriptFailure("invalid request header: " + problem);
                if (length > 0)
                {
                    Buffer.BlockCopy(pending, length, pending, 0, pendingCount - length);
                    pendingCount -= length;
                    if (packet.Reserved != 0) throw new ScriptFailure("reserved header byte is " + packet.Reserved + " in " + packet);
                    if (!packet.HasExpectedCheckByte())
                        throw new ScriptFailure("check byte " + packet.CheckByte + " is wrong in " + packet);
                    server.Record(packet);
                    return packet;
                }
                if (pendingCount == pending.Length) Array.Resize(ref pending, pending.Length * 2);
                socket.ReceiveTimeout = ReadTimeoutMs;  // 0 waits without limit
                int n;
                try
                {
                    n = socket.Receive(pending, pendingCount, pending.Length - pendingCount, SocketFlags.None);
                }
                catch (SocketException e)
                {
                    if (e.SocketErrorCode == SocketError.TimedOut || e.SocketErrorCode == SocketError.WouldBlock)
                        throw new ScriptFailure("no request within " + ReadTimeoutMs + " ms");
                    return null;
                }
                catch (ObjectDisposedException)
                {
                    return null;
                }
                if (n <= 0)
                {
                    if (pendingCount > 0) throw new ScriptFailure("the client closed inside a message (" + pendingCount + " bytes left)");
                    return null;
                }
                pendingCount += n;
            }
        }

        /// Records requests until the client ends the stream or the server stops.
        internal void DrainUntilEnd()
        {
            ReadTimeoutMs = 0;
            while (!closed && ReadPacketOrEnd() != null) { }
        }

        public void Write(byte[] bytes)
        {
            Write(bytes, 0, bytes.Length);
        }

        /// Writes the bytes; false when the client has already closed its end
        /// (a client may quit while answers to its last requests are on the way).
        public bool TryWrite(byte[] bytes)
        {
            try
            {
                Write(bytes);
                return true;
            }
            catch (SocketException e)
            {
                if (e.SocketErrorCode == SocketError.Shutdown || e.SocketErrorCode == SocketError.ConnectionReset ||
                    e.SocketErrorCode == SocketError.ConnectionAborted)
                    return false;
                throw;
            }
            catch (ObjectDisposedException)
            {
                return false;
            }
        }

        public void Write(byte[] bytes, int offset, int count)
        {
            lock (writeGate)
            {
                int sent = 0;
                while (sent < count)
                {
                    int n = socket.Send(bytes, offset + sent, count - sent, SocketFlags.None);
                    if (n <= 0) throw new ScriptFailure("the server could not write to the client");
                    sent += n;
                }
            }
        }

        public void Close()
        {
            if (closed) return;
            closed = true;
            try { socket.Shutdown(SocketShutdown.Both); } catch (Exception) { }
            socket.Close();
        }
    }
}
