using System;
using System.Collections.Generic;
using System.Threading;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using Assert = TavroTest.Assert;

namespace TavroGameTests
{
    /// The hub's parsers, fed answers as its poll hands them over.
    [TestGroup("HubAnswers")]
    public class HubAnswerTests
    {
        HubFixture hub;
        readonly List<string> received = new List<string>();

        [SetUp]
        public void SetUp()
        {
            hub = new HubFixture();
            received.Clear();
            MessageLogic.OnMessageReceived += m => received.Add(m.command + "/" + m.subCommand);
        }

        [TearDown]
        public void TearDown() { hub.Dispose(); }

        static Player Seat(int i) { return GameState.seats[i]; }

        /// A 122-byte player block.
        static BodyWriter Block(BodyWriter w, int position, int userId, string name, long amount0)
        {
            w.U8(position).I32(0).I32(30).I32(userId).Text(name, 32).I32(5).U8(2).I32(14).I32(3).I32(8);
            w.I64(amount0).I64(55).I64(33).I64(66).I32(-11).I32(12).I64(77).I32(9).U8(200).Zeros(7);
            return w;
        }

        [Test]
        public void KeepAliveAnswerSetsTheServerClock()
        {
            hub.Deliver(100, 1, new BodyWriter().Bytes(1, 0, 0, 0, 0x2A, 0, 0, 0));
            Assert.AreEqual(42, MessageLogic.ServerClock);
            hub.Deliver(100, 1, new BodyWriter().I32(1).U8(9).U8(0).U8(0));
            Assert.AreEqual(42, MessageLogic.ServerClock, "a short body is dropped: the clock keeps its value");
        }

        [Test]
        public void EveryPacketReachesOnMessageReceivedAfterItsParser()
        {
            List<string> order = new List<string>();
            MessageLogic.OnMessageReceived += m => order.Add(m.command + "/" + m.subCommand + " clock " + MessageLogic.ServerClock);
            hub.Deliver(2, 12, new BodyWriter().U8(1).Zeros(RoomListScreen.DetailsBodyBytes - 1));
            hub.Deliver(100, 1, new BodyWriter().I32(0).I32(7));
            hub.Deliver(3, 20, new BodyWriter());
            hub.Deliver(5, 1, new BodyWriter().U8(3));
            hub.Deliver(4, 1, new BodyWriter().U8(1).U8(2));
            Assert.AreEqual("2/12 clock 0,100/1 clock 7,3/20 clock 7,5/1 clock 7,4/1 clock 7", string.Join(",", order.ToArray()));
            Assert.IsTrue(hub.Hub.lastReceiveTime > 0f, "the receive time is noted");
        }

        [Test]
        public void AThrowingSubscriberDoesNotHideThePacketFromTheNextOnes()
        {
            List<string> later = new List<string>();
            MessageLogic.OnMessageReceived += m => { throw new InvalidOperationException("screen failed"); };
            MessageLogic.OnMessageReceived += m => later.Add("table " + m.command);
            string log = HubFixture.Log(() => hub.Deliver(4, 1, new BodyWriter().U8(1).U8(2)));
            Assert.AreEqual("table 4", string.Join(",", later.ToArray()));
            Assert.IsTrue(log.Contains("screen failed"), "the exception is logged: " + log);
        }

        [Test]
        public void TableEntryAndExitMoveTheLocalPlayer()
        {
            hub.ConnectRecorder();
            List<string> notices = new List<string>();
            MessageLogic.OnGameStateEventB += (code, text) => notices.Add(code + text);
            // st, pos, t, u: relayed code, exit code, status, position, table, active
            int[,] cases =
            {
                { 1, 0, 0, 0, 5, 77, 0, 0, 0, 0 }, { 1, 2, 7, 3, 1, 0, 10, 2, 7, 1 }, { 3, 1, 9, 0, 1, 0, 10, 1, 9, 0 },
                { 8, 2, 7, 3, 4, 8, 0, 0, 0, 0 }, { 5, 3, 3, 3, -1, 8, 0, 0, 0, 0 },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                notices.Clear();
                MessageLogic.LastTableExitCode = i == 0 ? 77 : MessageLogic.LastTableExitCode;
                hub.Deliver(3, 1, new BodyWriter().U8(1).U8(cases[i, 0]).U8(cases[i, 1]).I32(cases[i, 2]).I32(cases[i, 3]).I32(4));
                string label = "case " + i + " (st " + cases[i, 0] + ")";
                Assert.AreEqual(cases[i, 4] < 0 ? "" : cases[i, 4].ToString(), string.Join(",", notices.ToArray()), label);
                Assert.AreEqual(cases[i, 5], MessageLogic.LastTableExitCode, label + " exit code");
                Assert.AreEqual(cases[i, 6], Seat(0).Status, label + " status");
                Assert.AreEqual((byte)cases[i, 7], Seat(0).TablePosition, label + " position");
                Assert.AreEqual(cases[i, 8], GameState.tableNumber, label + " table");
                Assert.AreEqual(cases[i, 9], GameState.tableActive, label + " active");
            }
            notices.Clear();
            hub.Deliver(3, 1, new BodyWriter().U8(2).Bytes(System.Text.Encoding.UTF8.GetBytes("full")));
            Assert.AreEqual("100full", string.Join(",", notices.ToArray()));
        }

