using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Reflection;
using System.Text;
using System.Threading;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// A message hub on a "UIHall" object inside the engine host, with saved
    /// settings of its own, frames on demand and a record of the hub's events.
    /// Dispose undoes everything the hub and the tests changed in the statics.
    sealed class HubFixture : IDisposable
    {
        public readonly GameObject Hall;
        public readonly MessageLogic Hub;
        public readonly List<string> Events = new List<string>();
        readonly string folder;
        readonly List<IDisposable> owned = new List<IDisposable>();

        /// Engine seconds each frame advances by default.
        public const float FrameSeconds = 0.02f;

        public HubFixture(Action beforeStart = null)
        {
            folder = Path.Combine(Path.GetTempPath(), "tavro-hub-" + Guid.NewGuid().ToString("N"));
            CoreApiHost.SetPlayerPrefsPath(Path.Combine(folder, "prefs"));
            ResetStatics();
            if (beforeStart != null) beforeStart();
            Hall = new GameObject("UIHall");
            Hub = Hall.AddComponent<MessageLogic>();
            Subscribe();
            BehaviourHost.RunFrames(1, FrameSeconds);
        }

        public string PrefsPath { get { return Path.Combine(folder, "prefs"); } }

        public T Own<T>(T thing) where T : IDisposable
        {
            owned.Add(thing);
            return thing;
        }

        // Subscribers of earlier tests (and of their hubs) must not see this
        // test's events.
        static void ClearEvents(Type type, params string[] names)
        {
            foreach (FieldInfo f in type.GetFields(BindingFlags.Static | BindingFlags.NonPublic | BindingFlags.Public))
            {
                if (!typeof(Delegate).IsAssignableFrom(f.FieldType)) continue;
                if (names.Length > 0 && Array.IndexOf(names, f.Name) < 0) continue;
                f.SetValue(null, null);
            }
        }

        static void ResetStatics()
        {
            ClearEvents(typeof(MessageLogic));
            ClearEvents(typeof(GameState), "SeatChanged", "TableNotice");
            ClearEvents(typeof(PanelSwitcher));
            ConnectionManager.Reset();
            ConnectionManager.ClearRefusals();
            ConnectionSettings.RestoreDefaults();
            // A loopback connect is quick, but a loaded machine may leave its
            // thread waiting: the fixture keeps the default limit, and the
            // tests of the connect's time-out set a short one themselves.
            // Frames run far faster than the loopback servers answer: game time
            // would pass the answer and idle time-outs while an answer is on its
            // way. The tests of those time-outs set them back to 25 s.
            ConnectionSettings.AnswerTimeoutSeconds = 3600f;
            ConnectionSettings.IdleCloseSeconds = 3600f;
            ConnectionSettings.RoomAnswerTimeoutSeconds = 3600f;
            GameConfigTable.Config = new ConfigRecord();
            GameConfigTable.LoginHosts = new[] { "127.0.0.1" };
            GameConfigTable.FallbackLoginHosts = new string[0];
            MessageLogic.Account.Clear();
            MessageLogic.Phase = 0;
            MessageLogic.ServerClock = 0;
            MessageLogic.FollowUpOnCode3 = false;
            MessageLogic.LastTableExitCode = 0;
            MessageLogic.HandFinished = false;
            MessageLogic.InMatchTable = false;
            MessageLogic.HandsPlayed = 0;
            MessageLogic.FeatureFlagA = MessageLogic.FeatureFlagB = false;
            MessageLogic.RatePercentA = MessageLogic.RatePercentB = 100;
            MessageLogic.LimitValue = 1000000;
            NetDataCache.ClearAll();
            WebRequests.ResetRooms();
            GameState.Init();
            GameState.Reset();
            GameState.tableActive = GameState.tableValueB = 0;
            foreach (Player p in GameState.seats) p.ownedEntries.Clear();
            PanelSwitcher.CloseDialog();
            AnswerErrorLog.Reset();
            ChatLineLog.Clock = ChatLineLog.SteadyClock;
            ChatLineLog.Reset();
        }

        void Subscribe()
        {
            MessageLogic.OnLoginStarted += () => Note("started");
            MessageLogic.OnConnectResult += (connected, stage) => Note("connect " + stage + " " + connected);
            MessageLogic.OnLoginResult += (code, player, message) => Note("login " + code + (message != "" ? " " + message : ""));
            MessageLogic.OnMsg2x1 += (code, player) => Note("game login " + code);
            MessageLogic.OnConnectionLost += reason => Note("lost " + reason);
            MessageLogic.OnLoginPrompt += (mode, account, secret, extra, kind) =>
                Note("prompt " + mode + " " + account + "|" + secret + "|" + extra + "|" + kind);
            MessageLogic.OnLoggedOut += () => Note("logged out");
        }

        public void Note(string text)
        {
            Events.Add(text);
        }

        public string EventText()
        {
            return string.Join(", ", Events.ToArray());
        }

        public void Frames(int count, float seconds = FrameSeconds)
        {
            BehaviourHost.RunFrames(count, seconds);
        }

        /// Runs frames of a quarter second (the engine caps a frame's step at a
        /// third of a second) until that much game time has passed.
        public void RunSeconds(float seconds)
        {
            for (float done = 0f; done < seconds; done += StepSeconds) BehaviourHost.RunFrames(1, StepSeconds);
        }

        public const float StepSeconds = 0.25f;

        /// Runs frames until the condition holds; fails after timeoutMs of real time.
        public void RunUntil(Func<bool> condition, string what, int timeoutMs = 5000, float seconds = FrameSeconds)
        {
            Stopwatch clock = Stopwatch.StartNew();
            while (!condition())
            {
                if (clock.ElapsedMilliseconds > timeoutMs)
                    Assert.Fail("waited " + timeoutMs + " ms for " + what + "; events: " + EventText());
                BehaviourHost.RunFrames(1, seconds);
                Thread.Sleep(1);
            }
        }

        /// Runs frames until the engine log written during them holds the text;
        /// fails after timeoutMs of real time. Every frame it runs is captured,
        /// so a message written in any of them is seen.
        public void RunUntilLogged(string text, string what, int timeoutMs = 5000, float seconds = FrameSeconds)
        {
            string log = "";
            Stopwatch clock = Stopwatch.StartNew();
            while (!log.Contains(text))
            {
                if (clock.ElapsedMilliseconds > timeoutMs)
                    Assert.Fail("waited " + timeoutMs + " ms for " + what + "; events: " + EventText());
                log += Log(() => BehaviourHost.RunFrames(1, seconds));
                Thread.Sleep(1);
            }
        }

        /// Runs frames for a while of real time, for things that must not happen.
        public void RunFor(int milliseconds, float seconds = FrameSeconds)
        {
            Stopwatch clock = Stopwatch.StartNew();
            while (clock.ElapsedMilliseconds < milliseconds)
            {
                BehaviourHost.RunFrames(1, seconds);
                Thread.Sleep(1);
            }
        }

        /// Connects the connection manager to the server (started here) and
        /// waits until it is connected.
        public ScriptedServer Connect(ScriptedServer server)
        {
            Own(server).Start();
            ConnectionManager.SetServer("127.0.0.1", server.Port);
            ConnectionManager.Connect();
            // The client bounds its own attempt; wait for its outcome, with room
            // for a busy machine's threads to report it.
            SpinUntil(() => !ConnectionManager.IsConnecting(), ConnectionSettings.ConnectTimeoutMs + 10000);
            Assert.IsFalse(ConnectionManager.IsConnecting(), "the connection attempt ended");
            Assert.IsTrue(ConnectionManager.IsConnected(), "connected to the test server");
            Assert.IsTrue(server.WaitForConnections(1, 5000), "the server accepted");
            return server;
        }

        /// A server that records what it receives and answers nothing.
        public ScriptedServer ConnectRecorder()
        {
            return Connect(new ScriptedServer());
        }

        public static void SpinUntil(Func<bool> condition, int timeoutMs)
        {
            Stopwatch clock = Stopwatch.StartNew();
            while (!condition() && clock.ElapsedMilliseconds < timeoutMs) Thread.Sleep(1);
        }

        /// The requests the server recorded, as "command/sub" texts.
        public static string Requests(ScriptedServer server)
        {
            return Requests(server, p => true);
        }

        /// Requests of the given kinds ("2/11"). What an action sent is told by
        /// the kinds it can send, not by all that arrived meanwhile: after a game
        /// login the client also sends on its own clock (the keep-alive every
        /// 15 s of game time, the match lists while the server clock is 0), and
        /// a busy server may still be reading requests sent before the action.
        public static Predicate<WirePacket> Kinds(params string[] kinds)
        {
            return p => Array.IndexOf(kinds, p.Command + "/" + p.SubCommand) >= 0;
        }

        /// The requests of those kinds the server recorded, as "command/sub" texts.
        public static string Requests(ScriptedServer server, Predicate<WirePacket> kinds)
        {
            List<string> names = new List<string>();
            foreach (WirePacket p in server.Received.FindAll(kinds)) names.Add(p.Command + "/" + p.SubCommand);
            return string.Join(" ", names.ToArray());
        }

        /// The index-th request of those kinds, once it arrived.
        public static WirePacket WaitForRequest(ScriptedServer server, int index, Predicate<WirePacket> kinds)
        {
            Assert.IsTrue(server.WaitForReceived(index + 1, kinds, 5000), "request " + index + " of its kinds arrived: " + Requests(server));
            return server.Received.FindAll(kinds)[index];
        }

        public static WirePacket WaitForRequest(ScriptedServer server, int index)
        {
            Assert.IsTrue(server.WaitForReceived(index + 1, 5000), "request " + index + " arrived");
            return server.Received[index];
        }

        /// A received message as the socket client builds it: exact body.
        public static MessageDate Message(ushort command, ushort subCommand, byte[] body)
        {
            byte[] wire = new WirePacket(command, subCommand, body).Encode();
            MessageDate m = new MessageDate();
            Assert.IsTrue(m.ParseHeader(wire), "header of the test message");
            m.body = new byte[m.bodyLength];
            Array.Copy(wire, MessageDate.HeaderBytes, m.body, 0, m.bodyLength);
            return m;
        }

        public static MessageDate Message(ushort command, ushort subCommand, BodyWriter body)
        {
            return Message(command, subCommand, body.ToArray());
        }

        /// Hands one answer to the hub as its poll would.
        public void Deliver(ushort command, ushort subCommand, BodyWriter body)
        {
            Hub.OnPacket(Message(command, subCommand, body));
        }

        public void Deliver(WirePacket packet)
        {
            Hub.OnPacket(Message(packet.Command, packet.SubCommand, packet.Body));
        }

        /// The engine log written while the action ran.
        public static string Log(Action action)
        {
            return BehaviourHost.Capture(action);
        }

        public void Dispose()
        {
            MessageLogic.ResetAll();
            for (int i = owned.Count - 1; i >= 0; i--) owned[i].Dispose();
            if (Hall != null) Object.DestroyImmediate(Hall);
            ResetStatics();
            CoreApiHost.SetPlayerPrefsPath("");
            if (Directory.Exists(folder)) Directory.Delete(folder, true);
        }
    }
}
