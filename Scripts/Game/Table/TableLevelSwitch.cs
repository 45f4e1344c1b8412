using System.Collections;
using TavroEngine;

/// Moves the game between the hall and the table levels. In the hall a seat
/// taken at a table (the game state's event 1, after the answer to the seat
/// request that entering a room sends) loads the table level. The same event
/// comes for a place without a table (table 0: a match's settlement, a
/// purchase's values), which the hall's screens show: that one leaves the
/// hall in place (it used to load an empty table). The ready
/// answers the seat list that fills the table: when that list came in the
/// hall, before the table's controller existed to answer it, the table
/// level sends the ready at start; otherwise the controller sends it when
/// the list comes. It used to be sent at start whatever the seats, so a
/// server that deals on each ready dealt twice. Leaving the table after a
/// hand (table relay 3) loads the hall level again, whose popups then hear
/// what the hub kept for them while the table was loaded. A table level
/// the engine refuses (its files cannot be read, or an object in them is
/// damaged) leaves the hall in place: the player is told in the message
/// panel and the seat is left with the leave request, where the player used
/// to stay in the hall without a word while the server kept the seat.
public class TableLevelSwitch : MonoBehaviour
{
    public const int SeatTakenEvent = 1;
    public const int HandStartedRelay = 1;
    public const int HandFinishedRelay = 2;
    public const int TableLeftRelay = 3;
    /// Frames after the table level's load by which it has replaced the hall
    /// (the load completes in the next frame).
    public const int TableLoadFrames = 3;

    public string tableLevel = "Table";
    public string hallLevel = "Hall";
    /// True on the switch of the table level.
    public bool atTable;

    bool subscribed;
    bool loading;

    void Start()
    {
        if (atTable)
        {
            MessageLogic.TableLevelStarted();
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
            MessageLogic.OnGameStateEventB += OnStateEvent;
        }
        subscribed = true;
        // After a hand the hall's popups get what the hub heard at the table.
        if (!atTable) MessageLogic.HallLevelStarted();
    }

    void OnDestroy()
    {
        if (!subscribed) return;
        MessageLogic.OnTableRelayB -= OnTableRelay;
        MessageLogic.OnGameStateEventB -= OnStateEvent;
        subscribed = false;
    }

    void OnStateEvent(int kind, string text)
    {
        if (kind != SeatTakenEvent || loading) return;
        if (GameState.tableNumber <= 0) return;
        loading = true;
        Debug.Log("TableLevelSwitch: seated at table " + GameState.tableNumber + ", loading level " + tableLevel);
        Application.LoadLevel(tableLevel);
        StartCoroutine(WatchTableLoad());
    }

    // Runs on only while the hall is still there: a table level that loaded
    // has destroyed this switch with the hall.
    IEnumerator WatchTableLoad()
    {
        for (int i = 0; i < TableLoadFrames; i++) yield return null;
        if (Application.loadedLevelName == tableLevel) yield break;
        int table = GameState.tableNumber;
        Debug.LogError("TableLevelSwitch: the table level " + tableLevel + " could not be loaded; table " + table +
                       " is left and the player stays in the hall");
        if (table > 0) MessageLogic.RequestMsg3x1Default(2, table, 0);
        loading = false;
        PanelSwitcher.ShowNotice(TextTable.Texts.tableLevelFailed, null);
    }

    void OnTableRelay(int code)
    {
        if (code == HandStartedRelay) Debug.Log("TableLevelSwitch: a hand is dealt at table " + GameState.tableNumber);
        if (code == HandFinishedRelay) Debug.Log("TableLevelSwitch: the hand is over at table " + GameState.tableNumber);
        if (code != TableLeftRelay || loading) return;
        loading = true;
        Debug.Log("TableLevelSwitch: the table is left, loading level " + hallLevel);
        Application.LoadLevel(hallLevel);
    }
}