        [Test]
        public void TableStateFillsTheListedSeatsAndEmptiesTheOthers()
        {
            Seat(0).TablePosition = 1;
            GameState.UpdatePresence(new byte[] { 1, 1, 1, 1 });
            BodyWriter w = new BodyWriter().I32(12).I32(3).I32(4).I32(5).U8(0).U8(0).U8(2);
            Block(w, 1, 20001, "me", 1000);
            Block(w, 3, 30003, "ab", 2000);
            Assert.AreEqual(141, 19 + 122, "the second block starts at body offset 141");
            hub.Deliver(3, 3, w);
            Assert.AreEqual("12 3 4 5", GameState.tableNumber + " " + GameState.tableValueC + " " + GameState.tableValueD + " " +
                                        GameState.tableValueE);
            Assert.AreEqual("me|ab", Seat(0).Name + "|" + Seat(2).Name, "position 3 is two seats on from position 1");
            Assert.AreEqual(2000L, Seat(2).GetAmount(0));
            Assert.AreEqual("1 0 1 0", (Seat(0).atTable ? 1 : 0) + " " + (Seat(1).atTable ? 1 : 0) + " " +
                                       (Seat(2).atTable ? 1 : 0) + " " + (Seat(3).atTable ? 1 : 0));
            hub.Deliver(3, 3, new BodyWriter().I32(12).I32(0).I32(0).I32(0).U8(0).U8(0).U8(0));
            Assert.AreEqual(0, (int)GameState.CountPresent(), "no blocks: every seat is absent");
        }

        [Test]
        public void ABlockOutsideTheTableIsSkipped()
        {
            BodyWriter w = new BodyWriter().I32(12).I32(0).I32(0).I32(0).U8(0).U8(0).U8(2);
            Block(w, 7, 40004, "ghost", 1);
            Block(w, 2, 30003, "real", 2);
            string log = HubFixture.Log(() => hub.Deliver(3, 3, w));
            Assert.IsTrue(log.Contains("no seat"), log);
            Assert.AreEqual("real", Seat(2).Name);
            Assert.AreEqual(1, (int)GameState.CountPresent());
            Assert.AreEqual("3/3", string.Join(",", received.ToArray()));
        }

        [Test]
        public void ShortAnswersReadByOffsetAreDroppedBeforeAnyChange()
        {
            hub.ConnectRecorder();
            BodyWriter oneBlock = new BodyWriter().I32(12).I32(0).I32(0).I32(0).U8(0).U8(0).U8(2);
            Block(oneBlock, 0, 1, "one", 1);
            object[,] cases =
            {
                { 3, 3, new BodyWriter().I32(12).I32(1).Zeros(10) },
                { 3, 3, oneBlock },
                { 3, 10, new BodyWriter().Zeros(22) },
                { 3, 10, new BodyWriter().U8(3).Zeros(22) },
                { 4, 1, new BodyWriter().U8(1) },
                { 1, 2, new BodyWriter().U8(0).U8(0) },
            };
            bool texts = false;
            MessageLogic.OnMsg3x10 += (a, b, c, d, e, f) => texts = true;
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                ushort command = (ushort)(int)cases[i, 0], sub = (ushort)(int)cases[i, 1];
                string log = HubFixture.Log(() => hub.Deliver(command, sub, (BodyWriter)cases[i, 2]));
                Assert.IsTrue(log.Contains("answer " + command + "/" + sub) && log.Contains("is dropped"), "case " + i + ": " + log);
            }
            Assert.AreEqual(0, GameState.tableNumber, "nothing of a short table state is applied");
            Assert.AreEqual("", Seat(0).Name);
            Assert.IsFalse(texts, "no text message is raised");
            Assert.AreEqual("", string.Join(",", received.ToArray()), "dropped answers go no further");
            Assert.IsTrue(ConnectionManager.IsConnected(), "a short retry request closes nothing");
            hub.RunFor(100);
            Assert.AreEqual(0, MessageLogic.Phase, "and starts no login");
        }

