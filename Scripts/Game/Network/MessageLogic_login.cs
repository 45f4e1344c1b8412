using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using TavroEngine;

/// The login flow: the login server (request 1/1) names the game server and
/// the session values; the hub then loads the lobby, connects to the game
/// server (request 2/1) and, once it accepts, starts its timers and fetches
/// the initial data. Credentials come from a screen, the saved login slot
/// or, on web players, the hosting page.
///
/// Every connect is an attempt of its own thread; the coroutines here wait
/// for each to end. An attempt that ends without an answer (the server
/// never answers, the connection drops, no game server can be reached)
/// counts as failed: phase 100, from which a new login may start.
public partial class MessageLogic
{
    const string PageCredentialsFunction = "RequestCredentials";
    const string WebCredentialsHandler = "OnWebCredentials";
    const int WebCredentialLines = 5;
    const int SavedLoginMinimumId = 10000;

    // Counts login attempts and connection resets; a coroutine of an older
    // attempt, or of one before a logout, sees the change and ends.
    int loginAttempt;
    int resetCount;
    // The attempt whose game server is being connected: a login answer
    // repeated by the server started one connect (and one game login with
    // the account and digest) per copy, all on the same connection.
    int gameConnectAttempt = -1;
    // Retries the hub made by itself since the player last asked for a login
    // (code 4, answer 1/2). A server that refused every attempt, or asked to
    // try again at once, used to be called again without end.
    int automaticRetries;
    // The connection the start-up requests went out on: a repeated game
    // login answer used to send the whole set again with every copy.
    clientSocket startupSentOn;

    /// Retries the hub makes by itself before it gives up and says why; each
    /// waits twice as long as the one before, from one second (longer when
    /// the server asks for longer).
    public const int MaxAutomaticRetries = 4;
    const float FirstRetrySeconds = 1f;

    public static int Login(string account, string secret)
    {
        return BeginLogin(account, secret, "", GameConfigTable.Config.defaultLoginKind);
    }

    public static int LoginAgain(string account, string secret)
    {
        return BeginLogin(account, secret, "", GameConfigTable.Config.defaultLoginKind);
    }

    /// 0 when the attempt started, -2 while another one runs. A login asked
    /// for by the player starts the count of automatic retries again.
    public static int BeginLogin(string account, string secret, string extraText, int kind)
    {
        int started = StartAttempt(account, secret, extraText, kind);
        if (started == 0) Instance.automaticRetries = 0;
        return started;
    }

    static int StartAttempt(string account, string secret, string extraText, int kind)
    {
        if (Phase != 0 && Phase != 100) return -2;
        MessageLogic hub = Instance;
        if (hub == null)
        {
            Debug.LogError("MessageLogic: no hub to log in with");
            return -2;
        }
        Raise(OnLoginStarted);
        Phase = 1;
        int attempt = ++hub.loginAttempt;
        hub.StartCoroutine(hub.LoginRoutine(account, secret, extraText, kind, attempt));
        return 0;
    }

    IEnumerator LoginRoutine(string account, string secret, string extraText, int kind, int attempt)
    {
        yield return null;
        if (attempt != loginAttempt) yield break;
        IEnumerator connecting = ConnectionManager.ConnectToAny(GameConfigTable.LoginHosts,
                                                                GameConfigTable.FallbackLoginHosts,
                                                                ConnectionSettings.LoginPort);
        while (connecting.MoveNext())
        {
            yield return connecting.Current;
            if (attempt != loginAttempt) yield break;
        }
        bool connected = ConnectionManager.IsConnected();
        Raise(OnConnectResult, h => h(connected, 1));
        if (!connected)
        {
            Phase = 100;
            yield break;
        }
        Account.account = account;
        Account.secret = secret;
        Account.loginKind = kind;
        Account.extraText = extraText;
        Phase = 1;
        ConfigRecord config = GameConfigTable.Config;
        if (RequestMsg1x1(account, secret, extraText, kind, config.profileKey, config.configNumber, PlatformByte()) < 0)
        {
            Debug.LogError("MessageLogic: the account or the secret is longer than 32 characters: no login");
            FailAttempt(1, TextTable.Texts.signInNotSent);
            yield break;
        }
        IEnumerator waiting = AwaitAnswer(1, attempt, "1/1");
        while (waiting.MoveNext()) yield return waiting.Current;
    }

