using System;
using System.Collections.Generic;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Text;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using Assert = TavroTest.Assert;

namespace TavroGameTests
{
    /// Sign-in against the loopback login and game servers: phases, events,
    /// retries, time-outs and the connection's end.
    [TestGroup("HubLogin")]
    public class HubLoginTests
    {
        HubFixture hub;

        [SetUp]
        public void SetUp() { hub = new HubFixture(); }

        [TearDown]
        public void TearDown() { hub.Dispose(); }

        SignInServers Servers(Action<SignInServers> setUp = null)
        {
            SignInServers servers = hub.Own(new SignInServers());
            if (setUp != null) setUp(servers);
            servers.Start();
            ConnectionSettings.LoginPort = servers.LoginPort;
            return servers;
        }

        void RunUntilPhase(int phase, string what, int timeoutMs = 5000, float seconds = HubFixture.FrameSeconds)
        {
            hub.RunUntil(() => MessageLogic.Phase == phase, what + " (phase " + MessageLogic.Phase + ")", timeoutMs, seconds);
        }

        void SignIn(SignInServers servers, string account = "Player", string secret = "pw")
        {
            Assert.AreEqual(0, MessageLogic.Login(account, secret));
            RunUntilPhase(3, "the game server's yes");
        }

        static string Names(List<WirePacket> packets, int count)
        {
            List<string> names = new List<string>();
            for (int i = 0; i < count && i < packets.Count; i++) names.Add(packets[i].Command + "/" + packets[i].SubCommand);
            return string.Join(" ", names.ToArray());
        }

        /// A port on 127.0.0.1 where nothing listens.
        static int RefusingPort()
        {
            Socket s = new Socket(AddressFamily.InterNetwork, SocketType.Stream, ProtocolType.Tcp);
            s.Bind(new IPEndPoint(IPAddress.Loopback, 0));
            int port = ((IPEndPoint)s.LocalEndPoint).Port;
            s.Close();
            return port;
        }

        [Test]
        public void SignInReachesTheGameServerAndFetchesTheInitialData()
        {
            SignInServers servers = Servers();
            string log = HubFixture.Log(() =>
            {
                SignIn(servers, "Player", "pw");
                hub.RunUntil(() => WebRequests.roomTypes.Count == 2 && NetDataCache.matchesKind4.Count == 1 &&
                                   GameState.seats[0].ownedEntries.Count == 8 && MessageLogic.ServerClock >= RecordedAnswers.Clock,
                             "the recorded answers");
            });
            Assert.AreEqual("started, connect 1 True, login 1, lost 1, connect 2 True, game login 1", hub.EventText());

            WirePacket login = servers.LoginServer.Received[0];
            BodyReader r = login.Reader();
            Assert.AreEqual("player", r.Text(32));
            Assert.AreEqual(ServerDigest.Salted("pw"), r.Text(32));
            Assert.AreEqual(0, login.UserId, "the login request carries no session yet");

            List<WirePacket> game = servers.GameServer.Received;
            Assert.AreEqual("2/1 100/1 2/33 2/32 2/10 2/20 2/20 2/20 2/24 3/5 2/60", Names(game, 11));
            Assert.AreEqual(20001, game[0].UserId, "the display id from the login answer");
            Assert.AreEqual(0x12345678, game[0].SessionValue, "the unscrambled session value");
            BodyReader g = game[0].Reader();
            Assert.AreEqual("6 1 player", g.I32() + " " + g.I32() + " " + g.Text(32),
                            "the login kind the login server returned, the slot and the account");
            string kinds = "";
            for (int i = 5; i < 8; i++) kinds += game[i].Body[0];
            Assert.AreEqual("234", kinds, "match lists of categories 2, 3 and 4");
            Assert.AreSequenceEqual(new byte[] { 0, 0, 0, 0 }, game[1].Body, "the first keep-alive carries counter 0");

            Assert.AreEqual(3, MessageLogic.Phase);
            Assert.AreEqual(2, GameState.seats[0].infoD);
            Assert.IsTrue(MessageLogic.Account.loggedIn);
            Assert.AreEqual(RecordedAnswers.AccountNumber.ToString(), MessageLogic.Account.numberText);
            Assert.AreEqual(1, NetDataCache.matchesKind2[0].signup, "the recorded sign-up");
            Assert.AreEqual(3000L, GameState.seats[0].GetAmount(0), "the recorded results");
            Assert.AreEqual(0, servers.Failures.Count, string.Join("; ", servers.Failures.ToArray()));

            // Of the secret only its digest is kept, in the protected store:
            // not the saved settings, not the log.
            Assert.AreEqual(ServerDigest.Salted("pw"), ProtectedStore.GetString("LoginSecret1"));
            Assert.IsFalse(File.ReadAllText(hub.PrefsPath).Contains("\tpw"), "no secret in the saved settings");
            Assert.IsFalse(log.Contains(ServerDigest.Salted("pw")), "no digest in the log");
        }