        [Test]
        public void TextMessagesCarryTheirTextAndSeat()
        {
            List<string> seen = new List<string>();
            MessageLogic.OnMsg3Seat += (kind, sub, seat, sender, text) => seen.Add("seat " + kind + " " + sub + " " + seat + " " + sender + " " + text);
            MessageLogic.OnMsg3x10 += (kind, sub, seat, sender, value, text) => seen.Add("text " + value + " " + text.Length);
            BodyWriter plain = new BodyWriter().U8(1).U8(2).U8(0).I32(555).I32(0).I32(66).I32(0).I32(0).Bytes(System.Text.Encoding.UTF8.GetBytes("seven!!"));
            Assert.AreEqual(30, plain.Length);
            hub.Deliver(3, 10, plain);
            Seat(0).TablePosition = 0;
            GameState.UpdatePresence(new byte[] { 1, 1, 0, 0 });
            Seat(1).TablePosition = 3;
            BodyWriter table = new BodyWriter().U8(3).U8(0).U8(0).I32(9).I32(0).I32(1).I32(0).I32(0).U8(3).Bytes(System.Text.Encoding.UTF8.GetBytes("hi"));
            hub.Deliver(3, 10, table);
            BodyWriter nobody = new BodyWriter().U8(3).U8(0).U8(0).I32(9).I32(0).I32(1).I32(0).I32(0).U8(2);
            hub.Deliver(3, 10, nobody);
            Assert.AreEqual("seat 1 2 0 555 seven!!,text 66 7,seat 3 0 1 9 hi,text 1 2,seat 3 0 255 9 ,text 1 0",
                            string.Join(",", seen.ToArray()));
        }

        [Test]
        public void ResultsUpdateTheMatchingSeatOnly()
        {
            int notices = 0, results = 0;
            MessageLogic.OnMsg3Seat += (kind, sub, seat, sender, text) => notices++;
            MessageLogic.OnMsg3x5 += () => results++;
            Seat(0).userId = 20001;
            hub.Deliver(RecordedAnswers.Results(20001, 2));
            Assert.AreEqual(3000L, Seat(0).GetAmount(0));
            Assert.AreEqual(111L, Seat(0).ExtraValue11);
            Assert.AreEqual("0 0", notices + " " + results, "reason 2 raises nothing");
            hub.Deliver(RecordedAnswers.Results(20001, 3));
            Assert.AreEqual("1 1", notices + " " + results, "reason 3 raises both");
            string log = HubFixture.Log(() => hub.Deliver(RecordedAnswers.Results(424242, 3)));
            Assert.IsTrue(log.Contains("424242"), log);
            Assert.AreEqual("1 1", notices + " " + results, "an unknown player changes nothing");
        }

        [Test]
        public void PlayerBlocksShowTheNameBeforeItsPadding()
        {
            byte[] bytes = Block(new BodyWriter().Zeros(3), 2, 77, "ab", 5).ToArray();
            Player p = new Player();
            List<int> order = new List<int>();
            PlayerChangedHandler note = (who, index, a, b, t) => { if (who == p) order.Add(index); };
            Player.PropertyChanged += note;
            try
            {
                Assert.AreEqual(122, MessageLogic.ReadPlayerBlock(bytes, 3, p));
            }
            finally
            {
                Player.PropertyChanged -= note;
            }
            Assert.AreEqual("ab", p.Name);
            Assert.AreEqual(32, p.rawName.Length, "the raw name keeps its padding");
            Assert.AreEqual("9,8,10,13,14,0,5,3,6,11,12,7", string.Join(",", order.ConvertAll(i => i.ToString()).ToArray()));
            Assert.AreEqual("77 200 9", p.userId + " " + p.infoI + " " + p.infoE);
            Player untouched = new Player();
            string log = HubFixture.Log(() => Assert.AreEqual(0, MessageLogic.ReadPlayerBlock(bytes, 10, untouched)));
            Assert.AreEqual(0, untouched.userId);
            Assert.IsTrue(log.Contains("does not fit"), log);
        }

