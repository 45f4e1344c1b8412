using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;

/// The hub's errors about the answers it is sent. A line logged again within
/// a second of its first logging is counted instead, and the count goes out
/// once that second is over: a flood of one bad answer logged one line per
/// answer, without limit (thousands in half a minute).
public static class AnswerErrorLog
{
    public const double WindowSeconds = 1.0;
    // Distinct lines counted at once; past that a new line is logged as it comes.
    const int MaxLines = 64;

    sealed class Entry
    {
        public double start;
        public int repeats;
    }

    static readonly object gate = new object();
    static readonly Dictionary<string, Entry> recent = new Dictionary<string, Entry>();
    static readonly Stopwatch watch = Stopwatch.StartNew();

    /// Seconds of a steady clock; tests put their own.
    public static Func<double> Clock = () => watch.Elapsed.TotalSeconds;

    public static void Error(string line)
    {
        lock (gate)
        {
            double now = Clock();
            Flush(now);
            Entry entry;
            if (recent.TryGetValue(line, out entry))
            {
                entry.repeats++;
                return;
            }
            if (recent.Count < MaxLines) recent[line] = new Entry { start = now };
        }
        TavroEngine.Debug.LogError(line);
    }

    /// Logs the counts of the lines whose second is over (the hub calls it
    /// every frame, so a flood's last count is not held back).
    public static void Flush()
    {
        lock (gate) Flush(Clock());
    }

    /// Forgets every line and count (a new run of the hub).
    public static void Reset()
    {
        lock (gate) recent.Clear();
    }

    static void Flush(double now)
    {
        if (recent.Count == 0) return;
        List<string> over = null;
        foreach (KeyValuePair<string, Entry> pair in recent)
            if (now - pair.Value.start >= WindowSeconds) (over ?? (over = new List<string>())).Add(pair.Key);
        if (over == null) return;
        foreach (string line in over)
        {
            Entry entry = recent[line];
            if (entry.repeats == 0)
            {
                recent.Remove(line);
                continue;
            }
            // Still coming: the next second is counted too.
            TavroEngine.Debug.LogError(line + " (" + entry.repeats.ToString(CultureInfo.InvariantCulture) +
                                       " more times in the last second)");
            entry.start = now;
            entry.repeats = 0;
        }
    }
}
