using System;
using System.Collections;
using System.Threading;
using TavroEngine;

/// The game's message hub: one behaviour on the first scene's "UIHall"
/// object that lives for the whole run. It polls the connection every frame
/// and hands each packet to the dispatcher, whose parsers fill the records
/// and raise the hub's events; it owns the login flow, keeps what the
/// servers send at login and relays between the table, the game state and
/// the screens. Screens and the table reach the server through its request
/// builders and listen to its events.
///
/// Its concerns are split by file: the events, the dispatch, the requests,
/// the lobby answers (commands 1 and 2), the table answers (3, 4, 100) and
/// the login flow. Everything runs on the main thread except OnSocketClosed.
public partial class MessageLogic : MonoBehaviour
{
    public const float KeepAliveSeconds = 15f;
    const string SecondTimerName = "OnSecondTimer";
    const string KeepAliveName = "SendKeepAlive";

    /// The game server's IPv4 addresses from answer 1/1.
    public int[] gameServerAddresses = new int[2];
    public ushort keepAliveCounter;
    // 0 none, 1 or 2 a closed notification that Update raises. Written by the
    // socket's receive thread, read and cleared by the main thread.
    int pendingDisconnect;
    /// Engine time of the last received packet; 0 none since the reset.
    public float lastReceiveTime;
    public int gameServerPort;
    /// Set when the first level already holds the hall (a data set whose
    /// sign-in and hall screens share level 0): the game-server connection
    /// then starts without loading level 1, which is another scene (the table).
    public bool hallInFirstLevel;

    public static MessageLogic Instance;
    public static AccountRecord Account = new AccountRecord();
    public static int RatePercentA = 100;
    public static int RatePercentB = 100;
    public static int LimitValue = 1000000;
    /// 0 idle, 1 login attempt, 2 login server accepted, 3 game server
    /// accepted, 100 the last attempt failed.
    public static int Phase;
    /// Server time in seconds from answer 100/1, advanced by the second timer.
    public static int ServerClock;
    /// Set by a screen before a login: answer 1/1 with code 3 then asks again.
    public static bool FollowUpOnCode3;
    public static int LastTableExitCode;
    public static bool HandFinished;
    public static bool InMatchTable;
    public static int HandsPlayed;
    /// True while the table level stands, from its start until the table is
    /// left; the hall stays loaded beside it.
    public static bool AtTableLevel;
    public static bool FeatureFlagA;
    public static bool FeatureFlagB;

    public int PendingDisconnect { get { return Volatile.Read(ref pendingDisconnect); } }

    public static MessageLogic get_Instance() { return Instance; }
    public static int GetLastTableExitCode() { return LastTableExitCode; }

    protected virtual void OnFrameHook() { }
    protected virtual void OnStartedHook() { }

    /// Set on the hub of a level loaded again (the hall after the table)
    /// while the first hub, kept across loads, still serves: that second
    /// hub removes itself at once instead of handling every packet twice.
    bool duplicate;

    void Awake()
    {
        if (Instance != null && Instance != this)
        {
            duplicate = true;
            Debug.Log("MessageLogic: the hub of the first level still serves; the level's own hub is removed");
            Destroy(this);
            return;
        }
        Instance = this;
        AnswerErrorLog.Reset();
        ChatLineLog.Reset();
        GameConfigTable.Load();
        ServerSettings.ApplyFromEnvironment();
        LoadTables();
        Application.targetFrameRate = 30;
        EngineSocketLog.Install();
    }

    void Start()
    {
        if (duplicate) return;
        DontDestroyOnLoad(gameObject);
        ConnectionManager.OnPacketReceived += OnPacket;
        ConnectionManager.OnConnectionClosed += OnSocketClosed;
        GameState.TableNotice += RelayGameStateEventB;
        GameState.SeatChanged += RelayGameStateEventA;
        GameState.Init();
        ServerClock = 0;
        Raise(OnHubStarted);
        // Bundles are loaded only where the build carries none: never on the
        // device and the editors.
        if (!Player.IsMobileOrEditorPlatform())
            foreach (string bundle in GameConfigTable.BundleList)
                BundleLoader.StartBundleLoad(bundle, this, null);
        AutoLogin();
        ResendPurchaseReports();
        OnStartedHook();
    }

    // The hub is never destroyed in a run; a destroyed one (a test's, an
    // unloaded scene's) stops listening, so that a later hub is the only one.
    void OnDestroy()
    {
        if (duplicate) return;
        ConnectionManager.OnPacketReceived -= OnPacket;
        ConnectionManager.OnConnectionClosed -= OnSocketClosed;
        GameState.TableNotice -= RelayGameStateEventB;
        GameState.SeatChanged -= RelayGameStateEventA;
        if (Instance == this) Instance = null;
        EngineSocketLog.Uninstall();
    }

    // A shut-down closes the connection first, so that its receive thread
    // ends as on any close instead of being aborted with the runtime, which
    // it used to log as a failed receive.
    void OnApplicationQuit()
    {
        if (duplicate) return;
        if (ConnectionManager.IsConnected()) CloseConnection();
    }

    void Update()
    {
        if (duplicate) return;
        EngineSocketLog.Flush();
        AnswerErrorLog.Flush();
        ChatLineLog.Flush();
        if (ConnectionManager.IsConnected()) ConnectionManager.Poll();
        int reason = Interlocked.Exchange(ref pendingDisconnect, 0);
        if (reason > 0) Raise(OnConnectionLost, h => h(reason));
        Raise(OnFrameTick);
        OnFrameHook();
        // The back key asks before the game quits, where the player has one.
        if (Player.IsMobileOrEditorPlatform() && Input.GetKeyDown(KeyCode.Escape))
            PanelSwitcher.ShowChoiceDialog(TextTable.Texts.quitQuestion, Player.QuitApplication, null);
    }