        static LoginAnswer Accepted(byte rateA)
        {
            return new LoginAnswer { RateA = rateA, GameHostA = "0.0.0.0", GameHostB = "0.0.0.0", GamePort = 9 };
        }

        [Test]
        public void LoginAnswerFillsTheLocalPlayerAndTheHub()
        {
            // rate byte, stored percent
            int[,] rates = { { 0, 100 }, { 100, 100 }, { 101, 100 }, { 50, 50 } };
            for (int i = 0; i < rates.GetLength(0); i++)
            {
                MessageLogic.Phase = 1;
                hub.Deliver(Accepted((byte)rates[i, 0]).Encode());
                Assert.AreEqual(rates[i, 1], MessageLogic.RatePercentA, "rate byte " + rates[i, 0]);
            }
            Player p = Seat(0);
            Assert.AreEqual("玩家", p.Name);
            Assert.AreEqual(0x12345678, p.infoB, "the session value is unscrambled with the protocol's mask");
            Assert.AreEqual(0x12345678, ConnectionManager.SessionValue);
            Assert.AreEqual(20001, ConnectionManager.UserId);
            Assert.AreEqual(6000L, p.GetAmount(6));
            Assert.AreEqual(6, p.infoC);
            Assert.AreEqual(500000, MessageLogic.LimitValue);
            Assert.AreEqual(4, GameConfigTable.Config.serverLimit, "the series length");
            Assert.IsTrue(MessageLogic.FeatureFlagA && MessageLogic.FeatureFlagB);
            Assert.AreEqual(9, hub.Hub.gameServerPort);
        }

        [Test]
        public void LoginAnswerListsAndTheOptionalBlock()
        {
            List<string> seen = new List<string>();
            MessageLogic.OnMsg1x1A += list => seen.Add("list " + list.Count + (list.Count > 1 ? " " + list[1].number + " " + list[1].valueA : ""));
            MessageLogic.OnMsg1x1B += (kind, a, b, c) => seen.Add("block " + kind + " " + a + " " + b + " " + c);
            LoginAnswer noBlock = Accepted(50);
            noBlock.BlockKind = 2;
            noBlock.InfoC = 9;
            hub.Deliver(noBlock.Encode());
            Assert.AreEqual(9, Seat(0).infoC, "kind 2 has no block: the next byte is the kind");
            LoginAnswer withBlock = Accepted(50);
            withBlock.BlockKind = 1;
            withBlock.BlockA = 5;
            withBlock.BlockB = 6;
            withBlock.BlockC = -7;
            withBlock.Entries = 3;
            hub.Deliver(withBlock.Encode());
            Assert.AreEqual("list 0,block 1 5 6 -7,list 3 2 -1", string.Join(",", seen.ToArray()));

            // A count the body cannot hold is cut to the entries present.
            byte[] body = withBlock.Encode().Body;
            body[body.Length - 3 * 13 - 1] = 200;
            seen.Clear();
            string log = HubFixture.Log(() => hub.Deliver(new WirePacket(1, 1, body)));
            Assert.AreEqual("block 1 5 6 -7,list 3 2 -1", string.Join(",", seen.ToArray()));
            Assert.IsTrue(log.Contains("lists 200"), log);
        }

        static BodyWriter RoomList(int count, params Action<BodyWriter>[] rooms)
        {
            BodyWriter w = new BodyWriter().U8(count);
            foreach (Action<BodyWriter> room in rooms) room(w);
            return w;
        }

        [Test]
        public void RoomListIsTakenOnceAndAsksForEachRoom()
        {
            ScriptedServer server = hub.ConnectRecorder();
            int raised = 0;
            MessageLogic.OnMsg2x10 += rooms => raised++;
            hub.Deliver(RecordedAnswers.RoomList());
            List<RoomType> list = WebRequests.roomTypes;
            Assert.AreEqual(2, list.Count);
            RoomType a = list[0], b = list[1];
            Assert.AreEqual("1 2500 7 4 3 True", a.id + " " + a.bigValue + " " + a.byteA + " " + a.byteB + " " + a.byteC + " " + a.flag);
            Assert.AreEqual("新手场", a.name.TrimEnd('\0'));
            Assert.AreEqual("0:1000-50000", a.entryLimits[0].index + ":" + a.entryLimits[0].lower + "-" + a.entryLimits[0].upper);
            Assert.AreEqual("3 3 2:20", b.valueD + " " + b.entryLimits.Count + " " + b.entryLimits[2].index + ":" + b.entryLimits[2].lower);
            hub.Deliver(RecordedAnswers.RoomList());
            Assert.AreEqual(2, list.Count, "a second list changes nothing");
            Assert.AreEqual(1, raised, "and raises nothing");
            Assert.IsTrue(server.WaitForReceived(2, 5000));
            Assert.AreEqual("2/12 2/12", HubFixture.Requests(server));
            Assert.AreEqual(2, server.Received[1].Reader().I32());
        }

