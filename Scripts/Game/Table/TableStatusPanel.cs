using TavroEngine;

/// Up to four buttons between hands with the room's seat choices: take a
/// seat, get ready, leave or change room. They are offered only in room
/// mode 3.
public class TableStatusPanel : MonoBehaviour
{
    public const string ButtonPrefix = "Button";
    public const string LabelName = "Label";
    public const int ReadyState = 20;
    public const float RoomChoiceSeconds = 10f;

    public GameObject[] buttons = new GameObject[4];
    public TextLabelWidget[] labels = new TextLabelWidget[4];

    static TableStatusPanel instance;
    public static TableStatusPanel Instance { get { return instance; } }

    bool subscribed;

    void Start()
    {
        if (instance == null) instance = this;
        for (int i = 0; i < 4; i++)
        {
            if (buttons[i] == null)
            {
                Transform b = transform.Find(ButtonPrefix + i);
                if (b != null) buttons[i] = b.gameObject;
            }
            if (labels[i] == null && buttons[i] != null)
            {
                Transform l = buttons[i].transform.Find(LabelName);
                if (l != null) labels[i] = l.GetComponent<TextLabelWidget>();
            }
        }
        ScreenSizeWatcher.Subscribe(OnScreenSizeChanged);
        subscribed = true;
        HideButtons();
    }

    void OnDestroy()
    {
        if (subscribed) ScreenSizeWatcher.SizeChanged -= OnScreenSizeChanged;
        subscribed = false;
        if (instance == this) instance = null;
    }

    public void OnScreenSizeChanged(int sizeClass)
    {
        if (sizeClass >= 1 && sizeClass <= 4) transform.localScale = new Vector3(1.5f, 1.5f, 1.5f);
        else if (sizeClass == 5) transform.localScale = new Vector3(1.2f, 1.2f, 1.2f);
    }

    void Show(int i, bool on)
    {
        if (buttons[i] != null) buttons[i].SetActive(on);
    }

    void SetLabel(int i, string text)
    {
        if (labels[i] != null) labels[i].SetText(text);
    }

    public bool IsShown(int i) { return buttons[i] != null && buttons[i].activeSelf; }

    public void HideButtons()
    {
        for (int i = 0; i < 4; i++) Show(i, false);
    }

    static bool IsOwner
    {
        get { return GameState.seats[0] != null && GameState.OwnerId == GameState.seats[0].DisplayUserId(); }
    }

    public void ShowButtons(byte mode)
    {
        if (MessageLogic.RoomMode != 3)
        {
            HideButtons();
            return;
        }
        switch (mode)
        {
        case 1:
            SetLabel(0, TableTextSet.Entry(GameState.RoomRole == 1 ? 32 : 30));
            Show(0, true);
            Show(1, false);
            Show(2, false);
            Show(3, false);
            break;
        case 2:
            SetLabel(2, TableTextSet.Entry(GameState.RoomRole == 1 ? 32 : 31));
            Show(0, false);
            Show(1, true);
            Show(2, true);
            Show(3, false);
            if (GameState.RoomRole != 0 && !IsOwner && TableTurnTimer.Instance != null)
                TableTurnTimer.Instance.StartCountdown(3, RoomChoiceSeconds);
            break;
        case 3:
            Show(0, false);
            Show(1, false);
            Show(2, false);
            Show(3, true);
            break;
        }
    }

    static int SeatState { get { return GameState.seats[0] != null ? GameState.seats[0].Status : 0; } }

    static void LeaveRoom()
    {
        MessageLogic.RequestMsg3x1Default(2, 0, 0);
        MessageLogic.RequestMsg2x11Default(2, WebRequests.currentRoom.roomId, 0, 0, 0, 0);
    }

    static void SendReady()
    {
        if (TableMessageHandler.Instance != null) TableMessageHandler.Instance.SendReady(true);
    }

    /// What a room-choice countdown does when it runs out.
    public static void TakeRoomDefault()
    {
        if (SeatState == 0) return;
        if (GameState.RoomRole == 0) MessageLogic.RequestMsg3x1Default(2, 0, 0);
        else if (GameState.RoomRole == 1 && !IsOwner) LeaveRoom();
    }

    public void OnButton0()
    {
        if (MessageLogic.RoomMode != 3) return;
        int s = SeatState;
        if (s == 0) MessageLogic.RequestMsg3x1Default(1, 0, 0);
        else if (s != ReadyState)
        {
            if (GameState.RoomRole == 0) SendReady();
            else LeaveRoom();
        }
        HideButtons();
    }

    public void OnButton1()
    {
        if (MessageLogic.RoomMode != 3) return;
        int s = SeatState;
        if (s == 0) MessageLogic.RequestMsg3x1Default(1, 0, 0);
        else if (s != ReadyState) SendReady();
        HideButtons();
    }

    public void OnButton2()
    {
        if (MessageLogic.RoomMode != 3) return;
        if (SeatState != 0)
        {
            MessageLogic.RequestMsg3x1Default(2, 0, 0);
            MessageLogic.RequestMsg3x1Default(1, 0, 0);
        }
        else if (GameState.RoomRole == 0)
        {
            MessageLogic.RequestMsg3x1Default(1, 0, 0);
        }
        else
        {
            MessageLogic.RequestMsg2x11Default(2, WebRequests.currentRoom.roomId, 0, 0, 0, 0);
        }
        HideButtons();
    }

    public void OnButton3()
    {
        if (MessageLogic.RoomMode != 3) return;
        HideButtons();
    }

    /// The scene's way out of auto-play: button 3, which two time-outs show
    /// with its sign, also hands the turns back to the player.
    public void EndAutoPlay()
    {
        if (TableTurnTimer.Instance == null || !TableTurnTimer.Instance.autoPlay) return;
        Debug.Log("TableStatusPanel: auto-play is ended, the turns are the player's again");
        TableTurnTimer.Instance.SetAutoPlay(false);
    }
}
