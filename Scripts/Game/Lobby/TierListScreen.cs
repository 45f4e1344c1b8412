using System.Collections.Generic;
using System.Globalization;
using TavroEngine;

/// The player's tiered records as the server lists them (answer 2/60), four
/// rows to a page.
public class TierListScreen : ScreenBase
{
    public const int RowsPerPage = 4;
    public const string PreviousName = "Previous Page";
    public const string NextName = "Next Page";
    public const string PageLabelName = "Page Label";
    public const string CloseButtonName = "Close Button";
    public const string PageSeparator = "/";

    public TierRow[] rows = new TierRow[0];
    public TextLabelWidget pageLabel;
    public GameObject previousButton;
    public GameObject nextButton;
    public GameObject closeButton;
    public int page;

    /// The table is loaded once per run, by the first screen that needs it:
    /// a second load would append every group again.
    static bool staticInitialised;
    /// This screen's page buttons and label are looked up and wired. They
    /// are the screen's own: the hall loaded again after a table brings a
    /// new screen, whose buttons a once-per-run wiring left dead and whose
    /// page label it left empty.
    bool wired;

    public static bool StaticInitialised { get { return staticInitialised; } }

    void InitOnce()
    {
        if (!staticInitialised)
        {
            staticInitialised = true;
            RecordTable.Load();
        }
        if (wired) return;
        wired = true;
        previousButton = FindChild(PreviousName);
        nextButton = FindChild(NextName);
        GameObject label = FindChild(PageLabelName);
        pageLabel = label != null ? label.GetComponent<TextLabelWidget>() : null;
        if (previousButton != null) ScreenParts.Relay(previousButton).clickHandler = OnPreviousClicked;
        if (nextButton != null) ScreenParts.Relay(nextButton).clickHandler = OnNextClicked;
    }

    protected override void OnScreenInit()
    {
        // Rows the scene did not list are the screen's own, in order.
        if (rows.Length == 0) rows = gameObject.GetComponentsInTree<TierRow>(true);
        MessageLogic.OnMsg2x60 += OnEntries;
        closeButton = FindChild(CloseButtonName);
        if (closeButton != null) ScreenParts.Relay(closeButton).clickHandler = OnCloseClicked;
    }

    void OnDestroy()
    {
        MessageLogic.OnMsg2x60 -= OnEntries;
    }

    public void OnEntries(List<achieve> entries)
    {
        InitOnce();
        if (entries == null) return;
        for (int i = 0; i < entries.Count && i < rows.Length; i++)
            if (rows[i] != null) rows[i].Show(entries[i]);
    }

    public int PageCount
    {
        get
        {
            if (rows.Length == 0) return 0;
            return System.Math.Max(1, (rows.Length + RowsPerPage - 1) / RowsPerPage);
        }
    }

    public void Refresh(int newPage)
    {
        InitOnce();
        page = newPage;
        if (pageLabel != null)
            pageLabel.SetText(Decimal(page + 1) + PageSeparator + Decimal(PageCount));
        ShowPageRows();
    }

    void ShowPageRows()
    {
        if (!gameObject.active) return;
        int groups = RecordTable.Groups.Count;
        int start = page * RowsPerPage;
        int end = start + RowsPerPage;
        if (start > groups) start = end = 0;
        if (end > groups) end = groups;
        for (int i = 0; i < rows.Length; i++)
        {
            if (rows[i] == null) continue;
            bool visible = i >= start && i < end;
            if (rows[i].gameObject.active != visible) rows[i].gameObject.SetActiveRecursively(visible);
        }
    }

    public void OnPreviousClicked(GameObject button)
    {
        if (page > 0) Refresh(page - 1);
    }

    public void OnNextClicked(GameObject button)
    {
        if (page + 1 < PageCount) Refresh(page + 1);
    }

    public void OnCloseClicked(GameObject button)
    {
        ApplyVisibility(false, false);
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        base.ApplyVisibility(show, companion);
        if (!show) return;
        // The hub answers 2/60 after every hand, while the table is loaded:
        // a hall loaded again shows the list the hub holds. Its rows find
        // their parts as they first wake, which a hidden screen's rows do
        // only now.
        Player local = GameState.seats[0];
        List<achieve> held = local != null ? local.ownedEntries : null;
        if (held != null && held.Count > 0) OnEntries(held);
        Refresh(0);
    }

    static string Decimal(int value) { return value.ToString(CultureInfo.InvariantCulture); }
}