        [Test]
        public void ARoomWhoseLimitsDoNotFitEndsTheRoomList()
        {
            BodyWriter w = new BodyWriter().U8(9);
            RecordedAnswers.Room(w, 4, "whole", 0, new[] { 10, 20 }, new[] { 100, 200 });
            int second = w.Length;
            RecordedAnswers.Room(w, 5, "cut", 0, new[] { 1 }, new[] { 2 });
            byte[] body = w.ToArray();
            // The second room claims two limits but carries one lower and one upper.
            body[second + 61] = 2;
            string log = HubFixture.Log(() => hub.Deliver(new WirePacket(2, 10, body)));
            List<RoomType> rooms = WebRequests.roomTypes;
            Assert.AreEqual(1, rooms.Count, "the list ends before the room whose limits do not fit");
            Assert.AreEqual(4, rooms[0].id);
            Assert.AreEqual("10-100 20-200", rooms[0].entryLimits[0].lower + "-" + rooms[0].entryLimits[0].upper + " " +
                                             rooms[0].entryLimits[1].lower + "-" + rooms[0].entryLimits[1].upper);
            Assert.IsTrue(log.Contains("lists 9 rooms") && log.Contains("2 entry limits; the list ends before room 1"), log);
        }

        [Test]
        public void ARoomListEndingInsideARoomKeepsTheWholeRooms()
        {
            BodyWriter w = new BodyWriter().U8(2);
            RecordedAnswers.Room(w, 4, "whole", 0, new[] { 10 }, new[] { 100 });
            w.I32(5).U8(1);
            string log = HubFixture.Log(() => hub.Deliver(2, 10, w));
            Assert.AreEqual(1, WebRequests.roomTypes.Count);
            Assert.IsTrue(log.Contains("ends inside that room; the list ends before room 1"), log);
        }

        [Test]
        public void ARoomListHoldingNoWholeRoomIsDroppedAndTheNextIsTaken()
        {
            int raised = 0;
            MessageLogic.OnMsg2x10 += rooms => raised++;
            // Three rooms named, the first cut inside its fixed fields.
            string log = HubFixture.Log(() => hub.Deliver(2, 10, new BodyWriter().U8(3).I32(4).U8(1)));
            Assert.AreEqual(0, WebRequests.roomTypes.Count);
            Assert.AreEqual(0, raised, "no empty room list is raised");
            Assert.IsTrue(log.Contains("answer 2/10 is dropped: it lists 3 rooms and holds none whole"), log);
            hub.Deliver(RecordedAnswers.RoomList());
            Assert.AreEqual(2, WebRequests.roomTypes.Count, "the next whole list is taken");
            Assert.AreEqual(1, raised);
        }

        [Test]
        public void RoomEntryFillsTheCurrentRoomAndTakesASeat()
        {
            ScriptedServer server = hub.ConnectRecorder();
            List<string> seen = new List<string>();
            MessageLogic.OnMsg2x11 += (result, status, room, message) => seen.Add(result + " " + status + " " + room.roomId + " " + message);
            // d, e: the 3/1 request's mode, a, b, c
            int[,] seats = { { 0, 0, 1, 0, 0, 0 }, { 0, 8, 3, 0, 8, 0 }, { 4, 8, 4, 0, 0, 4 } };
            for (int i = 0; i < seats.GetLength(0); i++)
                hub.Deliver(2, 11, new BodyWriter().U8(1).U8(1).I32(1).U8(1).I32(0).I32(5).U8(6).I32(7).U8(0).U8(seats[i, 0]).I32(seats[i, 1]));
            Assert.AreEqual("1 0 6 7", WebRequests.currentRoom.category + " " + WebRequests.currentRoom.matchId + " " +
                                       WebRequests.currentRoom.byteB + " " + WebRequests.currentRoom.valueB);
            for (int i = 0; i < seats.GetLength(0); i++)
            {
                BodyReader r = HubFixture.WaitForRequest(server, i).Reader();
                Assert.AreEqual(seats[i, 2] + " " + seats[i, 3] + " " + seats[i, 4] + " " + seats[i, 5],
                                r.U8() + " " + r.I32() + " " + r.I32() + " " + r.U8(), "3/1 for d " + seats[i, 0] + ", e " + seats[i, 1]);
            }
            hub.Deliver(2, 11, new BodyWriter().U8(1).U8(2));
            hub.Deliver(2, 11, new BodyWriter().U8(0).Bytes(System.Text.Encoding.UTF8.GetBytes("room full")));
            Assert.AreEqual("1 1 1 ,1 1 1 ,1 1 1 ,1 2 -1 ,0 0 -1 room full", string.Join(",", seen.ToArray()));
        }

