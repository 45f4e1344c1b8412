using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;

namespace TavroTestServer
{
    /// What the loopback game server tells one signed-in player about the
    /// hall: rooms, matches and their notices, the safe box, item codes,
    /// confirmed items, rewards and records, and the chat lines, all with the
    /// texts a Chinese lobby shows. One session per game connection keeps
    /// that player's safe box, sign-ups and what has been announced to them.
    /// Requests the hall does not answer (the table's, the clock) are left
    /// to the other responders.
    public sealed class HallSession
    {
        public const int BeginnerRoom = 1;
        public const int ExpertRoom = 2;
        public const int MatchRoom = 3;
        public const int WeeklyMatch = 501;
        public const int DailyMatch = 601;
        public const int InvitationMatch = 701;
        /// The id a sign-up for the invitation match (kind 4) names.
        public const int InvitationSignupId = 200000000;
        /// The clock of the keep-alive answer; the matches' times count from it.
        public const int Clock = RecordedAnswers.Clock;
        /// The redeemable code and the one that can only be looked up.
        public const int GiftCode = 888888;
        public const int SpentCode = 666666;
        /// The safe box's password until the player changes it.
        public const string DefaultSafePassword = "123456";
        public const long StartingSafe = 50000;
        /// The reward 2/50 reports, and the kind of it that is paid (the desktop's presence reward).
        public const int PresenceReward = 500;
        public const byte PresenceRewardKind = 1;

        readonly object gate;
        readonly int userId;
        readonly string playerName;
        /// The money and the safe box are the account's, kept across its
        /// connections: each connection used to start again from its login
        /// answer, losing what was credited, won or withdrawn.
        long[] amounts { get { return Account.Amounts; } }
        long wallet { get { return Account.Amounts[0]; } set { Account.Amounts[0] = value; } }
        long safe { get { return Account.Safe; } set { Account.Safe = value; } }
        string safeDigest { get { return Account.SafeDigest; } set { Account.SafeDigest = value; } }
        /// The keep-alive's clock (seconds); the matches' times count from it.
        readonly Func<int> clock;
        readonly HashSet<int> signedUp = new HashSet<int>();
        bool systemNoticeSent;
        bool inMatchRoom;
        bool safeNoticeSent;
        /// The weekly match as the player sees it: 0 signed up or not, 3
        /// started, 4 over.
        int matchPhase;
        /// The clock when the weekly match started and when it was over.
        int matchStartedAt, matchEndedAt;
        int detailsSinceSignUp;
        int standingsSinceStart;
        /// Keep-alives since the weekly match's settlement was announced; -1
        /// while no settlement is held.
        int keepAlivesSinceSettlement = -1;
        /// The match starts when the player's lobby has asked this many times
        /// for its details after the sign-up (the match banner asks every few
        /// seconds), and ends after as many requests for its standing.
        public const int StartAfterDetails = 2;
        public const int EndAfterStandings = 6;

        /// The account that outlives this session: what it was credited and
        /// rewarded with, and the references it may still buy with.
        public readonly ServiceAccount Account;

        /// A session with an account of its own.
        public HallSession(GameLoginAnswer login) : this(login, new ServiceAccount(login.UserId))
        {
        }

        public HallSession(GameLoginAnswer login, ServiceAccount account) : this(login, account, () => Clock)
        {
        }

        /// A session of the account whose keep-alives give the clock's time.
        /// The account's amounts start from the login answer's when it has
        /// none yet.
        public HallSession(GameLoginAnswer login, ServiceAccount account, Func<int> clock)
        {
            Account = account;
            gate = account.Gate;
            userId = login.UserId;
            playerName = login.Name;
            this.clock = clock;
            account.AmountsOr(login.Amounts);
        }

        /// The answers to one request; empty when the hall has none for it.
        public List<WirePacket> Respond(WirePacket request)
        {
            List<WirePacket> answers = new List<WirePacket>();
            lock (gate)
            {
                try
                {
                    Answer(request, answers);
                }
                catch (System.IO.EndOfStreamException)
                {
                    // A request shorter than its fields: the client is told nothing.
                    answers.Clear();
                }
            }
            return answers;
        }

        /// True for the requests whose recorded answers the hall replaces.
        public static bool Replaces(WirePacket request)
        {
            if (request.Command == 2)
                return request.SubCommand != 32 && request.SubCommand != 33 && request.SubCommand != 1;
            if (request.Command == 100) return request.SubCommand == 1;
            return request.Command == 3 && (request.SubCommand == 5 || request.SubCommand == 10 || request.SubCommand == 3);
        }

