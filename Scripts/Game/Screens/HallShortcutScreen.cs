using System.Globalization;
using TavroEngine;

/// Buttons that jump to the hall and sign in as a generated guest; called
/// by name from the scene's message buttons.
public class HallShortcutScreen : ScreenBase
{
    public void OpenHall()
    {
        ScreenBase.SetScreenVisible(HallController.HallScreenName, true);
        Debug.Log("HallShortcutScreen: the hall is shown");
    }

    /// Nothing when the hub refuses to start a connection. Once signed in
    /// the quick start seats the player in the first room open to them (the
    /// room list when none is), where it used to do nothing.
    public void QuickGuestSignIn()
    {
        if (MessageLogic.Phase == 3 && ConnectionManager.IsConnected())
        {
            if (RoomListScreen.EnterFirstOpenRoom())
            {
                Debug.Log("HallShortcutScreen: quick start into the first open room");
                return;
            }
            ScreenBase.SetScreenVisible(HallController.RoomListName, true);
            Debug.Log("HallShortcutScreen: no room is open for a quick start, the room list is shown");
            return;
        }
        string name = HallController.GuestNamePrefix + Random.Range(100, 9999).ToString(CultureInfo.InvariantCulture);
        MessageLogic.Login(name, GameConfigTable.Config.guestPassword);
    }
}