        static BodyWriter MatchEntry(BodyWriter w, int kind, int id, int room)
        {
            RecordedAnswers.Match(w, kind, id, room);
            return w;
        }

        [Test]
        public void MatchListsCreateAndUpdateMatchesAndSkipUnknownKinds()
        {
            ScriptedServer server = hub.ConnectRecorder();
            BodyWriter w = new BodyWriter().U8(0).U8(4);
            MatchEntry(w, 2, 501, 1);
            MatchEntry(w, 9, 999, 1);
            MatchEntry(w, 3, 601, 2);
            MatchEntry(w, 4, 701, 1);
            string log = HubFixture.Log(() => hub.Deliver(2, 20, w));
            Assert.IsTrue(log.Contains("unknown kind 9"), log);
            Assert.AreEqual("1 1 1", NetDataCache.matchesKind2.Count + " " + NetDataCache.matchesKind3.Count + " " +
                                     NetDataCache.matchesKind4.Count, "the entries after the unknown one are read right");
            GameMatchInfo m = NetDataCache.matchesKind3[0];
            Assert.AreEqual("601 900 2000 2 Match 601", m.id + " " + m.values[1] + " " + m.values[3] + " " + m.values[8] + " " +
                                                        m.name.TrimEnd('\0'));
            Assert.IsTrue(NetDataCache.listsLoaded);
            Assert.IsTrue(server.WaitForReceived(3, 5000));
            Assert.AreEqual("2/21 2/21 2/21", HubFixture.Requests(server));

            BodyWriter again = new BodyWriter().U8(0).U8(1);
            MatchEntry(again, 2, 501, 4);
            hub.Deliver(2, 20, again);
            Assert.AreEqual(4, NetDataCache.matchesKind2[0].values[8], "a known match is updated");
            Assert.AreEqual(1, NetDataCache.matchesKind2.Count);
            hub.RunFor(100);
            Assert.AreEqual(3, server.Received.Count, "without asking for its details again");

            BodyWriter many = new BodyWriter().U8(0).U8(50);
            MatchEntry(many, 3, 602, 2);
            log = HubFixture.Log(() => hub.Deliver(2, 20, many));
            Assert.AreEqual(2, NetDataCache.matchesKind3.Count);
            Assert.IsTrue(log.Contains("lists 50 matches"), log);
        }