        void Answer(WirePacket request, List<WirePacket> answers)
        {
            BodyReader r = request.Reader();
            switch (request.Command * 1000 + request.SubCommand)
            {
            case 2010: answers.Add(RoomList()); break;
            case 2011: EnterOrLeave(r, answers); break;
            case 2012:
                {
                    int id = r.I32();
                    answers.Add(RoomAnswers.Details(id, 0, RoomDescription(id), "点击进入房间", "条件不足，不能进入"));
                    break;
                }
            case 2013: ItemCode(r.I32(), r.U8(), answers); break;
            case 2020: answers.Add(MatchList(r.U8(), matchPhase)); break;
            case 2021:
                {
                    byte kind = r.U8();
                    int id = r.I32();
                    answers.Add(MatchDetails(kind, id));
                    if (id == WeeklyMatch) MatchAsked(answers, ref detailsSinceSignUp, 0, StartAfterDetails, 3);
                    break;
                }
            case 2022:
                {
                    byte kind = r.U8();
                    int id = r.I32();
                    answers.Add(Ranking(kind, id));
                    if (id == WeeklyMatch) MatchAsked(answers, ref standingsSinceStart, 3, EndAfterStandings, 4);
                    break;
                }
            case 2023: SignUp(r.U8(), r.U8(), r.I32(), answers); break;
            case 2024: answers.Add(SignUps()); break;
            case 2030: Relief(answers); break;
            case 2031: SafeBox(r, answers); break;
            case 2050:
                {
                    byte kind = r.U8();
                    // The presence reward (kind 1) is paid into the wallet the
                    // amounts that follow carry, once per account (it was paid
                    // on every request); the series rewards are reported only.
                    if (kind == PresenceRewardKind && !Account.TakeReward(ServiceAccount.PresenceReward))
                    {
                        answers.Add(Amounts(kind));
                        break;
                    }
                    if (kind == PresenceRewardKind) wallet += PresenceReward;
                    answers.Add(Amounts(kind, PresenceReward, 0, 0, 0, 0, 0, 0));
                    break;
                }
            case 2060: answers.Add(Records()); break;
            case 2070: Confirm(r, answers); break;
            case 2071: NumberCheck(r, answers); break;
            case 3003: HandOver(answers); break;
            case 3005: answers.Add(Results(ResultsReason())); break;
            case 3010: Chat(request, answers); break;
            case 100001:
                answers.Add(new WirePacket(100, 1, new BodyWriter().I32(0).I32(clock())));
                KeepAlive(answers);
                break;
            }
        }

        // ---- Rooms ----

        static string RoomDescription(int id)
        {
            switch (id)
            {
            case BeginnerRoom: return "底注 10，携带 1000 金币以上可进入，适合刚入门的雀友";
            case ExpertRoom: return "底注 20，携带 50000 金币以上的高手对决";
            case MatchRoom: return "周末大奖赛的比赛房间，报名后在此等候开赛";
            default: return "房间 " + id;
            }
        }

        static WirePacket RoomList()
        {
            BodyWriter w = new BodyWriter().U8(3);
            RecordedAnswers.Room(w, BeginnerRoom, "新手场", 0, new[] { (int)RoomMinimum }, new[] { (int)BeginnerRoomMaximum });
            // The expert room takes over where the beginners' room ends, so a
            // player with much gold has a table too (the quick start took
            // them to the match room, which has none).
            RecordedAnswers.Room(w, ExpertRoom, "高手场", 0, new[] { (int)BeginnerRoomMaximum }, new[] { 0 });
            RecordedAnswers.Room(w, MatchRoom, "比赛场", 0, new[] { 0 }, new[] { 0 });
            return new WirePacket(2, 10, w);
        }

