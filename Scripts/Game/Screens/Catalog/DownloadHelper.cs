using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Xml;
using TavroEngine;

/// The web catalogue: the item document from one of several addresses, the
/// item pictures, signed purchases of items and the player's payment
/// profile. The work runs as coroutines on the hall; the results stay in
/// class-wide fields the screens read.
///
/// Documents come from the web: every count and number in them is checked
/// where it is read, and a document that cannot be read leaves the lists as
/// they were filled so far with an error line, never an exception.
public static class DownloadHelper
{
    public const string CatalogPath = "/catalog.xml";
    public const string ServersPath = "catalog/servers";
    public const string ServerPrefix = "catalog/servers/server";
    public const string ItemsPath = "catalog/items";
    public const string ItemPrefix = "catalog/items/item";
    public const string ResultPath = "result";
    /// The size of the web service's placeholder picture.
    public const int PlaceholderBytes = 2847;
    public const int ListCount = 4;
    public const int CurrencyKinds = 8;
    /// Result codes of a purchase; -1 when the request or its answer failed.
    public const int PurchaseCredited = 3;
    public const int PurchaseFailed = -1;
    /// The balance a credited purchase sets.
    public const int BalanceKind = 5;

    /// Form fields of the signed requests, in posting order.
    public const string UserField = "user", ItemField = "item", TimeField = "time", SignField = "sign";
    public static readonly string[] ProfileFields = { "p1", "p2", "p3", "p4", "p5", "p6" };

    public static List<CatalogItem>[] ItemLists = NewLists();
    public static bool CatalogLoaded;
    public static PaymentProfile Profile = new PaymentProfile();
    public static MonoBehaviour Host;
    static event Action<CatalogItem> iconLoaded;

    public static event Action<CatalogItem> IconLoaded
    {
        add { iconLoaded += value; }
        remove { iconLoaded -= value; }
    }

    static List<CatalogItem>[] NewLists()
    {
        List<CatalogItem>[] lists = new List<CatalogItem>[ListCount];
        for (int i = 0; i < ListCount; i++) lists[i] = new List<CatalogItem>();
        return lists;
    }

    /// For tests and a new session: no catalogue, an empty profile.
    public static void Reset()
    {
        for (int i = 0; i < ListCount; i++) ItemLists[i] = new List<CatalogItem>();
        CatalogLoaded = false;
        WebRequests.Items = new List<WebItem>();
        Profile = new PaymentProfile();
        CatalogItem.ImageBase = "";
        iconLoaded = null;
    }

    static string Decimal(long v) { return v.ToString(CultureInfo.InvariantCulture); }

    static int Pick(string[] addresses)
    {
        return Mathf.Abs(TavroEngine.Random.Range(0, 100)) % addresses.Length;
    }

    public static IEnumerator LoadCatalog()
    {
        for (int i = 0; i < ListCount; i++) ItemLists[i] = new List<CatalogItem>();
        string[] addresses = GameConfigTable.CatalogAddresses;
        if (addresses == null || addresses.Length == 0)
        {
            Debug.LogWarning("DownloadHelper: no catalogue address is configured");
            yield break;
        }
        WWW www;
        int attempt = 0;
        while (true)
        {
            www = new WWW(addresses[attempt] + Decimal(MessageLogic.Account.loginKind) + CatalogPath);
            attempt++;
            yield return www;
            // Three of the four addresses at most: the last one is kept back.
            if (string.IsNullOrEmpty(www.error) || attempt >= addresses.Length - 1) break;
            Debug.LogWarning("DownloadHelper: the catalogue at " + www.url + " failed (" + www.error + "); trying the next address");
        }
        if (!string.IsNullOrEmpty(www.error))
        {
            Debug.LogError("DownloadHelper: no catalogue: " + www.error);
            yield break;
        }
        ReadCatalog(www.text);
    }

    /// Reads a catalogue document into the lists; true when it was read whole.
    public static bool ReadCatalog(string text)
    {
        XmlDocument doc = new XmlDocument();
        try
        {
            doc.LoadXml(text ?? "");
        }
        catch (XmlException e)
        {
            Debug.LogError("DownloadHelper: the catalogue cannot be read: " + e.Message);
            return false;
        }
        int servers;
        if (!TryInt(Attribute(doc.SelectSingleNode(ServersPath), "count"), out servers) || servers <= 0)
        {
            // The pick divides by the count: without servers there are no pictures.
            CatalogItem.ImageBase = "";
            Debug.LogError("DownloadHelper: the catalogue names no image server; items have no pictures");
        }
        else
        {
            int n = Mathf.Abs(TavroEngine.Random.Range(0, 100)) % servers + 1;
            string address = Attribute(doc.SelectSingleNode(ServerPrefix + n), "address");
            CatalogItem.ImageBase = address ?? "";
            if (address == null) Debug.LogError("DownloadHelper: the catalogue has no image server " + n);
        }
        int count;
        if (!TryInt(Attribute(doc.SelectSingleNode(ItemsPath), "count"), out count))
        {
            Debug.LogError("DownloadHelper: the catalogue has no item count");
            return false;
        }
        List<WebItem> webItems = new List<WebItem>();
        for (int number = 1; number <= count; number++)
        {
            XmlNode node = doc.SelectSingleNode(ItemPrefix + number);
            CatalogItem item = ReadItem(node, number);
            if (item == null) continue;
            if (item.featuredRank > 0) ItemLists[0].Add(item);
            ItemLists[item.listIndex].Add(item);
            if (item.paymentKind != ServerConfirmedKind) webItems.Add(WebItemOf(item));
        }
        // The catalogue's items paid from a balance of the game are the hub's
        // web item list too, in the catalogue's order: the item buy screen
        // offers its first three.
        WebRequests.Items = webItems;
        CatalogLoaded = true;
        ItemLists[0].Sort((a, b) => b.featuredRank.CompareTo(a.featuredRank));
        for (int i = 1; i < ListCount; i++) ItemLists[i].Sort((a, b) => b.orderRank.CompareTo(a.orderRank));
        return true;
    }

