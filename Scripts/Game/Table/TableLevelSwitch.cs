using System.Collections;
using TavroEngine;

/// Moves the game between the hall and the table levels. The hall is kept
/// for the whole run, as the hub's object is: its switch keeps the hall's
/// objects across level loads, so its screens and popups hear what the hub
/// raises at the table when it happens (the game count at a hand's end asks
/// for the series reward at once, the reward's popup comes in when the table
/// is left). In the hall a seat taken at a table (the game state's event 1,
/// after the answer to the seat request that entering a room sends) loads
/// the table level in place of whatever level stands; the hall steps aside
/// while it stands: its camera, which draws the hall and takes its clicks,
/// is off, and the table's cameras leave the hall's layer out. The same
/// event comes for a place without a table (table 0: a match's settlement, a
/// purchase's values), which the hall's screens show: that one leaves the
/// hall in place. The ready answers the seat list that fills the table:
/// when that list came in the hall, before the table's controller existed to
/// answer it, the table level sends the ready at start; otherwise the
/// controller sends it when the list comes. Leaving the table (table relay
/// 3) loads the empty level that follows a table, which takes the table's
/// objects away; then the hall comes back on its hall screen, as a hall
/// freshly entered (its chat entry closed when the table was taken). A
/// table level the engine refuses (its files cannot be read, or an object
/// in them is damaged) leaves the hall in place: the player is told in the
/// message panel and the seat is left with the leave request, where the
/// player used to stay in the hall without a word while the server kept the
/// seat.
public class TableLevelSwitch : MonoBehaviour
{
    public const int SeatTakenEvent = 1;
    public const int HandStartedRelay = 1;
    public const int HandFinishedRelay = 2;
    public const int TableLeftRelay = 3;
    /// Frames after the table level's load by which it stands (the load
    /// completes in the next frame).
    public const int TableLoadFrames = 3;

    public string tableLevel = "Table";
    /// The level loaded when the table is left: it holds nothing.
    public string afterTableLevel = "AfterTable";
    /// True on the switch of the table level.
    public bool atTable;
    /// The hall's objects, kept across level loads with this switch (the
    /// hub keeps its own object).
    public GameObject[] hallObjects = new GameObject[0];
    /// The hall's camera: it draws the hall's layer and its event camera
    /// takes the hall's clicks.
    public GameObject hallCamera;

    /// The hall's switch, kept for the run, and the table level's while it
    /// stands.
    static TableLevelSwitch hall;
    static TableLevelSwitch standing;

    bool subscribed;
    bool loading;
    /// On the hall's switch: the table level stands and the hall is aside.
    bool away;
    /// On the hall's switch: the table is left and the hall waits for its
    /// level to go.
    bool returning;
    int tablesVisited;

    public static TableLevelSwitch Hall { get { return hall; } }
    public bool IsAway { get { return away; } }

    void Start()
    {
        if (atTable)
        {
            MessageLogic.AtTableLevel = true;
            standing = this;
            if (hall != null) hall.StepAside();
            MessageLogic.OnTableRelayB += OnTableRelay;
            if (TableMessageHandler.Instance != null && GameState.CountPresent() == GameState.SeatCount)
            {
                Debug.Log("TableLevelSwitch: at table " + GameState.tableNumber + ", the seat is ready");
                TableMessageHandler.Instance.SendReady(true);
            }
            else
            {
                Debug.Log("TableLevelSwitch: at table " + GameState.tableNumber + ", waiting for the seat list");
            }
        }
        else
        {
            hall = this;
            KeepHall();
            MessageLogic.OnGameStateEventB += OnStateEvent;
            MessageLogic.OnTableRelayB += OnHallTableRelay;
        }
        subscribed = true;
    }

    void KeepHall()
    {
        int kept = 0;
        if (hallObjects != null)
            foreach (GameObject go in hallObjects)
                if (go != null)
                {
                    DontDestroyOnLoad(go);
                    kept++;
                }
        Debug.Log("TableLevelSwitch: the hall's " + kept + " objects are kept for the run");
    }