        /// Entering (mode 1) a room, or leaving it (mode 2). The match room
        /// is a waiting room: the player stays in the hall until the match
        /// has a table for them.
        void EnterOrLeave(BodyReader r, List<WirePacket> answers)
        {
            byte mode = r.U8();
            int room = r.I32();
            // The item buy screen and a redeemed code buy an item of the web
            // catalogue through the room request, naming the item for the room.
            ShopCatalog.Item item = mode == 1 ? ShopCatalog.Sold(room) : null;
            if (item != null)
            {
                r.I32();
                r.U8();
                r.U8();
                r.I32();
                byte quantity = r.U8();
                int reference = r.I32();
                ItemPurchase(item, quantity, reference, answers);
                return;
            }
            if (mode == 2)
            {
                inMatchRoom = false;
                answers.Add(new WirePacket(2, 11, new BodyWriter().U8(1).U8(2)));
                return;
            }
            if (room == MatchRoom && !signedUp.Contains(WeeklyMatch) && !NamesWeeklyMatch(r))
            {
                // Entered from the room list or the quick start, the match
                // room seated the player nowhere without a word.
                answers.Add(RoomAnswers.Refused(MatchRoomRefusal));
                return;
            }
            if (room == MatchRoom)
            {
                inMatchRoom = true;
                answers.Add(new WirePacket(2, 11, new BodyWriter().U8(1).U8(1).I32(MatchRoom).U8(2).I32(WeeklyMatch).I32(0)
                                                                .U8(0).I32(0).U8(1).U8(0).I32(0)));
                return;
            }
            answers.Add(RoomAnswers.Entered(room));
        }

        /// Why the match room is not entered without the match.
        public const string MatchRoomRefusal = "比赛场供报名参赛的雀友等候开赛，请先在“比赛”中报名周末大奖赛";

        /// True when the room request names the weekly match (its sign-up enters the room first).
        static bool NamesWeeklyMatch(BodyReader r)
        {
            if (r.Remaining < 10) return false;
            r.I32();
            byte forMatch = r.U8();
            r.U8();
            return forMatch == 1 && r.I32() == WeeklyMatch;
        }

        /// The seat request in the match room: no table yet (position and
        /// table 0), the player waits in the hall.
        public bool SeatsInHall(WirePacket request)
        {
            lock (gate) return inMatchRoom && request.Body.Length > 0 && request.Body[0] != 2;
        }

        public static WirePacket WaitingForMatch()
        {
            return new WirePacket(3, 1, new BodyWriter().U8(1).U8(1).U8(0).I32(0).I32(0).I32(0));
        }

        // ---- Matches ----

        static string MatchName(int kind)
        {
            return kind == 2 ? "周末大奖赛" : kind == 3 ? "每日积分赛" : "新春邀请赛";
        }

        static int MatchId(int kind)
        {
            return kind == 2 ? WeeklyMatch : kind == 3 ? DailyMatch : InvitationMatch;
        }

        /// One match per kind, open for sign-up from before the clock until
        /// an hour after it, played for the hour after that. Once the weekly
        /// match has started (phase 3) it started a minute before its start
        /// notice and ends an hour after it, so that the lobby counts down to
        /// its end, not its start; once it is over (phase 4) its end lies
        /// before the notice that said so. Its times are those of its start
        /// and end, not of the request: a finished match was listed as
        /// ending an hour after every request, so the lobby went on counting
        /// down to an end that never came.
        WirePacket MatchList(int kind, int weeklyPhase)
        {
            int now = clock();
            if (kind < 2 || kind > 4) return new WirePacket(2, 20, new BodyWriter().U8(0).U8(0));
            BodyWriter w = new BodyWriter().U8(0).U8(1).U8(kind).I32(MatchId(kind));
            bool started = kind == 2 && weeklyPhase >= 3;
            int start = started ? matchStartedAt - 60 : now + 3600;
            int end = !started ? now + 7200 : weeklyPhase >= 4 ? matchEndedAt - 1 : matchStartedAt + 3600;
            int[] values = { 77, now - 100, start, end, 4, 64, 0, 0, kind == 2 ? MatchRoom : BeginnerRoom };
            foreach (int v in values) w.I32(v);
            w.Text(MatchName(kind), 32);
            return new WirePacket(2, 20, w);
        }

        WirePacket MatchDetails(int kind, int id)
        {
            int entered = 12 + signedUp.Count;
            BodyWriter w = new BodyWriter().U8(kind).I32(id).I32(0).I32(entered).I32(entered);
            w.Text(kind == 2 ? "每周六晚八点开赛，前三名瓜分奖池" : kind == 3 ? "每日积分排名，积分越高奖励越多" : "受邀雀友专享的春节赛事", 100);
            int[] fees = { (int)EntryFee, 0, 0, 0, 0, 0, 0 };
            int[] bonus = { 5000, 0, 0, 0, 0, 0, 0 };
            foreach (int v in MatchPool) w.I32(v);
            foreach (int v in fees) w.I32(v);
            foreach (int v in bonus) w.I32(v);
            w.Bytes(MatchShares).I32(13).Text(kind == 2 ? "第十二届" : "本期", 32);
            return new WirePacket(2, 21, w);
        }

