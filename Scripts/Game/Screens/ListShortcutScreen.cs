/// Buttons that jump to the match list and the room list; called by name
/// from the scene's message buttons.
public class ListShortcutScreen : ScreenBase
{
    public void OpenMatchList()
    {
        if (!NetDataCache.listsLoaded) return;
        ScreenBase.SetScreenVisible(HallController.MatchListName, true);
        IMatchListScreen list = ScreenBase.Find(HallController.MatchListName) as IMatchListScreen;
        if (list != null) list.Init();
        TavroEngine.Debug.Log("ListShortcutScreen: the match list is shown");
    }

    public void OpenRoomList()
    {
        IRoomListScreen list = ScreenBase.Find(HallController.RoomListName) as IRoomListScreen;
        if (list != null && list.IsInitialised)
        {
            ScreenBase.SetScreenVisible(HallController.RoomListName, true);
            TavroEngine.Debug.Log("ListShortcutScreen: the room list is shown");
        }
    }
}
