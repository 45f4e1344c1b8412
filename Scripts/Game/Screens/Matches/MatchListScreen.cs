using System.Collections;
using System.Collections.Generic;
using TavroEngine;

/// The lobby's scheduled matches in three tabs (categories 2, 3 and 4), at
/// most five rows a tab; a row's click shows the match in the detail panel.
/// The hall adds a row for each announced match and sweeps expired rows.
/// One list per run: its state is class-wide.
public class MatchListScreen : ScreenBase, IMatchListScreen
{
    public const string ListRootName = "List";
    public const string CloseName = "Close";
    public const string TabPrefix = "Tab ";
    public const int RowsPerTab = 5;
    public const float FirstRowY = 130f;
    public const float RowSpacing = 75f;
    public const float RowX = -157f;
    public const float HighlightDelay = 0.1f;

    static GameObject[] tabs = new GameObject[3];
    static GameObject selectedTab;
    static Transform listRoot;
    static readonly List<MatchListItem> items = new List<MatchListItem>();
    static bool initialised;
    public static MatchListScreen instance;

    public static List<MatchListItem> Items { get { return items; } }
    public static GameObject SelectedTab { get { return selectedTab; } }
    public static GameObject Tab(int i) { return tabs[i]; }

    protected override void OnScreenInit()
    {
        instance = this;
        MessageLogic.OnMsg2x26 += OnMatchNotice;
    }

    void OnDestroy()
    {
        MessageLogic.OnMsg2x26 -= OnMatchNotice;
        if (instance == this)
        {
            instance = null;
            initialised = false;
            listRoot = null;
            selectedTab = null;
            tabs = new GameObject[3];
            items.Clear();
        }
    }

    public static void Init()
    {
        if (initialised) return;
        ScreenBase screen = Find(HallController.MatchListName);
        if (screen == null) screen = instance;
        if (screen == null) return;
        Transform root = screen.transform;
        listRoot = ScreenParts.Find(root, ListRootName);
        if (listRoot == null) listRoot = root;
        ScreenParts.Button(root, CloseName, OnCloseClicked);
        for (int i = 0; i < 3; i++)
            tabs[i] = ScreenParts.Button(root, TabPrefix + (i + 1), OnTabClicked);
        initialised = true;
    }

    void IMatchListScreen.Init() { Init(); }
    void IMatchListScreen.Reset() { Reset(); }
    void IMatchListScreen.RemoveExpired(int now) { RemoveExpired(now); }
    void IMatchListScreen.CreateItem(GameObject prefab, GameMatchInfo match) { CreateItem(prefab, match); }

    static void OnCloseClicked(GameObject go)
    {
        ScreenBase screen = Find(HallController.MatchListName);
        if (screen != null) screen.ApplyVisibility(false, false);
    }

    static void OnTabClicked(GameObject tab) { SelectTab(tab, false); }

    static void OnItemClicked(GameMatchInfo record)
    {
        MatchDetailPanel.Show(record);
        if (record != null) Debug.Log("MatchListScreen: the row of " + record.DisplayName + " is chosen");
    }

    public static MatchListItem CreateItem(GameObject prefab, GameMatchInfo record)
    {
        Init();
        if (prefab == null)
        {
            Debug.LogError("MatchListScreen: no row prefab; the match " + (record != null ? record.id : 0) + " is not listed");
            return null;
        }
        GameObject row = (GameObject)Object.CloneChecked(prefab);
        row.SetActiveRecursively(true);
        row.transform.parent = listRoot;
        row.transform.localScale = new Vector3(1f, 1f, 1f);
        row.transform.localPosition = new Vector3(RowX, FirstRowY - RowSpacing * items.Count, -0.1f);
        // The row answers its click itself: the event camera finds it by a
        // box fitted to its widgets.
        ScreenParts.FitCollider(row);
        MatchListItem item = row.GetComponent<MatchListItem>();
        if (item == null) item = row.AddComponent<MatchListItem>();
        item.Bind(record);
        item.AddClickHandler(OnItemClicked);
        items.Add(item);
        return item;
    }

    public static void ShowCategoryList(List<GameMatchInfo> list)
    {
        ClearItems();
        MatchListItem first = null;
        int now = MessageLogic.ServerClock;
        int created = 0;
        foreach (GameMatchInfo entry in list)
        {
            if (created >= RowsPerTab) break;
            if (entry == null || !entry.IsListed(now)) continue;
            MatchListItem item = CreateItem(HallController.MatchItemPrefab, entry);
            if (item == null) break;
            if (first == null) first = item;
            created++;
        }
        Debug.Log("MatchListScreen: " + created + " of " + list.Count + " matches listed");
        if (first != null)
        {
            Init();
            MatchDetailPanel.Show(first.record);
            if (first.toggle != null) first.toggle.SetChecked(true);
        }
        else
        {
            MatchDetailPanel.Clear();
        }
    }

