using System;

/// The shape half of the standard win: does a 46-entry count array split into
/// one pair and sets (three of a kind, or a run of three starting at code 5
/// or above), with the jokers counted in the WildSlot entry standing in for
/// missing tiles, and every tile and every joker used?
///
/// The table's definition is an exhaustive search that always takes the
/// lowest tile left. On the normal layout (nothing held in the gap and
/// look-ahead codes) the same answer comes from the tile segments alone, since
/// no set crosses a gap: the honours 1-4 (sets only), 5-7, and the suits
/// 10-18, 21-29 and 32-42, each followed by two places that only a joker can
/// take. Joker-free hands are checked with the greedy run count per segment;
/// hands with jokers with a small dynamic programme over each segment that
/// finds the fewest jokers it needs, kept per count pattern once worked out.
/// Any other layout goes to the search.
public static class HandShape
{
    public const int Size = 46;
    public const int WildSlot = 43;
    /// Runs never begin below this code; 5-6-7 is a run.
    public const int FirstRunCode = 5;

    const int Unreachable = 1 << 20;
    const int DpStates = 18;
    const int PatternCodes = 9;
    const int PatternCount = 1953125;  // 5^9
    const int KeptCostLimit = 14;
    const byte UnknownPattern = 0xFF;
    /// Packed joker costs (without pair << 4 | with pair) by base-5 pattern;
    /// written on first use of a pattern, always with the same value, so
    /// concurrent writers cannot disagree.
    static byte[] patternCosts;
    [ThreadStatic] static int[] dpScratch;

    /// h: counts with the jokers already in WildSlot. h is not changed.
    public static bool IsComplete(byte[] h)
    {
        if ((h[8] | h[9] | h[19] | h[20] | h[30] | h[31] | h[44] | h[45]) != 0)
            return Search(h);
        int jokers = h[WildSlot];
        int honours = h[1] + h[2] + h[3] + h[4];
        int s0 = h[5] + h[6] + h[7];
        int s1 = Sum(h, 10, 18), s2 = Sum(h, 21, 29), s3 = Sum(h, 32, 42);
        int total = jokers + honours + s0 + s1 + s2 + s3;
        if (total == 0)
            return Search(h);  // only entry 0 is left to take as a pair
        // A pair and sets use 3n + 2 tiles, jokers included.
        if (Mod3(total) != 2)
            return false;
        if (jokers != 0)
            return IsCompleteWithJokers(h, jokers);

        // Every segment's tile count must be a multiple of three except the
        // one holding the pair, which leaves two over.
        int pairs = 0;
        for (int c = 1; c < FirstRunCode; c++)
        {
            int r = Mod3(h[c]);
            if (r == 1)
                return false;
            pairs += r >> 1;
        }
        int r0 = Mod3(s0), r1 = Mod3(s1), r2 = Mod3(s2), r3 = Mod3(s3);
        if (((r0 | r1 | r2 | r3) & 1) != 0)
            return false;
        if (pairs + ((r0 + r1 + r2 + r3) >> 1) != 1)
            return false;
        return SegmentWithoutJokers(h, 5, 7, s0, r0) && SegmentWithoutJokers(h, 10, 18, s1, r1)
            && SegmentWithoutJokers(h, 21, 29, s2, r2) && SegmentWithoutJokers(h, 32, 42, s3, r3);
    }

    static int Sum(byte[] h, int lo, int hi)
    {
        int sum = 0;
        for (int i = lo; i <= hi; i++)
            sum += h[i];
        return sum;
    }

    /// v mod 3 for v >= 0, without a division (the runtime's JIT divides).
    static int Mod3(int v)
    {
        return v - 3 * (int)(((ulong)(uint)v * 0xAAAAAAABUL) >> 33);
    }

    static bool SegmentWithoutJokers(byte[] h, int lo, int hi, int sum, int residue)
    {
        if (sum == 0)
            return true;
        if (residue == 0)
            return RunsAndSets(h, lo, hi, -1);
        // Sets and runs add up to a multiple of three over the codes, so the
        // pair's code p satisfies 2p = sum of codes (mod 3).
        int weighted = 0;
        for (int i = lo; i <= hi; i++)
            weighted += i * h[i];
        int pairResidue = Mod3(2 * weighted);
        int p = lo + Mod3(pairResidue - Mod3(lo) + 3);
        for (; p <= hi; p += 3)
        {
            if (h[p] >= 2 && RunsAndSets(h, lo, hi, p))
                return true;
        }
        return false;
    }

    /// Joker-free: the lowest tile left is either in sets of its own code or
    /// starts runs; three equal runs are three sets, so the number of runs it
    /// starts is its count modulo three.
    static bool RunsAndSets(byte[] h, int lo, int hi, int pair)
    {
        int fromTwoBack = 0, fromOneBack = 0;
        for (int i = lo; i <= hi; i++)
        {
            int c = h[i] - fromTwoBack - fromOneBack;
            if (i == pair)
                c -= 2;
            if (c < 0)
                return false;
            fromTwoBack = fromOneBack;
            fromOneBack = Mod3(c);
        }
        return fromTwoBack == 0 && fromOneBack == 0;
    }

