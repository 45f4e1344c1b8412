using System;
using System.Collections.Generic;
using System.Text;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using Assert = TavroTest.Assert;

namespace TavroGameTests
{
    /// The hall of the loopback servers that ./run.sh starts, read by the
    /// client's own parsers: every answer is whole (none is dropped as short
    /// or malformed), its texts are the lobby's, and the session's
    /// announcements follow the player's requests.
    [TestGroup("HubAnswers")]
    public class HallServerTests
    {
        HubFixture hub;
        HallSession hall;
        readonly List<string> events = new List<string>();

        [SetUp]
        public void SetUp()
        {
            hub = new HubFixture();
            events.Clear();
            GameLoginAnswer login = new GameLoginAnswer { Name = "游客1001", Amounts = new long[] { 2000, 30, 12, 20, 0, 5, 0 } };
            hall = new HallSession(login);
            Player own = GameState.seats[0];
            own.userId = login.UserId;
            MessageLogic.OnMsg2x26 += (kind, id, status) => events.Add("2/26 " + id + " " + status);
            MessageLogic.OnMsg2x31 += (type, result, wallet, safe) => events.Add("2/31 " + type + " " + result + " " + wallet + " " + safe);
            MessageLogic.OnMsg3Seat += (kind, form, seat, flags, text) => events.Add("3/10 " + kind + " " + flags + " " + text);
            MessageLogic.OnMsg2x50 += (key, items) => events.Add("2/50 " + key + " " + items[0].amount + " " + items[5].amount);
        }

        [TearDown]
        public void TearDown()
        {
            DownloadHelper.Reset();
            DownloadHelper.Host = null;
            GameConfigTable.CatalogAddresses = GameConfigTable.PurchaseAddresses = GameConfigTable.ProfileAddresses = new string[0];
            hub.Dispose();
        }

        static System.Collections.IEnumerator Then(System.Collections.IEnumerator routine, Action after)
        {
            while (routine.MoveNext()) yield return routine.Current;
            after();
        }

        [Test]
        public void TheWebServiceSettingLeadsToTheCatalogueItsPicturesAndForms()
        {
            WebServices web = hub.Own(new WebServices());
            web.Clock = () => 1700000000;
            ShopCatalog.Serve(web);
            Assert.IsTrue(ServerSettings.Apply(null, "http://127.0.0.1:" + web.Port));
            DownloadHelper.Host = hub.Hub;
            MessageLogic.ServerClock = 1700000000;
            MessageLogic.Account.displayUserId = 4321;
            bool loaded = false;
            hub.Hub.StartCoroutine(Then(DownloadHelper.LoadCatalog(), () => loaded = true));
            hub.RunUntil(() => loaded, "the catalogue");
            Assert.IsTrue(DownloadHelper.CatalogLoaded);
            Assert.AreEqual("金币礼包,钻石宝箱,话费充值卡", string.Join(",", DownloadHelper.ItemLists[0].ConvertAll(i => i.name).ToArray()),
                            "the featured items, best first");
            for (int list = 1; list < DownloadHelper.ListCount; list++)
                Assert.IsTrue(DownloadHelper.ItemLists[list].Count >= 2, "list " + list);
            Assert.IsTrue(DownloadHelper.ItemLists[1].Exists(i => i.paymentKind == 4), "an item the game server confirms, a gift");
            CatalogItem first = DownloadHelper.ItemLists[1][0];
            DownloadHelper.RequestIcon(first);
            hub.RunUntil(() => first.icon != null, "the item's picture");
            Assert.AreEqual(64, first.icon.width);
            DownloadHelper.LoadProfile();
            hub.RunUntil(() => DownloadHelper.Profile[1] != "", "the payment profile");
            Assert.AreEqual(3, DownloadHelper.PaymentKind(DownloadHelper.ItemLists[3].Find(i => i.paymentKind == 3)),
                            "the address form is still to be filled");
            int? code = null;
            DownloadHelper.Purchase(first, c => code = c);
            hub.RunUntil(() => code.HasValue, "the purchase");
            Assert.AreEqual(DownloadHelper.PurchaseCredited, code.Value);
            Assert.AreEqual("", web.Refusals, "every form is signed as the service expects");
        }

        /// Sends the request to the hall and delivers its answers; the log of
        /// the delivery must hold no dropped or short answer.
        List<WirePacket> Ask(ushort command, ushort subCommand, BodyWriter body)
        {
            List<WirePacket> answers = hall.Respond(new WirePacket(command, subCommand, body));
            string log = HubFixture.Log(() => { foreach (WirePacket p in answers) hub.Deliver(p); });
            foreach (string fault in new[] { "dropped", "shorter than", "but its body", "ignored", "no known match" })
                Assert.IsFalse(log.Contains(fault), command + "/" + subCommand + ": " + log);
            return answers;
        }