    /// The payment kind of a server-confirmed item, bought on its own screen.
    public const int ServerConfirmedKind = 4;
    /// How many of one item the item buy screen's quantity button offers at most.
    public const int WebItemMaxQuantity = 5;

    static WebItem WebItemOf(CatalogItem item)
    {
        return new WebItem
        {
            id = item.itemId, name = item.name, description = item.description, price = item.price,
            available = true, maxQuantity = WebItemMaxQuantity, currencyKind = item.currencyKind,
        };
    }

    static CatalogItem ReadItem(XmlNode node, int number)
    {
        if (node == null)
        {
            Debug.LogError("DownloadHelper: the catalogue has no item " + number);
            return null;
        }
        CatalogItem item = new CatalogItem();
        string name = Attribute(node, "name"), picture = Attribute(node, "picture"), description = Attribute(node, "description");
        bool ok = name != null && picture != null && description != null &&
                  TryInt(Attribute(node, "id"), out item.itemId) &&
                  TryInt(Attribute(node, "currency"), out item.currencyKind) &&
                  TryInt(Attribute(node, "price"), out item.price) &&
                  TryInt(Attribute(node, "payment"), out item.paymentKind) &&
                  TryInt(Attribute(node, "list"), out item.listIndex) &&
                  OptionalInt(node, "featured", out item.featuredRank) &&
                  OptionalInt(node, "order", out item.orderRank);
        if (!ok)
        {
            Debug.LogError("DownloadHelper: item " + number + " of the catalogue lacks a required value; it is skipped");
            return null;
        }
        if (item.listIndex < 0 || item.listIndex >= ListCount || item.currencyKind < 0 || item.currencyKind >= CurrencyKinds)
        {
            Debug.LogError("DownloadHelper: item " + number + " of the catalogue has list " + item.listIndex +
                           " and currency " + item.currencyKind + "; it is skipped");
            return null;
        }
        item.name = name;
        item.picturePath = picture;
        item.description = description;
        return item;
    }

    static string Attribute(XmlNode node, string name)
    {
        if (node == null || node.Attributes == null) return null;
        XmlAttribute a = node.Attributes[name];
        return a != null ? a.Value : null;
    }

    static bool TryInt(string text, out int value)
    {
        return int.TryParse(text, NumberStyles.Integer, CultureInfo.InvariantCulture, out value);
    }

    static bool OptionalInt(XmlNode node, string name, out int value)
    {
        value = 0;
        string text = Attribute(node, name);
        return string.IsNullOrEmpty(text) || TryInt(text, out value);
    }

    public static void RequestIcon(CatalogItem item)
    {
        if (item == null || item.icon != null) return;
        if (Host == null)
        {
            Debug.LogWarning("DownloadHelper: no host for the picture of item " + item.itemId);
            return;
        }
        Host.StartCoroutine(LoadIcon(item));
    }

    static IEnumerator LoadIcon(CatalogItem item)
    {
        WWW www = new WWW(CatalogItem.ImageBase + item.picturePath);
        yield return www;
        // An answer of the placeholder's size is the service's "no picture".
        if (string.IsNullOrEmpty(www.error) && www.bytes != null && www.bytes.Length != PlaceholderBytes)
            item.icon = www.texture;
        Action<CatalogItem> handlers = iconLoaded;
        if (handlers != null && item.icon != null) handlers(item);
        www.Dispose();
    }

    public static void Purchase(CatalogItem item, Action<int> done)
    {
        if (Host == null)
        {
            Debug.LogError("DownloadHelper: no host for the purchase of item " + (item != null ? item.itemId : 0));
            if (done != null) done(PurchaseFailed);
            return;
        }
        Host.StartCoroutine(PurchaseRoutine(item, done));
    }

