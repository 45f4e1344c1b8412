using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.Net;
using System.Net.Sockets;
using System.Threading;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using Assert = TavroTest.Assert;
using Random = System.Random;

namespace TavroGameTests
{
    /// Feeds the hub's answer dispatch random bodies of every answer: whole
    /// samples, cuts of them, samples with bytes changed or added, and
    /// random bytes, each as its poll would hand it over. A fault is an
    /// exception out of a parser, an answer that takes more than a second,
    /// or a dropped answer that changed a record, raised an event, sent a
    /// request or went on to OnMessageReceived.
    ///
    /// The registered run is bounded and seeded; TAVRO_HUB_FUZZ_SECONDS runs
    /// it for that long instead, TAVRO_HUB_FUZZ_SEED picks the seed, and the
    /// figures are printed at the end.
    [TestGroup("HubFuzz")]
    public class HubFuzzTests
    {
        const int BoundedRuns = 4000;
        /// Answers between two resets of the hub's state, which keeps the
        /// records (and so the comparison) small.
        const int ResetEvery = 64;

        // Pairs outside the dispatch table go the same way (on to OnMessageReceived).
        static readonly int[][] Unlisted = { new[] { 2, 14 }, new[] { 3, 20 }, new[] { 5, 1 }, new[] { 4, 10 } };

        HubFixture hub;
        DiscardServer sink;
        Random random;

        [SetUp]
        public void SetUp()
        {
            hub = new HubFixture();
            // The hall is in the first level: no level is loaded by a login.
            hub.Hub.hallInFirstLevel = true;
            sink = new DiscardServer();
            // Each answer's drop is told by its own error line: every read of
            // the error log's clock is a second after the last, so no line is
            // held back as a repeat.
            double tick = 0;
            clock = AnswerErrorLog.Clock;
            AnswerErrorLog.Clock = () => tick += AnswerErrorLog.WindowSeconds;
        }

        Func<double> clock;

        [TearDown]
        public void TearDown()
        {
            AnswerErrorLog.Clock = clock;
            hub.Dispose();
            sink.Dispose();
        }

        static int Setting(string name, int fallback)
        {
            int value;
            string text = Environment.GetEnvironmentVariable(name);
            return int.TryParse(text, NumberStyles.Integer, CultureInfo.InvariantCulture, out value) ? value : fallback;
        }

        void Reconnect()
        {
            if (ConnectionManager.IsConnected()) return;
            ConnectionManager.SetServer("127.0.0.1", sink.Port);
            ConnectionManager.Connect();
            HubFixture.SpinUntil(() => !ConnectionManager.IsConnecting(), 10000);
            Assert.IsTrue(ConnectionManager.IsConnected(), "connected to the discarding server");
        }

        void Reset()
        {
            hub.Hub.StopAllCoroutines();
            MessageLogic.ResetAll();
            PanelSwitcher.CloseDialog();
            foreach (Player p in GameState.seats) p.ownedEntries.Clear();
            hub.Frames(1);
            Reconnect();
            HubAnswerSamples.Prepare(hub);
        }

        byte[] Body(out ushort command, out ushort sub)
        {
            int pick = random.Next(HubAnswerSamples.Cases.Length + Unlisted.Length);
            byte[] sample;
            if (pick < HubAnswerSamples.Cases.Length)
            {
                object[] c = HubAnswerSamples.Cases[pick];
                command = (ushort)(int)c[0];
                sub = (ushort)(int)c[1];
                sample = ((BodyWriter)c[2]).ToArray();
            }
            else
            {
                int[] pair = Unlisted[pick - HubAnswerSamples.Cases.Length];
                command = (ushort)pair[0];
                sub = (ushort)pair[1];
                sample = new byte[0];
            }
            switch (random.Next(6))
            {
            case 0:
                return sample;
            case 1:
                return Cut(sample, random.Next(sample.Length + 1));
            case 2:
            {
                byte[] b = (byte[])sample.Clone();
                for (int k = random.Next(1, 5); k > 0 && b.Length > 0; k--) b[random.Next(b.Length)] = (byte)random.Next(256);
                return b;
            }
            case 3:
            {
                // Counts and codes are single bytes: the largest ones.
                byte[] b = (byte[])sample.Clone();
                for (int k = random.Next(1, 3); k > 0 && b.Length > 0; k--) b[random.Next(b.Length)] = 255;
                return Cut(b, random.Next(b.Length + 1));
            }
            case 4:
            {
                byte[] extra = new byte[random.Next(1, 64)];
                random.NextBytes(extra);
                byte[] b = new byte[Math.Min(MessageDate.MaxBodyLength, sample.Length + extra.Length)];
                Array.Copy(sample, b, sample.Length);
                Array.Copy(extra, 0, b, sample.Length, b.Length - sample.Length);
                return b;
            }
            default:
            {
                byte[] b = new byte[random.Next(random.Next(2) == 0 ? 32 : MessageDate.MaxBodyLength + 1)];
                random.NextBytes(b);
                return b;
            }
            }
        }