        static string Names(List<WirePacket> answers)
        {
            return string.Join(",", answers.ConvertAll(p => p.Command + "/" + p.SubCommand).ToArray());
        }

        [Test]
        public void AConfirmedStorePurchaseIsCreditedOncePerTransaction()
        {
            // In turn: the step, its gold, the transaction, what the client is
            // sent, the notice's gold (in the shop's and the store sheet's
            // words), and the wallet the amounts (3/5) then carry.
            var cases = new[]
            {
                new { step = 6, gold = 30000L, order = "V3[]1000000000000001", sent = "3/1,3/5", text = "3万金币", wallet = 32000L },
                new { step = 6, gold = 30000L, order = "V3[]1000000000000001", sent = "", text = "", wallet = 32000L },
                new { step = 18, gold = 95000L, order = "V3[]1000000000000002", sent = "3/1,3/5", text = "95000金币", wallet = 127000L },
                new { step = 0, gold = 10L, order = "V3[]1000000000000003", sent = "", text = "", wallet = 127000L },
                new { step = 50, gold = 0L, order = "V3[]1000000000000004", sent = "", text = "", wallet = 127000L },
            };
            hub.ConnectRecorder();
            List<string> notices = new List<string>();
            MessageLogic.OnGameStateEventB += (code, text) => notices.Add(code + " " + text);
            foreach (var c in cases)
            {
                List<WirePacket> packets = hall.CreditPurchase(c.step, c.gold, c.order);
                Assert.AreEqual(c.sent, Names(packets), c.order);
                foreach (WirePacket p in packets) hub.Deliver(p);
                if (packets.Count > 0)
                {
                    Assert.AreEqual("100 充值成功：" + c.step + " 元购得 " + c.text, notices[notices.Count - 1]);
                    Assert.AreEqual(c.wallet, GameState.seats[0].GetAmount(0), c.order);
                }
            }
            Assert.AreEqual(2, notices.FindAll(n => n.StartsWith("100 ")).Count);
            // The next amounts the hall sends carry the credited wallet too.
            Assert.AreEqual("3/5", Names(hall.Respond(new WirePacket(3, 5, new BodyWriter()))));
        }

        [Test]
        public void APaymentCreditsOnlyTheAccountItNamesOncePerOrderAcrossSignIns()
        {
            ServiceAccounts accounts = new ServiceAccounts();
            GameLoginAnswer other = new GameLoginAnswer { UserId = 1002002, Name = "游客1002", Amounts = new long[7] };
            ServiceAccount first = accounts.Open(1001001);
            List<string> log = new List<string>();
            long[] start = new long[7];
            Func<ServiceAccount, string, bool> pay = (account, order) => accounts.CreditPayment(account, 6, 30000, order, start, log.Add);
            // Paid while the account is not signed in: kept in its wallet.
            Assert.IsTrue(pay(first, "T1"));
            Assert.AreEqual(30000L, first.Amounts[0], "stored for the next sign-in");
            HallSession own = new HallSession(new GameLoginAnswer { UserId = 1001001, Amounts = new long[7] }, first);
            HallSession theirs = new HallSession(other, accounts.Open(other.UserId));
            var sent = new Dictionary<HallSession, int> { { own, 0 }, { theirs, 0 } };
            own.Account.SignedIn(own, bytes => sent[own]++);
            // The other account signs in last; the payment names the first.
            theirs.Account.SignedIn(theirs, bytes => sent[theirs]++);
            // (account, order, credited, packets to the first account, to the other)
            var cases = new[]
            {
                new { account = first, order = "T1", credited = false, own = 0, theirs = 0 },
                new { account = first, order = "T2", credited = true, own = 2, theirs = 0 },
                new { account = first, order = "T2", credited = false, own = 2, theirs = 0 },
                new { account = theirs.Account, order = "T3", credited = true, own = 2, theirs = 2 },
            };
            foreach (var c in cases)
            {
                Assert.AreEqual(c.credited, pay(c.account, c.order), c.order);
                Assert.AreEqual(c.own + " " + c.theirs, sent[own] + " " + sent[theirs], c.order);
            }
            Assert.AreEqual(60000L, first.Amounts[0]);
            // A new sign-in of the first account: the order credited on its
            // last connection is not credited again, and it starts from the
            // wallet the account keeps.
            HallSession again = new HallSession(new GameLoginAnswer { UserId = 1001001, Amounts = new long[7] }, first);
            int toAgain = 0;
            again.Account.SignedIn(again, bytes => toAgain++);
            Assert.IsFalse(pay(first, "T2"));
            Assert.AreEqual(0, toAgain, "a replayed order credits nothing");
            Assert.AreEqual(0, again.CreditPurchase(6, 30000, "T2").Count);
            Assert.IsTrue(pay(first, "T4"));
            Assert.AreEqual(2, toAgain, "a new order goes to the live connection");
            own.Account.SignedOut(own);
            Assert.IsTrue(pay(first, "T5"), "the old connection's end leaves the new one live");
            Assert.AreEqual(4, toAgain);
            Assert.AreEqual(120000L, first.Amounts[0]);
            Assert.IsTrue(log.Exists(l => l.Contains("again; nothing credited")), string.Join("; ", log.ToArray()));
        }

