using TavroEngine;

/// The details of the match chosen in the match list, with the sign-up
/// button that is the player's way into it. Its state is class-wide: there
/// is one panel.
public class MatchDetailPanel : MonoBehaviour
{
    public const string PlayersSeparator = "-";
    public const string OpenPlayersText = "不限";
    public const string ByCountStartText = "人满即开";
    public const string SignUpName = "Sign Up";
    public const string CaptionName = "Caption";

    static TextLabelWidget feeLabel, nameLabel, playersLabel, prizeLabel, startLabel, durationLabel, descriptionLabel;
    static TextLabelWidget buttonCaption;
    static SpriteWidget iconSprite;
    static GameObject signUpButton;
    static bool initialised;
    static Transform root;
    public static GameMatchInfo current;

    public static string PlayersText { get { return ScreenParts.TextOf(playersLabel); } }
    public static string StartText { get { return ScreenParts.TextOf(startLabel); } }
    public static string CaptionText { get { return ScreenParts.TextOf(buttonCaption); } }
    public static SpriteWidget Icon { get { return iconSprite; } }

    void Awake()
    {
        root = transform;
        initialised = false;
    }

    void OnDestroy()
    {
        if (root == transform)
        {
            root = null;
            initialised = false;
            current = null;
        }
    }

    public static void Init()
    {
        if (initialised || root == null) return;
        feeLabel = ScreenParts.Label(root, "Fee");
        nameLabel = ScreenParts.Label(root, "Name");
        playersLabel = ScreenParts.Label(root, "Players");
        prizeLabel = ScreenParts.Label(root, "Prize");
        startLabel = ScreenParts.Label(root, "Start");
        durationLabel = ScreenParts.Label(root, "Duration");
        descriptionLabel = ScreenParts.Label(root, "Description");
        iconSprite = ScreenParts.Part<SpriteWidget>(root, "Icon");
        signUpButton = ScreenParts.Button(root, SignUpName, OnSignUpClicked);
        buttonCaption = signUpButton != null ? ScreenParts.Label(signUpButton.transform, CaptionName) : null;
        initialised = true;
    }

    public static string PlayersLine(GameMatchInfo r)
    {
        if (r.MinPlayers > 0 && r.MaxPlayers > 0)
            return r.MinPlayers == r.MaxPlayers
                ? ScreenParts.Decimal(r.MinPlayers)
                : ScreenParts.Decimal(r.MinPlayers) + PlayersSeparator + ScreenParts.Decimal(r.MaxPlayers);
        if (r.MinPlayers > 0) return ScreenParts.Decimal(r.MinPlayers) + TextTable.Field(49);
        return OpenPlayersText;
    }

    public static void Show(GameMatchInfo record)
    {
        Init();
        if (record == null) return;
        current = record;
        if (root != null && !root.gameObject.active) ScreenParts.SetActive(root.gameObject, true);
        ScreenParts.SetText(feeLabel, record.EntryFeeText());
        ScreenParts.SetText(nameLabel, record.DisplayName);
        ScreenParts.SetText(playersLabel, PlayersLine(record));
        ScreenParts.SetText(prizeLabel, record.PrizeText());
        ScreenParts.SetText(startLabel, record.Category == 4
            ? ByCountStartText
            : Player.FormatDayAndTime(ScreenParts.Decimal(MessageLogic.ServerClock),
                                      ScreenParts.Decimal(record.StartTimeValue)));
        ScreenParts.SetText(durationLabel, Player.FormatDuration(record.EndTimeValue - record.StartTimeValue));
        ScreenParts.SetText(descriptionLabel, record.description);
        if (!string.IsNullOrEmpty(record.icon) && iconSprite != null)
        {
            iconSprite.SetSource(record.icon);
            ScreenParts.SetEnabled(iconSprite, true);
        }
        else
        {
            ScreenParts.SetEnabled(iconSprite, false);
        }
        ScreenParts.SetText(buttonCaption, TextTable.Field(record.EntryState == 1 ? 56 : 57));
    }

    /// A tab that lists no match shows no details: the match shown before
    /// belongs to another tab (or is over), and its sign-up must not stay
    /// live beside an empty list.
    public static void Clear()
    {
        Init();
        current = null;
        if (root != null) ScreenParts.SetActive(root.gameObject, false);
    }

    public static bool IsShowing { get { return root != null && root.gameObject.activeInHierarchy && current != null; } }

    public static void OnSignUpClicked(GameObject go)
    {
        GameMatchInfo match = current;
        if (match == null) return;
        if (match.EntryState == 100)
        {
            PanelSwitcher.ShowNotice(TextTable.Field(76), null);
            return;
        }
        int code = match.SignUp(GameState.seats[0]);
        Debug.Log("MatchDetailPanel: sign-up for match " + match.id + " gives " + code);
        switch (code)
        {
        case 1:
            PanelSwitcher.ShowNotice(TextTable.Field(72), null);
            break;
        case 2:
            PanelSwitcher.ShowNotice(TextTable.Field(69), null);
            break;
        case GameMatchInfo.AlreadySignedUp:
            ScreenBase list = ScreenBase.Find(HallController.MatchListName);
            if (list != null) list.ApplyVisibility(false, false);
            if (MatchEntryScreen.instance != null) MatchEntryScreen.instance.Show(match);
            break;
        case GameMatchInfo.BusyAtTable:
            PanelSwitcher.ShowNotice(TextTable.Field(70), null);
            break;
        }
    }
}