    // Waits while the phase stays at the one of the request sent; an attempt
    // whose answer does not come within the time-out, or whose connection
    // ends first (closed by the server, or by the socket after a header it
    // could not read), has failed. The phase is also the stage.
    IEnumerator AwaitAnswer(int phase, int attempt, string answer)
    {
        float deadline = Time.time + ConnectionSettings.AnswerTimeoutSeconds;
        while (Phase == phase && attempt == loginAttempt)
        {
            if (!ConnectionManager.IsConnected())
            {
                Debug.LogWarning("MessageLogic: the connection ended before answer " + answer + ": the login failed");
                FailAttempt(phase, TextTable.Texts.signInConnectionEnded);
                yield break;
            }
            if (Time.time >= deadline)
            {
                Debug.LogWarning("MessageLogic: no answer " + answer + " within " + ConnectionSettings.AnswerTimeoutSeconds +
                                 " s: the login failed");
                FailAttempt(phase, TextTable.Texts.signInNoAnswer);
                yield break;
            }
            yield return null;
        }
    }

    // Phase 100, from which the player may try again, and the screens are
    // told why: they used to learn nothing and kept their spinner turning.
    static void FailAttempt(int stage, string why)
    {
        Phase = 100;
        CloseConnection();
        Raise(OnLoginFailed, h => h(stage, why));
    }

    /// Called by the parser of answer 1/1 with seat 0's player. A code the
    /// client does not know fails the attempt with a general reason (it used
    /// to leave the sign-in waiting with its connection open).
    public static void HandleLoginResult(int code, Player player, string message)
    {
        if (code != 1) Phase = 100;
        string failure = null;
        if (code == 1 || code == 2)
        {
            Phase = 2;
            Account.extraText = player.rawName;
            Account.sessionValue = player.infoB;
            Account.displayUserId = player.DisplayUserId();
            Account.loggedIn = true;
            Account.loginKind = player.infoC;
            if (Account.displayUserId > SavedLoginMinimumId) SaveLogin();
            ConnectionManager.SetSessionIntegers(Account.displayUserId, player.infoB);
            CloseConnection();
        }
        else if (code == 3)
        {
            if (FollowUpOnCode3) RequestMsg1x2();
            else CloseConnection();
        }
        else if (code == 4)
        {
            CloseConnection();
            failure = RetryAfterRefusal(1.0f, "answer 1/1 with code 4");
        }
        else if (code == 5 || code == 6 || code == 7 || code == 100)
        {
            CloseConnection();
        }
        else
        {
            Debug.LogWarning("MessageLogic: answer 1/1 with the unknown code " + code + ": the login failed");
            CloseConnection();
            failure = TextTable.Texts.signInUnknownAnswer;
        }
        Raise(OnLoginResult, h => h(code, player, message));
        if (failure != null) Raise(OnLoginFailed, h => h(1, failure));
        if (code == 1 || code == 2) StartGameServerConnect();
    }

    // A slot that cannot be saved costs the next start its automatic prompt,
    // not this login: the error is logged and the login goes on.
    static void SaveLogin()
    {
        try
        {
            Player.SaveLoginSlot(GameConfigTable.Config.profileKey, Account.account, Account.secret, Account.loginKind);
        }
        catch (PlayerPrefsWriteException e)
        {
            Debug.LogError("MessageLogic: the login slot could not be saved: " + e.Message);
        }
    }

    public static void StartGameServerConnect()
    {
        MessageLogic hub = Instance;
        if (hub == null) return;
        if (hub.gameConnectAttempt == hub.loginAttempt)
        {
            Debug.LogWarning("MessageLogic: a repeated login answer is ignored: the game server is connected once per login");
            return;
        }
        hub.gameConnectAttempt = hub.loginAttempt;
        hub.StartCoroutine(hub.GameServerConnectRoutine(hub.loginAttempt));
    }

    IEnumerator GameServerConnectRoutine(int attempt)
    {
        if (Application.levelCount > 1 && !hallInFirstLevel)
        {
            AsyncOperation loading = Application.LoadLevelAsync(1);
            yield return loading;
        }
        else
        {
            yield return null;
        }
        if (attempt != loginAttempt) yield break;
        string[] hosts = new string[gameServerAddresses.Length];
        for (int i = 0; i < hosts.Length; i++) hosts[i] = ByteFormat.FormatIPv4(gameServerAddresses[i]);
        IEnumerator connecting = ConnectGameServer(hosts, gameServerPort, attempt);
        while (connecting.MoveNext()) yield return connecting.Current;
    }

