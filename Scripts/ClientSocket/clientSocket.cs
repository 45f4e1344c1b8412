using System;
using System.Runtime.CompilerServices;
using System.Collections.Generic;
using System.Diagnostics;
using System.Net;
using System.Net.Sockets;
using System.Threading;

public delegate void SocketTextHandler(clientSocket client, string text);
public delegate void SocketHandler(clientSocket client);
public delegate void SocketMessageHandler(clientSocket client, MessageDate message);
public delegate void SocketStateHandler(clientSocket client, bool connected);

public enum SocketConnectionState
{
    Idle,
    Connecting,
    Connected,
    Closed,
}

/// The game's TCP client for one game server. A background thread connects
/// (so the main thread never waits on the network) and then reads into the
/// receive ring; the main thread sends and takes whole messages out of the ring
/// once per frame with TryReceive.
///
/// OnError, OnClosed, OnLogMessage and OnConnectionStateChanged can be raised on
/// the background thread; subscribers record what happened and act on it in
/// their next frame.
public sealed class clientSocket
{
    public const int SequenceLimit = 30000;

    readonly string[] hosts;
    string host;
    readonly int port;
    readonly int ringCapacity;
    readonly object gate = new object();

    ByteRingBuffer ring;
    ReceiveState receiveState;
    Socket socket;
    Thread worker;
    SocketConnectionState state = SocketConnectionState.Idle;
    readonly ManualResetEventSlim connectDone = new ManualResetEventSlim(false);
    readonly ManualResetEventSlim roomFreed = new ManualResetEventSlim(false);
    volatile bool producerWaiting;
    // Set when the bytes at the front of the ring can no longer be trusted as a
    // message boundary; nothing more is delivered from this connection.
    volatile bool desynchronised;
    volatile bool connectSucceeded;

    int readCount;
    ushort nextSequence;
    long sentBytes;
    long receivedBytes;
    readonly OutgoingQueue outgoing = new OutgoingQueue();
    readonly Stopwatch sendClock = Stopwatch.StartNew();
    // When a send last found no room within its wait; for a while after it
    // the socket is asked without waiting, so that a server that does not
    // read costs the main thread one short wait now and then, not one per
    // message.
    long lastStallMs = -SendWaitGapMs;
    /// The longest a send waits for room in a full send buffer (the
    /// socket's send time-out).
    public const int SendWaitMs = 5;
    const int SendWaitGapMs = 30;

    public event SocketTextHandler OnLogMessage;
    public event SocketHandler OnClosed;
    public event SocketTextHandler OnError;
#pragma warning disable 67
    /// Offered for subscribers; nothing raises it, messages are handed out by TryReceive.
    public event SocketMessageHandler OnMessageReceived;
#pragma warning restore 67
    /// Raised with true when a connect succeeds, with false when it fails or
    /// the connection closes.
    public event SocketStateHandler OnConnectionStateChanged;

    /// How long a connect may take, name resolution included.
    public int ConnectTimeoutMs = 5000;
    /// How long sent bytes may wait for a socket that takes none of them
    /// before the connection is given up. Nothing waits on the calling
    /// thread meanwhile: the bytes go out with later sends and polls.
    public int SendDeadlineMs = 10000;
    /// How many bytes may wait for the socket before the connection is given up.
    public int MaxWaitingSendBytes = 1024 * 1024;

    public clientSocket(string host, int port)
        : this(host, port, ReceiveState.ChunkSize * 1024)
    {
    }

    /// A client that tries the hosts in the given order when it connects, the
    /// first that accepts winning (Host then names it).
    public clientSocket(IList<string> hosts, int port)
        : this(hosts, port, ReceiveState.ChunkSize * 1024)
    {
    }

    /// ringCapacity below 20 + 1024 + 1 bytes cannot hold the largest message;
    /// such a message closes the connection with an error when it arrives.
    public clientSocket(string host, int port, int ringCapacity)
        : this(new[] { host }, port, ringCapacity)
    {
    }

