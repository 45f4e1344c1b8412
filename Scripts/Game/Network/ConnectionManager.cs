using System;
using System.Collections;
using System.Collections.Generic;
using TavroEngine;

public delegate void PacketHandler(MessageDate message);
public delegate void ConnectionClosedHandler(int value);

/// The game's one connection to a server: owns the clientSocket, holds the
/// address and the two session integers of every request header, makes and
/// sends messages, hands received ones to its subscribers a few per poll,
/// forwards the socket's closing, and picks a login server from lists.
///
/// The socket connects on its own thread: Connect starts an attempt and
/// returns, IsConnecting tells that it still runs, and ConnectToAny and
/// ConnectEach are coroutines that wait for each attempt before the next.
/// Everything here runs on the main thread except OnConnectionClosed, which
/// the socket may raise on its receive thread.
public static class ConnectionManager
{
    public const int MessagesPerPoll = 5;
    const int RefusalsBeforeDialog = 3;

    static clientSocket socket;
    static int userId;
    static int sessionValue;
    static int sentCount;
    static string host = "";
    static int port;
    static int failedSendCount;

    public static event PacketHandler OnPacketReceived;
    /// The connection ended; the value is always 0.
    public static event ConnectionClosedHandler OnConnectionClosed;

    public static int UserId { get { return userId; } }
    public static int SessionValue { get { return sessionValue; } }
    public static int SentCount { get { return sentCount; } }
    public static string Host { get { return host; } }
    public static int Port { get { return port; } }
    /// The current socket, for diagnostics and tests.
    public static clientSocket Socket { get { return socket; } }

    public static bool IsConnected()
    {
        return socket != null && socket.Connected();
    }

    /// True while the attempt Connect started has not ended.
    public static bool IsConnecting()
    {
        return socket != null && socket.IsConnecting();
    }

    public static void SetServer(string serverHost, int serverPort)
    {
        host = serverHost ?? "";
        port = serverPort;
    }

    public static void SetSessionIntegers(int user, int session)
    {
        userId = user;
        sessionValue = session;
    }

    /// Starts connecting to the server set last unless connected (then true)
    /// or an attempt runs (then false); the outcome shows in IsConnected once
    /// IsConnecting is false.
    public static bool Connect()
    {
        if (IsConnected()) return true;
        if (IsConnecting()) return false;
        Drop();
        clientSocket fresh = new clientSocket(host, port);
        fresh.ConnectTimeoutMs = ConnectionSettings.ConnectTimeoutMs;
        fresh.OnClosed += SocketClosed;
        socket = fresh;
        fresh.Connect();
        return IsConnected();
    }

    // The previous socket is let go without a closed notification of its own:
    // its closing was announced when it happened.
    static void Drop()
    {
        clientSocket old = socket;
        socket = null;
        if (old == null) return;
        old.OnClosed -= SocketClosed;
        old.Close();
    }

    static void SocketClosed(clientSocket closed)
    {
        ConnectionClosedHandler handlers = OnConnectionClosed;
        if (handlers != null) handlers(0);
    }

    /// Waits for the attempt in progress to end.
    public static IEnumerator WaitForAttempt()
    {
        while (IsConnecting()) yield return null;
    }

    /// The order in which login servers are tried: the primary hosts shuffled
    /// with the engine's generator (n swaps of two indices drawn from 0..99
    /// modulo n), then the fallback hosts as given.
    public static List<string> CandidateOrder(string[] primaryHosts, string[] fallbackHosts)
    {
        List<string> order = new List<string>();
        int n = primaryHosts == null ? 0 : primaryHosts.Length;
        int[] index = new int[n];
        for (int i = 0; i < n; i++) index[i] = i;
        for (int i = 0; i < n; i++)
        {
            int a = TavroEngine.Random.Range(0, 100) % n;
            int b = TavroEngine.Random.Range(0, 100) % n;
            int t = index[a];
            index[a] = index[b];
            index[b] = t;
        }
        for (int i = 0; i < n; i++) order.Add(primaryHosts[index[i]]);
        if (fallbackHosts != null) order.AddRange(fallbackHosts);
        return order;
    }