        [Test]
        public void ALoginAnswerRepeatedSendsTheGameLoginOnce()
        {
            SignInServers servers = Servers(s => s.LoginScript = new ServerScript().Expect(1, 1).Do(c =>
            {
                byte[] answer = s.Login.Encode().Encode();
                List<byte> five = new List<byte>();
                for (int i = 0; i < 5; i++) five.AddRange(answer);
                c.Write(five.ToArray());
            }));
            string log = HubFixture.Log(() =>
            {
                SignIn(servers);
                hub.RunUntil(() => servers.GameServer.Received.Count >= 3, "the requests after the game login");
                hub.RunFor(300);
            });
            List<WirePacket> game = servers.GameServer.Received;
            Assert.AreEqual(1, game.FindAll(p => p.Command == 2 && p.SubCommand == 1).Count,
                            "one game login with the account and digest: " + Names(game, game.Count));
            Assert.AreEqual(1, servers.GameServer.ConnectionCount, "one game connection");
            Assert.AreEqual(3, MessageLogic.Phase);
            Assert.IsTrue(log.Contains("a repeated login answer is ignored"), log);
        }

        [Test]
        public void ARepeatedGameLoginAnswerSendsTheStartUpRequestsOnce()
        {
            SignInServers servers = Servers(s => s.GameScript = new ServerScript().Expect(2, 1).Do(c =>
            {
                byte[] answer = s.GameLogin.Encode().Encode();
                for (int i = 0; i < 3; i++) c.Write(answer);
            }).AnswerAll(RecordedAnswers.Respond));
            string log = HubFixture.Log(() =>
            {
                SignIn(servers);
                hub.RunUntil(() => servers.GameServer.Received.Count >= 11, "the start-up requests");
                hub.RunFor(300);
            });
            List<WirePacket> game = servers.GameServer.Received;
            Assert.AreEqual("2/1 100/1 2/33 2/32 2/10 2/20 2/20 2/20 2/24 3/5 2/60", Names(game, 11));
            // Of the requests that only the start-up sends, one each.
            foreach (string once in new[] { "2/1", "2/33", "2/32", "2/10", "2/24", "3/5", "2/60" })
                Assert.AreEqual(1, game.FindAll(p => p.Command + "/" + p.SubCommand == once).Count,
                                once + " in " + Names(game, game.Count));
            Assert.AreEqual("started, connect 1 True, login 1, lost 1, connect 2 True, game login 1", hub.EventText());
            Assert.IsTrue(log.Contains("a repeated game login answer is ignored"), log);
        }

        [Test]
        public void AGameServerThatRefusesTheLoginSaysWhyAndAllowsANewLogin()
        {
            Servers(s => s.GameLogin.Code = 5);
            List<string> failures = new List<string>();
            MessageLogic.OnLoginFailed += (stage, why) => failures.Add(stage + " " + why);
            string log = HubFixture.Log(() =>
            {
                Assert.AreEqual(0, MessageLogic.Login("Player", "pw"));
                hub.RunUntil(() => hub.Events.Contains("game login 5"), "the refusal");
                hub.Frames(2);
            });
            Assert.AreEqual("2 " + TextTable.Texts.signInGameRefused, string.Join(", ", failures.ToArray()));
            Assert.IsTrue(log.Contains("the game server refused the login with code 5"), log);
            Assert.AreEqual(100, MessageLogic.Phase);
            Assert.IsFalse(ConnectionManager.IsConnected(), "the refused connection is closed");
            Assert.AreEqual(0, MessageLogic.Login("Player", "pw"), "a new login may start");
        }