    public clientSocket(IList<string> hosts, int port, int ringCapacity)
    {
        List<string> names = new List<string>();
        if (hosts != null)
            foreach (string h in hosts) names.Add(h ?? "");
        this.hosts = names.ToArray();
        host = this.hosts.Length > 0 ? this.hosts[0] : "";
        this.port = port;
        this.ringCapacity = ringCapacity;
        ring = new ByteRingBuffer(ringCapacity);
    }

    /// The host connected to, or the first candidate before a connection.
    public string Host { get { lock (gate) return host; } }
    public int Port { get { return port; } }
    public ByteRingBuffer Ring { get { return ring; } }
    public int ReadCount { get { return Volatile.Read(ref readCount); } }
    public long SentBytes { get { return Interlocked.Read(ref sentBytes); } }
    public long ReceivedBytes { get { return Interlocked.Read(ref receivedBytes); } }
    /// Times a send had to offer the rest of a block again (diagnostics).
    public int SendRetries { get { return outgoing.StalledCalls; } }

    /// Bytes of sent messages the socket has not taken yet (main thread).
    public int WaitingSendBytes { get { return outgoing.Waiting; } }
    /// The sequence number the next sent message gets.
    public ushort NextSequence { get { return nextSequence; } }

    public SocketConnectionState State
    {
        get { lock (gate) return state; }
    }

    public bool Connected()
    {
        lock (gate) return state == SocketConnectionState.Connected;
    }

    public bool IsConnecting()
    {
        lock (gate) return state == SocketConnectionState.Connecting;
    }

    // ---- Connect ----

    /// Starts connecting and returns at once; the outcome shows in State,
    /// Connected and OnConnectionStateChanged, a failure also as OnError.
    /// A closed client may connect again: it starts with an empty ring.
    public void Connect()
    {
        ReceiveState loop;
        lock (gate)
        {
            if (state == SocketConnectionState.Connecting || state == SocketConnectionState.Connected) return;
            nextSequence = 0;
            // A fresh ring: a reader thread of the earlier connection may still be
            // finishing, and its ring may end inside a message.
            if (state != SocketConnectionState.Idle) ring = new ByteRingBuffer(ringCapacity);
            desynchronised = false;
            connectSucceeded = false;
            loop = new ReceiveState(this, ring);
            receiveState = loop;
            state = SocketConnectionState.Connecting;
            connectDone.Reset();
            worker = new Thread(() => Run(loop)) { IsBackground = true, Name = "clientSocket " + host + ":" + port };
        }
        worker.Start();
    }

    /// Blocks the caller until the connect started by Connect has finished or
    /// the time is up, and tells whether it succeeded (the connection may have
    /// closed again since); for tools and tests, never for the main thread.
    public bool WaitForConnect(int timeoutMs)
    {
        return connectDone.Wait(timeoutMs) && connectSucceeded;
    }

    static Socket NewSocket()
    {
        Socket s = new Socket(AddressFamily.InterNetwork, SocketType.Stream, ProtocolType.Tcp);
        s.Bind(new IPEndPoint(IPAddress.Any, 0));
        s.SendTimeout = 5;
        s.SendBufferSize = 2048;
        s.ReceiveBufferSize = 5120;
        s.NoDelay = true;
        return s;
    }

    void Run(ReceiveState loop)
    {
        Socket connected = null;
        string failure = null;
        try
        {
            connected = ConnectSocket(loop, out failure);
        }
        catch (Exception e)
        {
            failure = e.Message;
        }

        bool ok;
        lock (gate)
        {
            ok = connected != null && loop.owner == this;
            if (ok)
            {
                socket = connected;
                state = SocketConnectionState.Connected;
                connectSucceeded = true;
            }
            else if (loop.owner == this)
            {
                state = SocketConnectionState.Closed;
                loop.owner = null;
            }
        }
        connectDone.Set();
        if (!ok)
        {
            if (connected != null) connected.Close();
            if (failure != null)
            {
                RaiseError(string.Format("could not connect to {0}:{1}: {2}", host, port, failure));
                RaiseStateChanged(false);
            }
            return;
        }
        RaiseStateChanged(true);
        ReceiveLoop(loop, connected);
    }