    /// Tries the game-server hosts in order and sends request 2/1 to the
    /// first that accepts. A host that may not receive the credentials
    /// counts as a failed connect; when none connects the attempt has failed
    /// (it used to stay in phase 2, refusing every new login).
    IEnumerator ConnectGameServer(string[] hosts, int port, int attempt)
    {
        List<string> allowed = new List<string>();
        foreach (string host in hosts)
        {
            string reason;
            if (ConnectionSettings.IsAllowedGameServer(host, port, out reason)) allowed.Add(host);
            else Debug.LogError("MessageLogic: the game server " + host + ":" + port + " is refused: " + reason);
        }
        IEnumerator connecting = ConnectionManager.ConnectEach(allowed, port);
        while (connecting.MoveNext())
        {
            yield return connecting.Current;
            if (attempt != loginAttempt) yield break;
        }
        bool connected = ConnectionManager.IsConnected();
        Raise(OnConnectResult, h => h(connected, 2));
        if (!connected)
        {
            Phase = 100;
            yield break;
        }
        int sent = RequestMsg2x1(Account.sessionValue, Account.displayUserId, Account.loginKind,
                                 GameConfigTable.Config.profileKey, Account.account, Account.secret);
        if (sent < 0)
        {
            Debug.LogError("MessageLogic: the game-server login could not be built: no login");
            FailAttempt(2, TextTable.Texts.signInNotSent);
            yield break;
        }
        IEnumerator waiting = AwaitAnswer(2, attempt, "2/1");
        while (waiting.MoveNext()) yield return waiting.Current;
    }

    /// Called by the parser of answer 2/1 with seat 0's player. A refusal
    /// ends the attempt with its reason (it used to end it without a word).
    /// The start-up requests go out once per connection: a repeated answer
    /// sent the whole set again with every copy.
    public static void HandleGameLoginResult(int code, Player player)
    {
        MessageLogic hub = Instance;
        clientSocket connection = ConnectionManager.Socket;
        if (hub != null && Phase == 3 && connection != null && hub.startupSentOn == connection)
        {
            Debug.LogWarning("MessageLogic: a repeated game login answer is ignored: the start-up requests went out on this connection");
            return;
        }
        Raise(OnMsg2x1, h => h(code, player));
        if (code != 1)
        {
            Debug.LogWarning("MessageLogic: the game server refused the login with code " + code);
            FailAttempt(2, TextTable.Texts.signInGameRefused);
            return;
        }
        Phase = 3;
        player.infoD = 2;
        if (hub != null)
        {
            hub.startupSentOn = connection;
            hub.automaticRetries = 0;
            hub.ResendPurchaseReports();
            hub.RequestMsg100x1();
            hub.CancelInvoke(SecondTimerName);
            hub.InvokeRepeating(SecondTimerName, 0f, 1f);
        }
        RequestMsg2x33(1);
        RequestMsg2x32(1);
        RequestMsg2x10();
        RequestMsg2x20(2);
        RequestMsg2x20(3);
        RequestMsg2x20(4);
        RequestMsg2x24();
        if (hub != null) hub.StartKeepAlive();
        RequestMsg3x5(1);
        RequestMsg2x60(1, 0, 0);
    }

    /// One keep-alive repeat at a time: a second login used to start a
    /// second one beside the first.
    public void StartKeepAlive()
    {
        CancelInvoke(KeepAliveName);
        InvokeRepeating(KeepAliveName, 0f, KeepAliveSeconds);
    }

    /// Logs in again after the delay with the credentials of the attempt;
    /// a logout or a new login in between cancels it.
    public static void RetryLogin(float delay)
    {
        MessageLogic hub = Instance;
        if (hub == null) return;
        hub.automaticRetries = 0;
        hub.ScheduleRetry(delay);
    }

    void ScheduleRetry(float delay)
    {
        StartCoroutine(RetryLoginRoutine(Account.account, Account.secret, Account.extraText, Account.loginKind, delay,
                                         resetCount, loginAttempt));
    }

