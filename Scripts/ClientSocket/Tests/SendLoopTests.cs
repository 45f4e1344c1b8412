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
            int sent;
            string failure;
            Assert.IsTrue(clientSocket.SendFully(target, block, 1000, out sent, out failure), failure);
            Assert.AreEqual(40, sent);
            Assert.AreSequenceEqual(block, target.Taken, "every byte once, in order");
        }
    }

    [Test]
    public void SocketErrorsAreFailuresNotSuccess()
    {
        byte[] block = new byte[40];
        // target, bytes taken before the failure, text expected in the failure
        object[][] cases =
        {
            new object[] { new PlannedTarget(SocketError.ConnectionReset, Step(10, SocketError.Success)), 10, "ConnectionReset" },
            new object[] { new PlannedTarget(SocketError.Success, Step(0, SocketError.Shutdown)), 0, "Shutdown" },
            new object[] { new PlannedTarget(SocketError.WouldBlock, Step(12, SocketError.WouldBlock)), 12, "within 20 ms" },
            new object[] { new PlannedTarget(SocketError.Success, Step(4, SocketError.NotConnected)), 4, "NotConnected" },
        };
        foreach (object[] c in cases)
        {
            int sent;
            string failure;
            Assert.IsFalse(clientSocket.SendFully((PlannedTarget)c[0], block, 20, out sent, out failure));
            Assert.AreEqual((int)c[1], sent);
            Assert.IsTrue(failure != null && failure.Contains((string)c[2]), failure);
        }
    }
}