        [Test]
        public void TheLoginServerSignsInAKnownAccountOnlyWithItsOwnPassword()
        {
            ScriptedServer server = hub.ConnectRecorder();
            LoginAccounts accounts = new LoginAccounts();
            accounts.Add("guest1001", "guest-1001");
            // An account form posts the password's digest.
            accounts.Add("WangWei88", MessageDate.SaltedMd5("secret2"));
            // Sent by the client's own request builder: a fault in the case of
            // the name or in the digest shows here.
            var cases = new[]
            {
                new { account = "guest1001", password = "guest-1001", code = LoginAccounts.Accepted },
                new { account = "Guest1001", password = "guest-1001", code = LoginAccounts.Accepted },
                new { account = "guest1001", password = MessageDate.SaltedMd5("guest-1001"), code = LoginAccounts.Accepted },
                new { account = "guest1001", password = "guest-1002", code = LoginAccounts.WrongPassword },
                new { account = "guest1001", password = "", code = LoginAccounts.WrongPassword },
                new { account = "wangwei88", password = "secret2", code = LoginAccounts.Accepted },
                new { account = "wangwei88", password = "guest-1001", code = LoginAccounts.WrongPassword },
                new { account = "nobody", password = "guest-1001", code = LoginAccounts.UnknownAccount },
            };
            for (int i = 0; i < cases.Length; i++)
            {
                var c = cases[i];
                Assert.AreEqual(0, MessageLogic.RequestMsg1x1(c.account, c.password, "", 0, 0, 0, 8), c.account);
                string seen;
                Assert.AreEqual(c.code, accounts.Check(HubFixture.WaitForRequest(server, i), out seen), c.account + " / " + c.password);
                Assert.AreEqual(c.account.ToLowerInvariant(), seen);
            }
            string none;
            Assert.AreEqual(LoginAccounts.UnknownAccount, accounts.Check(new WirePacket(1, 1, new byte[40]), out none),
                            "a body too short for the password");
        }

        [Test]
        public void RoomsAndMatchesAreListedWithTheirDetails()
        {
            Ask(2, 10, new BodyWriter().U8(1));
            Assert.AreEqual("新手场,高手场,比赛场",
                            string.Join(",", WebRequests.roomTypes.ConvertAll(r => r.name.Split('\0')[0]).ToArray()));
            for (byte kind = 2; kind <= 4; kind++)
            {
                Ask(2, 20, new BodyWriter().U8(kind));
                GameMatchInfo match = NetDataCache.ListOf(kind)[0];
                Ask(2, 21, new BodyWriter().U8(kind).I32(match.id).I32(0));
                Assert.IsTrue(match.IsOpenAt(HallSession.Clock), match.DisplayName + " is open for sign-up");
                Assert.IsTrue(match.description.Length > 0, match.DisplayName);
                Assert.AreEqual("0:100", string.Join(",", match.coinsB.ConvertAll(c => c.index + ":" + c.amount).ToArray()),
                                match.DisplayName + "'s fee");
            }
            Assert.AreEqual("周末大奖赛", NetDataCache.ListOf(2)[0].DisplayName);
            Assert.AreEqual(HallSession.MatchRoom, NetDataCache.ListOf(2)[0].values[GameMatchInfo.RoomValue]);
        }

