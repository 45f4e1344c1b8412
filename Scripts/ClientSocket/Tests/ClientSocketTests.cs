using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Net;
using System.Net.Sockets;
using System.Reflection;
using System.Threading;
using TavroTest;
using TavroTestServer;

[TestGroup("ClientSocket")]
public class ClientSocketTests
{
    [SetUp]
    public void SetUp() { TestLog.Install(); }

    static WirePacket P(ushort command, ushort sub, int bodyLength, int seed = 0)
    {
        return SocketHarness.Packet(command, sub, bodyLength, seed);
    }

    [Test]
    public void SentMessagesCarrySequenceAndCheckByte()
    {
        ScriptedServer server = new ScriptedServer(new ServerScript()
            .Expect(2, 10, p =>
            {
                Assert.AreEqual((ushort)0, p.Sequence);
                Assert.AreEqual(7, p.UserId);
                Assert.AreEqual(9, p.SessionValue);
                Assert.AreSequenceEqual(new byte[] { 1 }, p.Body);
            })
            .Expect(100, 1, p =>
            {
                Assert.AreEqual((ushort)1, p.Sequence);
                Assert.AreEqual(4, p.Body.Length);
                Assert.AreEqual((ushort)65535, p.Reader().U16());
            })
            .Expect(2, 31, p =>
            {
                Assert.AreEqual((ushort)2, p.Sequence);
                BodyReader r = p.Reader();
                Assert.AreEqual((byte)3, r.U8());
                Assert.AreEqual("\u4e2d\u6587", r.Text(32));
                Assert.AreEqual("second", r.Text(32));
                Assert.AreEqual(-5L, r.I64());
                Assert.AreEqual(0, r.Remaining);
            }));
        using (SocketHarness h = SocketHarness.Connected(server))
        {
            MessageDate a = new MessageDate(2, 10, 7, 9);
            a.WriteByte(1);
            MessageDate b = new MessageDate(100, 1, -1, int.MaxValue);
            b.WriteUInt16(65535);
            b.WriteUInt16(0);
            MessageDate c = new MessageDate(2, 31, 123456, -98765);
            c.WriteByte(3);
            c.WriteText("\u4e2d\u6587", 32);
            c.WriteText("second", 32);
            c.WriteInt64(-5);
            Assert.IsTrue(h.Client.Send(a));
            Assert.IsTrue(h.Client.Send(b));
            Assert.IsTrue(h.Client.Send(c));
            Assert.IsTrue(server.WaitForScripts(5000), "server script finished");
            h.AssertServerHappy();
            Assert.AreEqual(21L + 24 + 93, h.Client.SentBytes);
        }
    }

    [Test]
    public void SequenceWrapsFrom29999ToZero()
    {
        clientSocket client = new clientSocket("127.0.0.1", 1);
        List<int> stamped = new List<int>();
        for (int i = 0; i < 30001; i++)
        {
            MessageDate m = new MessageDate(100, 1, 4, 0, 0);
            Assert.IsFalse(client.Send(m), "nothing is sent without a connection");
            stamped.Add(m.sequence);
        }
        Assert.AreEqual(0, stamped[0]);
        Assert.AreEqual(29998, stamped[29998]);
        Assert.AreEqual(29999, stamped[29999], "the 30000th message");
        Assert.AreEqual(0, stamped[30000], "the 30001st message");
        Assert.AreEqual((ushort)1, client.NextSequence);
    }

    [Test]
    public void RefusedMessagesUseNoSequenceNumber()
    {
        clientSocket client = new clientSocket("127.0.0.1", 1);
        List<string> errors = new List<string>();
        client.OnError += (c, text) => errors.Add(text);
        client.Send(new MessageDate(1, 1, 0, 0));

        MessageDate oversized = new MessageDate(2, 11, 1025, 0, 0);
        oversized.WriteBytes(new byte[1025], 0, 1025);
        MessageDate overflowed = new MessageDate(2, 12, 2, 0, 0);
        try { overflowed.WriteInt32(1); } catch (MessageWriteException) { }
        MessageDate lying = new MessageDate(2, 13, 8, 0, 0);
        lying.bodyLength = 9;

        foreach (MessageDate m in new[] { oversized, overflowed, lying, null })
            Assert.IsFalse(client.Send(m));
        Assert.AreEqual(4, errors.Count, "each refusal is reported");
        Assert.IsTrue(errors[0].Contains("1025"), errors[0]);
        Assert.IsTrue(TestLog.Instance.Lines.Contains("error: clientSocket 127.0.0.1:1: " + errors[0]), "and logged as an error");
        Assert.AreEqual((ushort)1, client.NextSequence, "no sequence number used by a refusal");
        Assert.AreEqual((ushort)0, oversized.sequence);
    }