    // Tries the candidate hosts in order, each with its own ConnectTimeoutMs.
    // Returns null with the reasons on failure, or null without them when Close
    // ended the attempt.
    Socket ConnectSocket(ReceiveState loop, out string failure)
    {
        failure = null;
        List<string> reasons = new List<string>();
        foreach (string candidate in hosts)
        {
            if (loop.owner != this) return null;
            string reason;
            Socket s;
            try
            {
                s = ConnectHost(candidate, loop, out reason);
            }
            catch (Exception e)
            {
                s = null;
                reason = e.Message;
            }
            if (s != null)
            {
                lock (gate) host = candidate;
                return s;
            }
            if (loop.owner != this) return null;
            reasons.Add(hosts.Length == 1 ? reason : candidate + ": " + reason);
        }
        failure = reasons.Count == 0 ? "no host given" : string.Join("; ", reasons.ToArray());
        return null;
    }

    // Tries the addresses of one host in the resolver's order, the first that
    // accepts winning, all within ConnectTimeoutMs.
    Socket ConnectHost(string name, ReceiveState loop, out string failure)
    {
        Stopwatch clock = Stopwatch.StartNew();
        IPAddress[] addresses;
        IPAddress numeric;
        if (IPAddress.TryParse(name, out numeric))
        {
            addresses = new[] { numeric };
        }
        else
        {
            IAsyncResult lookup = Dns.BeginGetHostAddresses(name, null, null);
            if (!lookup.AsyncWaitHandle.WaitOne(Remaining(clock)))
            {
                failure = "name resolution timed out after " + ConnectTimeoutMs + " ms";
                return null;
            }
            addresses = Dns.EndGetHostAddresses(lookup);
        }

        failure = "no IPv4 address for the host";
        foreach (IPAddress address in addresses)
        {
            if (address.AddressFamily != AddressFamily.InterNetwork) continue;
            if (loop.owner != this) return null;
            int remaining = Remaining(clock);
            if (remaining <= 0)
            {
                failure = "timed out after " + ConnectTimeoutMs + " ms";
                return null;
            }
            Socket s = NewSocket();
            lock (gate) socket = s;
            try
            {
                IAsyncResult attempt = s.BeginConnect(address, port, null, null);
                if (!attempt.AsyncWaitHandle.WaitOne(remaining))
                {
                    s.Close();
                    failure = "timed out after " + ConnectTimeoutMs + " ms";
                    return null;
                }
                s.EndConnect(attempt);
                return s;
            }
            catch (Exception e)
            {
                s.Close();
                failure = e.Message;
            }
        }
        return null;
    }

    int Remaining(Stopwatch clock)
    {
        long left = ConnectTimeoutMs - clock.ElapsedMilliseconds;
        return left < 0 ? 0 : (int)left;
    }

    // ---- Receive ----

    void ReceiveLoop(ReceiveState loop, Socket s)
    {
        byte[] chunk = loop.chunk;
        while (true)
        {
            SocketError error = SocketError.Success;
            int n;
            try
            {
                n = s.Receive(chunk, 0, chunk.Length, SocketFlags.None, out error);
            }
            catch (Exception e)
            {
                if (loop.owner != this) { RaiseLog("receive loop ended: the client was closed"); return; }
                // The runtime aborts this thread when it shuts down: not a failed receive.
                if (e is ThreadAbortException) { RaiseLog("receive loop ended: the runtime is shutting down"); return; }
                RaiseError("receive failed: " + e.Message);
                Close();
                return;
            }
            if (loop.owner != this)
            {
                RaiseLog("receive loop ended: the client was closed");
                return;
            }
            if (error != SocketError.Success)
            {
                RaiseError(ComposeSocketError("receive failed", error));
                Close();
                return;
            }
            if (n <= 0)
            {
                RaiseError("the server ended the stream: read returned " + n);
                Close();
                return;
            }

            if (!StoreAll(loop, chunk, n))
            {
                RaiseLog("receive loop ended: the client was closed while the ring was full");
                return;
            }
            // Counted once the bytes are in the ring, so a reader that sees the
            // count also finds the bytes.
            loop.receivedTotal += n;
            Interlocked.Add(ref receivedBytes, n);
            int reads = Interlocked.Increment(ref readCount);
            if (OnLogMessage != null)
                RaiseLog(string.Format("read {0} bytes (read {1}, {2} bytes in this connection, {3} waiting in the ring)",
                                       n, reads, loop.receivedTotal, loop.ring.Count()));
        }
    }

