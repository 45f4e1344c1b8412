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

    /// A guest with a generated name signs in; nothing happens when the hub
    /// refuses to start a connection (a player signed in already).
    public void QuickGuestSignIn()
    {
        string name = HallController.GuestNamePrefix + Random.Range(100, 9999).ToString(CultureInfo.InvariantCulture);
        MessageLogic.Login(name, GameConfigTable.Config.guestPassword);
    }
}