    [Test]
    public void MessagesSplitAndMergedAcrossReads()
    {
        WirePacket[] packets = { P(2, 10, 0, 1), P(3, 5, 5, 2), P(4, 1, 40, 3), P(100, 1, 8, 4) };
        List<byte> all = new List<byte>();
        List<int> ends = new List<int>();
        foreach (WirePacket p in packets)
        {
            all.AddRange(p.Encode());
            ends.Add(all.Count);
        }
        byte[] stream = all.ToArray();
        // piece sizes; the rest of the stream follows as one last piece
        int[][] plans =
        {
            new int[0],                       // all four merged in one write
            new[] { 1, 19 },                  // a header in two, then the rest
            new[] { 19, 2, 1 },               // split just before and after a header's end
            new[] { 20, 20, 5, 10, 10, 10 },
            new[] { 21, 44, 59 },             // piece ends at message ends
            new[] { 30, 60 },                 // one message over three pieces
            Ones(stream.Length),
        };
        foreach (int[] plan in plans)
        {
            List<byte[]> pieces = Pieces(stream, plan);
            List<AutoResetEvent> go = new List<AutoResetEvent>();
            ServerScript script = new ServerScript();
            foreach (byte[] piece in pieces)
            {
                AutoResetEvent e = new AutoResetEvent(false);
                go.Add(e);
                script.SendRaw(piece).WaitFor(e);
            }
            string label = "plan " + string.Join(",", Array.ConvertAll(plan, x => x.ToString()));
            using (SocketHarness h = SocketHarness.Connected(new ScriptedServer(script)))
            {
                List<MessageDate> got = new List<MessageDate>();
                int sent = 0;
                for (int i = 0; i < pieces.Count; i++)
                {
                    sent += pieces[i].Length;
                    int arrived = sent;
                    Assert.IsTrue(SocketHarness.WaitUntil(() => h.Client.ReceivedBytes >= arrived), label + ": bytes arrive");
                    MessageDate m;
                    while ((m = h.Client.TryReceive()) != null) got.Add(m);
                    int whole = ends.FindAll(end => end <= arrived).Count;
                    Assert.AreEqual(whole, got.Count, label + ": messages complete after " + arrived + " bytes");
                    go[i].Set();
                }
                for (int i = 0; i < packets.Length; i++) SocketHarness.AssertSame(packets[i], got[i]);
                Assert.AreEqual(0, h.Errors.Count, label + ": no errors");
            }
        }
    }

    static int[] Ones(int n)
    {
        int[] r = new int[n];
        for (int i = 0; i < n; i++) r[i] = 1;
        return r;
    }

    static List<byte[]> Pieces(byte[] stream, int[] plan)
    {
        List<byte[]> pieces = new List<byte[]>();
        int at = 0;
        foreach (int size in plan)
        {
            int n = Math.Min(size, stream.Length - at);
            if (n <= 0) break;
            byte[] piece = new byte[n];
            Array.Copy(stream, at, piece, 0, n);
            pieces.Add(piece);
            at += n;
        }
        if (at < stream.Length)
        {
            byte[] rest = new byte[stream.Length - at];
            Array.Copy(stream, at, rest, 0, rest.Length);
            pieces.Add(rest);
        }
        return pieces;
    }

