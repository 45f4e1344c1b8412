using System;
using System.Collections.Generic;

namespace TavroTestServer
{
    /// A table of the loopback game server that plays the three seats other
    /// than the client's: it deals from a wall, names the special tiles,
    /// draws and discards for the others (who lay out bar tiles, make
    /// concealed kongs and claim pungs of the client's discards), answers the
    /// client's discards, claims, kongs, lay-outs, win announcements and
    /// win, reveals the hands and sends the result, a hand without winner
    /// when the wall runs out, and the notices between hands.
    ///
    /// Use Respond as the responder of ServerScript.AnswerAll. A hand starts
    /// when the client sends its ready request (4/1). Main state is guarded
    /// by a lock: tests read it while the server's thread plays.
    public sealed class ScriptedTable
    {
        public const byte CommandTable = 4;

        readonly object gate = new object();
        List<byte> wall;
        int wallNext;
        readonly List<byte>[] hands = new List<byte>[4];
        readonly List<string> log = new List<string>();

        /// The client's chair and the dealer's chair.
        public byte ClientChair;
        public byte DealerChair;
        public byte[] Dice = { 3, 5, 0, 0 };
        public List<byte> Wild = new List<byte> { 7 };
        public List<byte> Bar = new List<byte>();
        /// The reply code sent to a win announcement (4/22).
        public byte WinReplyCode;
        /// The others claim pungs of the client's discards.
        public bool OthersClaim = true;
        /// The hand ends without winner once the wall holds this few tiles.
        public int WallReserve;
        public int HandsStarted;
        public bool HandOver;
        /// The wall of each hand by its number from 1, when set; otherwise
        /// every hand deals the wall the table was made with.
        public Func<int, List<byte>> WallOfHand;
        /// The discard the client may claim: its chair, or 255.
        byte claimableFrom = 255;
        byte lastDiscard;
        byte lastChair;
        bool clientMustDiscard;
        /// What each chair's kongs and laid-out tiles are worth in the hand
        /// being played: they enter its result's figures.
        readonly int[] kongPoints = new int[4];
        readonly int[] flowers = new int[4];

        public ScriptedTable(List<byte> wall)
        {
            this.wall = new List<byte>(wall);
            for (int i = 0; i < 4; i++) hands[i] = new List<byte>();
        }

        /// The 136 tiles: four of each of the 34 codes.
        public static List<byte> FullSet()
        {
            var set = new List<byte>();
            foreach (int start in new[] { 1, 10, 21, 32 })
            {
                int count = start == 1 ? 7 : 9;
                for (int c = 0; c < count; c++)
                    for (int k = 0; k < 4; k++) set.Add((byte)(start + c));
            }
            return set;
        }

        public static List<byte> ShuffledWall(int seed)
        {
            List<byte> set = FullSet();
            var random = new Random(seed);
            for (int i = set.Count - 1; i > 0; i--)
            {
                int j = random.Next(i + 1);
                byte t = set[i];
                set[i] = set[j];
                set[j] = t;
            }
            return set;
        }

        /// A wall whose first tiles deal the given hands (13 per chair, by
        /// chair) and whose next tiles are the given draws; the rest of the
        /// full set follows in a shuffled order.
        public static List<byte> ArrangedWall(List<byte>[] hands13, List<byte> draws, int seed)
        {
            List<byte> rest = ShuffledWall(seed);
            Action<IEnumerable<byte>> reserve = codes =>
            {
                if (codes == null) return;
                foreach (byte c in codes)
                    if (!rest.Remove(c)) throw new ArgumentException("a fifth tile of code " + c);
            };
            if (hands13 != null) foreach (List<byte> h in hands13) reserve(h);
            reserve(draws);
            var wall = new List<byte>();
            for (int chair = 0; chair < 4; chair++)
            {
                List<byte> h = hands13 != null && chair < hands13.Length && hands13[chair] != null ? hands13[chair] : null;
                if (h != null) wall.AddRange(h);
                int missing = 13 - (h != null ? h.Count : 0);
                for (int i = 0; i < missing; i++)
                {
                    wall.Add(rest[rest.Count - 1]);
                    rest.RemoveAt(rest.Count - 1);
                }
            }
            if (draws != null) wall.AddRange(draws);
            wall.AddRange(rest);
            return wall;
        }