    // A full ring once dropped the rest of the chunk, after which message
    // boundaries were taken from the wrong bytes. The reader now waits for the
    // main thread to make room and reads nothing more from the socket until
    // the whole chunk is stored; the server is held back by TCP meanwhile.
    bool StoreAll(ReceiveState loop, byte[] chunk, int n)
    {
        int stored = loop.ring.Write(chunk, 0, n);
        bool reported = false;
        while (stored < n)
        {
            roomFreed.Reset();
            producerWaiting = true;
            // The flag must be seen before the ring's read index is read
            // again, or the reader may free room without seeing the flag
            // while this thread misses the room (the runtime's volatile store
            // is no full fence). The reader fences its side where it finds
            // nothing more to take (TakeWrapped).
            Thread.MemoryBarrier();
            stored += loop.ring.Write(chunk, stored, n - stored);
            if (stored < n)
            {
                if (!reported && OnLogMessage != null)
                    RaiseLog(string.Format("receive ring full: {0} of {1} bytes stored, waiting for room", stored, n));
                reported = true;
                // No time-out: every take of the reader looks at the flag
                // after it frees room and sets the event. A look that raced
                // the flag's store (the reader's look has no fence) is made
                // again by its next take, or by the fenced look where it
                // finds nothing whole. Close sets the event after it gives
                // the loop up; a close before the reset above is seen here.
                if (loop.owner != this) { producerWaiting = false; return false; }
                roomFreed.Wait();
            }
            producerWaiting = false;
            if (loop.owner != this) return false;
        }
        return true;
    }

    // TryReceive's header bytes, and the messages it hands out, pooled by
    // body length: a message taken again gets a body of exactly its length,
    // as a new one would, so readers that go by body.Length see no other
    // message's bytes. A length's pool is a list through the messages
    // themselves, filled as messages are first made; Recycle and a later take
    // only flip the message's free flag, so the per-message round trip stores
    // no object references (each would cost a write barrier). A message the
    // game never hands back keeps its place, and once a length's pool holds
    // RecycledPerLength messages in use, further ones are made unpooled.
    // A message names its pool by the array, not the client, so that one the
    // game keeps does not keep the client and its ring alive.
    // Main thread only, as TryReceive is.
    struct RecycledList
    {
        public MessageDate first;
        public int count;
    }
    readonly byte[] headerBytes = new byte[MessageDate.HeaderBytes];
    readonly RecycledList[] recycled = new RecycledList[MessageDate.MaxBodyLength + 1];
    const int RecycledPerLength = 4;
    static readonly byte[] NoBody = new byte[0];

