using System;
using System.Collections.Generic;

namespace TavroGameTests
{
    /// The winning-hand test written step by step as the table defines it:
    /// a fresh array at every step, both branches always explored. Slow on
    /// purpose; the rule engine's own test must agree with it on every hand.
    public static class WinOracle
    {
        public enum Outcome
        {
            NoWin,
            /// Announced to the server, then offered.
            StandardWin,
            /// All honours or all 2-5-8: offered without announcement.
            SpecialWin,
        }

        const int Last = 43;

        public static Outcome TestWin(byte[] h, List<TileOperation> melds, List<byte> wildTiles, List<byte> barTiles)
        {
            byte[] c = new byte[46];
            for (int i = 0; i < 46; i++)
                c[i] = h[i];

            int barSum = 0;
            for (int i = 0; i < barTiles.Count; i++)
                barSum += h[barTiles[i]];
            if (barSum > 0)
                return Outcome.NoWin;

            bool open = false;
            for (int i = 0; i < melds.Count; i++)
            {
                if (melds[i].kind != PaiOper.ConcealedKong)
                    open = true;
            }
            if (!open)
                return Outcome.NoWin;

            if (IsStandardWin(c, wildTiles[0]) == 1)
                return Outcome.StandardWin;

            bool allHonours = true;
            bool twoFiveEight = true;
            for (int i = 0; i < melds.Count; i++)
            {
                PaiOper k = melds[i].kind;
                if (k == PaiOper.ChowLow || k == PaiOper.ChowMiddle || k == PaiOper.ChowHigh)
                    return Outcome.NoWin;
                if (melds[i].tile > 7)
                    allHonours = false;
                if (!IsTwoFiveEight(melds[i].tile))
                    twoFiveEight = false;
            }
            for (int x = 1; x <= 42; x++)
            {
                if (h[x] > 0 && !IsSpecial((byte)x, wildTiles, barTiles))
                {
                    if (x > 7)
                        allHonours = false;
                    if (!IsTwoFiveEight(x))
                        twoFiveEight = false;
                }
            }
            if (allHonours || twoFiveEight)
                return Outcome.SpecialWin;
            return Outcome.NoWin;
        }

        public static bool IsTwoFiveEight(int code)
        {
            return code == 11 || code == 14 || code == 17 || code == 22 || code == 25 || code == 28
                || code == 33 || code == 36 || code == 39;
        }

        static bool IsSpecial(byte code, List<byte> wildTiles, List<byte> barTiles)
        {
            for (int i = 0; i < wildTiles.Count; i++)
            {
                if (wildTiles[i] == code)
                    return true;
            }
            for (int i = 0; i < barTiles.Count; i++)
            {
                if (barTiles[i] == code)
                    return true;
            }
            return false;
        }

        public static int IsStandardWin(byte[] h, byte joker)
        {
            if (joker != 0)
            {
                h[43] = h[joker];
                h[joker] = 0;
            }
            int[] cnt = new int[46];
            for (int i = 0; i < 46; i++)
                cnt[i] = h[i];
            int first = 0;
            for (int i = 1; i <= 43; i++)
            {
                if (cnt[i] > 0)
                {
                    first = i;
                    break;
                }
            }
            for (int p = first; p <= 43; p++)
            {
                if (cnt[p] <= 0)
                    continue;
                cnt[p] -= 2;
                if (cnt[p] + cnt[43] < 0)
                {
                    cnt[p] += 2;
                    continue;
                }
                if (p != 43 && cnt[p] < 0)
                    cnt[43] += cnt[p];
                if (TryMelds(cnt, first, Last))
                    return 1;
                for (int i = 0; i < 46; i++)
                    cnt[i] = h[i];
            }
            return 0;
        }

        public static bool TryMelds(int[] cnt, int first, int last)
        {
            int[] copy = new int[46];
            for (int i = 0; i < 46; i++)
                copy[i] = cnt[i];
            int a = TryTriplet(copy, first, last);
            int b = TrySequence(cnt, first, last);
            return a == last || b == last;
        }

        public static int TryTriplet(int[] cnt, int i, int last)
        {
            while (cnt[i] <= 0 && i <= last)
                i += 1;
            if (i > last)
                return last;
            cnt[i] -= 3;
            if (cnt[i] < 0 && i == 43)
            {
                cnt[i] += 3;
                i += 1;
                while (cnt[i] <= 0 && i <= last)
                    i += 1;
                if (i > last)
                    return 0;
                cnt[i] -= 3;
            }
            if (cnt[i] + cnt[43] < 0)
                return 0;
            if (i != 43 && cnt[i] < 0)
                cnt[43] += cnt[i];
            int[] s = new int[46];
            for (int k = 0; k < 46; k++)
                s[k] = cnt[k];
            int a = TryTriplet(cnt, i, last);
            int b = TrySequence(s, i, last);
            return a == last || b == last ? last : 0;
        }

        public static int TrySequence(int[] cnt, int i, int last)
        {
            while (cnt[i] <= 0 && i <= last)
                i += 1;
            if (i > last)
                return last;
            if (i < 5)
                return 0;
            int before0 = cnt[i], before1 = cnt[i + 1], before2 = cnt[i + 2];
            cnt[i] -= 1;
            cnt[i + 1] -= 1;
            cnt[i + 2] -= 1;
            if (cnt[i] < 0)
                cnt[43] -= 1;
            if (cnt[i + 1] < 0)
                cnt[43] -= 1;
            if (cnt[i + 2] < 0)
                cnt[43] -= 1;
            if (cnt[43] < 0 && i == 43)
            {
                cnt[i] = before0;
                cnt[i + 1] = before1;
                cnt[i + 2] = before2;
                i += 1;
                while (cnt[i] <= 0 && i <= last)
                    i += 1;
                // With last = 43 nothing is ever left here.
                return 0;
            }
            if (cnt[43] < 0)
                return 0;
            int[] s = new int[46];
            for (int k = 0; k < 46; k++)
                s[k] = cnt[k];
            int a = TryTriplet(s, i, last);
            int b = TrySequence(cnt, i, last);
            return a == last || b == last ? last : 0;
        }
    }
}
