using System;
using System.Threading;

/// Fixed-capacity circular byte queue between the receive thread (the only
/// writer) and the main thread (the only reader). One slot stays empty so that
/// full and empty differ; it holds at most capacity - 1 bytes.
public sealed class ByteRingBuffer
{
    // The socket client's reader takes messages straight out of these (see
    // clientSocket.TryReceive) under the same rules as the methods here.
    internal readonly byte[] buffer;
    // Each index has one writer: writeIndex the producer, readIndex the consumer.
    // A store is published after its bytes are in place (release), and the other
    // side reads the index before touching those bytes (acquire).
    internal int readIndex;
    internal int writeIndex;
    internal readonly int capacity;

    public ByteRingBuffer(int capacity)
    {
        if (capacity < 2) throw new ArgumentOutOfRangeException("capacity", "a ring needs at least two slots");
        this.capacity = capacity;
        buffer = new byte[capacity];
    }

    public int Capacity { get { return capacity; } }

    public bool IsEmpty()
    {
        return Volatile.Read(ref writeIndex) == Volatile.Read(ref readIndex);
    }

    public bool IsFull()
    {
        return (Volatile.Read(ref writeIndex) + 1) % capacity == Volatile.Read(ref readIndex);
    }

    static int Stored(int read, int write, int capacity)
    {
        int n = write - read;
        return n < 0 ? n + capacity : n;
    }

    public int Count()
    {
        return Stored(Volatile.Read(ref readIndex), Volatile.Read(ref writeIndex), capacity);
    }

    public int FreeSpace()
    {
        return capacity - 1 - Count();
    }

    public bool WriteByte(byte value)
    {
        int write = writeIndex;
        int next = write + 1 == capacity ? 0 : write + 1;
        if (next == Volatile.Read(ref readIndex)) return false;
        buffer[write] = value;
        Volatile.Write(ref writeIndex, next);
        return true;
    }

    /// Stores as many of the bytes as fit and returns that number; the caller
    /// keeps the rest (the socket client waits for room rather than drop them).
    public int Write(byte[] source, int offset, int count)
    {
        if (source == null || offset < 0 || count <= 0 || offset > source.Length - count) return 0;
        int write = writeIndex;
        int free = capacity - 1 - Stored(Volatile.Read(ref readIndex), write, capacity);
        int n = Math.Min(count, free);
        if (n <= 0) return 0;
        int first = Math.Min(n, capacity - write);
        Buffer.BlockCopy(source, offset, buffer, write, first);
        if (n > first) Buffer.BlockCopy(source, offset + first, buffer, 0, n - first);
        int next = write + n;
        if (next >= capacity) next -= capacity;
        Volatile.Write(ref writeIndex, next);
        return n;
    }

    /// The oldest byte, taken out; 0 (and nothing taken) when the ring is empty.
    public byte ReadByte()
    {
        int read = readIndex;
        if (read == Volatile.Read(ref writeIndex)) return 0;
        byte value = buffer[read];
        Volatile.Write(ref readIndex, read + 1 == capacity ? 0 : read + 1);
        return value;
    }

    public bool Read(byte[] destination, int count)
    {
        if (!CopyOut(destination, 0, count)) return false;
        Skip(count);
        return true;
    }

    public bool Read(byte[] destination, int destinationOffset, int count)
    {
        if (!CopyOut(destination, destinationOffset, count)) return false;
        Skip(count);
        return true;
    }

    public bool Peek(byte[] destination, int count)
    {
        return CopyOut(destination, 0, count);
    }

    /// The byte in slot position mod capacity, whatever it holds.
    public byte PeekAt(int position)
    {
        int slot = position % capacity;
        if (slot < 0) slot += capacity;
        return buffer[slot];
    }

    /// Drops count stored bytes; false, dropping nothing, when fewer are stored.
    public bool Skip(int count)
    {
        int read = readIndex;
        if (count < 0 || Stored(read, Volatile.Read(ref writeIndex), capacity) < count) return false;
        int next = read + count;
        if (next >= capacity) next -= capacity;
        Volatile.Write(ref readIndex, next);
        return true;
    }

    /// Empties the ring. Only safe while no producer is running.
    public void Clear()
    {
        Volatile.Write(ref readIndex, 0);
        Volatile.Write(ref writeIndex, 0);
    }

    bool CopyOut(byte[] destination, int destinationOffset, int count)
    {
        if (destination == null || count < 0 || destinationOffset < 0 || destinationOffset > destination.Length - count)
            return false;
        int read = readIndex;
        if (Stored(read, Volatile.Read(ref writeIndex), capacity) < count) return false;
        int first = Math.Min(count, capacity - read);
        Buffer.BlockCopy(buffer, read, destination, destinationOffset, first);
        if (count > first) Buffer.BlockCopy(buffer, 0, destination, destinationOffset + first, count - first);
        return true;
    }
}