        public List<byte> Hand(int chair) { lock (gate) return new List<byte>(hands[chair]); }
        public int WallLeft { get { lock (gate) return wall.Count - wallNext; } }
        public List<string> Log { get { lock (gate) return new List<string>(log); } }

        void Note(string what) { log.Add(what); }

        static WirePacket Packet(ushort sub, BodyWriter body) { return new WirePacket(CommandTable, sub, body); }

        // ---- Message builders ----

        public static WirePacket SeatState(byte chair, byte value)
        {
            return Packet(1, new BodyWriter().U8(chair).U8(value));
        }

        public static WirePacket Deal(byte target, byte dealer, byte[] dice, List<byte> hand)
        {
            BodyWriter b = new BodyWriter().U8(target).U8(dealer).Bytes(dice).U8(0).U8(hand.Count);
            foreach (byte t in hand) b.U8(t);
            return Packet(10, b);
        }

        public static WirePacket SpecialTiles(byte chair, List<byte> wild, List<byte> bar)
        {
            BodyWriter b = new BodyWriter().U8(0).U8(chair).U8(wild.Count);
            foreach (byte t in wild) b.U8(t);
            b.U8(bar.Count);
            foreach (byte t in bar) b.U8(t);
            return Packet(11, b);
        }

        public static WirePacket Counter(int value)
        {
            return Packet(12, new BodyWriter().I32(value).I32(0).I32(0).I32(0));
        }

        public static WirePacket Draw(byte chair, int kind, byte tile, int wall)
        {
            return Packet(20, new BodyWriter().U8(chair).I32(kind).U8(tile).I32(wall));
        }

        public static WirePacket Operation(byte chair, byte kind, byte tile)
        {
            return Packet(21, new BodyWriter().U8(chair).U8(kind).U8(tile).U8(0));
        }

        public static WirePacket WinReply(byte code)
        {
            return Packet(22, new BodyWriter().U8(0).U8(code).I64(0).I64(0).I64(0));
        }

        /// Appends a list as run-length pairs of equal neighbours.
        public static void RunLength(BodyWriter b, List<byte> tiles)
        {
            var sorted = new List<byte>(tiles);
            sorted.Sort();
            b.U8(sorted.Count);
            for (int i = 0; i < sorted.Count;)
            {
                int j = i;
                while (j < sorted.Count && sorted[j] == sorted[i]) j++;
                b.U8(sorted[i]).U8(j - i);
                i = j;
            }
        }

        public static WirePacket Reveal(List<byte>[] byChair, List<byte> bonus)
        {
            var b = new BodyWriter().U8(4);
            for (int c = 0; c < 4; c++)
            {
                b.U8(c);
                RunLength(b, byChair[c]);
            }
            b.U8(bonus.Count);
            foreach (byte t in bonus) b.U8(t);
            b.U8(4);
            for (int c = 0; c < 4; c++)
            {
                b.U8(c).U8(byChair[c].Count);
                foreach (byte t in byChair[c]) b.U8(t);
            }
            return Packet(49, b);
        }

        public static WirePacket DrawGame() { return Packet(50, new BodyWriter().U8(2)); }

        /// One seat's entry of a hand result.
        public sealed class ResultEntry
        {
            public int Score, ValueV;
            public long Coins;
            public byte P0, P1, P2, P3, P4, Badge;
        }

        public static WirePacket Result(byte winner, byte flagSeat, byte selfSeat, byte specialSeat, int valueA, int valueB,
                                        long titleA, long titleB, List<byte> winning, byte last, ResultEntry[] entries)
        {
            var b = new BodyWriter().U8(1).U8(0).I32(valueA).I32(valueB).I32(0).U8(0).U8(0).U8(flagSeat).U8(winner);
            b.I64(titleA).I64(titleB).I64(0);
            RunLength(b, winning);
            b.U8(last).U8(specialSeat).U8(selfSeat).U8(entries.Length);
            foreach (ResultEntry e in entries)
                b.I32(e.Score).I32(e.ValueV).I64(e.Coins).I64(0).U8(e.P0).U8(e.P1).U8(e.P2).U8(e.P3).U8(e.P4).U8(e.Badge);
            return Packet(50, b);
        }