    /// Coroutine: tries the login servers in CandidateOrder until one
    /// accepts; IsConnected tells the outcome when it ends.
    public static IEnumerator ConnectToAny(string[] primaryHosts, string[] fallbackHosts, int serverPort)
    {
        return ConnectEach(CandidateOrder(primaryHosts, fallbackHosts), serverPort);
    }

    /// Coroutine: tries the hosts in the given order, waiting for each
    /// attempt, until one accepts.
    public static IEnumerator ConnectEach(IList<string> hosts, int serverPort)
    {
        foreach (string candidate in hosts)
        {
            if (IsConnected()) yield break;
            SetServer(candidate, serverPort);
            try
            {
                Connect();
            }
            catch (Exception e)
            {
                Debug.LogWarning("ConnectionManager: connecting to " + candidate + ":" + serverPort + " failed: " + e.Message);
                continue;
            }
            while (IsConnecting()) yield return null;
        }
    }

    public static MessageDate CreateMessage(ushort command, ushort subCommand)
    {
        return new MessageDate(command, subCommand, MessageDate.MaxBodyLength, userId, sessionValue);
    }

    /// 0 when handed to the socket, -1 without a connection. The third
    /// refusal in a row asks the player to quit; later ones show nothing
    /// until a send succeeds.
    public static int SendMessage(MessageDate message)
    {
        if (!IsConnected())
        {
            failedSendCount++;
            if (failedSendCount == RefusalsBeforeDialog) ShowConnectionDialog();
            return -1;
        }
        failedSendCount = 0;
        socket.Send(message);
        sentCount++;
        return 0;
    }

    /// The connection-lost notice of the text tables, whose button quits (on
    /// Android a question whose cancel quits).
    public static void ShowConnectionDialog()
    {
        if ((int)Application.platform == Player.AndroidPlatform)
            PanelSwitcher.ShowChoiceDialog(TextTable.Texts.connectionChoiceText, DoNothing, Player.QuitApplication);
        else
            PanelSwitcher.ShowNoticeDialog(TextTable.Texts.connectionNoticeText, Player.QuitApplication);
    }

    static void DoNothing()
    {
    }

    /// Hands at most five whole messages to the subscribers. A subscriber
    /// that throws is logged and the next message still goes out; a
    /// subscriber that resets the connection ends the poll.
    public static void Poll()
    {
        clientSocket polled = socket;
        if (polled == null) return;
        int delivered = 0;
        MessageDate message;
        while ((message = polled.TryReceive()) != null)
        {
            PacketHandler handlers = OnPacketReceived;
            if (handlers != null)
            {
                foreach (PacketHandler h in handlers.GetInvocationList())
                {
                    try
                    {
                        h(message);
                    }
                    catch (Exception e)
                    {
                        Debug.LogException(e);
                    }
                }
            }
            // Subscribers read a message during their call only; its body
            // then carries a later message of the same length.
            polled.Recycle(message);
            delivered++;
            if (delivered >= MessagesPerPoll || socket != polled) break;
        }
    }

    public static void Close()
    {
        if (socket != null) socket.Close();
    }

    /// Closes and forgets the socket and clears the address and the session
    /// integers, so that requests built afterwards carry zeros.
    public static void Reset()
    {
        if (socket != null) socket.Close();
        socket = null;
        userId = 0;
        sessionValue = 0;
        sentCount = 0;
        port = 0;
        host = "";
    }

    /// Forgets the refusals counted so far (a new run of the hub).
    public static void ClearRefusals()
    {
        failedSendCount = 0;
    }

    public static string StatsText()
    {
        long sent = socket != null ? socket.SentBytes : 0;
        long received = socket != null ? socket.ReceivedBytes : 0;
        return "sent bytes: " + sent + ", received bytes: " + received;
    }
}