    // A received header's fields are the ones on the wire, for a fresh
    // message, a recycled one of the same length and a header that wraps
    // round the ring's end.
    [Test]
    public void ReceivedHeadersCarryEveryWireField()
    {
        clientSocket client = new clientSocket("127.0.0.1", 1);
        // Messages taken through the ring up to ten bytes before its end, so
        // that the third header below wraps round it.
        int end = client.Ring.Capacity - 10 - 2 * 23;
        for (int at = 0; at < end;)
        {
            int body = Math.Min(MessageDate.MaxBodyLength, end - at - MessageDate.HeaderBytes);
            if (body < 0) body = 0;
            byte[] filler = new WirePacket(1, 1, new byte[body]).Encode();
            Assert.AreEqual(filler.Length, client.Ring.Write(filler, 0, filler.Length));
            client.Recycle(client.TryReceive());
            at += filler.Length;
            if (end - at < MessageDate.HeaderBytes) end = at;
        }
        for (int i = 0; i < 3; i++)
        {
            WirePacket sent = new WirePacket((ushort)(0x1234 + i), (ushort)(0xFEDC - i), new byte[] { 9, 8, (byte)i })
            {
                Reserved = (byte)(0xA0 + i), Sequence = (ushort)(0xBEEF + i), UserId = -123456789 + i,
                SessionValue = 0x7ABBCCDD - i, CheckByteOverride = (byte)(0x5A + i),
            };
            byte[] wire = sent.Encode();
            MessageDate expected = new MessageDate();
            Assert.IsTrue(expected.ParseHeader(wire, 0));
            Assert.AreEqual(wire.Length, client.Ring.Write(wire, 0, wire.Length));
            MessageDate got = client.TryReceive();
            Assert.IsNotNull(got, "message " + i);
            Assert.AreSequenceEqual(new object[] { expected.startMarker, expected.reserved, expected.bodyLength, expected.sequence,
                                           expected.command, expected.subCommand, expected.userId, expected.sessionValue,
                                           expected.checkByte, expected.endMarker },
                            new object[] { got.startMarker, got.reserved, got.bodyLength, got.sequence, got.command,
                                           got.subCommand, got.userId, got.sessionValue, got.checkByte, got.endMarker },
                            "message " + i);
            Assert.AreSequenceEqual(new byte[] { 9, 8, (byte)i }, got.body, "message " + i);
            client.Recycle(got);
        }
    }

    [Test]
    public void ReceivedCheckByteAndBodyAreNotJudged()
    {
        WirePacket zero = P(2, 20, 6, 1);
        zero.CheckByteOverride = 0x00;
        WirePacket full = P(2, 21, 6, 2);
        full.CheckByteOverride = 0xFF;
        WirePacket damaged = P(2, 22, 6, 3);
        ScriptedServer server = new ScriptedServer(new ServerScript().Send(zero, full).SendCorrupted(damaged, 25, 0xAA));
        using (SocketHarness h = SocketHarness.Connected(server))
        {
            List<MessageDate> got = h.Receive(3);
            Assert.AreEqual((byte)0x00, got[0].checkByte);
            Assert.AreEqual((byte)0xFF, got[1].checkByte);
            Assert.AreEqual((byte)0xAA, got[2].body[5]);
            Assert.AreEqual(0, h.Errors.Count);
        }
    }

    [Test]
    public void InvalidHeaderClosesTheConnectionAndReconnectWorks()
    {
        // byte offset in the second message, value, what makes the header invalid
        object[][] cases =
        {
            new object[] { 0, 0xFE, "start marker" },
            new object[] { 19, 0x00, "end marker" },
            new object[] { 3, 0x04, "body length 1025" },   // 0x0401 with the body length's low byte 1
        };
        foreach (object[] c in cases)
        {
            WirePacket good = P(2, 10, 4, 1);
            WirePacket bad = P(2, 11, 1, 2);
            WirePacket after = P(2, 12, 4, 3);
            WirePacket reply = P(2, 10, 3, 4);
            ScriptedServer server = new ScriptedServer(
                new ServerScript().Send(good).SendCorrupted(bad, (int)c[0], (byte)(int)c[1]).Send(after),
                new ServerScript().Expect(2, 10, p => Assert.AreEqual((ushort)0, p.Sequence, "sequence restarts")).Send(reply));
            string label = (string)c[2];
            using (SocketHarness h = SocketHarness.Connected(server))
            {
                h.Client.Send(new MessageDate(3, 3, 0, 0));
                SocketHarness.AssertSame(good, h.Receive(1)[0]);
                Assert.IsTrue(SocketHarness.WaitUntil(() =>
                {
                    h.Client.TryReceive();
                    return h.EventsSnapshot().Contains("closed");
                }), label + ": the connection closes");
                Assert.IsTrue(h.Errors.Count > 0 && h.Errors[0].Contains("invalid message header"), label + ": reported");
                Assert.IsFalse(h.Client.Connected());
                Assert.IsNull(h.Client.TryReceive(), label + ": nothing after the bad header is delivered");

                h.Client.Connect();
                Assert.IsTrue(h.Client.WaitForConnect(5000), label + ": reconnects");
                MessageDate request = new MessageDate(2, 10, 0, 0);
                request.WriteByte(1);
                Assert.IsTrue(h.Client.Send(request));
                SocketHarness.AssertSame(reply, h.Receive(1)[0]);
                Assert.IsTrue(server.WaitForScripts(5000));
                h.AssertServerHappy();
            }
        }
    }