        public static WirePacket Restore(byte[] sizesByChair, List<byte> own, List<byte> wild, List<byte> bar,
                                         List<byte[]> history, byte mode, byte dealer, int counter)
        {
            var b = new BodyWriter().U8(0).Bytes(sizesByChair);
            var sorted = new List<byte>(own);
            sorted.Sort();
            for (int i = 0; i < sorted.Count;)
            {
                int j = i;
                while (j < sorted.Count && sorted[j] == sorted[i]) j++;
                b.U8(sorted[i]).U8(j - i);
                i = j;
            }
            b.Zeros(4).U8(0).U8(wild.Count);
            foreach (byte t in wild) b.U8(t);
            b.U8(bar.Count);
            foreach (byte t in bar) b.U8(t);
            b.U8(history.Count);
            foreach (byte[] r in history) b.U8(r[0]).U8(r[1]).U8(r[2]).U8(0);
            b.U8(mode).U8(0).U8(dealer).I32(counter);
            return Packet(60, b);
        }

        public static WirePacket Notice(byte notice) { return Packet(100, new BodyWriter().U8(notice)); }

        // ---- Playing ----

        byte NextChair(int chair) { return (byte)((chair + 1) % 4); }

        bool WallEmpty { get { return wall.Count - wallNext <= WallReserve; } }

        byte TakeTile() { return wall[wallNext++]; }

        public IEnumerable<WirePacket> Respond(WirePacket request)
        {
            var answers = new List<WirePacket>();
            lock (gate)
            {
                if (request.Command == CommandTable) Handle(request, answers);
            }
            return answers;
        }

        void Handle(WirePacket request, List<WirePacket> answers)
        {
            byte[] body = request.Body;
            switch (request.SubCommand)
            {
            case 1:
                Note("ready " + (body.Length > 0 ? body[0] : 0));
                answers.Add(SeatState(ClientChair, body.Length > 0 ? body[0] : (byte)0));
                StartHand(answers);
                break;
            case 10:
                Note("deal shown");
                answers.Add(SpecialTiles(DealerChair, Wild, Bar));
                break;
            case 11:
                Note("special tiles shown");
                answers.Add(Counter(HandsStarted));
                if (DealerChair == ClientChair)
                {
                    clientMustDiscard = true;
                    answers.Add(Draw(ClientChair, 0, 0, wall.Count - wallNext));
                }
                else
                {
                    PlayOther(DealerChair, false, answers);
                }
                break;
            case 21:
                if (body.Length < 4) return;
                OnClientOperation(body[1], body[2], answers);
                break;
            case 22:
                Note("win announced");
                answers.Add(WinReply(WinReplyCode));
                break;
            case 100:
                Note("continue");
                answers.Add(Notice(2));
                break;
            }
        }

        void StartHand(List<WirePacket> answers)
        {
            HandsStarted++;
            HandOver = false;
            if (WallOfHand != null) wall = new List<byte>(WallOfHand(HandsStarted));
            wallNext = 0;
            claimableFrom = 255;
            Array.Clear(kongPoints, 0, 4);
            Array.Clear(flowers, 0, 4);
            for (int c = 0; c < 4; c++)
            {
                hands[c].Clear();
                for (int i = 0; i < 13; i++) hands[c].Add(TakeTile());
            }
            hands[DealerChair].Add(TakeTile());
            answers.Add(Deal(ClientChair, DealerChair, Dice, new List<byte>(hands[ClientChair])));
        }

        int Count(int chair, byte code)
        {
            int n = 0;
            foreach (byte t in hands[chair]) if (t == code) n++;
            return n;
        }

        void Remove(int chair, byte code, int n)
        {
            for (int i = 0; i < n; i++) hands[chair].Remove(code);
        }

        /// Another seat's turn: draws (unless it just claimed), lays out a
        /// bar tile, makes a concealed kong, then discards and the client
        /// may claim.
        void PlayOther(byte chair, bool claimed, List<WirePacket> answers)
        {
            byte drawn = 0;
            if (!claimed && hands[chair].Count % 3 != 2)
            {
                if (WallEmpty)
                {
                    EndWithoutWinner(answers);
                    return;
                }
                drawn = TakeTile();
                hands[chair].Add(drawn);
                answers.Add(Draw(chair, 0, drawn, wall.Count - wallNext));
            }
            while (drawn != 0 && (Bar.Contains(drawn) || Count(chair, drawn) == 4))
            {
                byte kind = Bar.Contains(drawn) ? (byte)11 : (byte)10;
                Remove(chair, drawn, kind == 11 ? 1 : 4);
                Tally(chair, kind);
                answers.Add(Operation(chair, kind, drawn));
                Note("seat " + chair + " " + (kind == 11 ? "lays out " : "kongs ") + drawn);
                if (WallEmpty)
                {
                    EndWithoutWinner(answers);
                    return;
                }
                drawn = TakeTile();
                hands[chair].Add(drawn);
                answers.Add(Draw(chair, kind, drawn, wall.Count - wallNext));
            }
            byte discard = drawn != 0 ? drawn : hands[chair][hands[chair].Count - 1];
            hands[chair].Remove(discard);
            answers.Add(Operation(chair, 3, discard));
            lastDiscard = discard;
            lastChair = chair;
            claimableFrom = chair;
        }