        [Test]
        public void TheWeeklyMatchStartsAndEndsAsTheLobbyAsksAboutIt()
        {
            Ask(2, 20, new BodyWriter().U8(2));
            Ask(2, 11, new BodyWriter().U8(1).I32(HallSession.MatchRoom).I32(0).U8(1).U8(2).I32(HallSession.WeeklyMatch).U8(0).I32(0));
            Assert.AreEqual(2, (int)WebRequests.currentRoom.category, "the match room");
            Assert.AreEqual(HallSession.WeeklyMatch, WebRequests.currentRoom.matchId);
            GameMatchInfo match = NetDataCache.FindMatch(2, HallSession.WeeklyMatch);
            Ask(2, 21, new BodyWriter().U8(2).I32(match.id).I32(0));
            Ask(2, 23, new BodyWriter().U8(1).U8(2).I32(match.id).I32(77));
            Assert.AreEqual(1, match.EntryState, "signed up");
            Assert.IsTrue(hall.SeatsInHall(new WirePacket(3, 1, new BodyWriter().U8(1).I32(0).I32(0).U8(0))), "no table yet");
            for (int i = 1; i < HallSession.StartAfterDetails; i++) Ask(2, 21, new BodyWriter().U8(2).I32(match.id).I32(0));
            Assert.AreEqual(0, events.Count, string.Join(";", events.ToArray()));
            Ask(2, 21, new BodyWriter().U8(2).I32(match.id).I32(0));
            Assert.AreEqual("2/26 501 3", string.Join(";", events.ToArray()), "started");
            Assert.AreEqual(3, match.GetPhase());
            // The lobby counts down to the end of a started match, not to its start.
            Assert.IsTrue(match.StartTimeValue < HallSession.Clock && match.EndTimeValue > HallSession.Clock,
                          "the started match's times: " + match.StartTimeValue + " to " + match.EndTimeValue);
            for (int i = 0; i < HallSession.EndAfterStandings; i++) Ask(2, 22, new BodyWriter().U8(2).I32(match.id));
            Assert.AreEqual("2/26 501 3;2/26 501 4", string.Join(";", events.ToArray()), "over");
            // The settlement: placed at the final place without a table, with the prize and the final score.
            Assert.AreEqual(0, GameState.tableNumber, "no table");
            Assert.AreEqual(HallSession.FinalPlace, (int)GameState.seats[0].tablePosition);
            Assert.AreEqual(1, GameState.tableActive);
            Assert.AreEqual(HallSession.WeeklyPrize, GameState.tableValueB);
            Assert.AreEqual(2970, GameState.tableValueC, "the final score");
            // Held until the second keep-alive after it, then the place is left.
            for (int i = 1; i < HallSession.SettlementKeepAlives; i++)
                Assert.AreEqual("100/1", Names(hall.Respond(new WirePacket(100, 1, new BodyWriter().U16(7)))), "still held");
            Assert.AreEqual("100/1,3/1", Names(Ask(100, 1, new BodyWriter().U16(7))), "released");
            Assert.AreEqual(0, (int)GameState.seats[0].tablePosition);
            Assert.AreEqual(0, GameState.tableActive);
            Assert.AreEqual("100/1", Names(hall.Respond(new WirePacket(100, 1, new BodyWriter().U16(7)))), "released once");
            Ask(2, 22, new BodyWriter().U8(2).I32(match.id));
            Assert.AreEqual(2, match.OwnRank, "the final standing");
            Assert.AreEqual("游客1001", MatchStandingScreen.RowName(match.ranking[1]));
            Assert.AreEqual("东风快递", MatchStandingScreen.RowName(match.ranking[0]));
            List<WirePacket> again = Ask(2, 23, new BodyWriter().U8(1).U8(2).I32(match.id).I32(77));
            Assert.AreEqual(2, (int)again[0].Body[0], "a second sign-up is refused");
        }

        /// A sign-up costs the entry fee the match's details name: the
        /// wallet pays it once, and the client is told its gold at once; a
        /// wallet short of the fee is refused and keeps its gold.
        [Test]
        public void ASignUpTakesTheEntryFeeTheDetailsName()
        {
            Ask(2, 20, new BodyWriter().U8(3));
            Ask(2, 21, new BodyWriter().U8(3).I32(HallSession.DailyMatch).I32(0));
            GameMatchInfo daily = NetDataCache.FindMatch(3, HallSession.DailyMatch);
            Assert.AreEqual(HallSession.EntryFee, (long)daily.coinsB[0].amount, "the fee the details name");
            HallSession poor = new HallSession(new GameLoginAnswer { Name = "游客1002", Amounts = new long[] { 60, 0, 0, 0, 0, 0, 0 } });
            // (session, kind, id, the refusal's reason or "" for accepted, the
            // answers, the wallet after)
            var cases = new[]
            {
                new { who = hall, kind = 3, id = HallSession.DailyMatch, refused = "", sent = "2/23,3/5", wallet = 1900L },
                new { who = hall, kind = 3, id = HallSession.DailyMatch, refused = "已报名", sent = "2/23", wallet = 1900L },
                new { who = hall, kind = 4, id = HallSession.InvitationSignupId, refused = "", sent = "2/23,3/5", wallet = 1800L },
                new { who = hall, kind = 2, id = 12345, refused = "没有这场比赛", sent = "2/23", wallet = 1800L },
                new { who = poor, kind = 3, id = HallSession.DailyMatch, refused = "金币不足", sent = "2/23", wallet = 60L },
            };
            foreach (var c in cases)
            {
                string what = c.who.Account.UserId + " signs up for " + c.kind + "/" + c.id;
                List<WirePacket> answers = c.who.Respond(new WirePacket(2, 23, new BodyWriter().U8(1).U8((byte)c.kind).I32(c.id).I32(77)));
                Assert.AreEqual(c.sent, Names(answers), what);
                byte[] body = answers[0].Body;
                Assert.AreEqual(c.refused == "" ? 1 : 2, (int)body[0], what);
                if (c.refused != "")
                    Assert.IsTrue(Encoding.UTF8.GetString(body, 2, body.Length - 2).Contains(c.refused), what + ": the reason");
                Assert.AreEqual(c.wallet, c.who.Account.Amounts[0], what + ": the wallet");
                if (c.who != hall) continue;
                foreach (WirePacket p in answers) hub.Deliver(p);
                Assert.AreEqual(c.wallet, GameState.seats[0].GetAmount(0), what + ": the gold the client shows");
            }
            Assert.AreEqual(1, daily.EntryState, "signed up for the daily match");
        }

