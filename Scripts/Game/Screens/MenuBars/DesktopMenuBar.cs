using System.Collections;
using TavroEngine;

/// The lobby's sliding bar of buttons on desktop and web players (the
/// handheld platforms have the lobby menu bar): six buttons toggle lobby
/// screens, the seventh the hub's sound relay; the bar slides away after 10
/// seconds without a press.
public class DesktopMenuBar : ScreenBase
{
    public const string ScreenName = "Desktop Menu Bar";

    public GameObject handle;
    public GameObject button1, button2, button3, button5, button4, button7, button6;
    public bool relayState;
    public int idleSeconds;

    protected override void OnScreenInit()
    {
        if (Player.IsMobileOrEditorPlatform())
        {
            handle = ScreenParts.Object(transform, MenuBarNames.Handle);
            ScreenParts.SetActive(handle, false);
            return;
        }
        MessageLogic.OnMsg2x1 += OnLobbyEntered;
        handle = ScreenParts.Button(transform, MenuBarNames.Handle, OnHandleClicked);
        ScreenParts.SetActive(handle, false);
        Transform bar = ScreenParts.Find(transform, MenuBarNames.Bar);
        button1 = Wire(bar, 1, go => MenuBarNames.Toggle(MenuBarNames.ScreenOf(1)));
        button2 = Wire(bar, 2, OnMatchesClicked);
        button3 = Wire(bar, 3, go => MenuBarNames.Toggle(MenuBarNames.ScreenOf(3)));
        button4 = Wire(bar, 4, go => MenuBarNames.Toggle(MenuBarNames.ScreenOf(4)));
        button5 = Wire(bar, 5, go => MenuBarNames.Toggle(MenuBarNames.ScreenOf(5)));
        button6 = Wire(bar, 6, go => MenuBarNames.Toggle(MenuBarNames.ScreenOf(6)));
        button7 = Wire(bar, 7, OnRelayClicked);
        // A bar made once the player is in the lobby (the hall loaded again
        // after a table hand) hears no new lobby entry: it is live at once.
        if (MessageLogic.Phase == 3) OnLobbyEntered(1, GameState.seats[0]);
    }

    void OnDestroy()
    {
        MessageLogic.OnMsg2x1 -= OnLobbyEntered;
    }

    GameObject Wire(Transform bar, int n, RelayHandler onClick)
    {
        return ScreenParts.Button(bar, MenuBarNames.ButtonPrefix + n, onClick, OnButtonPressed);
    }

    void OnMatchesClicked(GameObject go)
    {
        if (MatchListScreen.MatchCount() > 0) MenuBarNames.Toggle(MenuBarNames.ScreenOf(2));
    }

    void OnRelayClicked(GameObject go)
    {
        relayState = !relayState;
        MessageLogic.RaiseRelayB(relayState);
    }

    void OnHandleClicked(GameObject go) { idleSeconds = MenuBarNames.IdleSeconds; }

    void OnButtonPressed(GameObject go, bool pressed)
    {
        if (pressed) idleSeconds = MenuBarNames.IdleSeconds;
    }

    void OnLobbyEntered(int result, Player player)
    {
        if (result != 1) return;
        ScreenParts.SetActive(handle, true);
        StartCoroutine(IdleRoutine());
    }

    IEnumerator IdleRoutine()
    {
        while (true)
        {
            yield return new WaitForSeconds(1f);
            if (idleSeconds <= 0) continue;
            idleSeconds--;
            if (idleSeconds == 0) SlideAwayIfOut();
        }
    }

    /// This bar comes out upwards: above 0 it is out.
    void SlideAwayIfOut()
    {
        if (button7 == null || handle == null) return;
        Transform bar = button7.transform.parent;
        if (bar != null && bar.localPosition.y > 0f)
            handle.SendMessage(MenuBarNames.PutAwayMessage, null, SendMessageOptions.RequireReceiver);
    }
}
