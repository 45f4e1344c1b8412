using System;

/// Where the socket layer's warnings and errors go. The assembly does not
/// depend on the engine's scripting API, so the game points Sink at the
/// engine's log at start-up; until then lines go to the console.
public interface ISocketLogSink
{
    void Log(string text);
    void LogWarning(string text);
    void LogError(string text);
}

public sealed class ConsoleSocketLogSink : ISocketLogSink
{
    public void Log(string text) { Console.WriteLine(text); }
    public void LogWarning(string text) { Console.WriteLine("Warning: " + text); }
    public void LogError(string text) { Console.Error.WriteLine("Error: " + text); }
}

public static class SocketLog
{
    static ISocketLogSink sink = new ConsoleSocketLogSink();

    /// Never null: setting null restores the console sink.
    public static ISocketLogSink Sink
    {
        get { return sink; }
        set { sink = value ?? new ConsoleSocketLogSink(); }
    }

    public static void Log(string text) { Deliver(0, text); }
    public static void Warning(string text) { Deliver(1, text); }
    public static void Error(string text) { Deliver(2, text); }

    // Called from the receive thread too: a failing sink must not end that thread.
    static void Deliver(int level, string text)
    {
        ISocketLogSink s = sink;
        try
        {
            if (level == 0) s.Log(text);
            else if (level == 1) s.LogWarning(text);
            else s.LogError(text);
        }
        catch (Exception)
        {
        }
    }
}
