/// The purchase of a web item in flight: set when a screen sends its 2/11
/// purchase, cleared by the game state's answer (event B 1 or 100).
public partial class MessageLogic
{
    public static bool IsBusy;

    /// Sends the item purchase 2/11 and marks the hub busy until the answer.
    public static int RequestItemPurchase(int itemId, byte quantity, int reference)
    {
        IsBusy = true;
        return RequestMsg2x11(1, itemId, 0, 0, 0, 0, quantity, reference);
    }

    public static void EndItemPurchase(int code)
    {
        if (code == 1 || code == 100) IsBusy = false;
    }
}
