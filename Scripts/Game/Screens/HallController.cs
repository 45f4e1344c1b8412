using System;
using System.Collections;
using System.Collections.Generic;
using TavroEngine;

/// What the hall asks of the room list screen.
public interface IRoomListScreen
{
    bool IsInitialised { get; }
    void Show(List<RoomType> rooms, Player local);
    void Clear();
}

/// What the hall asks of the match list screen.
public interface IMatchListScreen
{
    void Init();
    void Reset();
    void RemoveExpired(int now);
    void CreateItem(GameObject prefab, GameMatchInfo match);
}

/// What the hall asks of the match entry screen.
public interface IMatchEntryScreen
{
    void Show(GameMatchInfo match);
}

/// The root behaviour of the lobby scene: the process-wide hall and
/// coroutine host. It shows the hall screen and turns the hub's answers that
/// concern the whole lobby into screen changes, match-list upkeep and notices.
public class HallController : MonoBehaviour
{
    public const string HallScreenName = "Hall";
    public const string CompanionScreenName = "Menu Bar";
    public const string RoomListName = "Room List";
    public const string MatchListName = "Match List";
    public const string MatchEntryName = "Match Entry";
    /// Replaced by the amount in text field 88.
    public const string AmountPlaceholder = "{amount}";
    public const string GuestNamePrefix = "游客";
    public const float SweepSeconds = 30f;
    /// The hub's reason for a connection lost in the game-server phase.
    public const int BackKeyCode = 2;

    public GameObject matchItemPrefab;
    public GameObject sharedReferenceA;
    public GameObject sharedReferenceB;
    public GameObject lobbyGroup;
    /// Names the lobby group's object when lobbyGroup is left empty.
    public string lobbyGroupName = "";
    /// Names the match row's template when matchItemPrefab is left empty: a
    /// hall on the hub's object, which outlives its level, names its scene's
    /// objects, for everything it refers to would outlive the level with it.
    public string matchItemPrefabName = "";
    /// The screen shown when the scene starts: the hall, or the sign-in
    /// screen when the scene begins the game.
    public string firstScreen = HallScreenName;

    public static GameObject MatchItemPrefab;
    public static GameObject SharedReferenceA;
    public static GameObject SharedReferenceB;
    public static GameObject LobbyGroup;
    public static HallController Instance;
    static bool kickedOut;
    /// The companion bar's shortcuts lead around the lobby (its 大厅 opens
    /// the hall): on the sign-in road, before the lobby is entered, it stays
    /// put away whatever a screen asks. Every screen passes its companion
    /// flag on, so the sign-in screen shown again by the account entry's
    /// 返回登录 or the help's 返回 used to bring the bar up under it.
    static bool companionAllowed = true;

    /// The catalogue's start-up routine, run on the hall when the lobby is
    /// entered; set by the download helper.
    public static Func<IEnumerator> CatalogStartup;

    public static bool KickedOut { get { return kickedOut; } }

    void Awake()
    {
        // The hall of a level loaded again (back from the table) takes over
        // from the one kept with the hub, whose screens went with its level.
        if (Instance != null && Instance != this) Destroy(Instance);
        Instance = this;
    }

    void Start()
    {
        MessageLogic.OnLoginResult += OnLoginResult;
        MessageLogic.OnMsg2x1 += OnLobbyEntered;
        MessageLogic.OnConnectResult += OnSignedRequestAnswer;
        MessageLogic.OnMsg2x30 += OnReliefAnswer;
        MessageLogic.OnMsg2x10 += OnRoomList;
        MessageLogic.OnMsg2x23 += OnMatchSignUpAnswer;
        MessageLogic.OnMsg2x2 += OnKicked;
        MessageLogic.OnGameStateEventA += OnSeatRecord;
        MessageLogic.OnRelayA += OnNewMatch;
        MessageLogic.OnLoggedOut += OnLeaveLobby;
        MessageLogic.OnConnectionLost += OnKeyPressed;
        MatchItemPrefab = matchItemPrefab != null ? matchItemPrefab : SceneLookup.Find(matchItemPrefabName);
        SharedReferenceA = sharedReferenceA;
        SharedReferenceB = sharedReferenceB;
        LobbyGroup = lobbyGroup != null ? lobbyGroup : SceneLookup.Find(lobbyGroupName);
        string first = string.IsNullOrEmpty(firstScreen) ? HallScreenName : firstScreen;
        // A hall that starts while the player is signed in opens on the hall.
        if (ConnectionManager.IsConnected()) first = HallScreenName;
        companionAllowed = first == HallScreenName;
        ScreenBase.SetScreenVisible(first, true);
        // The companion bar's shortcuts lead around the lobby: it waits for
        // the hall on a scene that begins with the sign-in.
        if (first != HallScreenName) SetCompanionVisible(false);
        if (ConnectionManager.IsConnected() && MessageLogic.Phase == 3) RejoinLobby();
        // The web catalogue's downloads run on the hall; its start-up routine
        // runs when the lobby is entered.
        DownloadHelper.Host = this;
        if (CatalogStartup == null) CatalogStartup = DownloadHelper.LoadCatalog;
        if (first == HallScreenName)
            Debug.Log("HallController: the hall is shown (" + ScreenBase.Screens.Count + " screens)");
        else
            Debug.Log("HallController: " + first + " is shown first (" + ScreenBase.Screens.Count + " screens)");
    }