    static bool IsCompleteWithJokers(byte[] h, int jokers)
    {
        // Fewest jokers for every segment without the pair, and the best
        // change when one segment (or two jokers) takes the pair. Taking the
        // pair saves at most one joker, so no segment may need more than
        // jokers + 1 without it; costs above that are cut off.
        int cap = jokers + 1;
        int withoutPair = 0;
        int pairChange = jokers >= 2 ? 2 : Unreachable;
        for (int c = 1; c < FirstRunCode; c++)
        {
            int v = h[c];
            if (v == 0)
                continue;
            int no = Mod3(3 - Mod3(v));
            int withPair = v == 1 ? 1 : Mod3(3 - Mod3(v - 2));
            withoutPair += no;
            if (withPair - no < pairChange)
                pairChange = withPair - no;
        }
        if (withoutPair > cap)
            return false;
        int[] scratch = dpScratch;
        if (scratch == null)
            dpScratch = scratch = new int[2 * DpStates];
        if (!AddSegment(h, 5, 7, cap, scratch, ref withoutPair, ref pairChange)
            || !AddSegment(h, 10, 18, cap, scratch, ref withoutPair, ref pairChange)
            || !AddSegment(h, 21, 29, cap, scratch, ref withoutPair, ref pairChange)
            || !AddSegment(h, 32, 42, cap, scratch, ref withoutPair, ref pairChange))
            return false;
        return pairChange < Unreachable && withoutPair + pairChange <= jokers;
    }

    static bool AddSegment(byte[] h, int lo, int hi, int cap, int[] scratch, ref int withoutPair, ref int pairChange)
    {
        while (lo <= hi && h[lo] == 0)
            lo++;
        if (lo > hi)
            return true;
        while (h[hi] == 0)
            hi--;
        int no, withPair;
        if (!RememberedCosts(h, lo, hi, cap, scratch, out no, out withPair))
            FewestJokers(h, lo, hi, cap - withoutPair, scratch, out no, out withPair);
        if (no > cap - withoutPair)
            return false;
        withoutPair += no;
        if (withPair < Unreachable && withPair - no < pairChange)
            pairChange = withPair - no;
        return true;
    }

    /// The joker costs of a held run of codes depend only on its counts, not
    /// on where it lies, and a hand holds few distinct ones: they are kept per
    /// pattern of up to nine codes of 0-4 tiles, computed on first use. False
    /// when the pattern is not kept (longer, a count above four, or more
    /// jokers than the kept costs reach).
    static bool RememberedCosts(byte[] h, int lo, int hi, int cap, int[] scratch, out int no, out int withPair)
    {
        no = withPair = Unreachable;
        if (hi - lo >= PatternCodes || cap > KeptCostLimit - 1)
            return false;
        int key = 0;
        for (int i = hi; i >= lo; i--)
        {
            int c = h[i];
            if (c > 4)
                return false;
            key = key * 5 + c;
        }
        byte[] kept = patternCosts;
        if (kept == null)
        {
            kept = new byte[PatternCount];
            for (int i = 0; i < PatternCount; i++)
                kept[i] = UnknownPattern;
            patternCosts = kept;
        }
        int packed = kept[key];
        if (packed == UnknownPattern)
        {
            // Both costs over the limit pack as the unknown mark, so such a
            // pattern is simply worked out again.
            FewestJokers(h, lo, hi, KeptCostLimit, scratch, out no, out withPair);
            packed = (Math.Min(no, KeptCostLimit + 1) << 4) | Math.Min(withPair, KeptCostLimit + 1);
            kept[key] = (byte)packed;
        }
        no = packed >> 4;
        withPair = packed & 15;
        if (no > KeptCostLimit)
            no = Unreachable;
        if (withPair > KeptCostLimit)
            withPair = Unreachable;
        return true;
    }

