using System;
using System.Collections.Generic;
using System.Net;
using System.Net.Sockets;
using System.Text;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using Assert = TavroTest.Assert;

namespace TavroGameTests
{
    /// The request builders as the server receives them, and the connection
    /// manager's sending and polling.
    [TestGroup("HubRequests")]
    public class HubRequestTests
    {
        HubFixture hub;

        [SetUp]
        public void SetUp() { hub = new HubFixture(); }

        [TearDown]
        public void TearDown() { hub.Dispose(); }

        static byte[] Field(string text, int width, int limit)
        {
            byte[] field = new byte[width];
            byte[] bytes = Encoding.UTF8.GetBytes(text);
            Array.Copy(bytes, field, Math.Min(bytes.Length, limit));
            return field;
        }

        static string Requests(ScriptedServer server, int count)
        {
            Assert.IsTrue(server.WaitForReceived(count, 5000), "requests arrived: " + HubFixture.Requests(server));
            // A stray extra request would arrive right behind the expected ones.
            System.Threading.Thread.Sleep(50);
            return HubFixture.Requests(server);
        }

        [Test]
        public void LoginRequestBodyIsByteExact()
        {
            ScriptedServer server = hub.ConnectRecorder();
            ConnectionManager.SetSessionIntegers(0, 0);
            string extra = "0123456789012345678901234567890123456789";
            Assert.AreEqual(0, MessageLogic.RequestMsg1x1("SomeOne", "pw", extra, 513, 1, -2, 8));
            WirePacket p = HubFixture.WaitForRequest(server, 0);
            BodyWriter expected = new BodyWriter().Bytes(Field("someone", 32, 32)).Bytes(Field(ServerDigest.Salted("pw"), 32, 32));
            expected.I16(513).Bytes(Field(extra, 32, 31)).U8(8).I32(1).I32(-2).U8(1).U8(0).U8(0).U8(0).I32(0);
            Assert.AreEqual(115, p.Body.Length);
            Assert.AreSequenceEqual(expected.ToArray(), p.Body, "1/1 body");
            Assert.AreEqual((byte)0, p.Body[97], "the extra text keeps a closing zero");

            // password, what goes out
            string digest = ServerDigest.Salted("secret");
            string thirtyOne = new string('p', 31);
            string[,] passwords = { { digest, digest }, { thirtyOne, ServerDigest.Salted(thirtyOne) } };
            for (int i = 0; i < passwords.GetLength(0); i++)
            {
                MessageLogic.RequestMsg1x1("a", passwords[i, 0], "", 0, 0, 0, 8);
                WirePacket sent = HubFixture.WaitForRequest(server, 1 + i);
                Assert.AreEqual(passwords[i, 1], Encoding.UTF8.GetString(sent.Body, 32, 32), "password " + i);
            }
            Assert.AreEqual(-1, MessageLogic.RequestMsg1x1(new string('a', 33), "pw", "", 0, 0, 0, 8));
            Assert.AreEqual(-2, MessageLogic.RequestMsg1x1("a", new string('p', 33), "", 0, 0, 0, 8));
            Assert.AreEqual("1/1 1/1 1/1", Requests(server, 3), "refused logins send nothing");
        }

        [Test]
        public void ProtocolConstantsComeFromTheSettingsTheServerShares()
        {
            string salt = ProtocolSettings.DigestSalt, suffix = ProtocolSettings.PurchaseSignatureSuffix;
            uint mask = ProtocolSettings.SessionComplementMask;
            try
            {
                ProtocolSettings.DigestSalt = "another salt";
                ProtocolSettings.SessionComplementMask = 0x00FF00FF;
                ProtocolSettings.PurchaseSignatureSuffix = "another suffix";
                ScriptedServer server = hub.ConnectRecorder();
                MessageLogic.RequestMsg1x1("a", "pw", "", 0, 0, 0, 8);
                Assert.AreEqual(ServerDigest.Salted("pw"), Encoding.UTF8.GetString(HubFixture.WaitForRequest(server, 0).Body, 32, 32));
                hub.Deliver(new LoginAnswer { Session = 0x0A0B0C0D, GameHostA = "0.0.0.0", GameHostB = "0.0.0.0" }.Encode());
                Assert.AreEqual(0x0A0B0C0D, GameState.seats[0].infoB, "the session bytes the server complemented");
                Assert.AreEqual(SocketUtil.Md5Hex("abc" + "another suffix"), Player.HashWithSuffix("abc"));
            }
            finally
            {
                ProtocolSettings.DigestSalt = salt;
                ProtocolSettings.SessionComplementMask = mask;
                ProtocolSettings.PurchaseSignatureSuffix = suffix;
            }
        }

