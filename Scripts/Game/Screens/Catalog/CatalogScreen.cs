using TavroEngine;

/// The web catalogue in four tabs of six items a page. One catalogue screen
/// per run: its state is class-wide.
public class CatalogScreen : ScreenBase
{
    public const string ScreenName = "Catalog";
    public const int CellCount = 6;
    public const string CellPrefix = "Cell ";
    public const string TabPrefix = "Tab ";
    public const string PageSeparator = "/";
    public const string TabGroupName = "Tabs";
    /// Sent to the tab group when the screen opens: it resets its tab buttons.
    public const string TabGroupMessage = "ResetTabs";
    /// The lists the four tab buttons show, in their scene order.
    static readonly int[] TabLists = { 0, 3, 1, 2 };
    public const int TabCount = 4;

    /// The list tab button i (from 0) shows.
    public static int TabList(int i) { return TabLists[i]; }

    static int currentTab = 2;
    static int currentPage;
    static CatalogCell[] cells = new CatalogCell[CellCount];
    static TextLabelWidget pageLabel;
    static GameObject tabGroup;
    static bool profileRequested;

    public static int CurrentTab { get { return currentTab; } }
    public static int CurrentPage { get { return currentPage; } }
    public static CatalogCell Cell(int i) { return cells[i]; }

    protected override void OnScreenInit()
    {
        Transform t = transform;
        for (int i = 0; i < CellCount; i++) cells[i] = ScreenParts.Part<CatalogCell>(t, CellPrefix + (i + 1));
        pageLabel = ScreenParts.Label(t, "Page");
        ScreenParts.Button(t, "Prev", go => { if (currentPage > 0) { currentPage--; Fill(currentTab, currentPage); } });
        ScreenParts.Button(t, "Next", go =>
        {
            if (currentPage + 1 < PageCount(currentTab)) { currentPage++; Fill(currentTab, currentPage); }
        });
        ScreenParts.Button(t, "Close", go => ApplyVisibility(false, false));
        tabGroup = ScreenParts.Object(t, TabGroupName);
        for (int i = 0; i < TabLists.Length; i++)
        {
            int list = TabLists[i];
            ScreenParts.Button(tabGroup != null ? tabGroup.transform : t, TabPrefix + (i + 1), go => SetTab(list));
        }
    }

    void OnDestroy()
    {
        currentTab = 2;
        currentPage = 0;
        profileRequested = false;
    }

    public static void SetTab(int tab)
    {
        currentTab = tab;
        Fill(currentTab, currentPage);
    }

    public static int PageCount(int tab)
    {
        int n = DownloadHelper.ItemLists[tab].Count;
        int pages = (n + CellCount - 1) / CellCount;
        return pages < 1 ? 1 : pages;
    }

    static void SetCell(int i, CatalogItem item)
    {
        if (cells[i] != null) cells[i].SetItem(item);
    }

    public static void Fill(int tab, int page)
    {
        if (!DownloadHelper.CatalogLoaded)
        {
            for (int i = 0; i < CellCount; i++) SetCell(i, null);
            return;
        }
        ScreenParts.SetText(pageLabel, ScreenParts.Decimal(page + 1) + PageSeparator + ScreenParts.Decimal(PageCount(tab)));
        var list = DownloadHelper.ItemLists[tab];
        int start = page * CellCount;
        for (int i = 0; i < CellCount; i++)
            SetCell(i, start + i < list.Count ? list[start + i] : null);
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        bool newly = show && (!isShown || !gameObject.active);
        base.ApplyVisibility(show, companion);
        HallController.SetCompanionVisible(companion);
        if (!newly) return;
        if (tabGroup != null) tabGroup.SendMessage(TabGroupMessage, null, SendMessageOptions.DontRequireReceiver);
        Fill(currentTab, currentPage);
        if (!profileRequested && MessageLogic.Phase == 3)
        {
            DownloadHelper.LoadProfile();
            profileRequested = true;
        }
    }
}
