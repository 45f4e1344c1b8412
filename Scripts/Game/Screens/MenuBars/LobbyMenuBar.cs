using System.Collections;
using TavroEngine;

/// The lobby's bar of buttons on handheld and editor platforms: each button
/// toggles one lobby screen by its registered name, one switches the hub's
/// sound relay, one asks whether to quit. The handle shows once the player is
/// in the lobby; the bar slides away after 10 seconds without a touch.
public class LobbyMenuBar : ScreenBase
{
    public const string ScreenName = "Lobby Menu Bar";

    public GameObject handle;
    public GameObject button1, button2, button3, button5, button4, button7, button6, button8, button9, quitButton;
    public Transform bar;
    public bool relayState;
    public int idleSeconds;

    protected override void OnScreenInit()
    {
        if (!Player.IsMobileOrEditorPlatform())
        {
            ApplyVisibility(false, false);
            return;
        }
        MessageLogic.OnMsg2x1 += OnLobbyEntered;
        handle = ScreenParts.Button(transform, MenuBarNames.Handle, OnHandleClicked);
        ScreenParts.SetActive(handle, false);
        bar = ScreenParts.Find(transform, MenuBarNames.Bar);
        button1 = Wire(1, go => ToggleInLobby(1), true);
        button2 = Wire(2, go => ToggleInLobby(2), true);
        button3 = Wire(3, go => ToggleInLobby(3), true);
        button4 = Wire(4, go => ToggleInLobby(4), true);
        button5 = Wire(5, go => Toggle(5), true);
        button6 = Wire(6, go => ToggleInLobby(6), true);
        button7 = Wire(7, OnRelayClicked, true);
        button8 = Wire(8, go => ToggleInLobby(8), false);
        button9 = Wire(9, go => ToggleInLobby(9), false);
        quitButton = ScreenParts.Button(bar, MenuBarNames.Quit, OnQuitClicked);
        // A bar made once the player is in the lobby (the hall loaded again
        // after a table hand) hears no new lobby entry: it is live at once.
        if (InLobby()) OnLobbyEntered(1, GameState.seats[0]);
    }

    void OnDestroy()
    {
        MessageLogic.OnMsg2x1 -= OnLobbyEntered;
    }

    GameObject Wire(int n, RelayHandler onClick, bool press)
    {
        return ScreenParts.Button(bar, MenuBarNames.ButtonPrefix + n, onClick, press ? (RelayBoolHandler)OnButtonPressed : null);
    }

    static bool InLobby() { return MessageLogic.Phase == 3; }

    void Toggle(int n)
    {
        MenuBarNames.Toggle(MenuBarNames.ScreenOf(n));
        idleSeconds = MenuBarNames.IdleSeconds;
    }

    void ToggleInLobby(int n)
    {
        if (InLobby()) MenuBarNames.Toggle(MenuBarNames.ScreenOf(n));
        idleSeconds = MenuBarNames.IdleSeconds;
    }

    void OnRelayClicked(GameObject go)
    {
        if (InLobby())
        {
            relayState = !relayState;
            MessageLogic.RaiseRelayB(relayState);
        }
        idleSeconds = MenuBarNames.IdleSeconds;
    }

    void OnQuitClicked(GameObject go)
    {
        PanelSwitcher.ShowConfirm(TextTable.Field(148), Player.QuitApplication, null);
        idleSeconds = MenuBarNames.IdleSeconds;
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
        if (MessageLogic.FeatureFlagA)
        {
            ScreenParts.SetActive(button6, false);
            ScreenParts.SetActive(button3, false);
        }
        if (MessageLogic.FeatureFlagB) ScreenParts.SetActive(button8, false);
        StartCoroutine(IdleRoutine());
    }

    IEnumerator IdleRoutine()
    {
        while (true)
        {
            yield return new WaitForSeconds(1f);
            if (idleSeconds <= 0) continue;
            idleSeconds--;
            // This bar comes out downwards: below 0 it is out.
            if (idleSeconds == 0 && bar != null && bar.localPosition.y < 0f && handle != null)
                handle.SendMessage(MenuBarNames.PutAwayMessage, null, SendMessageOptions.RequireReceiver);
        }
    }
}