        [Test]
        public void ARoomEntryShowsTheSpinnerUntilItsAnswerAndGivesASilentServerUp()
        {
            // the server answers the entry, the engine seconds run before the look
            foreach (bool answers in new[] { false, true })
            {
                hub.Dispose();
                hub = new HubFixture();
                SignInServers servers = Servers(s =>
                {
                    if (answers)
                        s.ExtraAnswers = p => p.Command == 2 && p.SubCommand == 11
                                                  ? new[] { new WirePacket(2, 11, new BodyWriter().U8(0)) }
                                                  : new WirePacket[0];
                });
                SignIn(servers);
                BusySpinner.Hide();
                ConnectionSettings.RoomAnswerTimeoutSeconds = 5f;
                string what = answers ? "an answered entry" : "a silent server";
                int shown = PanelSwitcher.ShowCount;
                string log = HubFixture.Log(() =>
                {
                    RoomListScreen.EnterRoom(1, RecordedAnswers.RoomA, 0);
                    Assert.IsTrue(BusySpinner.spinning, what + ": the spinner turns while the entry waits");
                    if (answers) hub.RunUntil(() => !BusySpinner.spinning, what + ": its answer");
                    else
                    {
                        hub.RunSeconds(3.5f);
                        Assert.IsTrue(BusySpinner.spinning, what + ": still waiting before the time-out");
                        hub.RunSeconds(2f);
                    }
                    hub.RunSeconds(6f);
                });
                Assert.IsFalse(BusySpinner.spinning, what + ": the spinner stops");
                Assert.IsFalse(MessageLogic.AwaitingRoomAnswer, what);
                if (answers)
                {
                    Assert.AreEqual(shown, PanelSwitcher.ShowCount, what + ": no notice of a time-out");
                }
                else
                {
                    Assert.IsTrue(PanelSwitcher.IsShown && PanelSwitcher.Text == TextTable.Texts.roomEntryNoAnswer,
                                  what + ": the reason is shown");
                    Assert.IsTrue(log.Contains("no answer 2/11 to the room entry"), log);
                    PanelSwitcher.CloseDialog();
                }
            }
        }

        [Test]
        public void EachLoginCodeEndsInItsPhase()
        {
            // code, follow-up set, phase, events after "login <code>", connection open afterwards, the reason
            // given (codes the client does not know fail with a general one)
            string unknown = "1 " + TextTable.Texts.signInUnknownAnswer;
            object[,] cases =
            {
                { 3, false, 100, "lost 1", false, "" }, { 5, false, 100, "lost 1", false, "" },
                { 6, false, 100, "lost 1", false, "" }, { 7, false, 100, "lost 1", false, "" },
                { 100, false, 100, "lost 1", false, "" }, { 9, false, 100, "lost 1", false, unknown },
                { 0, false, 100, "lost 1", false, unknown },
            };
            List<string> failures = new List<string>();
            MessageLogic.OnLoginFailed += (stage, why) => failures.Add(stage + " " + why);
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                byte code = (byte)(int)cases[i, 0];
                MessageLogic.FollowUpOnCode3 = (bool)cases[i, 1];
                SignInServers servers = Servers(s =>
                {
                    s.Login.Code = code;
                    s.Login.Message = "refused " + code;
                });
                hub.Events.Clear();
                failures.Clear();
                Assert.AreEqual(0, MessageLogic.Login("Player", "pw"), "code " + code);
                RunUntilPhase(100, "the refusal of code " + code);
                hub.RunFor(60);
                string message = code == 7 || code == 100 ? " refused " + code : "";
                string after = (string)cases[i, 3];
                Assert.AreEqual("started, connect 1 True, login " + code + message + (after != "" ? ", " + after : ""), hub.EventText(),
                                "code " + code);
                Assert.AreEqual((bool)cases[i, 4], ConnectionManager.IsConnected(), "code " + code + " connection");
                Assert.AreEqual(0, servers.GameServer.ConnectionCount, "code " + code + " goes to no game server");
                Assert.AreEqual((string)cases[i, 5], string.Join(", ", failures.ToArray()), "code " + code + " reason");
                Assert.AreEqual(0, MessageLogic.Login("Player", "pw"), "code " + code + ": a new login may start");
                MessageLogic.Logout();
                servers.Dispose();
            }
        }

        [Test]
        public void CodeTwoSignsInLikeCodeOne()
        {
            SignInServers servers = Servers(s => s.Login.Code = 2);
            SignIn(servers);
            Assert.AreEqual("started, connect 1 True, login 2, lost 1, connect 2 True, game login 1", hub.EventText());
        }

