using TavroEngine;

/// One long text that ships with the game (the notice and rules), read
/// from its asset the first time the screen is shown.
public class NoticeTextScreen : ScreenBase
{
    public const string NoticePath = "Tables/Notice";
    public const string LabelName = "Notice Label";
    public const string BackButtonName = "Back Button";
    public const string HiddenWidgetName = "Notice Scroll Bar";
    public const string BackScreenName = "Profile";
    public const string FallbackText = "暂无公告。";

    public static TextLabelWidget noticeLabel;
    public static GameObject backButton;
    public static bool noticeLoaded;

    protected override void OnScreenInit()
    {
        GameObject label = FindChild(LabelName);
        noticeLabel = label != null ? label.GetComponent<TextLabelWidget>() : null;
        backButton = FindChild(BackButtonName);
        if (backButton != null) ScreenParts.Relay(backButton).clickHandler = OnBackClicked;
        GameObject hidden = FindChild(HiddenWidgetName);
        UIWidget widget = hidden != null ? hidden.GetComponent<UIWidget>() : null;
        if (widget != null) widget.enabled = false;
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        base.ApplyVisibility(show, companion);
        // The companion follows the flag on every call, a hide by the group
        // of a screen never shown included.
        HallController.SetCompanionVisible(companion);
        if (show) LoadNoticeOnce();
    }

    public void OnBackClicked(GameObject button)
    {
        SetScreenVisible(BackScreenName, true);
    }

    static string noticeText = "";
    static TextLabelWidget filledLabel;

    /// The asset is read once per run; a label of a level loaded again gets
    /// the text it has read.
    public static void LoadNoticeOnce()
    {
        if (!noticeLoaded)
        {
            noticeText = LoadNoticeText();
            noticeLoaded = true;
        }
        else if (noticeLabel == filledLabel)
        {
            return;
        }
        if (noticeLabel != null) noticeLabel.SetText(noticeText);
        filledLabel = noticeLabel;
    }

    /// The notice's text; the fallback for a missing asset (logged by the
    /// loader) or a document that yields no record.
    public static string LoadNoticeText()
    {
        NoticeRecord record = TableText.Read<NoticeRecord>(NoticePath);
        if (record == null) return FallbackText;
        return record.text ?? "";
    }
}