    [Test]
    public void ServerClosingReportsErrorThenClosedOnTheReceiveThread()
    {
        WirePacket last = P(2, 2, 10, 1);
        WirePacket reply = P(2, 10, 2, 2);
        ScriptedServer server = new ScriptedServer(
            new ServerScript().Send(last).Close(),
            new ServerScript().Expect(2, 10).Send(reply));
        SocketHarness h = new SocketHarness(server);
        List<bool> states = new List<bool>();
        // A subscriber that throws on the receive thread must not stop the others.
        h.Client.OnClosed += c => { throw new InvalidOperationException("subscriber fault"); };
        bool laterSubscriberRan = false;
        h.Client.OnClosed += c => laterSubscriberRan = true;
        h.Client.OnConnectionStateChanged += (c, connected) => { lock (states) states.Add(connected); };
        using (h)
        {
            h.Client.Connect();
            Assert.IsTrue(h.Client.WaitForConnect(5000));
            Assert.IsTrue(SocketHarness.WaitUntil(() => h.EventsSnapshot().Count >= 2), "error and close reported");
            Assert.AreEqual("error,closed", string.Join(",", h.EventsSnapshot().ToArray()));
            Assert.AreNotEqual(Thread.CurrentThread.ManagedThreadId, h.ClosedOnThreads[0]);
            Assert.IsTrue(SocketHarness.WaitUntil(() => laterSubscriberRan), "later subscribers still run");
            Assert.IsFalse(h.Client.Connected());
            Assert.IsTrue(SocketHarness.WaitUntil(() => { lock (states) return states.Count == 2; }));
            lock (states) Assert.AreEqual("True,False", string.Join(",", states.ConvertAll(s => s.ToString()).ToArray()));
            SocketHarness.AssertSame(last, h.Receive(1)[0]);   // what arrived before the close is kept

            clientSocket fresh = new clientSocket("127.0.0.1", server.Port);
            fresh.Connect();
            Assert.IsTrue(fresh.WaitForConnect(5000));
            fresh.Send(new MessageDate(2, 10, 0, 0));
            MessageDate m = null;
            Assert.IsTrue(SocketHarness.WaitUntil(() => (m = fresh.TryReceive()) != null));
            SocketHarness.AssertSame(reply, m);
            fresh.Close();
            h.AssertServerHappy();
        }
    }

    [Test]
    public void CloseMidMessageDeliversOnlyWholeMessages()
    {
        WirePacket whole = P(4, 1, 12, 1);
        WirePacket cut = P(4, 1, 30, 2);
        ScriptedServer server = new ScriptedServer(new ServerScript().Send(whole).SendTruncated(cut, 25).Close());
        using (SocketHarness h = SocketHarness.Connected(server))
        {
            SocketHarness.AssertSame(whole, h.Receive(1)[0]);
            Assert.IsTrue(SocketHarness.WaitUntil(() => h.EventsSnapshot().Contains("closed")));
            Assert.IsNull(h.Client.TryReceive());
            Assert.AreEqual(25, h.Client.Ring.Count(), "the partial message stays in the ring, undelivered");
        }
    }

    // A recycled message carries a later message of its length only, fully
    // replaced (header, body, read position, write state); a message of
    // another length, or one that was read from and kept, is its own.
    [Test]
    public void RecycledMessagesCarryOnlyLaterMessagesOfTheirLength()
    {
        clientSocket client = new clientSocket("127.0.0.1", 1);
        WirePacket first = P(4, 1, 12, 1), other = P(3, 5, 30, 2), same = P(2, 10, 12, 3), empty = P(100, 1, 0, 4);
        foreach (WirePacket p in new[] { first, other, same, empty, empty })
        {
            byte[] wire = p.Encode();
            Assert.AreEqual(wire.Length, client.Ring.Write(wire, 0, wire.Length));
        }
        MessageDate a = client.TryReceive();
        SocketHarness.AssertSame(first, a);
        a.ReadInt32();
        client.Recycle(a);
        MessageDate b = client.TryReceive();
        SocketHarness.AssertSame(other, b);
        Assert.IsFalse(ReferenceEquals(a, b), "another length gets its own message");
        MessageDate c = client.TryReceive();
        Assert.IsTrue(ReferenceEquals(a, c), "the same length reuses the handed-back message");
        SocketHarness.AssertSame(same, c);
        Assert.AreEqual(0, c.GetReadPosition(), "reading starts at the body's start again");
        Assert.AreEqual(12, c.body.Length, "the body is exactly the message's length");
        MessageDate d = client.TryReceive();
        client.Recycle(d);
        client.Recycle(d);
        MessageDate e = client.TryReceive();
        SocketHarness.AssertSame(empty, e);
        Assert.IsTrue(ReferenceEquals(d, e), "a message handed back twice is kept once");
        Assert.IsNull(client.TryReceive(), "the ring is drained");
        MessageDate built = new MessageDate(2, 10, 0, 0);
        built.WriteByte(1);
        client.Recycle(built);
        byte[] one = P(2, 10, 1, 5).Encode();
        client.Ring.Write(one, 0, one.Length);
        Assert.IsFalse(ReferenceEquals(built, client.TryReceive()), "a message built for sending is not taken");
    }