    /// The fewest jokers with which the codes lo..hi split into sets and
    /// runs, without a pair and with exactly one pair that holds at least one
    /// real tile; costs above cap count as unreachable.
    ///
    /// State before code i: how many runs started at i - 2 and at i - 1 still
    /// need a tile of i (at most two each: three equal runs are three sets),
    /// and whether the pair is taken; index pair * 9 + twoBack * 3 + oneBack.
    /// The held tiles of i go first to those runs (a joker there could swap
    /// with any other use of the tile), then to new runs starting at i, to
    /// the pair, and the rest to sets of i.
    static void FewestJokers(byte[] h, int lo, int hi, int cap, int[] scratch, out int withoutPair, out int withPair)
    {
        int cur = 0, next = DpStates;
        for (int s = 0; s < DpStates; s++)
            scratch[cur + s] = Unreachable;
        scratch[cur] = 0;
        for (int i = lo; i <= hi; i++)
        {
            for (int s = 0; s < DpStates; s++)
                scratch[next + s] = Unreachable;
            int held = h[i];
            int s2 = 0;
            for (int pairTaken = 0; pairTaken < 2; pairTaken++)
            {
                for (int fromTwoBack = 0; fromTwoBack < 3; fromTwoBack++)
                {
                    for (int fromOneBack = 0; fromOneBack < 3; fromOneBack++, s2++)
                    {
                        int cost = scratch[cur + s2];
                        if (cost > cap)
                            continue;
                        int need = fromTwoBack + fromOneBack;
                        int used = held < need ? held : need;
                        cost += need - used;
                        int rest = held - used;
                        int target = next + pairTaken * 9 + fromOneBack * 3;
                        Spread(scratch, target, rest, cost, cap);
                        if (pairTaken == 0 && rest >= 1)
                        {
                            Spread(scratch, target + 9, rest - 1, cost + 1, cap);
                            if (rest >= 2)
                                Spread(scratch, target + 9, rest - 2, cost, cap);
                        }
                    }
                }
            }
            int t = cur;
            cur = next;
            next = t;
        }
        withoutPair = Unreachable;
        withPair = Unreachable;
        int s3 = 0;
        for (int pairTaken = 0; pairTaken < 2; pairTaken++)
        {
            for (int fromTwoBack = 0; fromTwoBack < 3; fromTwoBack++)
            {
                for (int fromOneBack = 0; fromOneBack < 3; fromOneBack++, s3++)
                {
                    // Runs from hi - 1 lack hi + 1; runs from hi lack hi + 1 and hi + 2.
                    int cost = scratch[cur + s3] + fromTwoBack + 2 * fromOneBack;
                    if (cost > cap)
                        continue;
                    if (pairTaken == 0)
                    {
                        if (cost < withoutPair)
                            withoutPair = cost;
                    }
                    else if (cost < withPair)
                    {
                        withPair = cost;
                    }
                }
            }
        }
    }

    /// Up to two new runs from this code, the other held tiles in sets.
    static void Spread(int[] scratch, int target, int rest, int cost, int cap)
    {
        int most = rest < 2 ? rest : 2;
        for (int runs = 0; runs <= most; runs++)
        {
            int c = cost + Mod3(3 - Mod3(rest - runs));
            if (c <= cap && c < scratch[target + runs])
                scratch[target + runs] = c;
        }
    }

    /// The exhaustive search itself, for layouts outside the normal one (codes
    /// held in the gaps or the look-ahead entries). For each candidate pair in
    /// ascending code it tries, at the lowest tile left, both a set and a run.
    static bool Search(byte[] h)
    {
        int first = 0;
        for (int i = 1; i <= WildSlot; i++)
        {
            if (h[i] > 0)
            {
                first = i;
                break;
            }
        }
        if (first == 0)
        {
            // Nothing from 1 to 43: the search still takes entry 0 (no tile)
            // as a candidate pair and its rest as sets of three.
            return h[0] >= 2 && (h[0] - 2) % 3 == 0;
        }
        int[] cnt = new int[Size];
        for (int p = first; p <= WildSlot; p++)
        {
            if (h[p] == 0)
                continue;
            for (int i = 0; i < Size; i++)
                cnt[i] = h[i];
            cnt[p] -= 2;
            if (cnt[p] + cnt[WildSlot] < 0)
                continue;  // one tile and no joker, or fewer than two jokers
            if (p != WildSlot && cnt[p] < 0)
                cnt[WildSlot] += cnt[p];
            if (SearchFrom(cnt, first))
                return true;
        }
        return false;
    }

    /// cnt belongs to this call. Entries may be negative where a joker took
    /// the place of a missing tile.
    static bool SearchFrom(int[] cnt, int i)
    {
        while (i <= WildSlot && cnt[i] <= 0)
            i++;
        if (i > WildSlot)
            return true;
        return TakeSet((int[])cnt.Clone(), i) || TakeRun(cnt, i);
    }

    static bool TakeSet(int[] cnt, int i)
    {
        cnt[i] -= 3;
        if (i == WildSlot)
        {
            // Only jokers are left: they form sets of three on their own.
            return cnt[i] >= 0 && SearchFrom(cnt, i);
        }
        if (cnt[i] + cnt[WildSlot] < 0)
            return false;
        if (cnt[i] < 0)
            cnt[WildSlot] += cnt[i];
        return SearchFrom(cnt, i);
    }

    static bool TakeRun(int[] cnt, int i)
    {
        if (i < FirstRunCode)
            return false;
        cnt[i]--;
        cnt[i + 1]--;
        cnt[i + 2]--;
        // One joker for every place that is now short; the WildSlot may be
        // one of the places itself (runs from 41, 42 and 43).
        for (int k = i; k <= i + 2; k++)
        {
            if (cnt[k] < 0)
                cnt[WildSlot]--;
        }
        return cnt[WildSlot] >= 0 && SearchFrom(cnt, i);
    }
}