    /// The next whole message in the ring, or null when none has fully arrived.
    /// A header that cannot start a message closes the connection with an error.
    /// The body is copied once, from the ring into the message; a caller done
    /// with the message may hand it back with Recycle, and a later message of
    /// the same length then reuses it instead of allocating.
    public unsafe MessageDate TryReceive()
    {
        // The main thread's poll also hands on what waits to be sent.
        if (outgoing.Waiting > 0) FlushSends();
        if (desynchronised) return null;
        // The ring's fields are read here rather than through its methods:
        // the runtime passes out arguments through memory, with a write
        // barrier for the storage reference, which cost several percent of a
        // short message's decode. The rules are the ring's: the producer's
        // index is read before the bytes it covers, and the read index is
        // published once they are no longer needed.
        ByteRingBuffer r = ring;
        int read = r.readIndex;
        int write = Volatile.Read(ref r.writeIndex);
        // The stored bytes that follow the read index without wrapping.
        int run = (write >= read ? write : r.capacity) - read;
        // A ring without a whole header here, and a header or body that
        // wraps round the ring's end, take the general path.
        if (run < MessageDate.HeaderBytes) return TakeWrapped(r);
        byte[] storage = r.buffer;
        MessageDate message;
        int total;
        // One bounds check for the whole header: the run holds its 20 bytes.
        fixed (byte* header = &storage[read])
        {
            int bodyLength = header[2] | (header[3] << 8);
            total = MessageDate.HeaderBytes + bodyLength;
            if ((header[0] & header[19]) != MessageDate.Marker || bodyLength > MessageDate.MaxBodyLength ||
                total > r.capacity - 1)
                return RefuseHeader(storage, read, total);
            if (run < total) return TakeWrapped(r);
            // The length's newest pooled message: while the game handles one
            // message of a length at a time, the one it handed back. Checked
            // here in line: a call, or the runtime's inlined copy of one (it
            // copies the argument and the result through the stack), costs a
            // few percent of the decode.
            message = recycled[bodyLength].first;
            if (message != null && message.free && message.body != null && message.body.Length == bodyLength)
            {
                message.free = false;
                message.ResetForReceive();
            }
            else
            {
                message = TakeRecycled(bodyLength);
            }
            message.FillCheckedHeader(header, bodyLength);
            Buffer.BlockCopy(storage, read + MessageDate.HeaderBytes, message.body, 0, bodyLength);
        }
        int next = read + total;
        if (next >= r.capacity) next -= r.capacity;
        Volatile.Write(ref r.readIndex, next);
        if (producerWaiting) roomFreed.Set();
        if (OnLogMessage != null) LogTaken(message, total);
        return message;
    }

    // The next message as TryReceive takes it, through the ring's methods,
    // for a header or body that wraps round the ring's end or has not fully
    // arrived: the header is copied out and checked as TryReceive checks it.
    [MethodImpl(MethodImplOptions.NoInlining)]
    unsafe MessageDate TakeWrapped(ByteRingBuffer r)
    {
        int stored = r.Count();
        if (stored < MessageDate.HeaderBytes) return NothingWhole();
        r.Peek(headerBytes, MessageDate.HeaderBytes);
        byte[] header = headerBytes;
        int bodyLength = header[2] | (header[3] << 8);
        int total = MessageDate.HeaderBytes + bodyLength;
        if ((header[0] & header[19]) != MessageDate.Marker || bodyLength > MessageDate.MaxBodyLength ||
            total > r.Capacity - 1)
            return RefuseHeader(header, 0, total);
        if (stored < total) return NothingWhole();
        MessageDate message = TakeRecycled(bodyLength);
        fixed (byte* copied = header) message.FillCheckedHeader(copied, bodyLength);
        r.Skip(MessageDate.HeaderBytes);
        r.Read(message.body, bodyLength);
        if (producerWaiting) roomFreed.Set();
        if (OnLogMessage != null) LogTaken(message, total);
        return message;
    }

    // The reader's side of the wake-up: the check after each take has no
    // fence, so its read of the flag may pass its own store of the read
    // index and miss a producer that began waiting meanwhile. Every drain
    // ends here, where the fenced check sees that producer.
    MessageDate NothingWhole()
    {
        Thread.MemoryBarrier();
        if (producerWaiting) roomFreed.Set();
        return null;
    }