        [Test]
        public void CodeFourTriesAgainAfterOneSecondWithTheSameCredentials()
        {
            SignInServers servers = Servers(s =>
            {
                s.Login.Code = 4;
                s.LoginScript = s.StandardLoginScript();
            });
            servers.LoginServer.Then(new ServerScript().Expect(1, 1).Do(c =>
            {
                LoginAnswer yes = new LoginAnswer { GamePort = servers.GamePort };
                c.Write(yes.Encode().Encode());
            }));
            Assert.AreEqual(0, MessageLogic.Login("Player", "pw"));
            RunUntilPhase(100, "the refusal");
            hub.Frames(40, 0.02f);
            Assert.AreEqual(1, servers.LoginServer.ConnectionCount, "not before one second");
            RunUntilPhase(3, "the second attempt's sign-in", 5000, 0.1f);
            Assert.AreEqual(2, servers.LoginServer.ConnectionCount);
            Assert.AreEqual("player", servers.LoginServer.Received[1].Reader().Text(32), "the stored credentials");
            Assert.AreEqual("started, connect 1 True, login 4, lost 1, started, connect 1 True, login 1, lost 1, connect 2 True, game login 1",
                            hub.EventText());
        }

        [Test]
        public void CodeThreeWithFollowUpAsksAgainAndRetriesAfterTheServersDelay()
        {
            MessageLogic.FollowUpOnCode3 = true;
            SignInServers servers = Servers(s =>
            {
                s.Login.Code = 3;
                s.LoginScript = s.StandardLoginScript().Expect(1, 2, p => Assert.AreSequenceEqual(new byte[] { 1 }, p.Body))
                                 .Send(new WirePacket(1, 2, new byte[] { 0, 0, 2 }));
            });
            servers.LoginServer.Then(new ServerScript().Expect(1, 1).Do(c => c.Write(new LoginAnswer { GamePort = servers.GamePort }.Encode().Encode())));
            Assert.AreEqual(0, MessageLogic.Login("Player", "pw"));
            hub.RunUntil(() => hub.Events.Contains("lost 1"), "the retry request's close");
            Assert.AreEqual(100, MessageLogic.Phase);
            hub.Frames(90, 0.02f);
            Assert.AreEqual(1, servers.LoginServer.ConnectionCount, "the server asked for two seconds");
            RunUntilPhase(3, "the retry's sign-in", 5000, 0.1f);
            Assert.AreEqual(2, servers.LoginServer.ConnectionCount);
        }

        [Test]
        public void ALoginServerThatAlwaysSaysTryAgainIsRetriedAFewTimesWithGrowingWaitsThenTheAttemptFails()
        {
            int tries = MessageLogic.MaxAutomaticRetries + 1;
            var cases = new[]
            {
                new { name = "code 4 on every connection", follow = false,
                      script = (Func<SignInServers, ServerScript>)(s => s.StandardLoginScript()) },
                new { name = "answer 1/2 asking for no wait", follow = true,
                      script = (Func<SignInServers, ServerScript>)(s => s.StandardLoginScript().Expect(1, 2)
                                                                         .Send(new WirePacket(1, 2, new byte[] { 0, 0, 0 }))) },
            };
            foreach (var c in cases)
            {
                hub.Dispose();
                hub = new HubFixture();
                MessageLogic.FollowUpOnCode3 = c.follow;
                List<string> failures = new List<string>();
                MessageLogic.OnLoginFailed += (stage, why) => failures.Add(stage + " " + why);
                SignInServers servers = Servers(s =>
                {
                    s.Login.Code = (byte)(c.follow ? 3 : 4);
                    s.LoginScript = c.script(s);
                });
                for (int i = 1; i < tries + 2; i++) servers.LoginServer.Then(c.script(servers));
                List<float> connectedAt = new List<float>();
                MessageLogic.OnConnectResult += (ok, stage) => connectedAt.Add(Time.time);
                Assert.AreEqual(0, MessageLogic.Login("Player", "pw"), c.name);
                hub.RunUntil(() => failures.Count > 0, c.name + ": the reason", 20000, 0.1f);
                hub.RunSeconds(40);
                Assert.AreEqual("1 " + TextTable.Texts.signInServerBusy, string.Join(", ", failures.ToArray()), c.name);
                Assert.AreEqual(tries, servers.LoginServer.ConnectionCount, c.name + ": the attempt and its retries, no more");
                Assert.AreEqual(100, MessageLogic.Phase, c.name);
                Assert.IsFalse(ConnectionManager.IsConnected(), c.name);
                for (int i = 1; i < connectedAt.Count; i++)
                    Assert.IsTrue(connectedAt[i] - connectedAt[i - 1] >= (1 << (i - 1)) - 0.05f,
                                  c.name + ": retry " + i + " waited " + (connectedAt[i] - connectedAt[i - 1]) + " s");
                Assert.AreEqual(0, MessageLogic.Login("Player", "pw"), c.name + ": the player may sign in again");
                hub.RunUntil(() => servers.LoginServer.ConnectionCount == tries + 1, c.name + ": the player's own attempt");
            }
        }