        /// Once the weekly match is over its listed end lies before the
        /// clock: the lobby counts down no time left and the match of the
        /// room is no longer open, however long after the end the list is
        /// asked for. It was listed as ending an hour after each request.
        [Test]
        public void AFinishedMatchIsListedAsOverFromItsEndOn()
        {
            int now = 50000;
            hall = new HallSession(new GameLoginAnswer { Name = "游客1001" }, new ServiceAccount(20001), () => now);
            Ask(100, 1, new BodyWriter().U16(7));
            Ask(2, 20, new BodyWriter().U8(2));
            Ask(2, 11, new BodyWriter().U8(1).I32(HallSession.MatchRoom).I32(0).U8(1).U8(2).I32(HallSession.WeeklyMatch).U8(0).I32(0));
            GameMatchInfo match = NetDataCache.FindMatch(2, HallSession.WeeklyMatch);
            Ask(2, 23, new BodyWriter().U8(1).U8(2).I32(match.id).I32(77));
            for (int i = 0; i < HallSession.StartAfterDetails; i++) Ask(2, 21, new BodyWriter().U8(2).I32(match.id).I32(0));
            Assert.AreEqual(3, match.GetPhase(), "started");
            int end = match.EndTimeValue;
            now += 600;
            Ask(2, 20, new BodyWriter().U8(2));
            Assert.AreEqual(end, match.EndTimeValue, "a running match keeps its end");
            Assert.AreEqual(match, NetDataCache.FindCurrentMatch(), "the running match is the room's");
            for (int i = 0; i < HallSession.EndAfterStandings; i++) Ask(2, 22, new BodyWriter().U8(2).I32(match.id));
            Assert.AreEqual(4, match.GetPhase(), "over");
            int ended = now;
            // (seconds after the end notice, when the list is asked again)
            foreach (int later in new[] { 0, 5, 3600 })
            {
                now = ended + later;
                MessageLogic.ServerClock = now;
                if (later > 0) Ask(2, 20, new BodyWriter().U8(2));
                Assert.IsTrue(match.EndTimeValue < ended, later + " s after the end: the match ends at " + match.EndTimeValue +
                                                          ", after its end notice at " + ended);
                Assert.IsTrue(match.EndTimeValue - now <= 0, later + " s after the end: time is left");
                Assert.IsNull(NetDataCache.FindCurrentMatch(), later + " s after the end: the room's match is still open");
            }
        }

        [Test]
        public void TheSafeBoxChecksItsPasswordAndKeepsTheMoney()
        {
            string right = MessageDate.SaltedMd5(HallSession.DefaultSafePassword), wrong = MessageDate.SaltedMd5("654321");
            Func<byte, string, string, long, BodyWriter> op = (type, a, b, v) => new BodyWriter().U8(type).Text(a, 32).Text(b, 32).I64(v);
            Ask(2, 31, op(1, wrong, "", 0));
            Ask(2, 31, op(1, right, "", 0));
            Ask(2, 31, op(3, right, "", 1000));
            Ask(2, 31, op(3, right, "", 5000));
            Ask(2, 31, op(4, right, "", 51000));
            Ask(2, 31, op(4, right, "", 60000));
            string fresh = MessageDate.SaltedMd5("abcdef");
            Ask(2, 31, op(2, right, fresh, 0));
            Ask(2, 31, op(1, right, "", 0));
            Ask(2, 31, op(1, fresh, "", 0));
            Assert.AreSequenceEqual(new[]
            {
                "2/31 1 1 2000 50000", "2/31 1 0 2000 50000", "2/31 3 0 1000 51000", "2/31 3 2 1000 51000",
                "2/31 4 0 52000 0", "2/31 4 3 52000 0", "2/31 2 0 52000 0", "2/31 1 1 52000 0", "2/31 1 0 52000 0",
            }, events);
            Ask(3, 5, new BodyWriter().I32(1));
            Assert.AreEqual(52000L, GameState.seats[0].GetAmount(0), "the results carry the wallet");
        }

