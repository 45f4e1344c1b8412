using System;

/// One receive loop of a clientSocket: its read chunk, the ring it fills and
/// its owner, which Close clears so that a read still in progress ends quietly.
public sealed class ReceiveState
{
    public static int ChunkSize = 2048;

    public readonly byte[] chunk;
    public readonly ByteRingBuffer ring;
    public volatile clientSocket owner;
    public int receivedTotal;
    public int sentTotal;

    public ReceiveState(clientSocket owner, ByteRingBuffer ring)
    {
        this.owner = owner;
        this.ring = ring;
        chunk = new byte[ChunkSize];
    }
}