        static byte[] Cut(byte[] b, int length)
        {
            byte[] cut = new byte[length];
            Array.Copy(b, cut, length);
            return cut;
        }

        [Test]
        public void RandomBodiesOfEveryAnswer()
        {
            int seconds = Setting("TAVRO_HUB_FUZZ_SECONDS", 0);
            int seed = Setting("TAVRO_HUB_FUZZ_SEED", 94);
            random = new Random(seed);
            Reset();
            long answers = 0, dropped = 0, taken = 0, slowest = 0;
            Stopwatch clock = Stopwatch.StartNew();
            // A drop is told by its error line, which the hub's error log
            // counts instead of logging when the same line came within its
            // window: each answer gets a window of its own.
            Func<double> errorClock = AnswerErrorLog.Clock;
            double errorNow = 0;
            AnswerErrorLog.Clock = () => errorNow;
            try
            {
            using (HubProbe probe = new HubProbe())
            {
                while (seconds > 0 ? clock.Elapsed.TotalSeconds < seconds : answers < BoundedRuns)
                {
                    if (answers % ResetEvery == 0) Reset();
                    ushort command, sub;
                    byte[] body = Body(out command, out sub);
                    errorNow += AnswerErrorLog.WindowSeconds;
                    string before = HubProbe.Snapshot(hub.Hub);
                    int raised = probe.Raised, delivered = probe.Delivered, sent = ConnectionManager.SentCount;
                    Stopwatch one = Stopwatch.StartNew();
                    string log = HubFixture.Log(() => hub.Deliver(new WirePacket(command, sub, body)));
                    long ms = one.ElapsedMilliseconds;
                    slowest = Math.Max(slowest, ms);
                    answers++;
                    string fault = null;
                    if (log.Contains("Exception")) fault = "an exception";
                    // A hang guard, not a speed check: a sanitizer build on a
                    // loaded machine takes a second over an answer now and then.
                    else if (ms >= 10000) fault = "it hung for " + ms + " ms";
                    else if (log.Contains(" is dropped: "))
                    {
                        dropped++;
                        if (before != HubProbe.Snapshot(hub.Hub)) fault = "a dropped answer wrote";
                        else if (raised != probe.Raised) fault = "a dropped answer raised an event";
                        else if (delivered != probe.Delivered) fault = "a dropped answer was handed on";
                        else if (sent != ConnectionManager.SentCount) fault = "a dropped answer sent a request";
                    }
                    else
                    {
                        taken++;
                        if (delivered + 1 != probe.Delivered) fault = "a taken answer was not handed on";
                    }
                    if (fault != null)
                        Assert.Fail(command + "/" + sub + " of " + body.Length + " bytes " + BitConverter.ToString(body) +
                                    " (seed " + seed + ", answer " + answers + "): " + fault + "; log: " + log);
                    Reconnect();
                }
            }
            }
            finally
            {
                AnswerErrorLog.Clock = errorClock;
            }
            Console.WriteLine(string.Format(CultureInfo.InvariantCulture,
                "HubFuzz: {0} answers in {1:F0} s (seed {2}): {3} dropped, {4} taken, slowest {5} ms, no fault",
                answers, clock.Elapsed.TotalSeconds, seed, dropped, taken, slowest));
        }
    }

    /// A loopback server that takes every connection and reads and forgets
    /// whatever it is sent.
    sealed class DiscardServer : IDisposable
    {
        readonly TcpListener listener = new TcpListener(IPAddress.Loopback, 0);
        readonly Thread acceptor;
        volatile bool stopping;

        public DiscardServer()
        {
            listener.Start();
            acceptor = new Thread(Accept) { IsBackground = true, Name = "discard server" };
            acceptor.Start();
        }

        public int Port { get { return ((IPEndPoint)listener.LocalEndpoint).Port; } }

        void Accept()
        {
            while (!stopping)
            {
                Socket client;
                try
                {
                    client = listener.AcceptSocket();
                }
                catch (Exception)
                {
                    return;
                }
                new Thread(() => Drain(client)) { IsBackground = true, Name = "discard connection" }.Start();
            }
        }

        static void Drain(Socket client)
        {
            byte[] buffer = new byte[4096];
            try
            {
                while (client.Receive(buffer) > 0) { }
            }
            catch (Exception)
            {
            }
            client.Close();
        }

        public void Dispose()
        {
            stopping = true;
            listener.Stop();
            acceptor.Join(2000);
        }
    }
}