        /// The player's place once the weekly match is over.
        public const int FinalPlace = 2;

        static int ScoreOfPlace(int place) { return 3200 - 230 * (place - 1); }

        static readonly string[] RankNames = { "东风快递", "清一色", "杠上开花", "海底捞月", "七小对", "自摸达人", "碰碰胡", "小三元" };

        /// The standing while the match is played, the final one after it.
        WirePacket Ranking(int kind, int id)
        {
            int own = matchPhase >= 4 ? FinalPlace : 4;
            int ownScore = ScoreOfPlace(own);
            BodyWriter w = new BodyWriter().U8(kind).I32(id).I32(RankNames.Length + 1).I32(own).I32(ownScore);
            w.I32(RankNames.Length + 1);
            int score = 3200;
            for (int i = 0; i <= RankNames.Length; i++)
            {
                bool self = i == own - 1;
                // Name, user id and score.
                w.Text(self ? playerName : RankNames[i < own - 1 ? i : i - 1], 32).I32(self ? userId : 30001 + i)
                 .I32(score);
                score -= 230;
            }
            return new WirePacket(2, 22, w);
        }

        /// The gold every match's details ask as its entry fee.
        public const long EntryFee = 100;

        /// A sign-up is taken once, for the entry fee, which leaves the
        /// wallet with it and is reported at once with the player's amounts
        /// (3/5): the fee the details name was never taken. A second one,
        /// one for a match that is not listed, or one the wallet cannot pay
        /// for is refused with the reason.
        void SignUp(byte kindByte, byte kind, int id, List<WirePacket> answers)
        {
            if (kind == 4 && id == InvitationSignupId) id = InvitationMatch;
            if (kind < 2 || kind > 4 || id != MatchId(kind))
            {
                answers.Add(new WirePacket(2, 23, new BodyWriter().U8(2).U8(0).Bytes(Encoding.UTF8.GetBytes("没有这场比赛"))));
                return;
            }
            if (signedUp.Contains(id))
            {
                answers.Add(new WirePacket(2, 23, new BodyWriter().U8(2).U8(1).Bytes(Encoding.UTF8.GetBytes("您已报名这场比赛"))));
                return;
            }
            if (wallet < EntryFee)
            {
                answers.Add(new WirePacket(2, 23, new BodyWriter().U8(2).U8(0).Bytes(Encoding.UTF8.GetBytes(
                    "金币不足，报名需要" + GoldText(EntryFee)))));
                return;
            }
            signedUp.Add(id);
            wallet -= EntryFee;
            answers.Add(new WirePacket(2, 23, new BodyWriter().U8(1).U8(1).U8(kind).I32(id).I32(0).I32(0)));
            answers.Add(Results(2));
        }

        WirePacket SignUps()
        {
            BodyWriter w = new BodyWriter().U8(1).U8(signedUp.Count);
            foreach (int id in signedUp) w.U8(id == WeeklyMatch ? 2 : id == DailyMatch ? 3 : 4).I32(id).I32(0).U8(0);
            return new WirePacket(2, 24, w);
        }

        /// The notice that a match the player signed up for changed: 3 it has
        /// started, 4 it is over.
        public static WirePacket MatchNotice(int kind, int id, int status)
        {
            return new WirePacket(2, 26, new BodyWriter().I32(0).I32(kind).I32(id).I32(status));
        }

        /// Counts a request about the weekly match in the given phase and,
        /// at the count, moves the match to the next phase with its notice.
        void MatchAsked(List<WirePacket> answers, ref int asked, int phase, int count, int next)
        {
            if (!signedUp.Contains(WeeklyMatch) || matchPhase != phase) return;
            if (++asked < count) return;
            matchPhase = next;
            if (next == 3) matchStartedAt = clock();
            if (next == 4) matchEndedAt = clock();
            // The list's times follow the start, and the end, before the
            // notice is read.
            answers.Add(MatchList(2, matchPhase));
            answers.Add(MatchNotice(2, WeeklyMatch, next));
            if (next == 4) Settle(answers);
        }