    // Subscriptions live as long as the hall; a destroyed hall (an unloaded
    // scene, a test's) stops listening so that it is never called dead.
    void OnDestroy()
    {
        MessageLogic.OnLoginResult -= OnLoginResult;
        MessageLogic.OnMsg2x1 -= OnLobbyEntered;
        MessageLogic.OnConnectResult -= OnSignedRequestAnswer;
        MessageLogic.OnMsg2x30 -= OnReliefAnswer;
        MessageLogic.OnMsg2x10 -= OnRoomList;
        MessageLogic.OnMsg2x23 -= OnMatchSignUpAnswer;
        MessageLogic.OnMsg2x2 -= OnKicked;
        MessageLogic.OnGameStateEventA -= OnSeatRecord;
        MessageLogic.OnRelayA -= OnNewMatch;
        MessageLogic.OnLoggedOut -= OnLeaveLobby;
        MessageLogic.OnConnectionLost -= OnKeyPressed;
        if (Instance == this)
        {
            Instance = null;
            companionAllowed = true;
        }
        if (DownloadHelper.Host == this) DownloadHelper.Host = null;
    }

    /// Every lobby screen closes back to the hall: in the lobby, a frame
    /// that ends with no screen of the lobby's group shown opens the hall.
    void LateUpdate()
    {
        if (MessageLogic.Phase == 3) ShowHallWhenNoneIsShown();
    }

    /// Shows the hall when no screen of the lobby's group is shown; true when it did.
    public static bool ShowHallWhenNoneIsShown()
    {
        if (LobbyGroup == null) return false;
        foreach (ScreenBase screen in ScreenBase.Screens.Values)
            if (screen != null && screen.group == LobbyGroup && screen.isShown) return false;
        ScreenBase hall = ScreenBase.Find(HallScreenName);
        if (hall == null || hall.isShown && hall.gameObject.activeSelf) return false;
        ScreenBase.SetScreenVisible(HallScreenName, true);
        // The companion bar comes back with the hall (when it is a bar beside
        // the lobby's screens, not one of them).
        ScreenBase companion = ScreenBase.Find(CompanionScreenName);
        if (companion != null && companion.group != LobbyGroup) SetCompanionVisible(true);
        Debug.Log("HallController: no lobby screen is open, the hall is shown");
        return true;
    }

    public static void SetCompanionVisible(bool visible)
    {
        if (visible && !companionAllowed) return;
        ScreenBase.SetScreenVisible(CompanionScreenName, visible);
    }

    public static bool CompanionAllowed { get { return companionAllowed; } }

    public static void HideLobbyScreens()
    {
        foreach (string name in new List<string>(ScreenBase.Screens.Keys))
        {
            ScreenBase screen = ScreenBase.Screens[name];
            if (screen != null && screen.group != null && screen.group == LobbyGroup)
                ScreenBase.SetScreenVisible(name, false);
        }
    }

    static T ScreenAs<T>(string name) where T : class
    {
        return ScreenBase.Find(name) as T;
    }

    public static void ShowRoomList(List<RoomType> rooms)
    {
        IRoomListScreen list = ScreenAs<IRoomListScreen>(RoomListName);
        if (list != null) list.Show(rooms, GameState.seats[0]);
    }

    /// The table is left: the hall, kept beside the table level, opens on
    /// its hall screen again with its companion bar, the room list filled
    /// and the room of the hand left.
    public static void BackFromTable()
    {
        companionAllowed = true;
        ScreenBase.SetScreenVisible(HallScreenName, true);
        SetCompanionVisible(true);
        if (ConnectionManager.IsConnected() && MessageLogic.Phase == 3) RejoinLobby();
        Debug.Log("HallController: back from the table, the hall is shown");
    }

    /// Back in the lobby after a hand: the room list as the hall held it and
    /// the room of the hand left.
    static void RejoinLobby()
    {
        RestoreRoomList();
        RoomListScreen.LeaveRoomAfterHand();
    }

    /// The hub keeps the room list of the sign-in for the whole session (it
    /// ignores a second 2/10 while it holds one): the room list screen is
    /// filled from it, without being opened, as a hall level loaded after
    /// the sign-in needs; without a held list the hub asks the server again.
    static void RestoreRoomList()
    {
        if (WebRequests.roomTypes.Count > 0)
        {
            ShowRoomList(WebRequests.roomTypes);
            Debug.Log("HallController: the room list is filled again (" + WebRequests.roomTypes.Count + " rooms)");
        }
        else
        {
            MessageLogic.RequestMsg2x10();
            Debug.Log("HallController: no room list is held, it is asked for again");
        }
    }