        [Test]
        public void GameLoginRequestBodyIsByteExactAndNeedsTheLoginServersYes()
        {
            ScriptedServer server = hub.ConnectRecorder();
            MessageLogic.Phase = 3;
            Assert.AreEqual(-3, MessageLogic.RequestMsg2x1(1, 2, 3, 4, "acc", "pw"));
            MessageLogic.Phase = 2;
            ConnectionManager.SetSessionIntegers(20001, 0x5151);
            Assert.AreEqual(-1, MessageLogic.RequestMsg2x1(1, 2, 3, 4, new string('a', 33), "pw"));
            Assert.AreEqual(0, MessageLogic.RequestMsg2x1(1, 2, 3, 4, "ACC", "pw"));
            WirePacket p = HubFixture.WaitForRequest(server, 0);
            byte[] expected = new BodyWriter().I32(3).I32(4).Bytes(Field("acc", 32, 32)).Bytes(Field(ServerDigest.Salted("pw"), 32, 32))
                                              .I32(0).U8(8).ToArray();
            Assert.AreSequenceEqual(expected, p.Body, "2/1 body");
            Assert.AreEqual(20001, p.UserId);
            Assert.AreEqual(0x5151, p.SessionValue);
            Assert.AreEqual("2/1", Requests(server, 1));
            // The builder refuses only for the phase and the lengths: asked
            // again while the login server's yes holds, it sends again.
            Assert.AreEqual(0, MessageLogic.RequestMsg2x1(1, 2, 3, 4, "acc", "pw"));
            Assert.AreSequenceEqual(expected, HubFixture.WaitForRequest(server, 1).Body, "the second 2/1 body");
        }

        [Test]
        public void TextMessageAndKeepAliveBodies()
        {
            ScriptedServer server = hub.ConnectRecorder();
            GameState.seats[0].TablePosition = 3;
            MessageLogic.RequestMsg3x10(1, 2, 3, 260, "hi");
            MessageLogic.RequestMsg3x10Default(1, 2, 3, "\u4e2d");
            hub.Hub.keepAliveCounter = 65534;
            hub.Hub.RequestMsg100x1();
            hub.Hub.RequestMsg100x1();
            hub.Hub.RequestMsg100x1();
            byte[] hi = new BodyWriter().U8(1).U8(2).U8(3).U8(4).Zeros(15).U16(3).U16(0).U8(3).Bytes(Encoding.UTF8.GetBytes("hi")).ToArray();
            Assert.AreSequenceEqual(hi, HubFixture.WaitForRequest(server, 0).Body, "3/10 of \"hi\"");
            WirePacket chinese = HubFixture.WaitForRequest(server, 1);
            Assert.AreEqual(27, chinese.Body.Length, "one character of three bytes");
            Assert.AreEqual((ushort)2, BitConverter.ToUInt16(chinese.Body, 19), "characters, not bytes, plus one");
            int[] counters = { 65534, 65535, 0 };
            for (int i = 0; i < counters.Length; i++)
                Assert.AreSequenceEqual(new BodyWriter().U16(counters[i]).U16(0).ToArray(), HubFixture.WaitForRequest(server, 2 + i).Body,
                                        "keep-alive " + i);
        }

        [Test]
        public void RoomEntryFirstLeavesTheTableAndTheRoom()
        {
            ScriptedServer server = hub.ConnectRecorder();
            GameState.seats[0].tableId = 5;
            GameState.tableNumber = 5;
            WebRequests.currentRoom.roomId = 3;
            MessageLogic.RequestMsg2x11(1, 9, 0, 0, 0, 0, 0, 0);
            Assert.AreEqual("3/1 3/1 2/11 2/11", Requests(server, 4));
            List<WirePacket> got = server.Received;
            // mode and first value of each
            string[] expected = { "2 5", "2 5", "2 3", "1 9" };
            for (int i = 0; i < 4; i++)
            {
                BodyReader r = got[i].Reader();
                Assert.AreEqual(expected[i], r.U8() + " " + r.I32(), "request " + i);
            }
            Assert.AreEqual(20, got[3].Body.Length);
        }