        /// A match's prize pool by amount (gold, and cups at 5) and the tenths
        /// of it the first, second, third and later places take.
        static readonly int[] MatchPool = { 100000, 0, 0, 0, 0, 500, 0 };
        static readonly byte[] MatchShares = { 5, 3, 1, 1 };

        /// The prize of the amount at the place of the weekly match (from 1),
        /// as its details give it.
        public static long PrizeOfPlace(int place, int amount)
        {
            return (long)MatchPool[amount] * MatchShares[Math.Min(place - 1, MatchShares.Length - 1)] / 10;
        }

        /// The gold the weekly match pays at the player's final place, which
        /// the settlement carries: the ticker said 5,000 gold while the result
        /// showed the place's 30,000 gold and 150 cups, and neither was paid.
        public static readonly int WeeklyPrize = (int)PrizeOfPlace(FinalPlace, 0);
        /// The settlement is held until this many keep-alives have come
        /// after it (15 s apart on the client: 15 to 30 s).
        public const int SettlementKeepAlives = 2;

        /// The weekly match is over: the table-state answer places the player
        /// at the final place without a table (st 6, table 0) and carries the
        /// prize and the final score, which the lobby's state ticker shows.
        void Settle(List<WirePacket> answers)
        {
            int place = FinalPlace;
            answers.Add(new WirePacket(3, 1, new BodyWriter().U8(1).U8(6).U8((byte)place).I32(0).I32(WeeklyPrize)
                                                            .I32(ScoreOfPlace(place))));
            keepAlivesSinceSettlement = 0;
            // The prize is paid into the account, as the result shows it.
            for (int amount = 0; amount < MatchPool.Length; amount++) amounts[amount] += PrizeOfPlace(place, amount);
            answers.Add(Results(2));
        }

        /// The held settlement is released: the player is back without a
        /// place and the values are 0 (the answer of a player waiting in the
        /// hall), so the state ticker goes at its next turn.
        void KeepAlive(List<WirePacket> answers)
        {
            if (keepAlivesSinceSettlement < 0 || ++keepAlivesSinceSettlement < SettlementKeepAlives) return;
            keepAlivesSinceSettlement = -1;
            answers.Add(WaitingForMatch());
        }

        // ---- Money ----

        /// The relief: paid while the wallet is below the beginners' room,
        /// at most ReliefsPerDay times a day (it was paid on every request).
        public const long ReliefAmount = 1000;
        public const int ReliefsPerDay = 3;
        /// Relief answers' results: paid, the gold is enough, today's are used up.
        public const byte ReliefPaid = 0, ReliefNotNeeded = 2, ReliefUsedUp = 3;

        void Relief(List<WirePacket> answers)
        {
            long today = DateTimeOffset.UtcNow.ToUnixTimeSeconds() / 86400;
            if (Account.ReliefDay != today)
            {
                Account.ReliefDay = today;
                Account.ReliefsToday = 0;
            }
            byte result = wallet >= RoomMinimum ? ReliefNotNeeded : Account.ReliefsToday >= ReliefsPerDay ? ReliefUsedUp : ReliefPaid;
            long paid = result == ReliefPaid ? ReliefAmount : 0;
            if (result == ReliefPaid)
            {
                Account.ReliefsToday++;
                wallet += paid;
            }
            answers.Add(new WirePacket(2, 30, new BodyWriter().U8(1).U8(result).I64(paid).U8(0)));
        }

        /// Type 1 unlocks, 2 changes the password, 3 deposits, 4 withdraws;
        /// result 0 accepts, 1 a wrong password, 2 a deposit over the wallet,
        /// 3 a withdrawal over the safe.
        void SafeBox(BodyReader r, List<WirePacket> answers)
        {
            byte type = r.U8();
            string digest = r.Text(32);
            string fresh = r.Text(32);
            long amount = r.I64();
            int result = digest == safeDigest ? 0 : 1;
            if (result == 0)
            {
                if (type == 2)
                {
                    if (fresh.Length == 32) safeDigest = fresh;
                    else result = 1;
                }
                else if (type == 3)
                {
                    if (amount <= 0 || amount > wallet) result = 2;
                    else { wallet -= amount; safe += amount; }
                }
                else if (type == 4)
                {
                    if (amount <= 0 || amount > safe) result = 3;
                    else { wallet += amount; safe -= amount; }
                }
            }
            answers.Add(new WirePacket(2, 31, new BodyWriter().U8(type).U8(result).I64(wallet).I64(safe)));
        }