    // The rare paths of TryReceive, out of its way.
    [MethodImpl(MethodImplOptions.NoInlining)]
    MessageDate RefuseHeader(byte[] header, int at, int total)
    {
        // Without a valid header there is no telling where the next message
        // starts; waiting would wedge the connection until a time-out.
        desynchronised = true;
        if (header[at] != MessageDate.Marker || header[at + 19] != MessageDate.Marker ||
            total - MessageDate.HeaderBytes > MessageDate.MaxBodyLength)
            RaiseError("invalid message header in the received stream: " +
                       BitConverter.ToString(header, at, MessageDate.HeaderBytes));
        else
            RaiseError(string.Format("received message {0}/{1} of {2} bytes cannot fit the receive ring of {3} bytes",
                                     header[at + 6] | (header[at + 7] << 8), header[at + 8] | (header[at + 9] << 8),
                                     total, ring.Capacity - 1));
        Close();
        return null;
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    void LogTaken(MessageDate message, int total)
    {
        RaiseLog(string.Format("took message {0}/{1} of {2} bytes, {3} bytes left in the ring",
                               message.command, message.subCommand, total, ring.Count()));
    }

    /// Hands back a message TryReceive returned, once nothing reads it any
    /// more; its body may then carry a later message of its length. Messages
    /// this client did not pool (built for sending, received by another
    /// client, or made while the length's pool was full) are not taken, and a
    /// message handed back twice is kept once.
    public void Recycle(MessageDate message)
    {
        if (message == null || message.pool != recycled) return;
        message.free = true;
    }

    // A free pooled message of the length, or a new one, pooled while the
    // length's pool has room.
    [MethodImpl(MethodImplOptions.NoInlining)]
    MessageDate TakeRecycled(int bodyLength)
    {
        ref RecycledList kept = ref recycled[bodyLength];
        for (MessageDate message = kept.first; message != null; message = message.nextPooled)
        {
            if (!message.free) continue;
            message.free = false;
            // A reader may have put another array in the public field.
            if (message.body == null || message.body.Length != bodyLength)
                message.body = bodyLength == 0 ? NoBody : new byte[bodyLength];
            message.ResetForReceive();
            return message;
        }
        MessageDate fresh = new MessageDate();
        fresh.body = bodyLength == 0 ? NoBody : new byte[bodyLength];
        if (kept.count < RecycledPerLength)
        {
            fresh.pool = recycled;
            fresh.nextPooled = kept.first;
            kept.first = fresh;
            kept.count++;
        }
        return fresh;
    }

    // ---- Send ----

    /// Sends one message; true when its bytes were handed to the socket or
    /// wait, in order, for room in its send buffer (FlushSends offers them
    /// again; the calling thread never waits for room). An oversized or
    /// damaged message is refused with OnError before a sequence number is
    /// used; a failed write, or bytes the socket would not take for
    /// SendDeadlineMs, are reported with OnError and close the connection,
    /// since the server would read the next message from inside a cut one.
    /// Without a connection nothing is written and false is returned.
    public bool Send(MessageDate message)
    {
        if (message == null)
        {
            RaiseError("Send: no message");
            return false;
        }
        if (message.bodyLength > MessageDate.MaxBodyLength)
        {
            RaiseError(string.Format("message {0}/{1} has a body of {2} bytes, more than {3}: not sent",
                                     message.command, message.subCommand, message.bodyLength, MessageDate.MaxBodyLength));
            return false;
        }
        if (message.WriteFailed || message.body == null && message.bodyLength > 0 ||
            message.body != null && message.bodyLength > message.body.Length)
        {
            RaiseError(string.Format("message {0}/{1} was not completely written: not sent",
                                     message.command, message.subCommand));
            return false;
        }

        message.sequence = nextSequence;
        nextSequence = (ushort)(nextSequence + 1 == SequenceLimit ? 0 : nextSequence + 1);
        message.ComputeCheckByte();
        byte[] block = message.ToWireBytes();

        Socket s;
        ReceiveState loop;
        lock (gate)
        {
            if (state != SocketConnectionState.Connected) return false;
            s = socket;
            loop = receiveState;
        }
        int stalls = outgoing.StalledCalls;
        long now = sendClock.ElapsedMilliseconds;
        string failure = outgoing.Offer(Target(s, now), block, now, SendDeadlineMs, MaxWaitingSendBytes);
        NoteStall(stalls);
        if (failure != null)
        {
            GiveUpSending("message " + message.command + "/" + message.subCommand, failure);
            return false;
        }
        if (loop != null) loop.sentTotal += block.Length;
        Interlocked.Add(ref sentBytes, block.Length);
        return true;
    }

    /// Offers the bytes that wait for the socket; TryReceive calls it, so
    /// the connection manager's poll does every frame. A stall past SendDeadlineMs or a socket
    /// error gives the connection up.
    public void FlushSends()
    {
        if (outgoing.Waiting == 0) return;
        Socket s;
        lock (gate)
        {
            if (state != SocketConnectionState.Connected) return;
            s = socket;
        }
        int stalls = outgoing.StalledCalls;
        long now = sendClock.ElapsedMilliseconds;
        string failure = outgoing.Flush(Target(s, now), now, SendDeadlineMs);
        NoteStall(stalls);
        if (failure != null) GiveUpSending("waiting messages", failure);
    }

    SocketSendTarget Target(Socket s, long now)
    {
        return new SocketSendTarget(s, now - lastStallMs >= SendWaitGapMs ? SendWaitMs * 1000 : 0);
    }

    void NoteStall(int stallsBefore)
    {
        if (outgoing.StalledCalls != stallsBefore) lastStallMs = sendClock.ElapsedMilliseconds;
    }

    void GiveUpSending(string what, string failure)
    {
        RaiseError(string.Format("{0} could not be sent ({1} bytes still waiting): {2}", what, outgoing.Waiting, failure));
        outgoing.Clear();
        Close();
    }

    internal static string ComposeSocketError(string what, SocketError error)
    {
        SocketException e = new SocketException((int)error);
        return string.Format("{0}: {1} (socket error {2}, native code {3}, error code {4})",
                             what, e.Message, error, e.NativeErrorCode, e.ErrorCode);
    }

    // ---- Close ----

    /// Ends the connection or the connect in progress. Raises OnClosed once per
    /// connection; the ring keeps what it holds, so whole messages already
    /// received can still be taken out.
    public void Close()
    {
        Socket s;
        ReceiveState loop;
        bool wasOpen;
        lock (gate)
        {
            wasOpen = state == SocketConnectionState.Connecting || state == SocketConnectionState.Connected;
            if (!wasOpen) return;
            state = SocketConnectionState.Closed;
            s = socket;
            socket = null;
            loop = receiveState;
            receiveState = null;
            // Cleared first, so that the reader sees a closed client when its
            // blocked read returns and ends without reporting an error.
            if (loop != null) loop.owner = null;
        }
        roomFreed.Set();
        if (s != null)
        {
            try { s.Shutdown(SocketShutdown.Both); } catch (Exception) { }
            s.Close();
        }
        RaiseLog("connection to " + host + ":" + port + " closed");
        Raise(OnClosed);
        RaiseStateChanged(false);
    }

    // ---- Events ----

    // Subscribers run on the reader thread too; one that throws must not end
    // that thread (or the process), so each is called on its own.
    void RaiseLog(string text)
    {
        SocketTextHandler handlers = OnLogMessage;
        if (handlers == null) return;
        foreach (SocketTextHandler h in handlers.GetInvocationList())
            Guard(() => h(this, text), "OnLogMessage");
    }

    void RaiseError(string text)
    {
        SocketLog.Error("clientSocket " + host + ":" + port + ": " + text);
        SocketTextHandler handlers = OnError;
        if (handlers == null) return;
        foreach (SocketTextHandler h in handlers.GetInvocationList())
            Guard(() => h(this, text), "OnError");
    }

    void Raise(SocketHandler handlers)
    {
        if (handlers == null) return;
        foreach (SocketHandler h in handlers.GetInvocationList())
            Guard(() => h(this), "OnClosed");
    }

    void RaiseStateChanged(bool connected)
    {
        SocketStateHandler handlers = OnConnectionStateChanged;
        if (handlers == null) return;
        foreach (SocketStateHandler h in handlers.GetInvocationList())
            Guard(() => h(this, connected), "OnConnectionStateChanged");
    }

    static void Guard(Action call, string eventName)
    {
        try
        {
            call();
        }
        catch (Exception e)
        {
            SocketLog.Error("clientSocket: a subscriber of " + eventName + " failed: " + e);
        }
    }
}