        [Test]
        public void TakingASeatInARoomThePlayerNoLongerMeetsLeavesIt()
        {
            ScriptedServer server = hub.ConnectRecorder();
            RoomType room = new RoomType { id = 4 };
            room.entryLimits.Add(new RoomEntryLimit { index = 0, lower = 1000 });
            WebRequests.roomTypes.Add(room);
            WebRequests.currentRoom.roomId = 4;
            GameState.seats[0].tableId = 8;
            GameState.tableNumber = 8;
            MessageLogic.RequestMsg3x1(1, 8, 0, 0);
            Assert.AreEqual("3/1 3/1 2/11", Requests(server, 3));
            BodyReader leave = server.Received[2].Reader();
            Assert.AreEqual("2 4", leave.U8() + " " + leave.I32());

            GameState.seats[0].Amount0 = 1000;
            MessageLogic.RequestMsg3x1(3, 8, 1, 2);
            BodyReader seat = HubFixture.WaitForRequest(server, 3).Reader();
            Assert.AreEqual("3 8 1 2", seat.U8() + " " + seat.I32() + " " + seat.I32() + " " + seat.U8(), "a player who meets it sits down");
        }

        [Test]
        public void EnteringMatches()
        {
            ScriptedServer server = hub.ConnectRecorder();
            Player me = GameState.seats[0];
            // kind, current room, signed up, placed: result, requests
            object[,] cases =
            {
                { 2, 6, 1, false, 10, "" }, { 2, 6, 0, false, 0, "2/23" }, { 2, 3, 0, true, 11, "" },
                { 2, 3, 0, false, 0, "2/11 2/11 2/11" }, { 2, -1, 0, false, 0, "2/11" }, { 4, -1, 0, false, 0, "2/23" },
                { 7, -1, 0, false, 0, "" },
            };
            int seen = 0;
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                GameMatchInfo m = new GameMatchInfo { kind = (byte)(int)cases[i, 0], id = 42, signup = (int)cases[i, 2] };
                m.values[GameMatchInfo.RoomValue] = 6;
                WebRequests.currentRoom.roomId = (int)cases[i, 1];
                me.tableId = (bool)cases[i, 3] ? 1 : 0;
                Assert.AreEqual(cases[i, 4], m.Enter(me), "case " + i);
                string want = (string)cases[i, 5];
                int count = want == "" ? 0 : want.Split(' ').Length;
                Assert.IsTrue(server.WaitForReceived(seen + count, 5000));
                System.Threading.Thread.Sleep(30);
                List<string> names = new List<string>();
                List<WirePacket> all = server.Received;
                for (int j = seen; j < all.Count; j++) names.Add(all[j].Command + "/" + all[j].SubCommand);
                Assert.AreEqual(want, string.Join(" ", names.ToArray()), "case " + i + " requests");
                if (i == 5)
                {
                    BodyReader r = all[seen].Reader();
                    Assert.AreEqual("1 4 200000000", r.U8() + " " + r.U8() + " " + r.I32(), "category 4 signs up with the fixed id");
                }
                seen = all.Count;
            }
            GameMatchInfo costly = new GameMatchInfo { kind = 3 };
            costly.coinsB.Add(new MatchCoin(1, 50));
            Assert.AreEqual(2, costly.Enter(me), "a fee the player cannot pay");
        }

        [Test]
        public void HandsOfASeriesAreCountedAndEachEndAsksForResults()
        {
            ScriptedServer server = hub.ConnectRecorder();
            List<string> relays = new List<string>();
            MessageLogic.OnTableRelayA += (code, played) => relays.Add(code + ":" + played);
            MessageLogic.OnTableRelayB += code => relays.Add("b" + code);
            GameConfigTable.Config.serverLimit = 4;
            MessageLogic.OnHandStarted();
            Assert.AreEqual(30, GameState.seats[0].Status);
            for (int i = 0; i < 4; i++) MessageLogic.OnHandFinished();
            Assert.AreEqual("b1,2:1,b2,2:2,b2,2:3,b2,2:4,b2", string.Join(",", relays.ToArray()));
            Assert.AreEqual(0, MessageLogic.HandsPlayed);
            Assert.AreEqual("3/3 2/60 3/3 2/60 3/3 2/60 3/3 2/60", Requests(server, 8));
            relays.Clear();
            GameConfigTable.Config.serverLimit = 0;
            for (int i = 0; i < 5; i++) MessageLogic.OnHandFinished();
            Assert.AreEqual(5, MessageLogic.HandsPlayed, "without a series the count keeps growing");
            Assert.IsFalse(relays.Contains("2:1"));
        }