    /// A retry the server's answer asks for: at most MaxAutomaticRetries in a
    /// row, each waiting at least twice as long as the one before. Past them
    /// the attempt has failed; the reason is returned for the screens (null
    /// while a retry is on its way).
    static string RetryAfterRefusal(float askedSeconds, string what)
    {
        MessageLogic hub = Instance;
        if (hub == null) return null;
        if (hub.automaticRetries >= MaxAutomaticRetries)
        {
            Debug.LogWarning("MessageLogic: " + what + " after " + MaxAutomaticRetries +
                             " retries: the login failed, no more retries");
            Phase = 100;
            return TextTable.Texts.signInServerBusy;
        }
        float wait = Math.Max(askedSeconds, FirstRetrySeconds * (1 << hub.automaticRetries));
        hub.automaticRetries++;
        Debug.Log("MessageLogic: " + what + ": retry " + hub.automaticRetries + " of " + MaxAutomaticRetries + " in " +
                  wait.ToString(CultureInfo.InvariantCulture) + " s");
        hub.ScheduleRetry(wait);
        return null;
    }

    IEnumerator RetryLoginRoutine(string account, string secret, string extraText, int kind, float delay, int resets,
                                  int attempt)
    {
        yield return new WaitForSeconds(delay);
        if (resets != resetCount || attempt != loginAttempt) yield break;
        StartAttempt(account, secret, extraText, kind);
    }

    void AutoLogin()
    {
        if (Player.IsWebPlayer())
        {
            Application.ExternalCall(PageCredentialsFunction, gameObject.name, WebCredentialsHandler);
            return;
        }
        LoadSavedLogin();
    }

    /// Offers the saved login slot to the screens; no login starts by itself.
    public static void LoadSavedLogin()
    {
        string account = "", secret = "";
        int kind = GameConfigTable.Config.defaultLoginKind;
        if (Player.LoadLoginSlot(GameConfigTable.Config.profileKey, ref account, ref secret, ref kind))
            RaiseLoginPrompt(2, account, secret, "", kind);
    }

    /// Called by name from the hosting page: five lines of account, secret,
    /// kind, a number and one more. Anything else, a kind or number that is
    /// not decimal among it (which used to raise a format error), is
    /// announced as malformed (mode 0) and starts no login.
    public void OnWebCredentials(string text)
    {
        string[] parts = (text ?? "").Split('\n');
        int kind, unused;
        if (text == null || parts.Length != WebCredentialLines ||
            !int.TryParse(parts[2], NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out kind) ||
            !int.TryParse(parts[3], NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out unused))
        {
            RaiseLoginPrompt(0, "", "", "", 0);
            return;
        }
        string account = parts[0];
        string secret, extra;
        if (kind == 0)
        {
            secret = parts[1];
            extra = "";
        }
        else
        {
            string decimalKind = kind.ToString(CultureInfo.InvariantCulture);
            secret = account.PadRight(6, '0') + decimalKind;
            extra = decimalKind + parts[1];
        }
        RaiseLoginPrompt(1, account, secret, extra, kind);
        BeginLogin(account, secret, extra, kind);
    }

    public static void RaiseLoginPrompt(int mode, string account, string secret, string extra, int kind)
    {
        Raise(OnLoginPrompt, h => h(mode, account, secret, extra, kind));
    }

    public static void Logout()
    {
        CloseConnection();
        ResetAll();
        Raise(OnLoggedOut);
    }

    public static void ResetAll()
    {
        if (Instance != null) Instance.ResetConnectionState();
        Account.Clear();
        ConnectionManager.Reset();
        PanelSwitcher.CloseDialog();
        NetDataCache.ClearAll();
        GameState.Reset();
        WebRequests.ResetRooms();
    }

    /// Back to idle: both timers stop (the keep-alive too: left running it
    /// failed three times after a logout and showed the quit dialog), and
    /// the coroutines of the attempt end.
    public void ResetConnectionState()
    {
        Phase = 0;
        ServerClock = 0;
        keepAliveCounter = 0;
        System.Threading.Interlocked.Exchange(ref pendingDisconnect, 0);
        lastReceiveTime = 0f;
        HandsPlayed = 0;
        gameServerAddresses[0] = 0;
        gameServerAddresses[1] = 0;
        gameServerPort = 0;
        CancelInvoke(SecondTimerName);
        CancelInvoke(KeepAliveName);
        EndRoomAnswerWait();
        loginAttempt++;
        resetCount++;
    }
}
