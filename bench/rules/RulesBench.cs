using System;
using System.Diagnostics;
using TavroGameTests;

/// RulesBench.exe [hands]: times the win test over a fixed seeded set of
/// hands (1,000,000 by default) without and with jokers, for the rule
/// engine's test and the plain search, and prints tests per second and the
/// share of winning hands.
static class RulesBench
{
    const int Size = 46;

    static int Main(string[] args)
    {
        int count = args.Length > 0 ? int.Parse(args[0]) : 1000000;
        Console.WriteLine("win test, " + count + " seeded hands per set");
        int disagreements = 0;
        disagreements += RunSet("joker-free", count, 0);
        disagreements += RunSet("with jokers", count, 1);
        Console.WriteLine(disagreements == 0 ? "the two tests agree on every hand" : disagreements + " hands disagree");
        return disagreements == 0 ? 0 : 1;
    }

    static int RunSet(string name, int count, int jokers)
    {
        HandGenerator generator = new HandGenerator(jokers == 0 ? 20261215UL : 20261216UL);
        byte[] hands = new byte[count * Size];
        byte[] wild = new byte[count];
        int held = 0;
        for (int i = 0; i < count; i++)
        {
            GeneratedHand hand = generator.Generate(jokers);
            Array.Copy(hand.counts, 0, hands, i * Size, Size);
            wild[i] = hand.Joker;
            if (hand.Joker != 0 && hand.counts[hand.Joker] > 0)
                held++;
        }
        byte[] fast = new byte[count];
        byte[] search = new byte[count];
        // A first short pass compiles both paths before the clock runs.
        Time(hands, wild, Math.Min(count, 10000), fast, false);
        Time(hands, wild, Math.Min(count, 1000), search, true);
        double fastSeconds = Time(hands, wild, count, fast, false);
        double searchSeconds = Time(hands, wild, count, search, true);
        int wins = 0, disagree = 0;
        for (int i = 0; i < count; i++)
        {
            wins += fast[i];
            if (fast[i] != search[i])
                disagree++;
        }
        string share = (100.0 * wins / count).ToString("F1") + "% winning";
        string jokerShare = jokers == 0 ? "" : ", " + (100.0 * held / count).ToString("F1") + "% holding jokers";
        Console.WriteLine(name + ": " + share + jokerShare);
        Console.WriteLine("  rules engine  " + Rate(count, fastSeconds));
        Console.WriteLine("  plain search  " + Rate(count, searchSeconds));
        return disagree;
    }

    static double Time(byte[] hands, byte[] wild, int count, byte[] results, bool search)
    {
        byte[] h = new byte[Size];
        Stopwatch clock = Stopwatch.StartNew();
        for (int i = 0; i < count; i++)
        {
            // The test changes its input, as the caller's copy does in play.
            Buffer.BlockCopy(hands, i * Size, h, 0, Size);
            results[i] = (byte)(search ? WinOracle.IsStandardWin(h, wild[i]) : TileRules.IsStandardWin(h, wild[i]));
        }
        return clock.Elapsed.TotalSeconds;
    }

    static string Rate(int count, double seconds)
    {
        return (count / seconds / 1e6).ToString("F2") + " M tests/s (" + seconds.ToString("F2") + " s)";
    }
}
