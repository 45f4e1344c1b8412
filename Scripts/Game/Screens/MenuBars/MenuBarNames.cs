using TavroEngine;

/// The object names both menu bars share, and the screens their buttons
/// open: button n of either bar toggles the screen registered under
/// ScreenOf(n).
public static class MenuBarNames
{
    public const string Handle = "Handle";
    public const string Bar = "Bar";
    public const string ButtonPrefix = "Button ";
    public const string Quit = "Quit";
    /// The handle's message that slides the bar in.
    public const string PutAwayMessage = "PutAway";
    public const int IdleSeconds = 10;

    static readonly string[] screens =
    {
        "", HallController.RoomListName, HallController.MatchListName, ShopScreen.ScreenName, CatalogScreen.ScreenName,
        SoundSettingsScreen.ScreenName, ItemBuyScreen.ScreenName, "", "Item Code", "Profile",
    };

    /// The screen of button n (1 to 9; 7 is the relay button and has none).
    public static string ScreenOf(int n)
    {
        return n >= 1 && n < screens.Length ? screens[n] : "";
    }

    /// Shows the screen when hidden and hides it when shown.
    public static void Toggle(string name)
    {
        ScreenBase screen = ScreenBase.Find(name);
        if (screen == null) return;
        bool show = !screen.isShown;
        ScreenBase.SetScreenVisible(name, show);
        Debug.Log("MenuBar: " + name + (show ? " is shown" : " is hidden"));
    }
}