        [Test]
        public void WhatTheTableRaisesReachesItsSubscribersWhenItHappensAndOnce()
        {
            hub.ConnectRecorder();
            GameConfigTable.Config.serverLimit = 4;
            List<string> heard = new List<string>();
            MessageLogic.OnTableRelayA += (code, played) => heard.Add("a" + played);
            MessageLogic.OnTableRelayB += code => heard.Add("b" + code);
            MessageLogic.OnMsg2x50 += (key, coins) => heard.Add("r" + key);
            // The table level stands: the hall's listeners live beside it.
            MessageLogic.AtTableLevel = true;
            try
            {
                MessageLogic.OnHandFinished();
                Assert.AreEqual("a1 b2", string.Join(" ", heard.ToArray()), "the hand's end, as it happens");
                hub.Deliver(2, 50, LobbyFixture.Amounts(2, 0, 0, 7));
                Assert.AreEqual("a1 b2 r2", string.Join(" ", heard.ToArray()), "the reward's answer, as it comes");
                MessageLogic.OnTableClosed();
                MessageLogic.AtTableLevel = false;
                hub.RunFor(100);
                Assert.AreEqual("a1 b2 r2 b3", string.Join(" ", heard.ToArray()), "the table left, and nothing again after it");
            }
            finally
            {
                MessageLogic.AtTableLevel = false;
            }
        }

        [Test]
        public void LeavingATableWhoseRoomThePlayerNoLongerMeetsLeavesTheRoom()
        {
            ScriptedServer server = hub.ConnectRecorder();
            List<int> relays = new List<int>();
            MessageLogic.OnTableRelayB += code => relays.Add(code);
            RoomType room = new RoomType { id = 4, roomValue = 77 };
            room.entryLimits.Add(new RoomEntryLimit { index = 0, lower = 1000 });
            WebRequests.roomTypes.Add(room);
            WebRequests.currentRoom.roomId = 4;
            GameState.tableNumber = 8;
            Assert.IsTrue(MessageLogic.OnLeaveTable());
            Assert.AreEqual("3/1 2/11", Requests(server, 2));
            BodyReader r = server.Received[1].Reader();
            Assert.AreEqual("2 4 77", r.U8() + " " + r.I32() + " " + r.I32());
            GameState.seats[0].Amount0 = 5000;
            Assert.IsFalse(MessageLogic.OnLeaveTable());
            Assert.AreEqual("3", string.Join(",", relays.ConvertAll(c => c.ToString()).ToArray()));
        }

        [Test]
        public void SendingWithoutAConnectionShowsTheDialogOnceAtTheThirdRefusal()
        {
            int[] counts = new int[4];
            for (int i = 0; i < 4; i++)
            {
                Assert.AreEqual(-1, ConnectionManager.SendMessage(ConnectionManager.CreateMessage(2, 10)));
                counts[i] = PanelSwitcher.ShowCount;
            }
            int before = counts[0];
            Assert.AreEqual("0 0 1 1", (counts[0] - before) + " " + (counts[1] - before) + " " + (counts[2] - before) + " " + (counts[3] - before));
            Assert.AreEqual(TextTable.Texts.connectionNoticeText, PanelSwitcher.Text);
            Assert.IsFalse(PanelSwitcher.IsChoice, "a notice on this platform");
        }

        [Test]
        public void MessagesCarryTheSessionIntegersUntilAReset()
        {
            ConnectionManager.SetSessionIntegers(7, 9);
            MessageDate m = ConnectionManager.CreateMessage(3, 5);
            Assert.AreEqual("7 9 1024", m.userId + " " + m.sessionValue + " " + m.body.Length);
            ConnectionManager.Reset();
            m = ConnectionManager.CreateMessage(3, 5);
            Assert.AreEqual("0 0", m.userId + " " + m.sessionValue);
        }

