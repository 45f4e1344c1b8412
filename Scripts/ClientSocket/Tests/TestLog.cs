using System.Collections.Generic;

/// Keeps the socket layer's log lines for the tests instead of printing them
/// (the runner's output is scanned for its failure count).
sealed class TestLog : ISocketLogSink
{
    public static readonly TestLog Instance = new TestLog();
    readonly List<string> lines = new List<string>();

    public static void Install() { SocketLog.Sink = Instance; }

    public void Log(string text) { Add("log: " + text); }
    public void LogWarning(string text) { Add("warning: " + text); }
    public void LogError(string text) { Add("error: " + text); }

    void Add(string line) { lock (lines) lines.Add(line); }

    public List<string> Lines
    {
        get { lock (lines) return new List<string>(lines); }
    }
}