    // The pool keeps the messages it made, handed out or not: a message the
    // reader still holds is never handed out again, one whose body the reader
    // swapped gets a body of exactly its length back, and only the client
    // that made a message takes it back.
    [Test]
    public void PooledMessagesInUseOrSwappedOrForeignAreNotReusedAsTheyAre()
    {
        clientSocket client = new clientSocket("127.0.0.1", 1);
        clientSocket other = new clientSocket("127.0.0.1", 1);
        Func<clientSocket, WirePacket, MessageDate> receive = (c, p) =>
        {
            byte[] wire = p.Encode();
            Assert.AreEqual(wire.Length, c.Ring.Write(wire, 0, wire.Length));
            MessageDate m = c.TryReceive();
            SocketHarness.AssertSame(p, m);
            return m;
        };
        // Five messages of one length held at once (one more than a length's
        // pool keeps), then handed back: each later one is a distinct message.
        List<MessageDate> held = new List<MessageDate>();
        for (int i = 0; i < 5; i++)
        {
            MessageDate m = receive(client, P(2, 10, 6, i));
            Assert.IsFalse(held.Exists(h => ReferenceEquals(h, m)), "message " + i + " is not one still held");
            held.Add(m);
        }
        foreach (MessageDate m in held) client.Recycle(m);
        List<MessageDate> again = new List<MessageDate>();
        for (int i = 0; i < 5; i++)
        {
            MessageDate m = receive(client, P(2, 11, 6, 10 + i));
            Assert.IsFalse(again.Exists(h => ReferenceEquals(h, m)), "message " + i + " again is not one still held");
            again.Add(m);
        }
        Assert.AreEqual(4, again.FindAll(m => held.Contains(m)).Count, "the handed-back messages are taken again, four of a length");
        foreach (MessageDate m in again) client.Recycle(m);

        // A reader that put a longer array, full of its own bytes, in the body.
        MessageDate swapped = receive(client, P(3, 5, 6, 20));
        swapped.body = new byte[64];
        for (int i = 0; i < swapped.body.Length; i++) swapped.body[i] = 0xEE;
        client.Recycle(swapped);
        // A message of this client handed to another one.
        MessageDate foreign = receive(client, P(3, 5, 9, 21));
        other.Recycle(foreign);
        MessageDate next = receive(client, P(3, 6, 6, 22));
        Assert.IsTrue(ReferenceEquals(swapped, next), "the swapped message is reused");
        MessageDate fromOther = receive(other, P(3, 6, 9, 23));
        Assert.IsFalse(ReferenceEquals(foreign, fromOther), "another client's message is not taken");
        Assert.IsFalse(ReferenceEquals(foreign, receive(client, P(3, 7, 9, 24))),
                       "nor freed for its own client by the other one");
    }

    [Test]
    public void ClosingFromTheMainThreadEndsQuietly()
    {
        ScriptedServer server = new ScriptedServer(new ServerScript().Delay(10));
        using (SocketHarness h = SocketHarness.Connected(server))
        {
            h.Client.Close();
            h.Client.Close();
            Thread.Sleep(50);
            Assert.AreEqual("closed", string.Join(",", h.EventsSnapshot().ToArray()), "one close, no error from the pending read");
            Assert.AreEqual(SocketConnectionState.Closed, h.Client.State);
        }
    }

    [Test]
    public void AShutDownAbortingTheReceiveThreadIsNoError()
    {
        ScriptedServer server = new ScriptedServer(new ServerScript().Delay(10));
        using (SocketHarness h = SocketHarness.Connected(server))
        {
            Thread reader = (Thread)typeof(clientSocket).GetField("worker", BindingFlags.NonPublic | BindingFlags.Instance)
                                                      .GetValue(h.Client);
            int before = TestLog.Instance.Lines.Count;
            reader.Abort();
            Assert.IsTrue(reader.Join(5000), "the receive thread ended");
            List<string> lines = TestLog.Instance.Lines.GetRange(before, TestLog.Instance.Lines.Count - before);
            Assert.IsFalse(string.Join("\n", lines.ToArray()).Contains("error:"), string.Join("\n", lines.ToArray()));
            Assert.IsFalse(h.EventsSnapshot().Exists(e => e.StartsWith("error")), string.Join(",", h.EventsSnapshot().ToArray()));
        }
    }

