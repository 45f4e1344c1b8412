using System;
using System.Diagnostics;
using System.Globalization;

/// What of the chat reaches the engine log: the chat's lines are kept by the
/// chat log; the engine log gets the first few of each stretch of
/// WindowSeconds and then one count of the rest. A flood of chat lines once
/// logged every line.
public static class ChatLineLog
{
    public const double WindowSeconds = 10.0;
    public const int LinesPerWindow = 5;

    static readonly object gate = new object();
    static readonly Stopwatch watch = Stopwatch.StartNew();
    static double windowStart = double.NegativeInfinity;
    static int logged;
    static int held;

    public static readonly Func<double> SteadyClock = () => watch.Elapsed.TotalSeconds;
    /// Seconds of a steady clock; tests put their own.
    public static Func<double> Clock = SteadyClock;

    public static void Line(string line)
    {
        lock (gate)
        {
            double now = Clock();
            Flush(now);
            if (now - windowStart >= WindowSeconds)
            {
                windowStart = now;
                logged = 0;
            }
            if (logged >= LinesPerWindow)
            {
                held++;
                return;
            }
            logged++;
        }
        TavroEngine.Debug.Log(line);
    }

    /// Logs the count of the lines held back once their stretch is over (the
    /// hub calls it every frame).
    public static void Flush()
    {
        lock (gate) Flush(Clock());
    }

    public static void Reset()
    {
        lock (gate)
        {
            windowStart = double.NegativeInfinity;
            logged = held = 0;
        }
    }

    static void Flush(double now)
    {
        if (held == 0 || now - windowStart < WindowSeconds) return;
        TavroEngine.Debug.Log("ChatLineLog: " + held.ToString(CultureInfo.InvariantCulture) +
                              " more chat lines in " + WindowSeconds.ToString(CultureInfo.InvariantCulture) +
                              " s are in the chat log only");
        held = 0;
    }
}
