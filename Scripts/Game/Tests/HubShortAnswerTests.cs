using System;
using System.Collections.Generic;
using System.Text.RegularExpressions;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using Assert = TavroTest.Assert;

namespace TavroGameTests
{
    /// Answers cut short: each is dropped whole with one error that names it
    /// and both lengths, and nothing of it is applied, raised or sent.
    [TestGroup("HubAnswers")]
    public class HubShortAnswerTests
    {
        HubFixture hub;

        [SetUp]
        public void SetUp()
        {
            hub = new HubFixture();
            hub.ConnectRecorder();
            HubAnswerSamples.Prepare(hub);
        }

        [TearDown]
        public void TearDown() { hub.Dispose(); }

        static readonly Regex DropLine = new Regex(@"answer (\d+)/(\d+) is dropped: its body holds (\d+) bytes, its fields need (\d+)");

        [Test]
        public void EveryAnswerCutShortIsDroppedBeforeAnyChange()
        {
            using (HubProbe probe = new HubProbe())
            {
                foreach (object[] c in HubAnswerSamples.Cases)
                {
                    ushort command = (ushort)(int)c[0], sub = (ushort)(int)c[1];
                    byte[] whole = ((BodyWriter)c[2]).ToArray();
                    foreach (int length in (int[])c[3])
                    {
                        string name = command + "/" + sub + " cut to " + length + " of " + whole.Length + " bytes";
                        Assert.IsTrue(length < whole.Length, name + " is a cut");
                        byte[] body = new byte[length];
                        Array.Copy(whole, body, length);
                        string before = HubProbe.Snapshot(hub.Hub);
                        int raised = probe.Raised, delivered = probe.Delivered, sent = ConnectionManager.SentCount;
                        string log = HubFixture.Log(() => hub.Deliver(new WirePacket(command, sub, body)));

                        MatchCollection drops = DropLine.Matches(log);
                        Assert.AreEqual(1, drops.Count, name + ": one drop error; log: " + log);
                        Match drop = drops[0];
                        Assert.AreEqual(command + "/" + sub, drop.Groups[1].Value + "/" + drop.Groups[2].Value, name);
                        Assert.AreEqual(length.ToString(), drop.Groups[3].Value, name + ": the body's length");
                        Assert.IsTrue(int.Parse(drop.Groups[4].Value) > length, name + ": the length its fields need");
                        Assert.AreEqual(1, Regex.Matches(log, "MessageLogic").Count, name + ": nothing else logged: " + log);
                        Assert.AreEqual(before, HubProbe.Snapshot(hub.Hub), name + ": nothing written");
                        Assert.AreEqual(raised, probe.Raised, name + ": no event");
                        Assert.AreEqual(delivered, probe.Delivered, name + ": not handed on");
                        Assert.AreEqual(sent, ConnectionManager.SentCount, name + ": no request");
                        Assert.IsTrue(ConnectionManager.IsConnected(), name + ": the connection stays");
                    }
                }
                // The whole answers are taken (those that close the connection last).
                foreach (object[] c in HubAnswerSamples.Cases)
                {
                    ushort command = (ushort)(int)c[0], sub = (ushort)(int)c[1];
                    if (command == 1) continue;
                    string log = HubFixture.Log(() => hub.Deliver(command, sub, (BodyWriter)c[2]));
                    Assert.IsFalse(log.Contains("is dropped"), command + "/" + sub + " whole: " + log);
                }
                foreach (object[] c in HubAnswerSamples.Cases)
                {
                    if ((int)c[0] != 1) continue;
                    MessageLogic.Phase = 1;
                    string log = HubFixture.Log(() => hub.Deliver((ushort)(int)c[0], (ushort)(int)c[1], (BodyWriter)c[2]));
                    Assert.IsFalse(log.Contains("is dropped"), "1/" + c[1] + " whole: " + log);
                }
            }
        }

        [Test]
        public void AFloodOfOneShortAnswerIsLoggedOnceWithACountPerSecond()
        {
            double now = 100;
            Func<double> clock = AnswerErrorLog.Clock;
            AnswerErrorLog.Clock = () => now;
            try
            {
                byte[] cut = new byte[1];
                // (seconds on, answers delivered, the lines then logged)
                var steps = new[]
                {
                    new { at = 0.0, answers = 150, lines = "drop" },
                    new { at = 0.5, answers = 150, lines = "" },
                    new { at = 1.0, answers = 150, lines = "count 299" },
                    new { at = 1.9, answers = 0, lines = "" },
                    new { at = 2.0, answers = 0, lines = "count 150" },
                    new { at = 3.0, answers = 0, lines = "" },
                    new { at = 3.5, answers = 2, lines = "drop" },
                };
                foreach (var step in steps)
                {
                    now = 100 + step.at;
                    string log = HubFixture.Log(() =>
                    {
                        for (int i = 0; i < step.answers; i++) hub.Deliver(new WirePacket(2, 30, cut));
                        hub.Frames(1);
                    });
                    List<string> lines = new List<string>();
                    foreach (Match m in Regex.Matches(log, @"answer 2/30 is dropped[^\n]*?(?:\((\d+) more times in the last second\))?$",
                                                      RegexOptions.Multiline))
                        lines.Add(m.Groups[1].Success ? "count " + m.Groups[1].Value : "drop");
                    Assert.AreEqual(step.lines, string.Join(",", lines.ToArray()), "at " + step.at + " s: " + log);
                }
                Assert.AreEqual(1, Regex.Matches(HubFixture.Log(() => hub.Deliver(new WirePacket(2, 31, cut))),
                                                 "answer 2/31 is dropped").Count, "another answer's error is its own");
            }
            finally
            {
                AnswerErrorLog.Clock = clock;
            }
        }

        [Test]
        public void AWholeLoginAnswerIsApplied()
        {
            MessageLogic.Phase = 1;
            hub.Deliver(1, 1, HubAnswerSamples.LoginAccepted());
            Assert.AreEqual(500000, MessageLogic.LimitValue);
            Assert.AreEqual(2, MessageLogic.Phase, "accepted");
            Assert.AreEqual(9, hub.Hub.gameServerPort);
        }
    }
}