        [Test]
        public void MatchDetailsRankingAndSignUps()
        {
            hub.ConnectRecorder();
            BodyWriter list = new BodyWriter().U8(0).U8(1);
            MatchEntry(list, 2, 501, 1);
            hub.Deliver(2, 20, list);
            GameMatchInfo m = NetDataCache.matchesKind2[0];
            int changed = 0;
            m.Changed += x => changed++;

            hub.Deliver(RecordedAnswers.MatchDetails(2, 501));
            Assert.AreEqual("66 67 13", m.values[6] + " " + m.values[7] + " " + m.valueK);
            Assert.AreEqual("1 2 1 4", m.coinsA.Count + " " + m.coinsB.Count + " " + m.coinsC.Count + " " + m.bytes4.Count);
            Assert.AreEqual("2:5", m.coinsB[1].index + ":" + m.coinsB[1].amount, "only positive slots are listed");
            BodyWriter zeros = new BodyWriter().U8(2).I32(501).I32(0).I32(1).I32(2).Zeros(100).Zeros(3 * 7 * 4).Zeros(4).I32(0).Zeros(32);
            hub.Deliver(2, 21, zeros);
            Assert.AreEqual("0 0 0", m.coinsA.Count + " " + m.coinsB.Count + " " + m.coinsC.Count);
            string log = HubFixture.Log(() => hub.Deliver(RecordedAnswers.MatchDetails(2, 777)));
            Assert.IsTrue(log.Contains("777"), log);

            // A ranking whose 32-bit count promises more rows than it carries.
            BodyWriter ranking = new BodyWriter().U8(2).I32(501).I32(1).I32(2).I32(3).I32(int.MaxValue);
            ranking.Text("first", 32).I32(10).I32(11).Text("second", 32).I32(20).I32(21);
            log = HubFixture.Log(() => hub.Deliver(2, 22, ranking));
            Assert.AreEqual(2, m.ranking.Count);
            Assert.AreEqual("1 second 20", m.ranking[1].position + " " + m.ranking[1].name.TrimEnd('\0') + " " + m.ranking[1].valueA);
            Assert.IsTrue(log.Contains("ranking rows"), log);

            List<string> signups = new List<string>();
            MessageLogic.OnMsg2x23 += (match, flag, text) => signups.Add((match == null ? "none" : match.id.ToString()) + " " + flag + text);
            hub.Deliver(2, 23, new BodyWriter().U8(1).U8(1).U8(2).I32(501).I32(0).I32(0));
            Assert.AreEqual(1, m.signup);
            hub.Deliver(2, 23, new BodyWriter().U8(1).U8(0).U8(2).I32(502).I32(0).I32(0));
            hub.Deliver(2, 23, new BodyWriter().U8(0).U8(0).Bytes(System.Text.Encoding.UTF8.GetBytes(" closed")));
            Assert.AreEqual("501 1,none 0,none 0 closed", string.Join(",", signups.ToArray()));
            Assert.AreEqual(4, changed, "details twice, the ranking and one sign-up");

            m.signup = 0;
            hub.Deliver(2, 24, new BodyWriter().U8(0).U8(2).U8(2).I32(501).I32(0).U8(0).U8(3).I32(1).I32(0).U8(0));
            Assert.AreEqual(1, m.signup, "the sign-up list marks known matches");
        }

        [Test]
        public void MatchStatusAnswers()
        {
            ScriptedServer server = hub.ConnectRecorder();
            BodyWriter list = new BodyWriter().U8(0).U8(1);
            MatchEntry(list, 2, 501, 1);
            hub.Deliver(2, 20, list);
            HubFixture.WaitForRequest(server, 0);
            GameMatchInfo m = NetDataCache.matchesKind2[0];
            m.signup = 1;
            List<string> seen = new List<string>();
            MessageLogic.OnMsg2x26 += (kind, id, status) => seen.Add(kind + " " + id + " " + status);
            hub.Deliver(2, 26, new BodyWriter().I32(0).I32(2).I32(501).I32(6));
            Assert.AreEqual("100 0", m.signup + " " + m.status, "status 6 for a signed-up match: signup 100, status kept");
            hub.Deliver(2, 26, new BodyWriter().I32(0).I32(2).I32(501).I32(2));
            Assert.AreEqual(2, m.status);
            m.signup = 1;
            hub.Deliver(2, 26, new BodyWriter().I32(0).I32(2).I32(501).I32(3));
            hub.Deliver(2, 26, new BodyWriter().I32(0).I32(3).I32(999).I32(4));
            Assert.AreEqual("2 501 6,2 501 2,2 501 3,3 999 4", string.Join(",", seen.ToArray()));
            Assert.IsTrue(server.WaitForReceived(4, 5000));
            Assert.AreEqual("2/21 2/21 3/5 3/5", HubFixture.Requests(server));
        }

