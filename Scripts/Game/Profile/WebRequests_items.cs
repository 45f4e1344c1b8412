using System.Collections.Generic;

/// One item of the hub's web item list, bought with in-game currency
/// through request 2/11.
public sealed class WebItem
{
    public int id;
    public string name = "";
    public string description = "";
    public long price;
    public bool available = true;
    public int maxQuantity = 1;
    /// The currency the price is paid in.
    public int currencyKind;
}

public static partial class WebRequests
{
    public static List<WebItem> Items = new List<WebItem>();

    public static WebItem FindItemById(int id)
    {
        foreach (WebItem item in Items)
            if (item != null && item.id == id) return item;
        return null;
    }

    public static bool CanAfford(Player p, WebItem item)
    {
        if (p == null || item == null) return false;
        if (item.currencyKind < 0 || item.currencyKind >= Player.AmountKinds) return false;
        return p.GetAmount(item.currencyKind) >= item.price;
    }
}
