using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Threading;
using TavroTest;
using TavroTestServer;

/// A client connected to a scripted server, with what its events reported.
sealed class SocketHarness : IDisposable
{
    public readonly ScriptedServer Server;
    public readonly clientSocket Client;
    public readonly List<string> Errors = new List<string>();
    public readonly List<string> Events = new List<string>();
    public readonly List<int> ClosedOnThreads = new List<int>();
    readonly object gate = new object();

    public SocketHarness(ScriptedServer server, int ringCapacity = 0)
    {
        Server = server.Start();
        Client = ringCapacity > 0 ? new clientSocket("127.0.0.1", server.Port, ringCapacity)
                                  : new clientSocket("127.0.0.1", server.Port);
        Client.OnError += (c, text) => { lock (gate) { Errors.Add(text); Events.Add("error"); } };
        Client.OnClosed += c => { lock (gate) { Events.Add("closed"); ClosedOnThreads.Add(Thread.CurrentThread.ManagedThreadId); } };
    }

    public static SocketHarness Connected(ScriptedServer server, int ringCapacity = 0)
    {
        SocketHarness h = new SocketHarness(server, ringCapacity);
        h.Client.Connect();
        Assert.IsTrue(h.Client.WaitForConnect(5000), "connect to the test server");
        return h;
    }

    public List<string> EventsSnapshot()
    {
        lock (gate) return new List<string>(Events);
    }

    /// Polls as the main thread does each frame until count messages arrived.
    public List<MessageDate> Receive(int count, int timeoutMs = 5000)
    {
        List<MessageDate> got = new List<MessageDate>();
        Stopwatch clock = Stopwatch.StartNew();
        while (got.Count < count && clock.ElapsedMilliseconds < timeoutMs)
        {
            MessageDate m = Client.TryReceive();
            if (m != null) got.Add(m);
            else Thread.Sleep(1);
        }
        Assert.AreEqual(count, got.Count, "messages received");
        return got;
    }

    public static bool WaitUntil(Func<bool> condition, int timeoutMs = 5000)
    {
        Stopwatch clock = Stopwatch.StartNew();
        while (!condition())
        {
            if (clock.ElapsedMilliseconds > timeoutMs) return false;
            Thread.Sleep(1);
        }
        return true;
    }

    public void AssertServerHappy()
    {
        List<string> failures = Server.Failures;
        if (failures.Count > 0) Assert.Fail("server: " + string.Join("; ", failures.ToArray()));
    }

    public void Dispose()
    {
        Client.Close();
        Server.Stop();
    }

    public static WirePacket Packet(ushort command, ushort subCommand, int bodyLength, int seed = 0)
    {
        byte[] body = new byte[bodyLength];
        for (int i = 0; i < bodyLength; i++) body[i] = (byte)(seed * 7 + i * 13 + 1);
        return new WirePacket(command, subCommand, body) { Sequence = (ushort)seed, UserId = 1000 + seed, SessionValue = -seed };
    }

    public static void AssertSame(WirePacket expected, MessageDate actual)
    {
        string label = "message " + expected;
        Assert.AreEqual(expected.Command, actual.command, label + " command");
        Assert.AreEqual(expected.SubCommand, actual.subCommand, label + " sub-command");
        Assert.AreEqual(expected.Sequence, actual.sequence, label + " sequence");
        Assert.AreEqual(expected.UserId, actual.userId, label + " user id");
        Assert.AreEqual(expected.SessionValue, actual.sessionValue, label + " session value");
        Assert.AreEqual(expected.Body.Length, actual.GetBodyLength(), label + " body length");
        Assert.AreEqual(expected.Body.Length, actual.body.Length, label + " body buffer is exact");
        Assert.AreSequenceEqual(expected.Body, actual.body, label + " body");
        Assert.AreEqual(0, actual.GetReadPosition());
    }
}
