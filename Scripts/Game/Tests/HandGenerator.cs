using System;
using System.Collections.Generic;

namespace TavroGameTests
{
    /// One position for the win test: the concealed counts with the winning
    /// tile already in, the melds and the special tile lists.
    public sealed class GeneratedHand
    {
        public readonly byte[] counts = new byte[46];
        public readonly List<TileOperation> melds = new List<TileOperation>();
        public readonly List<byte> wildTiles = new List<byte>();
        public readonly List<byte> barTiles = new List<byte>();
        public byte winningTile;

        public byte Joker
        {
            get { return wildTiles[0]; }
        }

        public string Describe()
        {
            System.Text.StringBuilder text = new System.Text.StringBuilder("hand");
            for (int c = 0; c < 46; c++)
            {
                for (int k = 0; k < counts[c]; k++)
                    text.Append(' ').Append(c);
            }
            text.Append(" | melds");
            foreach (TileOperation m in melds)
                text.Append(' ').Append(m.kind).Append(':').Append(m.tile);
            text.Append(" | wild ").Append(string.Join(",", wildTiles));
            text.Append(" | bar ").Append(string.Join(",", barTiles));
            return text.ToString();
        }
    }

    /// Seeded positions of the kinds the table produces: concealed hands of
    /// 14, 11, 8, 5 and 2 tiles for 0 to 4 melds (now and then one tile more
    /// or less), random or built from a pair and sets and then disturbed, with
    /// and without jokers and bar tiles.
    public sealed class HandGenerator
    {
        static readonly byte[] heldCodes = BuildHeldCodes();
    static readonly byte[] honourCodes = { 1, 2, 3, 4, 5, 6, 7 };
    static readonly byte[] twoFiveEightCodes = { 11, 14, 17, 22, 25, 28, 33, 36, 39 };

    /// The codes drawn from; now and then only those of one special hand.
    byte[] codes = heldCodes;

        ulong state;
        readonly int[] used = new int[46];

        public HandGenerator(ulong seed)
        {
            state = seed * 0x9E3779B97F4A7C15UL + 0x2545F4914F6CDD1DUL;
            if (state == 0)
                state = 1;
        }

        public int Next(int bound)
        {
            // xorshift64*: the same sequence on every runtime.
            state ^= state >> 12;
            state ^= state << 25;
            state ^= state >> 27;
            ulong r = state * 0x2545F4914F6CDD1DUL;
            return (int)((r >> 33) % (ulong)bound);
        }

        bool Chance(int percent)
        {
            return Next(100) < percent;
        }

        /// jokers: -1 for either, 0 for joker-free hands, 1 for hands with a
        /// joker code whose tiles are likely held.
        public GeneratedHand Generate(int jokers)
        {
            GeneratedHand hand = new GeneratedHand();
            Array.Clear(used, 0, used.Length);
            int special = Next(100);
            codes = special < 3 ? honourCodes : special < 6 ? twoFiveEightCodes : heldCodes;
            int meldCount = Next(5);
            for (int i = 0; i < meldCount; i++)
                AddMeld(hand);

            bool withJokers = jokers == 1 || (jokers < 0 && Chance(50));
            byte joker = 0;
            if (withJokers)
                joker = RandomCode();
            else if (Chance(50))
                joker = 0;
            else
                joker = RandomCode();  // a joker code, but none of its tiles held
            hand.wildTiles.Add(joker);
            if (Chance(30))
                hand.wildTiles.Add(RandomCode());
            if (Chance(25))
                hand.barTiles.Add(RandomCode());
            if (Chance(10))
                hand.barTiles.Add(RandomCode());

            int size = 14 - 3 * meldCount;
            if (Chance(8))
                size += Chance(50) ? 1 : -1;
            int shape = codes == heldCodes ? Next(10) : Next(3);
            if (shape < 3)
                FillRandom(hand, size);
            else
                FillWinning(hand, size, shape >= 7 ? 1 + Next(2) : 0);

            if (withJokers)
            {
                // Turn some tiles into jokers, which keeps the size.
                int turn = Next(5);
                for (int k = 0; k < turn && used[joker] < 4; k++)
                {
                    int c = RandomHeldIn(hand);
                    if (c < 0 || c == joker)
                        break;
                    hand.counts[c]--;
                    used[c]--;
                    hand.counts[joker]++;
                    used[joker]++;
                }
            }
            else if (joker != 0 && hand.counts[joker] > 0)
            {
                RemoveAll(hand, joker);
            }
            if (hand.barTiles.Count > 0 && Chance(60))
            {
                foreach (byte b in hand.barTiles)
                    RemoveAll(hand, b);
            }
            hand.winningTile = (byte)Math.Max(0, RandomHeldIn(hand));
            return hand;
        }

        void RemoveAll(GeneratedHand hand, int code)
        {
            // Replace by other tiles so that the size stays.
            int n = hand.counts[code];
            hand.counts[code] = 0;
            used[code] -= n;
            for (int k = 0; k < n; k++)
            {
                for (int tries = 0; tries < 20; tries++)
                {
                    byte c = RandomCode();
                    if (c != code && !hand.wildTiles.Contains(c) && !hand.barTiles.Contains(c) && used[c] < 4)
                    {
                        hand.counts[c]++;
                        used[c]++;
                        break;
                    }
                }
            }
        }

