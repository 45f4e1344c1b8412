/// The purchase of a web item in flight: set when a screen sends its 2/11
/// purchase, cleared by the game state's answer (event B 1 or 100).
public partial class MessageLogic
{
    public static bool IsBusy;

    /// Sends the item purchase 2/11 and marks the hub busy until the answer.
    /// The purchase names an item in the room request's place, but it moves
    /// the player nowhere: it goes without the room change's first steps.
    /// Sent as an entry, it left the room the player waited in (a match's
    /// room, kept in the hall) and that leave's answer opened the room list
    /// over the screen that bought.
    public static int RequestItemPurchase(int itemId, byte quantity, int reference)
    {
        IsBusy = true;
        Send2x11(1, itemId, 0, 0, 0, 0, quantity, reference);
        return 0;
    }

    public static void EndItemPurchase(int code)
    {
        if (code == 1 || code == 100) IsBusy = false;
    }
}