        [Test]
        public void ALogoutCancelsAPendingRetry()
        {
            SignInServers servers = Servers(s => s.Login.Code = 4);
            MessageLogic.Login("Player", "pw");
            RunUntilPhase(100, "the refusal");
            MessageLogic.Logout();
            hub.RunSeconds(3);
            Assert.AreEqual(1, servers.LoginServer.ConnectionCount, "no login after the logout");
            Assert.AreEqual(0, MessageLogic.Phase);
        }

        [Test]
        public void ACredentialTooLongFailsTheAttemptAtOnce()
        {
            SignInServers servers = Servers();
            MessageLogic.Login(new string('a', 33), "pw");
            RunUntilPhase(100, "the refused login request");
            hub.RunUntil(() => hub.Events.Contains("lost 1"), "the closed connection");
            Assert.AreEqual(0, servers.LoginServer.Received.Count, "nothing was sent");
        }

        [Test]
        public void ALoginSlotTheStoreRefusesDoesNotStopTheSignIn()
        {
            // A folder where the protected store's temporary file goes makes every write fail.
            Directory.CreateDirectory(hub.PrefsPath + ".protected.tmp");
            SignInServers servers = Servers();
            string log = HubFixture.Log(() => SignIn(servers));
            Assert.IsTrue(log.Contains("login slot could not be saved"), log);
            Assert.IsFalse(ProtectedStore.HasKey("LoginSecret1"));
            Assert.IsFalse(PlayerPrefs.HasKey("LoginSecret1"), "the secret did not go to the saved settings instead");
        }

        [Test]
        public void ASecondLoginWhileOneRunsIsRefused()
        {
            Servers();
            Assert.AreEqual(0, MessageLogic.Login("Player", "pw"));
            Assert.AreEqual(-2, MessageLogic.Login("Player", "pw"));
            Assert.AreEqual("started", hub.EventText());
        }

        [Test]
        public void LoginWaitsForEachConnectAttempt()
        {
            // A refused port, then a listener whose queue is full, so that the connect times out.
            ConnectionSettings.LoginPort = RefusingPort();
            MessageLogic.Login("Player", "pw");
            RunUntilPhase(100, "the refused connect");
            Assert.AreEqual("started, connect 1 False", hub.EventText());

            ConnectionSettings.ConnectTimeoutMs = 500;
            using (Socket full = new Socket(AddressFamily.InterNetwork, SocketType.Stream, ProtocolType.Tcp))
            {
                full.Bind(new IPEndPoint(IPAddress.Loopback, 0));
                full.Listen(0);
                List<Socket> fillers = new List<Socket>();
                for (int i = 0; i < 4; i++)
                {
                    Socket f = new Socket(AddressFamily.InterNetwork, SocketType.Stream, ProtocolType.Tcp) { Blocking = false };
                    try { f.Connect(full.LocalEndPoint); } catch (SocketException) { }
                    fillers.Add(f);
                }
                System.Threading.Thread.Sleep(100);
                ConnectionSettings.LoginPort = ((IPEndPoint)full.LocalEndPoint).Port;
                hub.Events.Clear();
                System.Diagnostics.Stopwatch clock = System.Diagnostics.Stopwatch.StartNew();
                MessageLogic.Login("Player", "pw");
                hub.Frames(3);
                Assert.AreEqual(1, MessageLogic.Phase, "waiting for the attempt");
                Assert.AreEqual("started", hub.EventText());
                RunUntilPhase(100, "the connect's time-out");
                Assert.IsTrue(clock.ElapsedMilliseconds >= ConnectionSettings.ConnectTimeoutMs - 50, "waited " + clock.ElapsedMilliseconds + " ms");
                Assert.AreEqual("started, connect 1 False", hub.EventText());
                foreach (Socket f in fillers) f.Close();
            }
        }