        void AddMeld(GeneratedHand hand)
        {
            int kind = codes == heldCodes ? Next(10) : 4 + Next(6);
            if (kind < 4)
            {
                byte low = RandomSuitCode(7);
                PaiOper chow = kind == 0 ? PaiOper.ChowLow : kind == 1 ? PaiOper.ChowMiddle : PaiOper.ChowHigh;
                hand.melds.Add(new TileOperation(chow, low));
                for (int k = 0; k < 3; k++)
                    used[low + k]++;
                return;
            }
            byte t = Chance(20) ? (byte)(1 + Next(7)) : RandomCode();
            PaiOper[] kinds = { PaiOper.Pung, PaiOper.Pung, PaiOper.ExposedKong, PaiOper.AddedKong, PaiOper.ConcealedKong, PaiOper.Pung };
            PaiOper k2 = kinds[kind - 4];
            hand.melds.Add(new TileOperation(k2, t));
            used[t] += k2 == PaiOper.Pung ? 3 : 4;
        }

        void FillRandom(GeneratedHand hand, int size)
        {
            // Often within few suits, so that a random hand sometimes wins.
            int suits = 1 + Next(3);
            byte[] pool = new byte[suits];
            for (int i = 0; i < suits; i++)
                pool[i] = (byte)Next(5);
            int added = 0, guard = 0;
            while (added < size && guard++ < 1000)
            {
                byte c = codes == heldCodes ? CodeInGroup(pool[Next(suits)]) : RandomCode();
                if (used[c] >= 4)
                    continue;
                hand.counts[c]++;
                used[c]++;
                added++;
            }
        }

        void FillWinning(GeneratedHand hand, int size, int disturb)
        {
            int sets = (size - 2) / 3;
            int extra = size - 2 - 3 * sets;
            int guard = 0;
            while (guard++ < 1000)
            {
                byte p = RandomCode();
                if (used[p] <= 2)
                {
                    Add(hand, p, 2);
                    break;
                }
            }
            for (int s = 0; s < sets; s++)
            {
                for (int tries = 0; tries < 50; tries++)
                {
                    if (Chance(50))
                    {
                        byte t = RandomCode();
                        if (used[t] <= 1)
                        {
                            Add(hand, t, 3);
                            break;
                        }
                    }
                    else
                    {
                        // Runs from 5 upward, the honour run 5-6-7 and runs
                        // reaching 41 and 42 included.
                        int group = Next(5);
                        byte low = group == 0 ? (byte)5 : group == 4 ? (byte)(32 + Next(9)) : (byte)(group == 1 ? 10 + Next(7) : group == 2 ? 21 + Next(7) : 32 + Next(7));
                        if (low + 2 > 42 || !TileRules.IsHeldCode(low + 1) || !TileRules.IsHeldCode(low + 2))
                            continue;
                        if (used[low] < 4 && used[low + 1] < 4 && used[low + 2] < 4)
                        {
                            Add(hand, low, 1);
                            Add(hand, low + 1, 1);
                            Add(hand, low + 2, 1);
                            break;
                        }
                    }
                }
            }
            for (int k = 0; k < extra; k++)
                AddAny(hand);
            for (int d = 0; d < disturb; d++)
            {
                int c = RandomHeldIn(hand);
                if (c < 0)
                    break;
                hand.counts[c]--;
                used[c]--;
                AddAny(hand);
            }
            // Pad to the size when the wall ran dry for a set.
            int total = 0;
            for (int c = 0; c < 46; c++)
                total += hand.counts[c];
            for (; total < size; total++)
                AddAny(hand);
        }

        void Add(GeneratedHand hand, int code, int n)
        {
            hand.counts[code] += (byte)n;
            used[code] += n;
        }

        void AddAny(GeneratedHand hand)
        {
            for (int tries = 0; tries < 100; tries++)
            {
                byte c = RandomCode();
                if (used[c] < 4)
                {
                    Add(hand, c, 1);
                    return;
                }
            }
        }

        int RandomHeldIn(GeneratedHand hand)
        {
            int total = 0;
            for (int c = 0; c < 46; c++)
                total += hand.counts[c];
            if (total == 0)
                return -1;
            int pick = Next(total);
            for (int c = 0; c < 46; c++)
            {
                pick -= hand.counts[c];
                if (pick < 0)
                    return c;
            }
            return -1;
        }

        byte RandomCode()
        {
            return codes[Next(codes.Length)];
        }

        /// A code of one of the five groups: honours, the three suits, and
        /// the two codes beyond the third suit (rarely).
        byte CodeInGroup(int group)
        {
            switch (group)
            {
                case 0: return (byte)(1 + Next(7));
                case 1: return (byte)(10 + Next(9));
                case 2: return (byte)(21 + Next(9));
                case 3: return (byte)(32 + Next(9));
                default: return (byte)(Chance(20) ? 41 + Next(2) : 32 + Next(9));
            }
        }

        byte RandomSuitCode(int span)
        {
            int group = Next(3);
            return (byte)((group == 0 ? 10 : group == 1 ? 21 : 32) + Next(span));
        }

        static byte[] BuildHeldCodes()
        {
            List<byte> codes = new List<byte>();
            for (int c = 1; c <= 42; c++)
            {
                if (TileRules.IsHeldCode(c))
                    codes.Add((byte)c);
            }
            return codes.ToArray();
        }
    }
}