        void ClientDraw(int kind, List<WirePacket> answers)
        {
            if (WallEmpty)
            {
                EndWithoutWinner(answers);
                return;
            }
            byte t = TakeTile();
            hands[ClientChair].Add(t);
            clientMustDiscard = true;
            answers.Add(Draw(ClientChair, kind, t, wall.Count - wallNext));
        }

        /// Plays the others from chair on until it is the client's turn or a
        /// discard waits for the client's answer.
        void PlayFrom(byte chair, List<WirePacket> answers)
        {
            if (chair == ClientChair) ClientDraw(0, answers);
            else PlayOther(chair, false, answers);
        }

        void OnClientOperation(byte kind, byte tile, List<WirePacket> answers)
        {
            if (HandOver) return;
            byte me = ClientChair;
            switch (kind)
            {
            case 1:
                Note("pass");
                if (claimableFrom == 255) return;
                byte from = claimableFrom;
                claimableFrom = 255;
                PlayFrom(NextChair(from), answers);
                break;
            case 3:
                Note("discard " + tile);
                if (!clientMustDiscard) return;
                clientMustDiscard = false;
                hands[me].Remove(tile);
                answers.Add(Operation(me, 3, tile));
                lastDiscard = tile;
                lastChair = me;
                for (int k = 1; k < 4 && OthersClaim; k++)
                {
                    byte other = (byte)((me + k) % 4);
                    if (Count(other, tile) < 2) continue;
                    Remove(other, tile, 2);
                    answers.Add(Operation(other, 7, tile));
                    Note("seat " + other + " pungs " + tile);
                    PlayOther(other, true, answers);
                    return;
                }
                PlayFrom(NextChair(me), answers);
                break;
            case 4: case 5: case 6: case 7:
                Note("claim " + kind + " " + tile);
                if (claimableFrom == 255) return;
                claimableFrom = 255;
                if (kind == 7) Remove(me, tile, 2);
                else
                    for (int k = 0; k < 3; k++)
                        if ((byte)(tile + k) != lastDiscard) hands[me].Remove((byte)(tile + k));
                answers.Add(Operation(me, kind, tile));
                clientMustDiscard = true;
                break;
            case 8:
                Note("kong " + tile);
                if (claimableFrom == 255) return;
                claimableFrom = 255;
                Remove(me, tile, 3);
                Tally(me, 8);
                answers.Add(Operation(me, 8, tile));
                ClientDraw(8, answers);
                break;
            case 9: case 10:
                Note("kong " + kind + " " + tile);
                Remove(me, tile, kind == 9 ? 1 : 4);
                Tally(me, kind);
                answers.Add(Operation(me, kind, tile));
                ClientDraw(kind, answers);
                break;
            case 11: case 12: case 13:
                Note("lay out " + kind + " " + tile);
                Remove(me, tile, 1);
                Tally(me, kind);
                answers.Add(Operation(me, kind, tile));
                ClientDraw(kind, answers);
                break;
            case 16:
                Note("win " + tile);
                answers.Add(Operation(me, 16, tile));
                byte discarder = claimableFrom != 255 && tile == lastDiscard ? claimableFrom : SelfDrawn;
                if (discarder != SelfDrawn) hands[me].Add(tile);
                claimableFrom = 255;
                EndWithWinner(me, discarder, tile, answers);
                break;
            }
        }

        List<byte>[] Hands()
        {
            var copy = new List<byte>[4];
            for (int c = 0; c < 4; c++) copy[c] = new List<byte>(hands[c]);
            return copy;
        }

        void EndWithoutWinner(List<WirePacket> answers)
        {
            HandOver = true;
            Note("no winner");
            answers.Add(Reveal(Hands(), new List<byte>()));
            answers.Add(DrawGame());
            answers.Add(Notice(1));
        }