        /// The gold the beginners' room asks for, and the most it allows.
        public const long RoomMinimum = 1000;
        public const long BeginnerRoomMaximum = 50000;

        /// Reason 3 tells a player whose gold on hand no longer opens any
        /// room, while the safe box holds some, to open the safe box; once,
        /// until the wallet is back above the minimum. Reason 2 otherwise.
        int ResultsReason()
        {
            if (wallet >= RoomMinimum || safe <= 0)
            {
                safeNoticeSent = false;
                return 2;
            }
            if (safeNoticeSent) return 2;
            safeNoticeSent = true;
            return 3;
        }

        /// The player's amounts (3/5) for a change made outside this
        /// connection's requests (a purchase on the web service).
        public WirePacket AmountsNow()
        {
            lock (gate) return Results(2);
        }

        /// The player's results (3/5): the own amounts as the server holds them.
        WirePacket Results(int reason)
        {
            amounts[0] = wallet;
            return RecordedAnswers.Results(userId, reason, amounts);
        }

        // ---- Items ----

        /// The catalogue item the gift code gives, and the gold given with it.
        public const int GiftItem = 103;
        public const long GiftGold = 5000;
        /// The purchase reference of a redeemed gift code.
        public const int GiftReference = 1;
        const string GiftCodeReward = "code 888888";

        void ItemCode(int code, byte mode, List<WirePacket> answers)
        {
            // A code is redeemed once per account: it gave a fresh free item
            // on every redemption.
            if (code == GiftCode && mode == 1 && !Account.TakeReward(GiftCodeReward))
            {
                answers.Add(new WirePacket(2, 13, new BodyWriter().U8(2).Bytes(Encoding.UTF8.GetBytes("该兑换码已被使用，不能再次兑换"))));
                return;
            }
            if (code == GiftCode && mode == 1)
            {
                Account.IssueReference(GiftReference, GiftGold);
                // Redeemed: the client buys the item with the reference (2/11).
                answers.Add(new WirePacket(2, 13, new BodyWriter().U8(1).I32(GiftItem).I32(0).I32(GiftReference).I32(1)
                                                                  .U8(1).Bytes(Encoding.UTF8.GetBytes("新手礼包"))));
                return;
            }
            if (code == GiftCode || code == SpentCode && mode == 0)
            {
                // The lookup names the item (its count and name) and what
                // comes with it, as the redemption gives them.
                string text = code == GiftCode ? "新手礼包，另赠" + GoldText(GiftGold) : "该兑换码已被使用";
                answers.Add(new WirePacket(2, 13, new BodyWriter().U8(1).I32(code == GiftCode ? GiftItem : 0).I32(0).I32(0).I32(code == GiftCode ? 1 : 0)
                                                                  .U8(0).Bytes(Encoding.UTF8.GetBytes(text))));
                return;
            }
            answers.Add(new WirePacket(2, 13, new BodyWriter().U8(2).Bytes(Encoding.UTF8.GetBytes(
                code == SpentCode ? "该兑换码已被使用，不能再次兑换" : "兑换码无效，请检查后重新输入"))));
        }

        /// The verdict on an item bought with the player's own currency, as
        /// the table-state answer's text (3/1 with a result other than 1),
        /// which the item buy screen shows in its notice: the price is taken
        /// and what the item holds credited, once. A quantity of 0
        /// (an item a redeemed code gives) costs nothing, but only with the
        /// reference the redemption issued, once: a quantity of 0 was free
        /// with any reference, and an unknown reference is refused too. The
        /// gold the reference brings comes with the redeemed item (the gift
        /// code's lookup promised it, and only the item was given).
        void ItemPurchase(ShopCatalog.Item item, byte quantity, int reference, List<WirePacket> answers)
        {
            string text;
            bool changed = false;
            long gold = 0;
            if ((quantity == 0 || reference != 0) && !Account.SpendReference(reference, out gold))
            {
                text = quantity == 0 ? "购买失败：购买数量无效" : "购买失败：无效的购买凭证";
            }
            else if (quantity == 0)
            {
                ShopCatalog.Credit(item, 1, amounts);
                wallet += gold;
                changed = item.Gives > 0 || gold > 0;
                text = ShopCatalog.Taken("兑换成功：", item, 0) + (gold > 0 ? "，获得" + GoldText(gold) : "");
            }
            else if (!ShopCatalog.Pay(item, quantity, amounts))
            {
                text = "余额不足，购买" + item.Name + "失败";
            }
            else
            {
                changed = ShopCatalog.ChangesAmounts(item);
                text = ShopCatalog.Taken("购买成功：", item, quantity);
            }
            answers.Add(new WirePacket(3, 1, new BodyWriter().U8(2).Bytes(Encoding.UTF8.GetBytes(text))));
            // The price taken and what the item held credited: the player's
            // amounts as they now are, which the game shows (its gold on hand).
            if (changed) answers.Add(Results(2));
        }