    [Test]
    public void FullRingHoldsTheReaderBackInsteadOfDropping()
    {
        // 300 messages of 70 bytes through a ring that holds four of them.
        List<WirePacket> packets = new List<WirePacket>();
        for (int i = 0; i < 300; i++) packets.Add(P(4, 10, 50, i));
        ScriptedServer server = new ScriptedServer(new ServerScript().Send(packets.ToArray()));
        using (SocketHarness h = SocketHarness.Connected(server, 300))
        {
            Assert.IsTrue(SocketHarness.WaitUntil(() => h.Client.Ring.FreeSpace() < 70), "the ring fills up");
            List<MessageDate> got = new List<MessageDate>();
            Stopwatch clock = Stopwatch.StartNew();
            while (got.Count < packets.Count && clock.ElapsedMilliseconds < 10000)
            {
                MessageDate m = h.Client.TryReceive();
                if (m == null) { Thread.Sleep(1); continue; }
                got.Add(m);
                if (got.Count % 50 == 0) Thread.Sleep(20);   // a slow frame
            }
            Assert.AreEqual(packets.Count, got.Count);
            for (int i = 0; i < packets.Count; i++) SocketHarness.AssertSame(packets[i], got[i]);
            Assert.AreEqual(0, h.Errors.Count);
        }
    }

    [Test]
    public void CloseEndsAReceiveThreadWaitingForRoom()
    {
        // The receive thread waits for room without a time-out: the close
        // must wake it, and nothing else will (the reader takes no more).
        List<WirePacket> packets = new List<WirePacket>();
        for (int i = 0; i < 40; i++) packets.Add(P(4, 10, 50, i));
        ScriptedServer server = new ScriptedServer(new ServerScript().Send(packets.ToArray()));
        using (SocketHarness h = SocketHarness.Connected(server, 300))
        {
            ManualResetEventSlim ended = new ManualResetEventSlim(false);
            h.Client.OnLogMessage += (c, text) => { if (text.StartsWith("receive loop ended")) ended.Set(); };
            Assert.IsTrue(SocketHarness.WaitUntil(() => h.Client.Ring.FreeSpace() < 70), "the ring fills up");
            h.Client.Close();
            Assert.IsTrue(ended.Wait(5000), "the receive thread ended after the close");
            Assert.AreEqual(0, h.Errors.Count);
        }
    }

    [Test]
    public void MessageLargerThanTheRingIsAnError()
    {
        ScriptedServer server = new ScriptedServer(new ServerScript().Send(P(2, 99, 300, 1)));
        using (SocketHarness h = SocketHarness.Connected(server, 200))
        {
            Assert.IsTrue(SocketHarness.WaitUntil(() =>
            {
                h.Client.TryReceive();
                return h.EventsSnapshot().Contains("closed");
            }));
            Assert.IsTrue(h.Errors[0].Contains("cannot fit"), h.Errors[0]);
        }
    }

    [Test]
    public void RoundTripsUnderLoad()
    {
        ScriptedServer server = new ScriptedServer(new ServerScript().AnswerAll(p =>
            new[] { new WirePacket(p.Command, p.SubCommand, p.Body) { Sequence = p.Sequence, UserId = p.UserId } }));
        using (SocketHarness h = SocketHarness.Connected(server))
        {
            const int count = 2000;
            int received = 0;
            Stopwatch clock = Stopwatch.StartNew();
            for (int i = 0; i < count; i++)
            {
                MessageDate m = new MessageDate(3, (ushort)(i % 50), i, 0);
                m.WriteInt32(i);
                m.WriteText("n" + i, 16);
                Assert.IsTrue(h.Client.Send(m), "message " + i + ": " + string.Join("; ", h.Errors.ToArray()));
                MessageDate answer;
                while ((answer = h.Client.TryReceive()) != null) Check(answer, received++);
            }
            while (received < count && clock.ElapsedMilliseconds < 10000)
            {
                MessageDate answer = h.Client.TryReceive();
                if (answer == null) Thread.Sleep(1);
                else Check(answer, received++);
            }
            Assert.AreEqual(count, received);
            h.AssertServerHappy();
        }
    }

    static void Check(MessageDate answer, int index)
    {
        Assert.AreEqual(index, answer.ReadInt32(), "answers in order");
        Assert.AreEqual("n" + index, answer.ReadText(16).TrimEnd('\0'));
        Assert.AreEqual((ushort)(index % 30000), answer.sequence);
        Assert.AreEqual(index, answer.userId);
    }

