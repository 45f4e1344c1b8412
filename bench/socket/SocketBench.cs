using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Runtime.InteropServices;
using TavroTestServer;

/// Prints how fast the client decodes messages out of its receive ring and how
/// many request/answer round trips it makes per second on loopback.
static class SocketBench
{
    static int Main(string[] args)
    {
        SocketLog.Sink = new QuietSink();
        double bareRate, pairedRatio;
        double decodeRate = DecodeFromRing(out bareRate, out pairedRatio);
        double pingPong = RoundTrips(false);
        double pipelined = RoundTrips(true);
        Console.WriteLine("decode from ring:     {0,12:N0} messages per processor second", decodeRate);
        Console.WriteLine("bare copy loop:       {0,12:N0} messages per processor second (same stream: header parse, body copy into one buffer)", bareRate);
        Console.WriteLine("decode / bare copy:   {0,12:F2} (processor time, median of the rounds' ratios; target at least 0.80)",
                          pairedRatio);
        Console.WriteLine("round trips, one by one: {0,9:N0} messages/s", pingPong);
        Console.WriteLine("round trips, pipelined:  {0,9:N0} messages/s", pipelined);
        return 0;
    }

    // A recorded stream of the kinds of messages the game receives: many short
    // table and keep-alive messages, some player blocks, a few long lists.
    static byte[] RecordedStream(out int count)
    {
        Random random = new Random(7);
        List<byte> stream = new List<byte>();
        int[][] kinds =
        {
            new[] { 100, 1, 8 }, new[] { 4, 1, 24 }, new[] { 4, 10, 12 }, new[] { 2, 10, 1 },
            new[] { 2, 20, 122 }, new[] { 3, 5, 60 }, new[] { 2, 26, 400 }, new[] { 2, 11, 0 },
        };
        count = 0;
        while (stream.Count < 1500000)
        {
            int[] kind = kinds[random.Next(kinds.Length) % (random.Next(10) < 7 ? 4 : kinds.Length)];
            byte[] body = new byte[kind[2]];
            random.NextBytes(body);
            WirePacket p = new WirePacket((ushort)kind[0], (ushort)kind[1], body)
            {
                Sequence = (ushort)(count % 30000), UserId = 42, SessionValue = 0x1234,
            };
            stream.AddRange(p.Encode());
            count++;
        }
        return stream.ToArray();
    }

    // The calling thread's processor time in seconds: a busy machine delays
    // a loop but does not add to it.
    [StructLayout(LayoutKind.Sequential)]
    struct Timespec { public long Seconds; public long Nanoseconds; }
    [DllImport("libc", EntryPoint = "clock_gettime")]
    static extern int ClockGetTime(int clock, out Timespec time);
    const int ThreadCpuClock = 3;

    static double ThreadSeconds()
    {
        Timespec t;
        ClockGetTime(ThreadCpuClock, out t);
        return t.Seconds + t.Nanoseconds * 1e-9;
    }