    public static void LoadTables()
    {
        TextTable.Load();
        RandomTextTable.Load();
    }

    /// Every packet: the hub's parser first, then OnMessageReceived, which is
    /// how the table controller reads the table messages. A packet the parser
    /// refused as malformed is logged there and goes no further.
    public void OnPacket(MessageDate msg)
    {
        bool accepted;
        try
        {
            accepted = DispatchAnswer(this, msg);
        }
        catch (Exception e)
        {
            Debug.LogException(e);
            accepted = false;
        }
        lastReceiveTime = Time.time;
        if (accepted) Raise(OnMessageReceived, h => h(msg));
    }

    /// May run on the socket's receive thread: it only records the reason,
    /// which Update raises on the main thread; a second close before that
    /// raises nothing more.
    public void OnSocketClosed(int ignored)
    {
        Interlocked.Exchange(ref pendingDisconnect, Phase == 3 ? 2 : 1);
    }

    void OnSecondTimer()
    {
        if (ServerClock > 0) ServerClock++;
        if (ServerClock % 50 == 0) NetDataCache.CheckAllExpired();
        float idle = ConnectionSettings.IdleCloseSeconds;
        if (ConnectionManager.IsConnected() && lastReceiveTime > 0 && Time.time - lastReceiveTime > idle)
        {
            Debug.LogWarning("MessageLogic: no packet for " + idle + " s: closing the connection");
            CloseConnection();
        }
    }

    void SendKeepAlive()
    {
        RequestMsg100x1();
    }

    public static void CloseConnection()
    {
        ConnectionManager.Close();
    }

    public static void DropConnection()
    {
        ConnectionManager.Close();
    }

    public static void RelayGameStateEventA(Player player, int code)
    {
        if (ConnectionManager.IsConnected()) Raise(OnGameStateEventA, h => h(player, code));
    }

    public static void RelayGameStateEventB(int code, string text)
    {
        if (ConnectionManager.IsConnected()) Raise(OnGameStateEventB, h => h(code, text));
    }

    // ---- Screen relays ----

    public static void RaiseRelayA(GameMatchInfo match) { Raise(OnRelayA, h => h(match)); }
    public static void RaiseRelayB(bool value) { Raise(OnRelayB, h => h(value)); }
    public static void RaiseRelayC(int a, bool b, float c) { Raise(OnRelayC, h => h(a, b, c)); }
    public static void RaiseRelayD(byte a, int b) { Raise(OnRelayD, h => h(a, b)); }

    // ---- Table relays ----

    static Player LocalPlayer { get { return GameState.seats[0]; } }

    public static bool OnHandStarted()
    {
        HandFinished = false;
        InMatchTable = true;
        LocalPlayer.Status = 30;
        Raise(OnTableRelayB, h => h(1));
        return false;
    }

    public static bool OnHandFinished()
    {
        HandFinished = true;
        HandsPlayed++;
        LocalPlayer.inMatch = false;
        int series = GameConfigTable.Config.serverLimit;
        int played = HandsPlayed;
        if (series > 0)
        {
            Raise(OnTableRelayA, h => h(2, played));
        }
        LocalPlayer.Status = 10;
        RequestMsg3x3(LocalPlayer.DisplayUserId());
        RequestMsg2x60(1, 0, 0);
        Raise(OnTableRelayB, h => h(2));
        if (HandsPlayed == series) HandsPlayed = 0;
        return false;
    }

    /// Leaving the table: when the player no longer meets the room's
    /// minimums in a room below category 3, the hub also leaves the room and
    /// answers true.
    public static bool OnLeaveTable()
    {
        InMatchTable = false;
        LocalPlayer.inMatch = false;
        if (WebRequests.currentRoom.category < 3)
        {
            RoomType room = WebRequests.GetCurrentRoomType();
            if (room != null && !WebRequests.MeetsRoomMinimums(LocalPlayer, room))
            {
                if (GameState.tableNumber > 0) RequestMsg3x1(2, GameState.tableNumber, 0, 0);
                RequestMsg2x11Default(2, room.id, room.roomValue, 0, 0, 0);
                return true;
            }
        }
        Raise(OnTableRelayB, h => h(3));
        return false;
    }

    public static bool OnTableClosed()
    {
        InMatchTable = false;
        LocalPlayer.inMatch = false;
        Raise(OnTableRelayB, h => h(3));
        return false;
    }

    public static bool ClearTableFlags()
    {
        LocalPlayer.inMatch = false;
        HandFinished = false;
        InMatchTable = false;
        return false;
    }

    /// Fetches the path from one of the configured web addresses, picked at
    /// random, and hands the finished request to the handler with (0, state).
    public static void FetchUrl(string path, Action<int, object, WWW> handler, object state)
    {
        string[] bases = GameConfigTable.WebBaseAddresses;
        if (Instance == null || bases == null || bases.Length == 0)
        {
            Debug.LogError("MessageLogic: FetchUrl " + path + ": no hub or no web address configured");
            return;
        }
        string address = bases[TavroEngine.Random.Range(0, 100) % bases.Length] + (path ?? "");
        Instance.StartCoroutine(FetchUrlRoutine(address, handler, state));
    }

    static IEnumerator FetchUrlRoutine(string address, Action<int, object, WWW> handler, object state)
    {
        WWW www = new WWW(address);
        yield return www;
        if (handler != null) handler(0, state, www);
    }

    public static bool IsLowDisplayId()
    {
        return LocalPlayer.DisplayUserId() <= 100000;
    }

    public static int RequestRoomEntryShort(byte a, int b, int c, byte d)
    {
        RequestMsg2x11Default(a, b, c, d, 0, 0);
        return 0;
    }
}