    static MessageDate Large(int index)
    {
        MessageDate m = new MessageDate(4, 21, index, 0);
        m.WriteInt32(index);
        m.WriteBytes(new byte[1020], 0, 1020);
        return m;
    }

    [Test]
    public void SendsWaitForASlowServerAndArriveWhole()
    {
        // Far more than the two socket buffers hold, so that sends wait for room
        // while the server is not reading.
        const int count = 200;
        ServerScript script = new ServerScript().Delay(3000);
        for (int i = 0; i < count; i++)
        {
            int index = i;
            script.Expect(4, 21, p =>
            {
                Assert.AreEqual((ushort)index, p.Sequence);
                Assert.AreEqual(index, p.Reader().I32());
                Assert.AreEqual(1024, p.Body.Length);
            });
        }
        ScriptedServer server = new ScriptedServer(script) { ReceiveBufferSize = 65536 };
        using (SocketHarness h = SocketHarness.Connected(server))
        {
            h.Client.SendDeadlineMs = 5000;
            h.Client.MaxWaitingSendBytes = count * 1044;
            // The sending thread never waits for room: the server reads
            // nothing for three seconds, and the sends are back well before
            // that, even on a loaded machine (they once waited for room, up
            // to the send deadline).
            Stopwatch clock = Stopwatch.StartNew();
            for (int i = 0; i < count; i++) Assert.IsTrue(h.Client.Send(Large(i)), "message " + i);
            Assert.IsTrue(clock.ElapsedMilliseconds < 2000, "the sends took " + clock.ElapsedMilliseconds + " ms");
            Assert.IsTrue(h.Client.WaitingSendBytes > 0, "some messages wait for room");
            // The frames' polls hand on what waits.
            Assert.IsTrue(SocketHarness.WaitUntil(() =>
            {
                h.Client.FlushSends();
                return h.Client.WaitingSendBytes == 0;
            }));
            Assert.IsTrue(server.WaitForScripts(10000));
            h.AssertServerHappy();
            Assert.AreEqual(0, h.Errors.Count);
        }
    }

    [Test]
    public void SendToAServerThatStopsReadingFailsAndCloses()
    {
        ManualResetEvent release = new ManualResetEvent(false);
        ScriptedServer server = new ScriptedServer(new ServerScript().WaitFor(release)) { ReceiveBufferSize = 2048 };
        using (SocketHarness h = SocketHarness.Connected(server))
        {
            // A deadline no loaded machine reaches while the loop sends, so
            // the waiting bytes' limit, not a stall, ends it.
            h.Client.SendDeadlineMs = 60000;
            int sent = 0;
            while (sent < 10000 && h.Client.Send(Large(sent))) sent++;
            Assert.IsTrue(h.Errors.Count > 0 && h.Errors[0].Contains("wait for a socket that takes no more"), "the limit");
            release.Set();
            Assert.IsTrue(sent < 10000, "the send buffer fills up");
            Assert.IsTrue(h.Errors.Count > 0 && h.Errors[0].Contains("could not be sent"), "reported as a failure");
            Assert.AreEqual(SocketConnectionState.Closed, h.Client.State);
            Assert.IsTrue(h.EventsSnapshot().Contains("closed"));
        }
    }

    [Test]
    public void BytesASilentServerLeavesWaitingGiveTheConnectionUpAfterTheDeadline()
    {
        ManualResetEvent release = new ManualResetEvent(false);
        ScriptedServer server = new ScriptedServer(new ServerScript().WaitFor(release)) { ReceiveBufferSize = 2048 };
        using (SocketHarness h = SocketHarness.Connected(server))
        {
            // Long enough for the loop below to queue every message on a
            // loaded machine before the stall gives the connection up.
            h.Client.SendDeadlineMs = 1500;
            h.Client.MaxWaitingSendBytes = 1 << 22;
            for (int i = 0; i < 1000; i++) Assert.IsTrue(h.Client.Send(Large(i)), "message " + i + " is taken or waits");
            Assert.IsTrue(h.Client.WaitingSendBytes > 0, "the buffers are full");
            Assert.AreEqual(SocketConnectionState.Connected, h.Client.State, "not given up at once");
            Assert.IsTrue(SocketHarness.WaitUntil(() =>
            {
                h.Client.FlushSends();
                return h.Client.State == SocketConnectionState.Closed;
            }, 10000));
            release.Set();
            Assert.IsTrue(h.Errors.Count > 0 && h.Errors[0].Contains("could not be sent") && h.Errors[0].Contains("took no bytes"),
                          h.Errors.Count > 0 ? h.Errors[0] : "no error");
            Assert.IsFalse(h.Client.Send(Large(0)), "a closed client sends nothing");
        }
    }

