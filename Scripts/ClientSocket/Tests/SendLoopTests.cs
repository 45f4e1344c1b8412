using System;
using System.Collections.Generic;
using System.Net.Sockets;
using TavroTest;

[TestGroup("ClientSocket")]
public class SendLoopTests
{
    /// Takes bytes as a scripted socket would: each call takes up to the next
    /// amount of the plan and answers with its verdict.
    sealed class PlannedTarget : ISendTarget
    {
        readonly Queue<KeyValuePair<int, SocketError>> plan;
        readonly SocketError whenDone;
        public readonly List<byte> Taken = new List<byte>();

        public PlannedTarget(SocketError whenDone, params KeyValuePair<int, SocketError>[] steps)
        {
            plan = new Queue<KeyValuePair<int, SocketError>>(steps);
            this.whenDone = whenDone;
        }

        public int Send(byte[] buffer, int offset, int count, out SocketError error)
        {
            if (plan.Count == 0)
            {
                error = whenDone;
                if (whenDone != SocketError.Success) return 0;
                for (int i = 0; i < count; i++) Taken.Add(buffer[offset + i]);
                return count;
            }
            KeyValuePair<int, SocketError> step = plan.Dequeue();
            int n = Math.Min(step.Key, count);
            for (int i = 0; i < n; i++) Taken.Add(buffer[offset + i]);
            error = step.Value;
            return n;
        }
    }

    static KeyValuePair<int, SocketError> Step(int n, SocketError e)
    {
        return new KeyValuePair<int, SocketError>(n, e);
    }

    // Offers the block, then flushes as the frames' polls would, one
    // millisecond of the clock apart, until nothing waits or it fails.
    static string SendThrough(OutgoingQueue queue, PlannedTarget target, byte[] block, int stallLimitMs, out int calls)
    {
        long now = 0;
        string failure = queue.Offer(target, block, now, stallLimitMs, 1 << 20);
        calls = 1;
        while (failure == null && queue.Waiting > 0 && calls < 10000)
        {
            failure = queue.Flush(target, ++now, stallLimitMs);
            calls++;
        }
        return failure;
    }

    [Test]
    public void PartialWritesAreFollowedByTheRest()
    {
        byte[] block = new byte[40];
        for (int i = 0; i < block.Length; i++) block[i] = (byte)(i + 1);
        PlannedTarget[] targets =
        {
            new PlannedTarget(SocketError.Success, Step(3, SocketError.Success), Step(10, SocketError.Success)),
            new PlannedTarget(SocketError.Success, Step(5, SocketError.WouldBlock), Step(0, SocketError.WouldBlock), Step(7, SocketError.TimedOut)),
            new PlannedTarget(SocketError.Success, Step(0, SocketError.Interrupted)),
        };
        foreach (PlannedTarget target in targets)
        {
            OutgoingQueue queue = new OutgoingQueue();
            int calls;
            string failure = SendThrough(queue, target, block, 1000, out calls);
            Assert.IsNull(failure, failure);
            Assert.AreEqual(0, queue.Waiting);
            Assert.AreSequenceEqual(block, target.Taken, "every byte once, in order");
        }
    }

    [Test]
    public void AFullSendBufferMakesTheRestWaitWithoutWaitingForIt()
    {
        byte[] first = new byte[30], second = new byte[20];
        for (int i = 0; i < first.Length; i++) first[i] = (byte)(i + 1);
        for (int i = 0; i < second.Length; i++) second[i] = (byte)(100 + i);
        // Takes 10 bytes, then nothing twice, then everything.
        PlannedTarget target = new PlannedTarget(SocketError.Success, Step(10, SocketError.WouldBlock),
                                                 Step(0, SocketError.WouldBlock), Step(0, SocketError.WouldBlock));
        OutgoingQueue queue = new OutgoingQueue();
        Assert.IsNull(queue.Offer(target, first, 0, 1000, 1000));
        Assert.AreEqual(20, queue.Waiting, "one call: what the socket did not take waits");
        Assert.IsNull(queue.Offer(target, second, 1, 1000, 1000));
        Assert.AreEqual(40, queue.Waiting, "the next message waits behind the first");
        Assert.AreEqual(10, target.Taken.Count, "and is not offered before the first is out");
        Assert.IsNull(queue.Flush(target, 2, 1000));
        Assert.AreEqual(40, queue.Waiting, "a socket that takes nothing is asked once per call");
        Assert.IsNull(queue.Flush(target, 3, 1000));
        Assert.AreEqual(0, queue.Waiting);
        List<byte> both = new List<byte>(first);
        both.AddRange(second);
        Assert.AreSequenceEqual(both.ToArray(), target.Taken, "both messages whole and in order");
    }

    [Test]
    public void SocketErrorsStallsAndOverflowsAreFailuresNotSuccess()
    {
        byte[] block = new byte[40];
        // target, bytes taken before the failure, text expected in the failure
        object[][] cases =
        {
            new object[] { new PlannedTarget(SocketError.ConnectionReset, Step(10, SocketError.Success)), 10, "ConnectionReset" },
            new object[] { new PlannedTarget(SocketError.Success, Step(0, SocketError.Shutdown)), 0, "Shutdown" },
            new object[] { new PlannedTarget(SocketError.WouldBlock, Step(12, SocketError.WouldBlock)), 12, "no bytes for 21 ms" },
            new object[] { new PlannedTarget(SocketError.Success, Step(4, SocketError.NotConnected)), 4, "NotConnected" },
        };
        foreach (object[] c in cases)
        {
            OutgoingQueue queue = new OutgoingQueue();
            PlannedTarget target = (PlannedTarget)c[0];
            int calls;
            string failure = SendThrough(queue, target, block, 20, out calls);
            Assert.AreEqual((int)c[1], target.Taken.Count);
            Assert.IsTrue(failure != null && failure.Contains((string)c[2]), failure);
        }
        // More waiting than the queue holds.
        OutgoingQueue full = new OutgoingQueue();
        PlannedTarget stuck = new PlannedTarget(SocketError.WouldBlock);
        Assert.IsNull(full.Offer(stuck, block, 0, 1000, 100));
        Assert.IsNull(full.Offer(stuck, block, 0, 1000, 100));
        string over = full.Offer(stuck, block, 0, 1000, 100);
        Assert.IsTrue(over != null && over.Contains("120 bytes wait"), over);
    }
}