        /// A store purchase of the price step that the payment service has
        /// confirmed: the gold its product gives credited once per
        /// transaction, and what the client is sent at once (the notice and
        /// the amounts, 3/5). Empty for a transaction credited before.
        public List<WirePacket> CreditPurchase(int step, long gold, string transaction)
        {
            List<WirePacket> packets = new List<WirePacket>();
            lock (gate)
            {
                // Kept with the account: a replay after a new sign-in was
                // credited again when each connection kept its own list.
                if (step <= 0 || gold <= 0 || !Account.TakeTransaction(transaction ?? "")) return packets;
                wallet += gold;
                string text = "充值成功：" + step.ToString(CultureInfo.InvariantCulture) + " 元购得 " + GoldText(gold);
                packets.Add(new WirePacket(3, 1, new BodyWriter().U8(2).Bytes(Encoding.UTF8.GetBytes(text))));
                packets.Add(Results(2));
            }
            return packets;
        }

        /// Gold as the shop's slot and the store's sheet name it: whole ten
        /// thousands in 万, any other amount in digits.
        public static string GoldText(long gold)
        {
            string digits = gold >= 10000 && gold % 10000 == 0
                                ? (gold / 10000).ToString(CultureInfo.InvariantCulture) + "万"
                                : gold.ToString(CultureInfo.InvariantCulture);
            return digits + "金币";
        }

        /// 2/70: the value is confirmed and rewarded with gold, once per
        /// account (it was paid again on every request).
        void Confirm(BodyReader r, List<WirePacket> answers)
        {
            r.U8();
            r.U8();
            int value = r.I32();
            if (value <= 0)
            {
                answers.Add(new WirePacket(2, 70, new BodyWriter().U8(2).Bytes(Encoding.UTF8.GetBytes("输入的确认码无效"))));
                return;
            }
            if (!Account.TakeReward(ServiceAccount.ConfirmReward))
            {
                answers.Add(new WirePacket(2, 70, new BodyWriter().U8(2).Bytes(Encoding.UTF8.GetBytes("该账号已领取过验证奖励"))));
                return;
            }
            wallet += 2000;
            answers.Add(new WirePacket(2, 70, new BodyWriter().U8(1).U32(0).U32(0).U8(0).U32(2000)
                                                              .Bytes(Encoding.UTF8.GetBytes("验证成功，奖励已发放"))));
        }

        /// 2/71 kind 1 looks a number up (state 1: bound to 2 accounts), kind
        /// 2 binds it, rewarded once per account.
        void NumberCheck(BodyReader r, List<WirePacket> answers)
        {
            byte kind = r.U8();
            int number = r.I32();
            if (number <= 0)
            {
                answers.Add(new WirePacket(2, 71, new BodyWriter().U8(2).U8(kind).Bytes(Encoding.UTF8.GetBytes("号码无效"))));
                return;
            }
            if (kind == 2 && !Account.TakeReward(ServiceAccount.BindReward))
            {
                answers.Add(new WirePacket(2, 71, new BodyWriter().U8(2).U8(kind).Bytes(Encoding.UTF8.GetBytes("该账号已绑定号码，奖励已领取"))));
                return;
            }
            if (kind == 2) wallet += 3000;
            answers.Add(new WirePacket(2, 71, new BodyWriter().U8(1).U8(kind).U8(1).U8(0).U32(kind == 2 ? 3000u : 2u)));
        }

        // ---- Rewards and records ----

        public static WirePacket Amounts(int key, params int[] amounts)
        {
            BodyWriter body = new BodyWriter().U8(key).U8(1);
            for (int i = 0; i < 7; i++) body.I32(i < amounts.Length ? amounts[i] : 0);
            return new WirePacket(2, 50, body);
        }