    // Each round decodes the stream out of the ring, handing every message
    // back as the game's poll does, and runs the bare loop over the same
    // bytes: parse each header into one reused message and copy the body into
    // one reused buffer, straight from the stream (no ring, no checks). The
    // two alternate slice by slice (about 64 KB of stream each), so a change
    // of load falls on both sides; the figure is the median of the rounds'
    // ratios, on the thread's processor time and on the wall clock.
    static double DecodeFromRing(out double bareRate, out double pairedRatio)
    {
        int perRound;
        byte[] stream = RecordedStream(out perRound);
        // Slice boundaries on message boundaries.
        List<int> cuts = new List<int> { 0 };
        for (int at = 0, start = 0; at + MessageDate.HeaderBytes <= stream.Length;)
        {
            at += MessageDate.HeaderBytes + (stream[at + 2] | (stream[at + 3] << 8));
            if (at - start >= 65536 || at + MessageDate.HeaderBytes > stream.Length) { cuts.Add(at); start = at; }
        }
        clientSocket client = new clientSocket("127.0.0.1", 1);
        byte[] bareBody = new byte[MessageDate.MaxBodyLength];
        MessageDate bareHeader = new MessageDate();
        long decoded = 0;
        long checksum = 0, bareChecksum = 0;
        double cpu = 0, bareCpu = 0;
        List<double> ratios = new List<double>(), wallRatios = new List<double>();
        for (int round = 0; round < 24; round++)
        {
            double roundCpu = 0, roundBareCpu = 0;
            TimeSpan roundWall = TimeSpan.Zero, roundBareWall = TimeSpan.Zero;
            int n = 0, bare = 0;
            for (int slice = 0; slice + 1 < cuts.Count; slice++)
            {
                int from = cuts[slice], to = cuts[slice + 1];
                if (client.Ring.Write(stream, from, to - from) != to - from) throw new Exception("slice does not fit the ring");
                Stopwatch clock = Stopwatch.StartNew();
                double startCpu = ThreadSeconds();
                MessageDate m;
                while ((m = client.TryReceive()) != null)
                {
                    checksum += m.command + m.bodyLength + (m.bodyLength > 0 ? m.body[m.bodyLength - 1] : 0);
                    client.Recycle(m);
                    n++;
                }
                roundCpu += ThreadSeconds() - startCpu;
                roundWall += clock.Elapsed;

                clock = Stopwatch.StartNew();
                startCpu = ThreadSeconds();
                for (int at = from; at < to; bare++)
                {
                    bareHeader.ParseHeader(stream, at);
                    int length = bareHeader.bodyLength;
                    Buffer.BlockCopy(stream, at + MessageDate.HeaderBytes, bareBody, 0, length);
                    bareChecksum += bareHeader.command + length + (length > 0 ? bareBody[length - 1] : 0);
                    at += MessageDate.HeaderBytes + length;
                }
                roundBareCpu += ThreadSeconds() - startCpu;
                roundBareWall += clock.Elapsed;
            }
            if (n != perRound || bare != perRound) throw new Exception("decoded " + n + " and " + bare + " of " + perRound + " messages");
            if (round >= 4)   // the first rounds warm up the JIT
            {
                cpu += roundCpu;
                bareCpu += roundBareCpu;
                decoded += n;
                ratios.Add(roundBareCpu / roundCpu);
                wallRatios.Add(roundBareWall.TotalSeconds / roundWall.TotalSeconds);
            }
        }
        if (checksum != bareChecksum) throw new Exception("the two loops read different bytes");
        Console.WriteLine("decoded {0:N0} messages ({1:N0} per round, checksum {2})", decoded, perRound, checksum);
        wallRatios.Sort();
        Console.WriteLine("decode / bare copy on the wall clock: {0:F2} (median of the rounds)", wallRatios[wallRatios.Count / 2]);
        bareRate = decoded / bareCpu;
        ratios.Sort();
        pairedRatio = ratios[ratios.Count / 2];
        return decoded / cpu;
    }

    static double RoundTrips(bool pipelined)
    {
        ScriptedServer server = new ScriptedServer(new ServerScript().AnswerAll(p =>
            new[] { new WirePacket(p.Command, p.SubCommand, p.Body) { Sequence = p.Sequence } })).Start();
        clientSocket client = new clientSocket("127.0.0.1", server.Port);
        client.Connect();
        if (!client.WaitForConnect(5000)) throw new Exception("no connection to the test server");
        const int window = 32;
        int sent = 0, received = 0;
        Stopwatch clock = Stopwatch.StartNew();
        while (clock.ElapsedMilliseconds < 2000)
        {
            while (sent - received < (pipelined ? window : 1))
            {
                MessageDate m = new MessageDate(3, 5, 42, 0x1234);
                m.WriteInt32(sent);
                m.WriteText("bench", 32);
                if (!client.Send(m)) throw new Exception("send refused");
                sent++;
            }
            MessageDate answer = client.TryReceive();
            if (answer == null) continue;
            if (answer.ReadInt32() != received) throw new Exception("answer out of order");
            received++;
        }
        double seconds = clock.Elapsed.TotalSeconds;
        client.Close();
        server.Stop();
        return received / seconds;
    }

    sealed class QuietSink : ISocketLogSink
    {
        public void Log(string text) { }
        public void LogWarning(string text) { }
        public void LogError(string text) { Console.Error.WriteLine(text); }
    }
}
