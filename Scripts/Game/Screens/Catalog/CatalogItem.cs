using TavroEngine;

/// One item of the web catalogue.
public sealed class CatalogItem
{
    /// The base address of the item pictures, from the catalogue's image servers.
    public static string ImageBase = "";

    public Texture2D icon;
    public string name = "";
    public string picturePath = "";
    public string description = "";
    public int itemId;
    /// 0 to 7: the balance it is paid from and its unit name.
    public int currencyKind;
    public int price;
    /// Above 0: the item is also featured in list 0.
    public int featuredRank;
    public int orderRank;
    /// 0 to 3: the list (tab) that holds the item.
    public int listIndex;
    /// 0 to 3 the profile form the item needs; 4 a server-confirmed item.
    public int paymentKind;
}

/// The delivery details sent with every catalogue purchase: six texts,
/// filled by the profile answer and by the item screen's forms.
public sealed class PaymentProfile
{
    public readonly string[] texts = { "", "", "", "", "", "" };

    public string this[int i]
    {
        get { return texts[i]; }
        set { texts[i] = value ?? ""; }
    }
}