    static int ClosedPort()
    {
        Socket s = new Socket(AddressFamily.InterNetwork, SocketType.Stream, ProtocolType.Tcp);
        s.Bind(new IPEndPoint(IPAddress.Loopback, 0));
        int port = ((IPEndPoint)s.LocalEndPoint).Port;
        s.Close();
        return port;
    }

    [Test]
    public void ConnectReturnsAtOnceAndReportsRefusal()
    {
        clientSocket client = new clientSocket("127.0.0.1", ClosedPort());
        List<string> errors = new List<string>();
        List<bool> states = new List<bool>();
        client.OnError += (c, text) => { lock (errors) errors.Add(text); };
        client.OnConnectionStateChanged += (c, connected) => { lock (states) states.Add(connected); };
        Stopwatch clock = Stopwatch.StartNew();
        client.Connect();
        Assert.IsTrue(clock.ElapsedMilliseconds < 500, "Connect does not wait for the network");
        Assert.IsFalse(client.WaitForConnect(5000));
        Assert.IsTrue(SocketHarness.WaitUntil(() => { lock (states) return states.Count > 0; }));
        lock (errors) Assert.IsTrue(errors.Count == 1 && errors[0].Contains("could not connect"), "refusal reported");
        lock (states) Assert.AreEqual(false, states[0]);
        Assert.AreEqual(SocketConnectionState.Closed, client.State);
        Assert.IsFalse(client.Send(new MessageDate(1, 1, 0, 0)));
    }

    [Test]
    public void CandidateHostsAreTriedInOrder()
    {
        // "::1" has no IPv4 address, so it fails without any traffic.
        ScriptedServer server = new ScriptedServer(new ServerScript().Expect(2, 1).Send(P(2, 1, 4, 1)));
        using (server.Start())
        {
            clientSocket client = new clientSocket(new[] { "::1", "127.0.0.1", "::1" }, server.Port);
            Assert.AreEqual("::1", client.Host);
            client.Connect();
            Assert.IsTrue(client.WaitForConnect(5000));
            Assert.AreEqual("127.0.0.1", client.Host);
            client.Send(new MessageDate(2, 1, 0, 0));
            Assert.IsTrue(SocketHarness.WaitUntil(() => client.TryReceive() != null));
            client.Close();

            clientSocket none = new clientSocket(new[] { "::1", "::2" }, server.Port);
            string error = null;
            none.OnError += (c, text) => error = text;
            none.Connect();
            Assert.IsFalse(none.WaitForConnect(5000));
            Assert.IsTrue(SocketHarness.WaitUntil(() => error != null));
            Assert.IsTrue(error.Contains("::1: no IPv4 address") && error.Contains("::2: no IPv4 address"), error);
        }
    }

    [Test]
    public void ConnectGivesUpAfterItsTimeout()
    {
        // A listener that never accepts, with its queue filled: further
        // connection attempts get no answer at all.
        Socket listener = new Socket(AddressFamily.InterNetwork, SocketType.Stream, ProtocolType.Tcp);
        listener.Bind(new IPEndPoint(IPAddress.Loopback, 0));
        listener.Listen(0);
        int port = ((IPEndPoint)listener.LocalEndPoint).Port;
        List<Socket> fillers = new List<Socket>();
        try
        {
            for (int i = 0; i < 8; i++)
            {
                Socket f = new Socket(AddressFamily.InterNetwork, SocketType.Stream, ProtocolType.Tcp);
                f.Blocking = false;
                try { f.Connect(new IPEndPoint(IPAddress.Loopback, port)); } catch (SocketException) { }
                fillers.Add(f);
            }
            Thread.Sleep(50);
            clientSocket client = new clientSocket("127.0.0.1", port);
            client.ConnectTimeoutMs = 300;
            string error = null;
            client.OnError += (c, text) => error = text;
            Stopwatch clock = Stopwatch.StartNew();
            client.Connect();
            Assert.IsTrue(clock.ElapsedMilliseconds < 200, "Connect does not wait");
            Assert.IsTrue(SocketHarness.WaitUntil(() => error != null, 5000), "the attempt ends");
            Assert.IsTrue(error.Contains("timed out"), error);
            Assert.IsTrue(clock.ElapsedMilliseconds < 3000, "within about its time-out");
            Assert.IsFalse(client.Connected());
        }
        finally
        {
            foreach (Socket f in fillers) f.Close();
            listener.Close();
        }
    }
}