        [Test]
        public void ALoginServerThatNeverAnswersFailsTheAttempt()
        {
            ConnectionSettings.AnswerTimeoutSeconds = 25f;
            SignInServers servers = Servers(s => s.LoginScript = new ServerScript().Expect(1, 1));
            MessageLogic.Login("Player", "pw");
            hub.RunUntil(() => servers.LoginServer.Received.Count == 1, "the login request");
            hub.RunSeconds(20);
            Assert.AreEqual(1, MessageLogic.Phase, "still waiting after 20 s");
            RunUntilPhase(100, "the time-out", 5000, HubFixture.StepSeconds);
            hub.Frames(2);
            Assert.AreEqual("started, connect 1 True, lost 1", hub.EventText());
            Assert.IsFalse(ConnectionManager.IsConnected());
            Assert.AreEqual(0, MessageLogic.Login("Player", "pw"), "a new login may start");
        }

        [Test]
        public void AGameServerThatNeverAnswersFailsTheAttempt()
        {
            ConnectionSettings.AnswerTimeoutSeconds = 25f;
            SignInServers servers = Servers(s => s.GameScript = new ServerScript().Expect(2, 1));
            MessageLogic.Login("Player", "pw");
            RunUntilPhase(2, "the login server's yes");
            hub.RunUntil(() => servers.GameServer.Received.Count == 1, "the game-server login");
            hub.RunSeconds(20);
            Assert.AreEqual(2, MessageLogic.Phase, "still waiting after 20 s");
            RunUntilPhase(100, "the time-out", 5000, HubFixture.StepSeconds);
            hub.Frames(2);
            Assert.AreEqual("started, connect 1 True, login 1, lost 1, connect 2 True, lost 1", hub.EventText());
        }

        [Test]
        public void ALoginServerThatClosesBeforeAnsweringFailsTheAttempt()
        {
            Servers(s => s.LoginScript = new ServerScript().Expect(1, 1).Close());
            MessageLogic.Login("Player", "pw");
            RunUntilPhase(100, "the failed attempt");
            // The close is noted on the socket's receive thread, maybe after the hub saw it.
            hub.RunUntil(() => hub.Events.Contains("lost 1"), "the lost connection");
            Assert.AreEqual("started, connect 1 True, lost 1", hub.EventText());
        }

        static readonly byte[] BadHeader = { 0xFE, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF };

        [Test]
        public void ALoginThatFailsOnceConnectedSaysWhyAndMayStartAgain()
        {
            TextRecord t = TextTable.Texts;
            var cases = new[]
            {
                new { name = "the login server closes", login = new ServerScript().Expect(1, 1).Close(), game = (ServerScript)null,
                      stage = 1, why = t.signInConnectionEnded },
                new { name = "a bad header from the login server", login = new ServerScript().Expect(1, 1).Do(c => c.Write(BadHeader)),
                      game = (ServerScript)null, stage = 1, why = t.signInConnectionEnded },
                new { name = "the login server is silent", login = new ServerScript().Expect(1, 1), game = (ServerScript)null,
                      stage = 1, why = t.signInNoAnswer },
                new { name = "the game server closes", login = (ServerScript)null, game = new ServerScript().Expect(2, 1).Close(),
                      stage = 2, why = t.signInConnectionEnded },
                new { name = "the game server is silent", login = (ServerScript)null, game = new ServerScript().Expect(2, 1),
                      stage = 2, why = t.signInNoAnswer },
            };
            foreach (var c in cases)
            {
                hub.Dispose();
                hub = new HubFixture();
                // Only the silent servers are given a short time-out, and game
                // time passes only once the stage under test waits: a loaded
                // machine's late answer must not end an earlier stage.
                bool silent = c.why == t.signInNoAnswer;
                if (silent) ConnectionSettings.AnswerTimeoutSeconds = 2f;
                List<string> failures = new List<string>();
                MessageLogic.OnLoginFailed += (stage, why) => failures.Add(stage + " " + why);
                Servers(s =>
                {
                    if (c.login != null) s.LoginScript = c.login;
                    if (c.game != null) s.GameScript = c.game;
                });
                Assert.AreEqual(0, MessageLogic.Login("Player", "pw"), c.name);
                hub.RunUntil(() => MessageLogic.Phase >= c.stage, c.name + ": the stage under test", 10000, 0f);
                RunUntilPhase(100, c.name, 10000, silent ? HubFixture.StepSeconds : 0f);
                hub.Frames(2);
                Assert.AreEqual(c.stage + " " + c.why, string.Join(", ", failures.ToArray()), c.name);
                Assert.IsFalse(ConnectionManager.IsConnected(), c.name + ": closed");
                Assert.AreEqual(0, MessageLogic.Login("Player", "pw"), c.name + ": a new login may start");
            }
        }