        [Test]
        public void LobbyAnswersRaiseTheirEventsAndFollowUps()
        {
            ScriptedServer server = hub.ConnectRecorder();
            BodyWriter list = new BodyWriter().U8(0).U8(1);
            MatchEntry(list, 2, 501, 6);
            hub.Deliver(2, 20, list);
            HubFixture.WaitForRequest(server, 0);
            List<string> seen = new List<string>();
            MessageLogic.OnMsg2x30 += (a, b, v) => seen.Add("30 " + a + " " + b + " " + v);
            MessageLogic.OnMsg2x31 += (a, b, x, y) => seen.Add("31 " + a + " " + b + " " + x + " " + y);
            MessageLogic.OnMsg2x2 += () => seen.Add("2");

            // A match room's entry with x = 1 signs up for the room's match.
            hub.Deliver(2, 11, new BodyWriter().U8(1).U8(1).I32(6).U8(2).I32(501).I32(0).U8(0).I32(0).U8(1).U8(1).I32(0));
            hub.Deliver(2, 25, new BodyWriter().U8(1).U8(2).I32(6).U8(3).I32(44).I32(0).I32(0));
            hub.Deliver(2, 25, new BodyWriter().U8(1).U8(3).I32(6).U8(3).I32(44).I32(0).I32(0));
            hub.Deliver(2, 30, new BodyWriter().U8(1).U8(0).I64(-9).U8(0));
            hub.Deliver(2, 31, new BodyWriter().U8(4).U8(5).I64(6).I64(7));
            Assert.AreEqual("30 1 0 -9,31 4 5 6 7", string.Join(",", seen.ToArray()));
            Assert.AreEqual("2/21 3/1 2/23 2/11 2/11 3/5", Requests(server, 6));
            BodyReader signUp = server.Received[2].Reader();
            Assert.AreEqual("1 2 501 77", signUp.U8() + " " + signUp.U8() + " " + signUp.I32() + " " + signUp.I32());
            BodyReader entry = server.Received[4].Reader();
            Assert.AreEqual("1 6 0 1 3 44", entry.U8() + " " + entry.I32() + " " + entry.I32() + " " + entry.U8() + " " +
                                            entry.U8() + " " + entry.I32(), "2/25 enters the room it names");

            hub.Deliver(2, 99, new BodyWriter().I32(8).U8(3).I32(601).I32(1).U8(2).I32(3).U8(4).U8(2).I32(90).I32(0));
            CurrRoomInfo room = WebRequests.currentRoom;
            Assert.AreEqual("8 3 601 4", room.roomId + " " + room.category + " " + room.matchId + " " + room.byteC);
            Assert.AreEqual("2 90", GameState.seats[0].TablePosition + " " + GameState.seats[0].tableId);

            hub.Deliver(2, 2, new BodyWriter());
            Assert.IsTrue(seen.Contains("2"));
            Assert.IsFalse(ConnectionManager.IsConnected(), "answer 2/2 closes the connection");
        }

        static string Requests(ScriptedServer server, int count)
        {
            Assert.IsTrue(server.WaitForReceived(count, 5000), "requests arrived: " + HubFixture.Requests(server));
            Thread.Sleep(50);
            return HubFixture.Requests(server);
        }

        [Test]
        public void CoinsAchievementsAndAccountValues()
        {
            ScriptedServer server = hub.ConnectRecorder();
            List<string> seen = new List<string>();
            MessageLogic.OnMsg2x50 += (a, coins) => seen.Add(a + ":" + coins.Count);
            MessageLogic.OnMsg2x60 += owned => seen.Add("owned " + owned.Count + " " + owned[7].id + "=" + owned[7].value);
            MessageLogic.HandsPlayed = 3;
            hub.Deliver(2, 50, new BodyWriter().U8(2).U8(1).Zeros(28));
            hub.Deliver(2, 50, new BodyWriter().U8(1).U8(0).Zeros(28));
            hub.Deliver(RecordedAnswers.Achievements());
            Assert.AreEqual("2:7,owned 8 10=70", string.Join(",", seen.ToArray()), "seven coins even when all are 0");
            Assert.AreEqual(0, MessageLogic.HandsPlayed, "result 2 ends the series");
            Assert.IsTrue(server.WaitForReceived(1, 5000));
            Assert.AreEqual("3/5", HubFixture.Requests(server));
            hub.Deliver(2, 32, new BodyWriter().I64(-1).U8(1));
            Assert.AreEqual("18446744073709551615 True", MessageLogic.Account.numberText + " " + MessageLogic.Account.flag2x32);
        }

        [Test]
        public void AClosedNotificationFromAnotherThreadIsRaisedOnceInTheNextFrame()
        {
            // phase, reason
            int[,] cases = { { 3, 2 }, { 2, 1 }, { 0, 1 }, { 100, 1 } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                hub.Events.Clear();
                MessageLogic.Phase = cases[i, 0];
                Thread t = new Thread(() => { hub.Hub.OnSocketClosed(0); hub.Hub.OnSocketClosed(0); });
                t.Start();
                t.Join();
                Assert.AreEqual("", hub.EventText(), "nothing before the frame");
                hub.Frames(2);
                Assert.AreEqual("lost " + cases[i, 1], hub.EventText(), "phase " + cases[i, 0]);
            }
        }
    }
}
