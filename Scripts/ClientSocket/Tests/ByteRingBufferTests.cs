using System;
using System.Threading;
using TavroTest;

[TestGroup("ClientSocket")]
public class ByteRingBufferTests
{
    [Test]
    public void OneSlotStaysEmpty()
    {
        ByteRingBuffer ring = new ByteRingBuffer(4);
        Assert.IsTrue(ring.IsEmpty());
        Assert.IsTrue(ring.WriteByte(1));
        Assert.IsTrue(ring.WriteByte(2));
        Assert.IsTrue(ring.WriteByte(3));
        Assert.IsFalse(ring.WriteByte(4));
        Assert.IsTrue(ring.IsFull());
        Assert.AreEqual(3, ring.Count());
        Assert.AreEqual(0, ring.FreeSpace());

        Assert.AreEqual(3, new ByteRingBuffer(4).Write(new byte[] { 1, 2, 3, 4, 5 }, 0, 5));
    }

    [Test]
    public void WritesWrapAndKeepArrivalOrder()
    {
        ByteRingBuffer ring = new ByteRingBuffer(4);
        ring.Write(new byte[] { 1, 2, 3 }, 0, 3);
        byte[] two = new byte[2];
        Assert.IsTrue(ring.Read(two, 2));
        Assert.AreSequenceEqual(new byte[] { 1, 2 }, two);
        Assert.AreEqual(2, ring.Write(new byte[] { 9, 4, 5 }, 1, 2));
        Assert.AreEqual((byte)4, ring.PeekAt(3), "slot 3");
        Assert.AreEqual((byte)5, ring.PeekAt(4), "slot 0, by position modulo capacity");
        Assert.AreEqual(3, ring.Count());
        byte[] peeked = new byte[3];
        Assert.IsTrue(ring.Peek(peeked, 3));
        Assert.AreSequenceEqual(new byte[] { 3, 4, 5 }, peeked);
        byte[] read = new byte[3];
        Assert.IsTrue(ring.Read(read, 3));
        Assert.AreSequenceEqual(peeked, read);
        Assert.IsTrue(ring.IsEmpty());
        Assert.AreEqual((byte)0, ring.ReadByte(), "empty ring reads 0 and takes nothing");
        Assert.IsTrue(ring.IsEmpty());
    }

    [Test]
    public void ReadAndPeekAreAllOrNothing()
    {
        ByteRingBuffer ring = new ByteRingBuffer(64);
        byte[] data = new byte[19];
        for (int i = 0; i < data.Length; i++) data[i] = (byte)(i + 1);
        ring.Write(data, 0, 19);
        byte[] into = new byte[20];
        Assert.IsFalse(ring.Read(into, 20));
        Assert.IsFalse(ring.Peek(into, 20));
        Assert.IsFalse(ring.Skip(20));
        Assert.AreEqual(19, ring.Count());
        Assert.AreSequenceEqual(new byte[20], into, "nothing copied");
        Assert.IsFalse(ring.Read(new byte[4], 5), "destination too small");
        Assert.AreEqual(19, ring.Count());
    }

    [Test]
    public void ProducerAndConsumerThreadsKeepEveryByte()
    {
        // A small ring so that it wraps and fills thousands of times.
        ByteRingBuffer ring = new ByteRingBuffer(257);
        const int total = 2000000;
        Exception producerError = null;
        Thread producer = new Thread(() =>
        {
            try
            {
                Random sizes = new Random(1);
                byte[] chunk = new byte[300];
                int next = 0;
                while (next < total)
                {
                    int n = Math.Min(sizes.Next(1, 300), total - next);
                    for (int i = 0; i < n; i++) chunk[i] = Pattern(next + i);
                    int stored = 0;
                    while (stored < n)
                    {
                        stored += ring.Write(chunk, stored, n - stored);
                        if (stored < n) Thread.Yield();
                    }
                    next += n;
                }
            }
            catch (Exception e)
            {
                producerError = e;
            }
        });
        producer.Start();
        Random takes = new Random(2);
        byte[] buffer = new byte[300];
        int seen = 0;
        DateTime deadline = DateTime.UtcNow.AddSeconds(30);
        while (seen < total && DateTime.UtcNow < deadline)
        {
            int want = Math.Min(takes.Next(1, 300), total - seen);
            if (!ring.Read(buffer, want))
            {
                Thread.Yield();
                continue;
            }
            for (int i = 0; i < want; i++)
                if (buffer[i] != Pattern(seen + i))
                    Assert.Fail("byte " + (seen + i) + " is " + buffer[i] + ", expected " + Pattern(seen + i));
            seen += want;
        }
        producer.Join();
        Assert.IsNull(producerError);
        Assert.AreEqual(total, seen);
        Assert.IsTrue(ring.IsEmpty());
    }

    static byte Pattern(int i)
    {
        return (byte)(i * 31 + (i >> 8));
    }
}