    public static void Leave()
    {
        if (Instance != null) Instance.CancelInvoke("SweepMatches");
        IMatchListScreen matches = ScreenAs<IMatchListScreen>(MatchListName);
        if (matches != null) matches.Reset();
        IRoomListScreen rooms = ScreenAs<IRoomListScreen>(RoomListName);
        if (rooms != null) rooms.Clear();
    }

    public static void ShowNotice(string text, Action callback)
    {
        PanelSwitcher.ShowNotice(text, callback);
    }

    void SweepMatches()
    {
        IMatchListScreen matches = ScreenAs<IMatchListScreen>(MatchListName);
        if (matches != null) matches.RemoveExpired(MessageLogic.ServerClock);
    }

    void OnLoginResult(int code, Player player, string message)
    {
        if (code == 7)
        {
            if (Player.IsWebPlayer())
                PanelSwitcher.ShowNotice(message, Player.NotifyWebPage);
            else
                PanelSwitcher.ShowConfirm(message, Player.OpenHelpPage, Player.QuitApplication);
        }
        else if (code == 100)
        {
            PanelSwitcher.ShowNotice(message, Player.QuitApplication);
        }
    }

    void OnLobbyEntered(int result, Player player)
    {
        if (result != 1) return;
        companionAllowed = true;
        ScreenBase.SetScreenVisible(HallScreenName, false);
        // A scene that begins with another screen (the game's sign-in) leads
        // from it into the hall.
        if (!string.IsNullOrEmpty(firstScreen) && firstScreen != HallScreenName)
        {
            ScreenBase.SetScreenVisible(firstScreen, false);
            ScreenBase.SetScreenVisible(HallScreenName, true);
            SetCompanionVisible(true);
            Debug.Log("HallController: signed in, " + firstScreen + " is closed and the hall is shown");
        }
        Func<IEnumerator> startup = CatalogStartup;
        if (startup != null) StartCoroutine(startup());
    }

    void OnSignedRequestAnswer(bool ok, int kind)
    {
        if (!ok && (kind == 1 || kind == 2))
            PanelSwitcher.ShowNotice(TextTable.Field(1), null);
    }

    void OnReliefAnswer(byte phase, byte result, long amount)
    {
        if (phase != 1) return;
        if (result == 0)
            PanelSwitcher.ShowNotice(TextTable.Field(88).Replace(AmountPlaceholder,
                amount.ToString(System.Globalization.CultureInfo.InvariantCulture)), null);
        else if (result == 3)
            PanelSwitcher.ShowNotice(TextTable.Field(89), null);
        else if (result == 2)
            PanelSwitcher.ShowNotice(TextTable.Field(90), null);
    }

    void OnRoomList(List<RoomType> rooms)
    {
        ShowRoomList(rooms);
        Player local = GameState.seats[0];
        // Only in the lobby: a list that comes before it (on the sign-in
        // road) fills the screen but never opens it over the sign-in.
        if (MessageLogic.Phase == 3 && (local == null || !local.atTable))
        {
            ScreenBase.SetScreenVisible(RoomListName, true);
            Debug.Log("HallController: the room list is shown (" + (rooms != null ? rooms.Count : 0) + " rooms)");
        }
    }

    void OnMatchSignUpAnswer(GameMatchInfo match, byte result, string message)
    {
        if (match == null)
        {
            PanelSwitcher.ShowNotice(message, null);
        }
        else if (result == 1)
        {
            IMatchEntryScreen entry = ScreenAs<IMatchEntryScreen>(MatchEntryName);
            // Matches of category 2 are bound to a room: the player waits there.
            if (match.Category == 2 && entry != null)
                entry.Show(match);
            else
                PanelSwitcher.ShowNotice(TextTable.Field(59), null);
        }
        else
        {
            PanelSwitcher.ShowNotice(TextTable.Field(77), null);
        }
    }

    void OnKicked()
    {
        kickedOut = true;
        PanelSwitcher.ShowNotice(TextTable.Field(12), Player.QuitApplication);
    }

    void OnSeatRecord(Player player, int seat) { }

    void OnNewMatch(GameMatchInfo match)
    {
        if (match == null || !match.IsOpenAt(MessageLogic.ServerClock)) return;
        if (!IsInvoking("SweepMatches"))
            InvokeRepeating("SweepMatches", 0f, SweepSeconds);
        IMatchListScreen matches = ScreenAs<IMatchListScreen>(MatchListName);
        if (matches != null) matches.CreateItem(MatchItemPrefab, match);
    }

    void OnLeaveLobby() { Leave(); }

    // The connection ended in the game-server phase: the connection-lost
    // notice, not the quit question it used to show with a button that quit.
    void OnKeyPressed(int key)
    {
        if (key != BackKeyCode || kickedOut) return;
        ConnectionManager.ShowConnectionDialog();
    }

    /// For tests and a new session of the same process.
    public static void ResetSession()
    {
        kickedOut = false;
        companionAllowed = true;
    }
}