        [Test]
        public void AWalletBelowEveryRoomBringsTheSafeBoxNoticeOnce()
        {
            int notices = 0;
            MessageLogic.OnMsg3x5 += () => notices++;
            string right = MessageDate.SaltedMd5(HallSession.DefaultSafePassword);
            Ask(3, 5, new BodyWriter().I32(1));
            Ask(2, 31, new BodyWriter().U8(3).Text(right, 32).Text("", 32).I64(1500));
            Ask(3, 5, new BodyWriter().I32(1));
            Ask(3, 5, new BodyWriter().I32(1));
            Assert.AreEqual(1, notices, "reason 3 once, when the wallet fell below the beginners' room");
            Ask(2, 31, new BodyWriter().U8(4).Text(right, 32).Text("", 32).I64(1500));
            Ask(3, 5, new BodyWriter().I32(1));
            Ask(2, 31, new BodyWriter().U8(3).Text(right, 32).Text("", 32).I64(1500));
            Ask(3, 5, new BodyWriter().I32(1));
            Assert.AreEqual(2, notices, "and again after the wallet was refilled and emptied");
            Ask(2, 30, new BodyWriter().U8(1).I64(0));
            Assert.AreEqual(500L, GameState.seats[0].GetAmount(0), "not yet told about the relief");
            Ask(3, 5, new BodyWriter().I32(1));
            Assert.AreEqual(1500L, GameState.seats[0].GetAmount(0), "500 and the relief");
        }

        [Test]
        public void ChatLinesComeBackAndTheFirstBringsTheAnnouncement()
        {
            byte[] text = Encoding.UTF8.GetBytes("【游客1001】大家好");
            BodyWriter line = new BodyWriter().U8(3).U8(1).U8(1).U8(3).Zeros(15).U16(10).U16(0).U8(0).Bytes(text);
            Assert.AreEqual("3/10,3/10", Names(Ask(3, 10, line)));
            BodyWriter second = new BodyWriter().U8(3).U8(3).U8(0).U8(0).Zeros(15).U16(10).U16(0).U8(0).Bytes(text);
            Assert.AreEqual("3/10", Names(Ask(3, 10, second)));
            Assert.AreSequenceEqual(new[]
            {
                "3/10 3 3 【游客1001】大家好", "3/10 1 3 欢迎来到麻将大厅，周末大奖赛火热报名中！", "3/10 3 0 【游客1001】大家好",
            }, events);
            Assert.AreEqual(0, hall.Respond(new WirePacket(3, 10, new BodyWriter().U8(3))).Count, "a short line is not echoed");
        }

        static BodyWriter Purchase(int item, int quantity, int reference)
        {
            return new BodyWriter().U8(1).I32(item).I32(0).U8(0).U8(0).I32(0).U8(quantity).I32(reference);
        }

