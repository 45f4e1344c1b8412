using System;
using System.Collections.Generic;
using System.Net.Sockets;

/// The bytes of sent messages that the socket has not taken yet, in order.
/// Send never waits for a full send buffer: what the socket does not take at
/// once waits here and goes out with the next sends and with every poll of
/// the main thread. (Send once retried on the calling thread, with sleeps, for
/// up to a second, which held the frame loop that long.) A connection whose
/// socket takes nothing for the stall limit, or whose waiting bytes pass the
/// queue's limit, is given up: the server is not reading, and a message cut
/// short would have it read the next one from inside it.
internal sealed class OutgoingQueue
{
    readonly Queue<byte[]> blocks = new Queue<byte[]>();
    int headOffset;
    int waiting;
    // Clock time of the last call that took bytes while others waited.
    long progressAt;

    /// Bytes waiting for the socket.
    public int Waiting { get { return waiting; } }

    /// Calls of the socket that took no byte while bytes waited (diagnostics).
    public int StalledCalls { get; private set; }

    public void Clear()
    {
        blocks.Clear();
        headOffset = 0;
        waiting = 0;
    }

    /// Queues the block behind what waits and offers the socket what waits,
    /// as much as it takes. Null when the block is taken or waits; the
    /// failure's text when the connection must be given up.
    public string Offer(ISendTarget target, byte[] block, long nowMs, int stallLimitMs, int maxWaiting)
    {
        if (waiting == 0) progressAt = nowMs;
        blocks.Enqueue(block);
        waiting += block.Length;
        string failure = Flush(target, nowMs, stallLimitMs);
        if (failure == null && waiting > maxWaiting)
            failure = waiting + " bytes wait for a socket that takes no more (at most " + maxWaiting + ")";
        return failure;
    }

    /// Offers the waiting bytes to the socket, each block once in turn; stops
    /// at the first call that does not finish its block. Null while all is
    /// well; the failure's text for a socket error or a stall past the limit.
    public string Flush(ISendTarget target, long nowMs, int stallLimitMs)
    {
        while (blocks.Count > 0)
        {
            byte[] head = blocks.Peek();
            SocketError error;
            int n = target.Send(head, headOffset, head.Length - headOffset, out error);
            if (n > 0)
            {
                n = Math.Min(n, head.Length - headOffset);
                headOffset += n;
                waiting -= n;
                progressAt = nowMs;
            }
            if (headOffset == head.Length)
            {
                blocks.Dequeue();
                headOffset = 0;
                continue;
            }
            if (error != SocketError.Success && !IsTransient(error)) return clientSocket.ComposeSocketError("write failed", error);
            if (n <= 0) StalledCalls++;
            break;
        }
        if (waiting > 0 && nowMs - progressAt > stallLimitMs)
            return "the socket took no bytes for " + (nowMs - progressAt) + " ms";
        return null;
    }

    static bool IsTransient(SocketError error)
    {
        return error == SocketError.WouldBlock || error == SocketError.TimedOut || error == SocketError.IOPending ||
               error == SocketError.NoBufferSpaceAvailable || error == SocketError.Interrupted;
    }
}