        [Test]
        public void ConnectWhileConnectedKeepsTheSocket()
        {
            hub.ConnectRecorder();
            clientSocket first = ConnectionManager.Socket;
            Assert.IsTrue(ConnectionManager.Connect());
            Assert.AreEqual(first, ConnectionManager.Socket);
        }

        [Test]
        public void AtMostFivePacketsAreHandedOverPerFrame()
        {
            WirePacket[] six = new WirePacket[6];
            for (int i = 0; i < 6; i++) six[i] = new WirePacket(4, 1, new byte[] { (byte)i, 0 });
            ScriptedServer server = new ScriptedServer(new ServerScript().Send(six));
            hub.Connect(server);
            List<int> seen = new List<int>();
            MessageLogic.OnMessageReceived += m => seen.Add(m.body[0]);
            HubFixture.SpinUntil(() => ConnectionManager.Socket.Ring.Count() >= 6 * 22, 5000);
            hub.Frames(1);
            Assert.AreEqual("0,1,2,3,4", string.Join(",", seen.ConvertAll(i => i.ToString()).ToArray()));
            hub.Frames(1);
            Assert.AreEqual(6, seen.Count);
        }

        [Test]
        public void ASubscriberThatResetsTheConnectionEndsThePoll()
        {
            WirePacket[] three = { new WirePacket(4, 1, new byte[2]), new WirePacket(4, 1, new byte[2]), new WirePacket(4, 1, new byte[2]) };
            hub.Connect(new ScriptedServer(new ServerScript().Send(three)));
            HubFixture.SpinUntil(() => ConnectionManager.Socket.Ring.Count() >= 3 * 22, 5000);
            int seen = 0;
            MessageLogic.OnMessageReceived += m => { seen++; ConnectionManager.Reset(); };
            hub.Frames(3);
            Assert.AreEqual(1, seen);
        }

        [Test]
        public void AnEmptyPrimaryListGoesStraightToTheFallbackHosts()
        {
            ScriptedServer server = hub.Own(new ScriptedServer()).Start();
            List<string> order = ConnectionManager.CandidateOrder(new string[0], new[] { "127.0.0.1", "localhost" });
            Assert.AreEqual("127.0.0.1 localhost", string.Join(" ", order.ToArray()));
            List<string> shuffled = ConnectionManager.CandidateOrder(new[] { "a", "b", "c" }, new[] { "z" });
            shuffled.Sort(StringComparer.Ordinal);
            Assert.AreEqual("a b c z", string.Join(" ", shuffled.ToArray()), "the primary hosts are shuffled, none lost");
            System.Collections.IEnumerator connecting = ConnectionManager.ConnectToAny(new string[0], new[] { "127.0.0.1" }, server.Port);
            while (connecting.MoveNext()) System.Threading.Thread.Sleep(1);
            Assert.IsTrue(ConnectionManager.IsConnected());
            Assert.AreEqual("127.0.0.1", ConnectionManager.Host);
        }

        static GameMatchInfo Match(byte kind, int id, int room, int start, int end)
        {
            GameMatchInfo m = new GameMatchInfo();
            m.kind = kind;
            m.id = id;
            m.values[GameMatchInfo.RoomValue] = room;
            m.values[GameMatchInfo.OpeningTime] = 0;
            m.values[GameMatchInfo.StartTime] = start;
            m.values[GameMatchInfo.EndTime] = end;
            return m;
        }