        [Test]
        public void ItemsBoughtThroughTheRoomRequestArePaidAndCreditedOnceAndEnterNoRoom()
        {
            // (item, quantity, reference, the verdict, the answers, then the
            // gold and ingots): the gold pack bought twice from 30 ingots
            // gives 2 x 10000 gold for 2 x 6 ingots, and the client is sent
            // its amounts; the diamond box five times (150) is refused; the
            // code's item for nothing only with the reference its redemption
            // issued, once; a made-up reference and a quantity of 0 without
            // one are refused.
            object[][] cases =
            {
                new object[] { 101, 2, 0, "购买成功：2个金币礼包，获得2万金币", "3/1,3/5", 22000L, 18L },
                new object[] { 102, 5, 0, "余额不足，购买钻石宝箱失败", "3/1", 22000L, 18L },
                new object[] { 102, 0, 0, "购买失败：购买数量无效", "3/1", 22000L, 18L },
                new object[] { 103, 2, 0, "购买成功：2个记牌器（七天）已放入您的背包", "3/1,3/5", 20400L, 18L },
                new object[] { HallSession.GiftItem, 0, 0, "购买失败：购买数量无效", "3/1", 20400L, 18L },
                new object[] { HallSession.GiftItem, 0, 777, "购买失败：购买数量无效", "3/1", 20400L, 18L },
                new object[] { 101, 1, 777, "购买失败：无效的购买凭证", "3/1", 20400L, 18L },
                new object[] { HallSession.GiftItem, 0, HallSession.GiftReference, "购买失败：购买数量无效", "3/1", 20400L, 18L },
                new object[] { -1 },
                new object[] { HallSession.GiftItem, 0, HallSession.GiftReference, "兑换成功：记牌器（七天）已放入您的背包，获得5000金币", "3/1,3/5", 25400L, 18L },
                new object[] { HallSession.GiftItem, 0, HallSession.GiftReference, "购买失败：购买数量无效", "3/1", 25400L, 18L },
            };
            hub.ConnectRecorder();
            List<string> notices = new List<string>();
            MessageLogic.OnGameStateEventB += (code, text) => notices.Add(code + " " + text);
            foreach (object[] c in cases)
            {
                if ((int)c[0] < 0)
                {
                    // The gift code is redeemed: its reference is issued.
                    Ask(2, 13, new BodyWriter().I32(HallSession.GiftCode).U8(1));
                    continue;
                }
                string what = c[0] + " x" + c[1] + " ref " + c[2];
                List<WirePacket> answers = Ask(2, 11, Purchase((int)c[0], (int)c[1], (int)c[2]));
                Assert.AreEqual((string)c[4], Names(answers), what);
                Assert.AreEqual("100 " + (string)c[3], notices[notices.Count - 1], what + ": the notice the item buy screen shows");
                Assert.AreEqual((long)c[5], hall.Account.Amounts[0], what + ": the gold");
                Assert.AreEqual((long)c[6], hall.Account.Amounts[1], what + ": the ingots");
                if (answers.Count > 1)
                {
                    Assert.AreEqual((long)c[5], GameState.seats[0].GetAmount(0), what + ": the gold on hand the client shows");
                    Assert.AreEqual((long)c[6], GameState.seats[0].GetAmount(1), what + ": the ingots the client shows");
                }
            }
            Assert.AreEqual(0, GameState.seats[0].tableId, "no purchase seats the player");
            Assert.AreEqual("2/11", Names(Ask(2, 11, Purchase(HallSession.BeginnerRoom, 0, 0))), "a room is still entered");
        }

        [Test]
        public void OnlyTheDropLineEndsTheGameConnectionAndItIsNotEchoed()
        {
            var lines = new[] { new object[] { "【游客1001】/drop", true }, new object[] { "【游客1001】大家好", false },
                                new object[] { "【游客1001】/drop 一下", false } };
            foreach (object[] line in lines)
            {
                byte[] text = Encoding.UTF8.GetBytes((string)line[0]);
                var request = new WirePacket(3, 10, new BodyWriter().U8(3).U8(1).U8(1).U8(3).Zeros(15).U16(10).U16(0).U8(0).Bytes(text));
                Assert.AreEqual((bool)line[1], HallSession.EndsConnection(request), (string)line[0]);
                if ((bool)line[1]) Assert.AreEqual(0, hall.Respond(request).Count, "the drop line is not echoed");
            }
            Assert.IsFalse(HallSession.EndsConnection(new WirePacket(2, 13, new BodyWriter().I32(1).U8(0))), "only a chat line");
        }

        [Test]
        public void TheGiftCodeRedeemedNamesItsItemAndItsPurchaseReference()
        {
            WirePacket answer = Ask(2, 13, new BodyWriter().I32(HallSession.GiftCode).U8(1))[0];
            BodyReader r = answer.Reader();
            Assert.AreEqual(1, (int)r.U8());
            Assert.AreEqual(HallSession.GiftItem, r.I32());
            r.I32();
            Assert.AreEqual(HallSession.GiftReference, r.I32());
            r.I32();
            Assert.AreEqual(1, (int)r.U8(), "a redemption's answer kind");
            WirePacket lookup = Ask(2, 13, new BodyWriter().I32(HallSession.GiftCode).U8(0))[0];
            Assert.AreEqual(0, (int)lookup.Body[17], "a lookup's answer kind");
        }

