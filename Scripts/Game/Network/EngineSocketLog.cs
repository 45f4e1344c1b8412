using System;
using System.Collections.Generic;
using System.Threading;
using TavroEngine;

/// Sends the socket layer's warnings and errors to the engine's log. Lines
/// from the socket's own threads wait in a queue until the hub's next frame
/// writes them, so the engine's log is only ever called on the main thread.
public sealed class EngineSocketLog : ISocketLogSink
{
    static EngineSocketLog installed;

    readonly int mainThread = Thread.CurrentThread.ManagedThreadId;
    readonly Queue<KeyValuePair<int, string>> waiting = new Queue<KeyValuePair<int, string>>();

    /// Makes the engine's log the socket layer's, from the calling (main) thread.
    public static void Install()
    {
        installed = new EngineSocketLog();
        SocketLog.Sink = installed;
    }

    public static void Uninstall()
    {
        if (installed == null) return;
        Flush();
        if (SocketLog.Sink == installed) SocketLog.Sink = null;
        installed = null;
    }

    /// Writes the lines that other threads queued.
    public static void Flush()
    {
        EngineSocketLog sink = installed;
        if (sink == null) return;
        while (true)
        {
            KeyValuePair<int, string> line;
            lock (sink.waiting)
            {
                if (sink.waiting.Count == 0) return;
                line = sink.waiting.Dequeue();
            }
            Write(line.Key, line.Value);
        }
    }

    public void Log(string text) { Deliver(0, text); }
    public void LogWarning(string text) { Deliver(1, text); }
    public void LogError(string text) { Deliver(2, text); }

    void Deliver(int level, string text)
    {
        if (Thread.CurrentThread.ManagedThreadId == mainThread)
        {
            Write(level, text);
            return;
        }
        lock (waiting) waiting.Enqueue(new KeyValuePair<int, string>(level, text));
    }

    static void Write(int level, string text)
    {
        if (level == 0) Debug.Log(text);
        else if (level == 1) Debug.LogWarning(text);
        else Debug.LogError(text);
    }
}