        /// The eight record values; the first (wins, key 3) past its second tier.
        static WirePacket Records()
        {
            BodyWriter w = new BodyWriter().U8(1).I32(0).U8(0);
            int[] values = { 120, 35, 8, 2, 0, 0, 0, 0 };
            foreach (int v in values) w.I32(v);
            return new WirePacket(2, 60, w);
        }

        /// The table reward of every hand ("每玩1局可得500金币") and the
        /// cups of the win record's award, which an account gets once.
        public const int TableReward = 500;
        public const int AwardCups = 20;

        /// The client asks for the table's state after a hand: the rewards
        /// of the hands played, and the table's notice that the next hand
        /// waits.
        void HandOver(List<WirePacket> answers)
        {
            PayHands(answers);
            answers.Add(new WirePacket(3, 1, new BodyWriter().U8(1).U8(1).U8(0).I32(1).I32(1).I32(12)));
        }

        /// A hand of this connection's table is over with the coins the
        /// client's seat won (or lost, below 0): they go into the wallet,
        /// which never goes below 0, and the hand's rewards are due.
        public void HandPlayed(long coins)
        {
            lock (gate)
            {
                wallet = Math.Max(0, wallet + coins);
                handsToReward++;
            }
        }

        /// The rewards of the hands played since the last ones were paid:
        /// each hand's table reward and, the first time, the award of the win
        /// record, paid into the account with their reports (2/50). They come
        /// when the client asks for the table's state after a won hand, with
        /// a drawn hand's end (after one the client asks nothing), and when
        /// it leaves the table with a hand still unpaid.
        public List<WirePacket> HandRewards()
        {
            List<WirePacket> answers = new List<WirePacket>();
            lock (gate) PayHands(answers);
            return answers;
        }

        void PayHands(List<WirePacket> answers)
        {
            for (; handsToReward > 0; handsToReward--)
            {
                wallet += TableReward;
                answers.Add(Amounts(2, TableReward));
                if (!Account.TakeReward(ServiceAccount.AwardReward)) continue;
                amounts[5] += AwardCups;
                answers.Add(Amounts(3, 0, 0, 0, 0, 0, AwardCups));
            }
        }

        /// Hands played whose rewards are still to be paid.
        int handsToReward;

        // ---- Chat ----

        /// Every line goes back to the room as it came; the first one also
        /// brings the hall's announcement, which runs in the marquee.
        /// A chat line ending in this asks the game server to end the
        /// connection (unanswered), so a player sees the connection-lost notice.
        public const string DropCommand = "/drop";
        const int ChatTextOffset = 24;

        /// True for the chat line that ends the game connection.
        public static bool EndsConnection(WirePacket request)
        {
            if (request.Command != 3 || request.SubCommand != 10 || request.Body.Length < ChatTextOffset) return false;
            string text = Encoding.UTF8.GetString(request.Body, ChatTextOffset, request.Body.Length - ChatTextOffset);
            return text.TrimEnd('\0', ' ').EndsWith(DropCommand, StringComparison.Ordinal);
        }

        void Chat(WirePacket request, List<WirePacket> answers)
        {
            if (request.Body.Length < ChatTextOffset || EndsConnection(request)) return;
            answers.Add(new WirePacket(3, 10, request.Body));
            if (systemNoticeSent) return;
            systemNoticeSent = true;
            answers.Add(new WirePacket(3, 10, new BodyWriter().U8(1).U8(1).U8(0).I32(3).Zeros(16)
                                                              .Bytes(Encoding.UTF8.GetBytes("欢迎来到麻将大厅，周末大奖赛火热报名中！"))));
        }

        /// A line written by the player at the table position (3/10 of kind
        /// 3, typed, no flags), as the room relays it to the other seats.
        public static WirePacket SeatLine(byte position, string name, string words)
        {
            BodyWriter w = new BodyWriter().U8(3).U8(1).U8(0).I32(0).Zeros(ChatTextOffset - 8).U8(position);
            return new WirePacket(3, 10, w.Bytes(Encoding.UTF8.GetBytes("【" + name + "】说：" + words)));
        }

        public static string Describe(WirePacket request)
        {
            return request.Command.ToString(CultureInfo.InvariantCulture) + "/" +
                   request.SubCommand.ToString(CultureInfo.InvariantCulture) + " (" +
                   request.Body.Length.ToString(CultureInfo.InvariantCulture) + " bytes)";
        }
    }
}