    public static void ShowCategory(int category)
    {
        List<GameMatchInfo> list = NetDataCache.ListOf(category);
        if (list != null) ShowCategoryList(list);
    }

    public static void SelectTab(GameObject tab, bool force)
    {
        if (!force && tab == selectedTab) return;
        for (int i = 0; i < tabs.Length; i++)
        {
            if (tabs[i] != null && tabs[i] == tab)
            {
                ShowCategory(i + 2);
                selectedTab = tab;
                LookChosen(tab);
                return;
            }
        }
    }

    /// The tab buttons are a radio group of toggles: the tab of the list
    /// shown looks chosen, however it came to be shown (a click, the screen
    /// opening on the tab last used, a match brought to the player).
    static void LookChosen(GameObject tab)
    {
        CheckMarkToggle toggle = tab.GetComponent<CheckMarkToggle>();
        if (toggle != null) toggle.SetChecked(true);
    }

    public static int MatchCount()
    {
        return NetDataCache.matchesKind2.Count + NetDataCache.matchesKind3.Count + NetDataCache.matchesKind4.Count;
    }

    static void ShowTabsByLists()
    {
        for (int i = 0; i < 3; i++)
            ScreenParts.SetActive(tabs[i], NetDataCache.ListOf(i + 2).Count > 0);
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        if (show && MatchCount() == 0) return;
        base.ApplyVisibility(show, companion);
        HallController.SetCompanionVisible(companion);
        if (!show) return;
        Init();
        SelectTab(selectedTab != null ? selectedTab : tabs[0], true);
        RestartItems();
        ShowTabsByLists();
    }

    public void ShowMatch(GameMatchInfo record)
    {
        if (record == null || MatchCount() == 0) return;
        base.ApplyVisibility(true, true);
        Init();
        int index = record.Category - 2;
        if (index >= 0 && index < 3) SelectTab(tabs[index], true);
        ShowTabsByLists();
        foreach (MatchListItem item in items)
        {
            if (item != null && item.record == record)
            {
                StartCoroutine(Highlight(item));
                break;
            }
        }
        RestartItems();
    }

    static IEnumerator Highlight(MatchListItem item)
    {
        yield return new WaitForSeconds(HighlightDelay);
        if (item == null) yield break;
        MatchDetailPanel.Show(item.record);
        if (item.toggle != null) item.toggle.SetChecked(true);
    }

    public static void RestartItems()
    {
        foreach (MatchListItem item in items)
            if (item != null) item.Restart();
    }

    public static Transform GetListRoot()
    {
        Init();
        return listRoot;
    }

    /// Rows of matches no longer listed go; the others keep their places.
    /// The details of a match whose row went give way to the first row left,
    /// or go with it: they would sign up for a match that is over.
    public static void RemoveExpired(int now)
    {
        bool removed = false;
        bool shownRemoved = false;
        foreach (MatchListItem item in new List<MatchListItem>(items))
        {
            if (item == null)
            {
                items.Remove(item);
                continue;
            }
            if (item.record != null && item.record.IsListed(now)) continue;
            if (item.record != null && item.record == MatchDetailPanel.current) shownRemoved = true;
            Destroy(item.gameObject);
            items.Remove(item);
            removed = true;
        }
        if (removed) Init();
        if (!shownRemoved) return;
        MatchListItem first = items.Find(i => i != null);
        if (first == null)
        {
            MatchDetailPanel.Clear();
            return;
        }
        MatchDetailPanel.Show(first.record);
        if (first.toggle != null) first.toggle.SetChecked(true);
    }

    public static void ClearItems()
    {
        foreach (MatchListItem item in new List<MatchListItem>(items))
            if (item != null) Destroy(item.gameObject);
        items.Clear();
        Init();
    }

    public static void Reset()
    {
        selectedTab = null;
        ClearItems();
    }

    /// Notice 5 for an entered match.
    static void OnMatchNotice(int category, int matchId, int code)
    {
        if (code != 5) return;
        GameMatchInfo match = NetDataCache.FindMatch((byte)category, matchId);
        if (match != null && match.EntryState == 1)
            PanelSwitcher.ShowNotice(match.DisplayName + TextTable.Field(71), null);
    }
}