    void OnDestroy()
    {
        if (hall == this) hall = null;
        if (standing == this) standing = null;
        if (!subscribed) return;
        MessageLogic.OnTableRelayB -= OnTableRelay;
        MessageLogic.OnTableRelayB -= OnHallTableRelay;
        MessageLogic.OnGameStateEventB -= OnStateEvent;
        subscribed = false;
    }

    void OnStateEvent(int kind, string text)
    {
        if (kind != SeatTakenEvent || loading || away) return;
        if (GameState.tableNumber <= 0) return;
        loading = true;
        Debug.Log("TableLevelSwitch: seated at table " + GameState.tableNumber + ", loading level " + tableLevel);
        Application.LoadLevel(tableLevel);
        StartCoroutine(WatchTableLoad());
    }

    IEnumerator WatchTableLoad()
    {
        for (int i = 0; i < TableLoadFrames; i++) yield return null;
        if (away || Application.loadedLevelName == tableLevel) yield break;
        int table = GameState.tableNumber;
        Debug.LogError("TableLevelSwitch: the table level " + tableLevel + " could not be loaded; table " + table +
                       " is left and the player stays in the hall");
        if (table > 0) MessageLogic.RequestMsg3x1Default(2, table, 0);
        loading = false;
        PanelSwitcher.ShowNotice(TextTable.Texts.tableLevelFailed, null);
    }

    /// The table level started: nothing of the hall draws or takes clicks
    /// while it stands.
    public void StepAside()
    {
        away = true;
        returning = false;
        tablesVisited++;
        loading = false;
        if (hallCamera != null) hallCamera.SetActiveRecursively(false);
        ReleaseHallSelection();
        ChatLogScreen.PutAway();
        Debug.Log("TableLevelSwitch: the hall steps aside for the table");
    }

    /// Nothing of the hall keeps the keys at the table: the table's event
    /// camera sends the selection what is typed there, so a hall field that
    /// held it took the keys and Return submitted its form unseen. A field
    /// lets go without submitting what it holds, as when its screen closes
    /// (its on-screen keyboard closes with it).
    void ReleaseHallSelection()
    {
        GameObject selected = UICamera.GetSelection();
        if (selected == null || !IsHallObject(selected)) return;
        TextInputField field = selected.GetComponent<TextInputField>();
        if (field != null) field.ReleaseFocus();
        if (UICamera.GetSelection() == selected) UICamera.SetSelection(null);
        Debug.Log("TableLevelSwitch: the hall's " + selected.name + " gives up the keys");
    }

    bool IsHallObject(GameObject go)
    {
        if (hallObjects == null) return false;
        foreach (GameObject root in hallObjects)
            if (root != null && go.transform.IsChildOf(root.transform)) return true;
        return false;
    }

    /// The table is left: once the level after it has taken the table's
    /// objects away the hall is shown again as the player left it, on its
    /// hall screen. Shown at once, the hall drew over the table's last frame
    /// and was back before the table level had gone.
    void OnHallTableRelay(int code)
    {
        if (code != TableLeftRelay || !away || returning) return;
        returning = true;
        StartCoroutine(ComeBackAfterTheTable(tablesVisited));
    }

    IEnumerator ComeBackAfterTheTable(int visit)
    {
        int frames = 0;
        do
        {
            yield return null;
            frames++;
        } while (standing != null && frames < TableLoadFrames);
        // Another table taken meanwhile keeps the hall aside.
        if (visit != tablesVisited) yield break;
        returning = false;
        if (!away) yield break;
        away = false;
        MessageLogic.AtTableLevel = false;
        if (hallCamera != null) hallCamera.SetActiveRecursively(true);
        Debug.Log("TableLevelSwitch: the table is left, the hall is back");
        HallController.BackFromTable();
    }

    void OnTableRelay(int code)
    {
        if (code == HandStartedRelay) Debug.Log("TableLevelSwitch: a hand is dealt at table " + GameState.tableNumber);
        if (code == HandFinishedRelay) Debug.Log("TableLevelSwitch: the hand is over at table " + GameState.tableNumber);
        if (code != TableLeftRelay || loading) return;
        loading = true;
        Debug.Log("TableLevelSwitch: the table is left, loading level " + afterTableLevel);
        Application.LoadLevel(afterTableLevel);
    }
}