    /// The purchase form: user, item, the six profile texts, time and signature.
    public static WWWForm PurchaseForm(CatalogItem item)
    {
        string a = Decimal(MessageLogic.ServerClock);
        string b = Decimal(MessageLogic.Account.displayUserId);
        WWWForm form = new WWWForm();
        form.AddField(UserField, b);
        form.AddField(ItemField, item.itemId);
        for (int i = 0; i < 6; i++) form.AddField(ProfileFields[i], Profile[i]);
        form.AddField(TimeField, a);
        form.AddField(SignField, MessageDate.SaltedMd5(b + Decimal(item.itemId) + Profile[0] + Profile[1] +
                                                       Profile[3] + Profile[5] + a));
        return form;
    }

    static IEnumerator PurchaseRoutine(CatalogItem item, Action<int> done)
    {
        string[] addresses = GameConfigTable.PurchaseAddresses;
        int code = PurchaseFailed;
        if (addresses == null || addresses.Length == 0)
        {
            Debug.LogError("DownloadHelper: no purchase address is configured");
        }
        else
        {
            WWW www = new WWW(addresses[Pick(addresses)], PurchaseForm(item));
            yield return www;
            long amount;
            if (!string.IsNullOrEmpty(www.error))
                Debug.LogError("DownloadHelper: no answer to the purchase of item " + item.itemId + ": " + www.error);
            else if (!ReadResult(www.text, out code, out amount))
                code = PurchaseFailed;
            else if (code == PurchaseCredited && GameState.seats[0] != null)
                GameState.seats[0].SetAmount(BalanceKind, amount);
            Debug.Log("DownloadHelper: purchase of item " + item.itemId + " answered " + code);
        }
        // A failed request or an unreadable answer calls back too, so that the
        // screen that started the purchase does not wait for ever.
        if (done != null) done(code);
    }

    /// The result element's code and amount; false with an error line when unreadable.
    public static bool ReadResult(string text, out int code, out long amount)
    {
        code = PurchaseFailed;
        amount = 0;
        XmlNode result = ResultNode(text);
        string amountText = Attribute(result, "amount");
        if (result == null || !TryInt(Attribute(result, "code"), out code) ||
            !long.TryParse(amountText ?? "0", NumberStyles.Integer, CultureInfo.InvariantCulture, out amount))
        {
            code = PurchaseFailed;
            Debug.LogError("DownloadHelper: the purchase answer cannot be read");
            return false;
        }
        return true;
    }

    static XmlNode ResultNode(string text)
    {
        XmlDocument doc = new XmlDocument();
        try
        {
            doc.LoadXml(text ?? "");
        }
        catch (XmlException)
        {
            return null;
        }
        return doc.SelectSingleNode(ResultPath);
    }

    public static void LoadProfile()
    {
        if (Host == null)
        {
            Debug.LogWarning("DownloadHelper: no host for the payment profile");
            return;
        }
        Host.StartCoroutine(ProfileRoutine());
    }

    static IEnumerator ProfileRoutine()
    {
        while (MessageLogic.ServerClock < 100) yield return null;
        string[] addresses = GameConfigTable.ProfileAddresses;
        if (addresses == null || addresses.Length == 0)
        {
            Debug.LogError("DownloadHelper: no profile address is configured");
            yield break;
        }
        string a = Decimal(MessageLogic.ServerClock);
        string b = Decimal(MessageLogic.Account.displayUserId);
        WWWForm form = new WWWForm();
        form.AddField(UserField, b);
        form.AddField(TimeField, a);
        form.AddField(SignField, MessageDate.SaltedMd5(b + a));
        WWW www = new WWW(addresses[Pick(addresses)], form);
        yield return www;
        if (!string.IsNullOrEmpty(www.error))
        {
            Debug.LogError("DownloadHelper: the payment profile failed: " + www.error);
            yield break;
        }
        XmlNode result = ResultNode(www.text);
        int code;
        if (result == null || !TryInt(Attribute(result, "code"), out code))
        {
            Debug.LogError("DownloadHelper: the payment profile answer cannot be read");
            yield break;
        }
        if (code != 1) yield break;
        for (int i = 0; i < 6; i++) Profile[i] = Attribute(result, ProfileFields[i]) ?? "";
    }

    public static string PriceText(CatalogItem item)
    {
        if (item.price > 0) return Decimal(item.price) + TextTable.CurrencyName(item.currencyKind);
        return TextTable.Field(110);
    }

    public static bool IsUnaffordable(CatalogItem item, Player p)
    {
        if (p == null || item.currencyKind < 0 || item.currencyKind >= CurrencyKinds) return false;
        return p.GetAmount(item.currencyKind) < (long)item.price;
    }

    /// The profile form that must still be filled: 0 none, 1 to 3 the form, -1 an unknown kind.
    public static int PaymentKind(CatalogItem item)
    {
        switch (item.paymentKind)
        {
        case 0: return 0;
        case 1: return Profile[1] == "" ? 1 : 0;
        case 2: return Profile[0] == "" ? 2 : 0;
        case 3: return Profile[2] == "" || Profile[3] == "" || Profile[4] == "" || Profile[5] == "" ? 3 : 0;
        default: return -1;
        }
    }
}