        /// No seat threw the winning tile: the winner drew it.
        public const byte SelfDrawn = 255;
        /// The base points of a win, its fan, and the stake: coins per point
        /// (the board's 底注).
        public const int BasePoints = 5, Fan = 1, Stake = 10;
        /// The badge of the seat that threw the winning tile (点炮).
        public const byte DiscarderBadge = 1;
        /// Title bits of the first title word: a win on the winner's own
        /// draw, and a win on another seat's discard.
        public const long SelfDrawnTitle = 0x40, DiscardTitle = 0x10;

        /// What a kind of move adds to its chair's kong points (exposed and
        /// added kongs 1, a concealed kong or the special tile laid out 2) or
        /// to its laid-out tiles (a bar tile).
        void Tally(int chair, byte kind)
        {
            switch (kind)
            {
            case 8: case 9: kongPoints[chair] += 1; break;
            case 10: case 12: kongPoints[chair] += 2; break;
            case 11: flowers[chair] += 1; break;
            }
        }

        /// The points one share of a win is worth: the base, the winner's kong
        /// points and twice its laid-out tiles, times the fan. These are the
        /// board's 底分, 杠分, 花分 (shown doubled) and 番数.
        public static int SharePoints(int kongs, int laidOut)
        {
            return (BasePoints + kongs + 2 * laidOut) * Fan;
        }

        /// The seats' entries of a win, from the winner's kong points and
        /// laid-out tiles. On its own draw each of the three others pays one
        /// share; on a discard the discarder pays the three shares alone and
        /// is the only seat with a badge. Each seat's pattern figures are
        /// those of the shares it wins or pays, so (底分 + 杠分 + 花分) × 番数
        /// is its figure of the hand, and a seat that pays nothing has none.
        /// The client shows a loser's loss as its score plus the winner's, so
        /// a loser's score is its loss less the winner's gain: the losses add
        /// up to the gain, and the coins (points times the stake) of the four
        /// seats to nothing. The value beside the coins is the board's coin
        /// line of a seat that did not win: the coins it won or paid, with
        /// their sign (a payer's line read "金币: 50" beside its rolled -50).
        public static ResultEntry[] Entries(byte winner, byte discarder, int kongs = 0, int laidOut = 0)
        {
            int share = SharePoints(kongs, laidOut);
            int gain = 3 * share;
            var entries = new ResultEntry[4];
            for (int c = 0; c < 4; c++)
            {
                int shares = c == winner ? 3 : discarder == SelfDrawn ? 1 : c == discarder ? 3 : 0;
                int loss = c == winner ? 0 : shares * share;
                long coins = (long)(c == winner ? gain : -loss) * Stake;
                entries[c] = new ResultEntry
                {
                    Score = c == winner ? gain : loss - gain, ValueV = (int)coins,
                    Coins = coins,
                    P0 = (byte)(shares * BasePoints), P1 = (byte)(shares > 0 ? Fan : 0),
                    P3 = (byte)(shares * laidOut), P4 = (byte)(shares * kongs),
                    Badge = c != winner && c == discarder ? DiscarderBadge : (byte)0,
                };
            }
            return entries;
        }

        /// The result of a win: the title of its kind, the winner's coins
        /// and the stake as the two values, the dealer as the flag seat, and
        /// as the self seat the seat whose tile completed the hand (the
        /// winner on its own draw, else the discarder).
        public static WirePacket WinResult(byte winner, byte discarder, byte dealer, List<byte> winning, byte last,
                                           int kongs = 0, int laidOut = 0)
        {
            bool selfDrawn = discarder == SelfDrawn;
            ResultEntry[] entries = Entries(winner, discarder, kongs, laidOut);
            return Result(winner, dealer, selfDrawn ? winner : discarder, 4, (int)entries[winner].Coins, Stake,
                          selfDrawn ? SelfDrawnTitle : DiscardTitle, 0, winning, last, entries);
        }

        void EndWithWinner(byte winner, byte discarder, byte last, List<WirePacket> answers)
        {
            HandOver = true;
            answers.Add(Reveal(Hands(), new List<byte>()));
            answers.Add(WinResult(winner, discarder, DealerChair, new List<byte>(hands[winner]), last,
                                  kongPoints[winner], flowers[winner]));
            answers.Add(Notice(1));
        }
    }
}
