using System.Globalization;
using TavroEngine;

/// The local player's profile in the lobby: names, the displayed user id,
/// two counters, the rank title with its badge and five stars, the avatar,
/// four link buttons and the records button. The counters and the title
/// follow the player's values while the screen is active.
public class PlayerProfileScreen : ScreenBase
{
    public const string AccountLabelName = "Account Label";
    public const string NicknameLabelName = "Nickname Label";
    public const string UserIdLabelName = "User Id Label";
    public const string FirstValueLabelName = "First Value Label";
    public const string SecondValueLabelName = "Second Value Label";
    public const string RankTitleLabelName = "Rank Title Label";
    public const string AvatarName = "Avatar";
    public const string LinkPrefix = "Link ";
    public const string StarPrefix = "Star ";
    public const string BadgeName = "Rank Badge";
    public const string CloseButtonName = "Close Button";
    public const string RecordsButtonName = "Records Button";
    public const string BadgePrefix = "rank_";
    public const string FilledStar = "star_on";
    public const string EmptyStar = "star_off";
    /// The screens that the link buttons open: the first and the fourth
    /// share the shop (商城, and 充值 where the store sells), so that no
    /// screen is offered twice under one caption; the second is the safe box,
    /// the third the notice. The sound settings have the menu bar's button.
    public const string FirstLinkedScreen = ShopScreen.ScreenName;
    public const string SecondLinkedScreen = "Safe Box";
    public const string ThirdLinkedScreen = "Notice Text";
    public const string RecordsScreenName = "Records";

    public TextLabelWidget accountLabel, nicknameLabel, userIdLabel, firstValueLabel, secondValueLabel, rankTitleLabel;
    public SpriteWidget avatarSprite;
    public GameObject[] linkButtons = new GameObject[4];
    public SpriteWidget[] stars = new SpriteWidget[5];
    public SpriteWidget rankBadge;
    public GameObject recordsButton;
    public bool initialised;

    void Init()
    {
        if (initialised) return;
        initialised = true;
        MessageLogic.OnGameStateEventA += OnValueChanged;
        accountLabel = Part<TextLabelWidget>(AccountLabelName);
        nicknameLabel = Part<TextLabelWidget>(NicknameLabelName);
        userIdLabel = Part<TextLabelWidget>(UserIdLabelName);
        firstValueLabel = Part<TextLabelWidget>(FirstValueLabelName);
        secondValueLabel = Part<TextLabelWidget>(SecondValueLabelName);
        rankTitleLabel = Part<TextLabelWidget>(RankTitleLabelName);
        avatarSprite = Part<SpriteWidget>(AvatarName);
        for (int i = 1; i <= 4; i++)
        {
            linkButtons[i - 1] = FindChild(LinkPrefix + i);
            if (linkButtons[i - 1] != null) ScreenParts.Relay(linkButtons[i - 1]).clickHandler = OnLinkClicked;
        }
        for (int i = 0; i < 5; i++) stars[i] = Part<SpriteWidget>(StarPrefix + i);
        rankBadge = Part<SpriteWidget>(BadgeName);
        GameObject close = FindChild(CloseButtonName);
        if (close != null) ScreenParts.Relay(close).clickHandler = OnCloseClicked;
        recordsButton = FindChild(RecordsButtonName);
        if (recordsButton != null) ScreenParts.Relay(recordsButton).clickHandler = OnRecordsClicked;
    }

    void OnDestroy()
    {
        if (initialised) MessageLogic.OnGameStateEventA -= OnValueChanged;
    }

    T Part<T>(string name) where T : Component
    {
        GameObject child = FindChild(name);
        return child != null ? child.GetComponent<T>() : null;
    }

    static string Decimal(long value) { return value.ToString(CultureInfo.InvariantCulture); }

    static void Set(TextLabelWidget label, string text)
    {
        if (label != null) label.SetText(text ?? "");
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        base.ApplyVisibility(show, companion);
        // The companion follows the flag on every call, a hide by the group
        // of a screen never shown included.
        HallController.SetCompanionVisible(companion);
        Init();
        if (!show) return;
        Player p = GameState.seats[0];
        Set(accountLabel, MessageLogic.Account.account);
        Set(nicknameLabel, p.displayName);
        Set(userIdLabel, Decimal(p.DisplayUserId()));
        ShowValues(p);
        ShowRank();
        if (avatarSprite != null) avatarSprite.SetSource(p.PortraitLabel());
        bool handheld = Player.IsMobileOrEditorPlatform();
        bool android = (int)Application.platform == Player.AndroidPlatform;
        for (int i = 0; i < linkButtons.Length; i++)
        {
            if (linkButtons[i] == null) continue;
            linkButtons[i].SetActiveRecursively(handheld && !(i == 3 && android));
        }
    }

    void ShowValues(Player p)
    {
        Set(firstValueLabel, Decimal(p.amounts[0]));
        Set(secondValueLabel, Decimal(p.amounts[5]));
        Set(rankTitleLabel, Player.TierNameFromExperience(p.amounts[Player.ExperienceKind]));
        Debug.Log("PlayerProfileScreen: shown for " + p.displayName + ", avatar " + p.PortraitLabel() + ", with " +
                  Decimal(p.amounts[0]) + " gold and " + Decimal(p.amounts[5]) + " cups");
    }

    /// The number of filled stars for the experience: the level's place in
    /// its tier of five, from 1 to 5.
    public static int FilledStars(long experience)
    {
        return Player.LevelFromExperience(experience) % 5 + 1;
    }

    public void ShowRank()
    {
        long experience = GameState.seats[0].amounts[Player.ExperienceKind];
        if (rankBadge != null) rankBadge.SetSource(BadgePrefix + Player.TierFromExperience(experience));
        int filled = FilledStars(experience);
        for (int i = 0; i < stars.Length; i++)
            if (stars[i] != null) stars[i].SetSource(i < filled ? FilledStar : EmptyStar);
    }

    public void OnValueChanged(Player player, int index)
    {
        if (!gameObject.active || player == null || player.seatIndex != 0) return;
        if (index != 0 && index != 5 && index != Player.ExperienceKind) return;
        ShowValues(player);
    }

    public void OnLinkClicked(GameObject button)
    {
        int index = System.Array.IndexOf(linkButtons, button);
        if (index == 0 || index == 3) SetScreenVisible(FirstLinkedScreen, true);
        else if (index == 1) SetScreenVisible(SecondLinkedScreen, true);
        else if (index == 2) SetScreenVisible(ThirdLinkedScreen, true);
    }

    public void OnRecordsClicked(GameObject button)
    {
        foreach (RecordGroup group in RecordTable.Groups)
        {
            if (group.entries.Count == 0) continue;
            SetScreenVisible(RecordsScreenName, true);
            return;
        }
    }

    public void OnCloseClicked(GameObject button)
    {
        ApplyVisibility(false, false);
    }
}