        /// The gift code's lookup and its redemption agree: the redemption
        /// gives the item the lookup names and the gold its text promises,
        /// and tells the client its gold; once per account. The lookup
        /// promised 5000 gold that the redemption never gave.
        [Test]
        public void TheGiftCodeGivesWhatItsLookupPromises()
        {
            hub.ConnectRecorder();
            List<string> notices = new List<string>();
            MessageLogic.OnGameStateEventB += (code, text) => notices.Add(text);
            BodyReader lookup = Ask(2, 13, new BodyWriter().I32(HallSession.GiftCode).U8(0))[0].Reader();
            Assert.AreEqual(1, (int)lookup.U8(), "a known code");
            Assert.AreEqual(HallSession.GiftItem, lookup.I32(), "the item the lookup names");
            lookup.I32();
            lookup.I32();
            Assert.AreEqual(1, lookup.I32(), "one of it");
            lookup.U8();
            string promise = Encoding.UTF8.GetString(lookup.Bytes(lookup.Remaining));
            string gold = HallSession.GoldText(HallSession.GiftGold);
            Assert.IsTrue(promise.Contains(gold), "the lookup's text \"" + promise + "\" names the gold given with the item");
            string item = ShopCatalog.Sold(HallSession.GiftItem).Name;
            long start = hall.Account.Amounts[0];
            for (int round = 0; round < 2; round++)
            {
                List<WirePacket> redeemed = Ask(2, 13, new BodyWriter().I32(HallSession.GiftCode).U8(1));
                if (round == 1)
                {
                    Assert.AreEqual(2, (int)redeemed[0].Body[0], "a second redemption is refused");
                    Assert.AreEqual(start + HallSession.GiftGold, hall.Account.Amounts[0], "the gold is given once");
                    break;
                }
                List<WirePacket> bought = Ask(2, 11, Purchase(HallSession.GiftItem, 0, HallSession.GiftReference));
                Assert.AreEqual("3/1,3/5", Names(bought), "the verdict and the amounts");
                string notice = notices[notices.Count - 1];
                Assert.IsTrue(notice.StartsWith("兑换成功") && notice.Contains(item) && notice.Contains(gold),
                              "the notice \"" + notice + "\" names the item and the gold");
                Assert.AreEqual(start + HallSession.GiftGold, hall.Account.Amounts[0], "the gold the lookup promised");
                Assert.AreEqual(start + HallSession.GiftGold, GameState.seats[0].GetAmount(0), "the gold the client shows");
            }
        }

        [Test]
        public void CodesItemsRewardsAndRecordsAreAnsweredWhole()
        {
            List<WirePacket> code = Ask(2, 13, new BodyWriter().I32(HallSession.GiftCode).U8(0));
            Assert.IsTrue(code[0].Body.Length > ItemCodeScreen.AnswerFixedBytes && code[0].Body[0] == 1, "a known code");
            Assert.AreEqual(2, (int)Ask(2, 13, new BodyWriter().I32(12345).U8(1))[0].Body[0], "an unknown code is refused");
            List<WirePacket> confirm = Ask(2, 70, new BodyWriter().U8(1).U8(0).I32(13800).I32(0));
            Assert.IsTrue(confirm[0].Body.Length > ServerItemScreen.ConfirmAnswerFixed && confirm[0].Body[0] == 1);
            List<WirePacket> number = Ask(2, 71, new BodyWriter().U8(1).I32(12345678).I32(0));
            Assert.AreEqual(ServerItemScreen.NumberAnswerFixed, number[0].Body.Length);
            // The rewards of a confirmed value and a bound number come once
            // per account, on a later connection of the account too.
            HallSession later = new HallSession(new GameLoginAnswer { Amounts = new long[7] }, hall.Account);
            var rewards = new[]
            {
                new { session = hall, sub = 71, kind = 2, result = 1 }, new { session = hall, sub = 71, kind = 2, result = 2 },
                new { session = later, sub = 71, kind = 2, result = 2 }, new { session = later, sub = 71, kind = 1, result = 1 },
                new { session = hall, sub = 70, kind = 1, result = 2 }, new { session = later, sub = 70, kind = 1, result = 2 },
            };
            foreach (var c in rewards)
            {
                BodyWriter body = c.sub == 70 ? new BodyWriter().U8(1).U8(0).I32(13800).I32(0)
                                              : new BodyWriter().U8((byte)c.kind).I32(12345678).I32(0);
                List<WirePacket> answer = c.session.Respond(new WirePacket(2, (ushort)c.sub, body));
                Assert.AreEqual(c.result, (int)answer[0].Body[0], "2/" + c.sub + " kind " + c.kind);
                if (c.result != 1) hub.Deliver(answer[0]);
            }
            Ask(3, 5, new BodyWriter().I32(1));
            Assert.AreEqual(2000L + 2000 + 3000, GameState.seats[0].GetAmount(0), "each reward paid once");
            Ask(2, 60, new BodyWriter().U8(1).I32(0).U8(0));
            Assert.AreEqual(120L, (long)GameState.seats[0].FindOwnedEntry(3).value, "the win record (key 3) past its second tier");
            Ask(2, 50, new BodyWriter().U8(2));
            hall.HandPlayed(0);
            Assert.AreEqual("3/3 answers 2/50,2/50,3/1", "3/3 answers " + Names(hall.Respond(new WirePacket(3, 3, new BodyWriter().I32(1)))));
            Assert.AreEqual("3/3 answers 3/1", "3/3 answers " + Names(hall.Respond(new WirePacket(3, 3, new BodyWriter().I32(1)))),
                            "the rewards come once per hand");
            Assert.AreEqual("2/50 2 500 0", events[0]);
        }
    }
}