        // The shared match lists: a room's matches in category order, the
        // current match, the signed-up mark, and the checks that mark ended
        // matches and ask for a fresh list when one ended or all have.
        [Test]
        public void TheMatchListsFindTheCurrentMatchAndAskAgainOnceMatchesEnd()
        {
            ScriptedServer server = hub.ConnectRecorder();
            CurrRoomInfo savedRoom = WebRequests.currentRoom;
            NetDataCache.ClearAll();
            try
            {
                GameMatchInfo a = Match(2, 20, 7, 100, 200), d = Match(2, 1, 9, 100, 1000);
                GameMatchInfo b = Match(3, 30, 7, 100, 400), c = Match(4, 40, 7, 100, 600);
                NetDataCache.matchesKind4.Add(c);
                NetDataCache.matchesKind3.Add(b);
                NetDataCache.matchesKind2.Add(d);
                NetDataCache.matchesKind2.Add(a);
                List<GameMatchInfo> ofRoom = NetDataCache.MatchesOfRoom(7);
                Assert.IsTrue(ofRoom.Count == 3 && ofRoom[0] == a && ofRoom[1] == b && ofRoom[2] == c, "categories 2, 3, 4");

                // room, category, match, clock -> the current match
                WebRequests.currentRoom = new CurrRoomInfo();
                b.signup = 1;
                var current = new[]
                {
                    new { room = -1, category = 2, match = 20, clock = 50, found = (GameMatchInfo)null },
                    // match 1 is not looked up: the open match 1 of room 9 is not the room's
                    new { room = 7, category = 2, match = 1, clock = 50, found = a },
                    new { room = 7, category = 2, match = 1, clock = 150, found = b },
                    new { room = 9, category = 2, match = 1, clock = 150, found = (GameMatchInfo)null },
                    new { room = 7, category = 2, match = 20, clock = 50, found = a },
                    new { room = 7, category = 3, match = 30, clock = 350, found = b },
                    new { room = 7, category = 2, match = 20, clock = 500, found = (GameMatchInfo)null },
                };
                foreach (var k in current)
                {
                    WebRequests.currentRoom.roomId = k.room;
                    WebRequests.currentRoom.category = (byte)k.category;
                    WebRequests.currentRoom.matchId = k.match;
                    MessageLogic.ServerClock = k.clock;
                    Assert.IsTrue(NetDataCache.FindCurrentMatch() == k.found, "room " + k.room + ", match " + k.match + " at " + k.clock);
                }

                // in a match, room category, match -> who is marked signed up
                b.signup = 0;
                var marks = new[]
                {
                    new { inMatch = false, category = 3, match = 30, marked = (GameMatchInfo)null },
                    new { inMatch = true, category = 1, match = 30, marked = (GameMatchInfo)null },
                    new { inMatch = true, category = 3, match = 31, marked = (GameMatchInfo)null },
                    new { inMatch = true, category = 3, match = 30, marked = b },
                };
                foreach (var k in marks)
                {
                    GameState.seats[0].inMatch = k.inMatch;
                    WebRequests.currentRoom.category = (byte)k.category;
                    WebRequests.currentRoom.matchId = k.match;
                    NetDataCache.MarkCurrentMatchSignedUp();
                    foreach (GameMatchInfo m in new[] { a, b, c, d })
                        Assert.AreEqual(m == k.marked ? 1 : 0, m.signup, "match " + m.id + " after marking " + k.match);
                }

                // clock, category checked -> the matches ended so far; the
                // requests for fresh lists are listed after the loop
                NetDataCache.matchesKind4.Clear();
                var checks = new[]
                {
                    new { clock = 150, category = 2, ended = "" },
                    new { clock = 250, category = 2, ended = "20" },
                    new { clock = 260, category = 2, ended = "20" },
                    new { clock = 450, category = 3, ended = "20 30" },
                    new { clock = 460, category = 3, ended = "20 30" },
                    new { clock = 470, category = 4, ended = "20 30" },
                    new { clock = 480, category = 5, ended = "20 30" },
                };
                foreach (var k in checks)
                {
                    MessageLogic.ServerClock = k.clock;
                    NetDataCache.CheckExpired((byte)k.category);
                    var ended = new List<string>();
                    foreach (GameMatchInfo m in new[] { a, b, c, d })
                        if (m.ended) ended.Add(m.id.ToString());
                    Assert.AreEqual(k.ended, string.Join(" ", ended.ToArray()), "category " + k.category + " at " + k.clock);
                }
                // 250: match 20 ended; 450: match 30 ended; 460: every match of
                // category 3 has ended; 470: category 4 is empty.
                Assert.IsTrue(server.WaitForReceived(4, 5000), HubFixture.Requests(server));
                System.Threading.Thread.Sleep(50);
                var asked = new List<string>();
                foreach (WirePacket p in server.Received)
                    asked.Add(p.Command + "/" + p.SubCommand + ":" + p.Body[0]);
                Assert.AreEqual("2/20:2 2/20:3 2/20:3 2/20:4", string.Join(" ", asked.ToArray()));
            }
            finally
            {
                WebRequests.currentRoom = savedRoom;
                GameState.seats[0].inMatch = false;
                MessageLogic.ServerClock = 0;
                NetDataCache.ClearAll();
            }
        }
    }
}