        [Test]
        public void NoReachableGameServerEndsTheAttempt()
        {
            int refusing = RefusingPort();
            SignInServers servers = Servers();
            servers.Login.GamePort = refusing;
            MessageLogic.Login("Player", "pw");
            RunUntilPhase(100, "the failed game-server connect");
            hub.Frames(2);
            Assert.AreEqual("started, connect 1 True, login 1, lost 1, connect 2 False", hub.EventText());
            Assert.AreEqual(0, MessageLogic.Login("Player", "pw"), "a new login may start");
        }

        [Test]
        public void TheCredentialsGoOnlyToAnAllowedGameServer()
        {
            SignInServers servers = Servers();
            servers.Login.GameHostA = "0.0.0.0";
            string log = HubFixture.Log(() => SignIn(servers));
            Assert.IsTrue(log.Contains("0.0.0.0") && log.Contains("refused"), log);
            Assert.AreEqual("2/1", Names(servers.GameServer.Received, 1), "the second address took the login");
            MessageLogic.Logout();

            hub.Events.Clear();
            ConnectionSettings.AllowedGameServerHosts = new[] { "10.1.2.3" };
            SignInServers other = Servers();
            MessageLogic.Login("Player", "pw");
            RunUntilPhase(100, "the refused game servers");
            Assert.AreEqual("started, connect 1 True, login 1, lost 1, connect 2 False", hub.EventText());
            Assert.AreEqual(0, other.GameServer.ConnectionCount, "nothing reached the game server");

            // host, port, allowed with the default settings
            object[,] cases =
            {
                { "127.0.0.1", 4000, true }, { "192.168.1.20", 65535, true }, { "127.0.0.1", 0, false }, { "127.0.0.1", 70000, false },
                { "0.0.0.0", 4000, false }, { "255.255.255.255", 4000, false }, { "224.0.0.1", 4000, false },
                { "239.255.255.250", 4000, false }, { "game.example", 4000, false },
            };
            ConnectionSettings.AllowedGameServerHosts = null;
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                string reason;
                Assert.AreEqual(cases[i, 2], ConnectionSettings.IsAllowedGameServer((string)cases[i, 0], (int)cases[i, 1], out reason),
                                cases[i, 0] + ":" + cases[i, 1]);
            }
        }

        [Test]
        public void TheKeepAliveStopsAtLogoutAndOneRunsAfterASecondLogin()
        {
            SignInServers first = Servers();
            SignIn(first);
            hub.Frames(2);
            MessageLogic.Logout();
            Assert.AreEqual("started, connect 1 True, login 1, lost 1, connect 2 True, game login 1, logged out", hub.EventText());
            int dialogs = PanelSwitcher.ShowCount;
            hub.RunSeconds(50);
            Assert.AreEqual(dialogs, PanelSwitcher.ShowCount, "no refused keep-alives, no quit dialog");
            Assert.AreEqual(0, MessageLogic.Phase);

            SignInServers second = Servers();
            SignIn(second);
            hub.RunSeconds(31);
            Func<int> keepAlives = () => second.GameServer.Received.FindAll(p => p.Command == 100).Count;
            HubFixture.SpinUntil(() => keepAlives() >= 4, 2000);
            System.Threading.Thread.Sleep(50);
            Assert.AreEqual(4, keepAlives(), "the login's, then one repeat at 0, 15 and 30 s; " + HubFixture.Requests(second.GameServer) + "; events " + hub.EventText());
        }

        [Test]
        public void ASilentConnectionIsClosedAfter25Seconds()
        {
            ConnectionSettings.IdleCloseSeconds = 25f;
            SignInServers servers = Servers(s => s.GameScript = new ServerScript().Expect(2, 1).Do(c => c.Write(s.GameLogin.Encode().Encode())));
            SignIn(servers);
            hub.Frames(2);
            hub.Events.Clear();
            hub.RunSeconds(24);
            Assert.IsTrue(ConnectionManager.IsConnected(), "open after 24 s of silence");
            Assert.AreEqual("", hub.EventText());
            hub.RunSeconds(2);
            hub.Frames(2);
            Assert.IsFalse(ConnectionManager.IsConnected(), "closed after more than 25 s");
            Assert.AreEqual("lost 2", hub.EventText(), "closed in the game-server phase");
        }

        [Test]
        public void NoIdleCloseBeforeTheFirstPacket()
        {
            ConnectionSettings.IdleCloseSeconds = 25f;
            hub.ConnectRecorder();
            hub.Hub.InvokeRepeating("OnSecondTimer", 0f, 1f);
            hub.RunSeconds(40);
            Assert.IsTrue(ConnectionManager.IsConnected());
        }

        [Test]
        public void TheServerClockAdvancesAndRefreshesTheMatchesEvery50Seconds()
        {
            ScriptedServer server = hub.ConnectRecorder();
            MessageLogic.ServerClock = 49;
            hub.Hub.InvokeRepeating("OnSecondTimer", 0f, 1f);
            hub.Frames(1, HubFixture.StepSeconds);
            Assert.IsTrue(MessageLogic.ServerClock >= 50, "clock " + MessageLogic.ServerClock);
            Assert.IsTrue(server.WaitForReceived(3, 5000));
            hub.RunUntil(() => MessageLogic.ServerClock >= 99, "the clock at 99", 5000, HubFixture.StepSeconds);
            Assert.AreEqual("2/20 2/20 2/20", HubFixture.Requests(server), "empty lists ask again, at 50 only");
            hub.RunUntil(() => MessageLogic.ServerClock >= 100, "the clock at 100", 5000, HubFixture.StepSeconds);
            Assert.IsTrue(server.WaitForReceived(6, 5000), "and again at 100");
        }

        [Test]
        public void AShutDownClosesTheConnectionWithoutAnError()
        {
            SignIn(Servers());
            string log = HubFixture.Log(() =>
            {
                hub.Hall.SendMessage("OnApplicationQuit", SendMessageOptions.DontRequireReceiver);
                HubFixture.SpinUntil(() => false, 200);
                hub.Frames(1);
            });
            Assert.IsFalse(ConnectionManager.IsConnected(), "closed before the runtime goes");
            Assert.IsFalse(log.Contains("receive failed"), log);
        }

        [Test]
        public void TheGameServerClosingRaisesReasonTwo()
        {
            SignInServers servers = Servers(s => s.GameScript = new ServerScript().Expect(2, 1).Do(c => c.Write(s.GameLogin.Encode().Encode()))
                                                                   .Delay(100).Close());
            SignIn(servers);
            hub.RunUntil(() => hub.Events.Contains("lost 2"), "the lost connection");
        }

        [Test]
        public void WebCredentialsStartALoginOrAreMalformed()
        {
            ConnectionSettings.LoginPort = RefusingPort();
            // text, prompt event, phase after
            object[,] cases =
            {
                { "acc\npw\n0\n5\nx", "prompt 1 acc|pw||0", 1 },
                { "ab\npw\n7\n5\nx", "prompt 1 ab|ab00007|7pw|7", 1 },
                { "abcdefgh\npw\n-3\n0\n", "prompt 1 abcdefgh|abcdefgh-3|-3pw|-3", 1 },
                { "acc\npw\n0\n5", "prompt 0 |||0", 0 },
                { "acc\npw\n0\n5\nx\ny", "prompt 0 |||0", 0 },
                { "acc\npw\nseven\n5\nx", "prompt 0 |||0", 0 },
                { "acc\npw\n1\nfive\nx", "prompt 0 |||0", 0 },
                { null, "prompt 0 |||0", 0 },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                MessageLogic.Phase = 0;
                hub.Events.Clear();
                hub.Hub.OnWebCredentials((string)cases[i, 0]);
                string expected = (string)cases[i, 1] + ((int)cases[i, 2] == 1 ? ", started" : "");
                Assert.AreEqual(expected, hub.EventText(), "case " + i);
                Assert.AreEqual(cases[i, 2], MessageLogic.Phase, "case " + i + " phase");
            }
        }

        [Test]
        public void ASavedLoginIsOfferedAndItsDigestGoesOutUnchanged()
        {
            hub.Dispose();
            string digest = ServerDigest.Salted("long forgotten");
            hub = new HubFixture(() => Player.SaveLoginSlot(1, "saved", digest, 3));
            Assert.AreEqual("prompt 2 saved|" + digest + "||3", hub.EventText());
            Assert.AreEqual(0, MessageLogic.Phase, "no login starts by itself");

            SignInServers servers = Servers();
            Assert.AreEqual(0, MessageLogic.BeginLogin("saved", digest, "", 3));
            RunUntilPhase(3, "the sign-in");
            BodyReader r = servers.LoginServer.Received[0].Reader();
            r.Text(32);
            Assert.AreEqual(digest, r.Text(32), "a 32-character secret is a digest already");
            Assert.AreEqual(3, (int)r.I16());
        }
    }
}
