using System.Collections;
using TavroEngine;

/// One row of the lobby's match list: name, start time or player target,
/// count, countdown in the last day, entry and tier badges and the entered
/// marker. The row follows its match: it redraws on the record's changes,
/// asks for fresh details once a minute and goes away with the record.
public class MatchListItem : MonoBehaviour
{
    public const string Separator = ": ";
    public const string BadgeSprite0 = "Match Badge Free";
    public const string BadgeSprite1 = "Match Badge Fee";
    public const string BadgeSprite2 = "Match Badge Full";
    public const string TierSprite0 = "Match Tier Bronze";
    public const string TierSprite1 = "Match Tier Silver";
    public const string TierSprite2 = "Match Tier Gold";
    /// The kind 0 prize total above which a match is of the middle tier.
    public const long MiddleTierTotal = 200000;
    public const float RefreshSeconds = 1f;
    /// Countdown passes between two detail requests.
    public const int DetailEvery = 60;

    public string[] badgeSprites = { BadgeSprite0, BadgeSprite1, BadgeSprite2 };
    public string[] tierSprites = { TierSprite0, TierSprite1, TierSprite2 };
    public SpriteWidget badgeIcon;
    public SpriteWidget tierIcon;
    public TextLabelWidget nameLabel;
    public TextLabelWidget timeLabel;
    public TextLabelWidget countLabel;
    public TextLabelWidget countdownLabel;
    public UIWidget enteredMarker;
    public CheckMarkToggle toggle;
    public GameMatchInfo record;
    event MatchChangedHandler clicked;
    bool bound;

    /// Parts the prefab left unset are found by their object names.
    void FindParts()
    {
        Transform t = transform;
        if (badgeIcon == null) badgeIcon = ScreenParts.Part<SpriteWidget>(t, "Badge");
        if (tierIcon == null) tierIcon = ScreenParts.Part<SpriteWidget>(t, "Tier");
        if (nameLabel == null) nameLabel = ScreenParts.Label(t, "Name");
        if (timeLabel == null) timeLabel = ScreenParts.Label(t, "Time");
        if (countLabel == null) countLabel = ScreenParts.Label(t, "Count");
        if (countdownLabel == null) countdownLabel = ScreenParts.Label(t, "Countdown");
        if (enteredMarker == null) enteredMarker = ScreenParts.Part<UIWidget>(t, "Entered");
        if (toggle == null) toggle = GetComponent<CheckMarkToggle>();
    }

    public void AddClickHandler(MatchChangedHandler handler) { clicked += handler; }
    public void RemoveClickHandler(MatchChangedHandler handler) { clicked -= handler; }

    public void Bind(GameMatchInfo match)
    {
        if (bound) return;
        FindParts();
        record = match;
        if (match != null) match.Changed += Show;
        if (toggle != null) toggle.radioGroupRoot = transform.parent;
        ShowBadges(match);
        Show(match);
        if (this == null) return;
        StartCoroutine(RefreshRoutine());
        bound = true;
    }

    public void Show(GameMatchInfo r)
    {
        if (r == null)
        {
            Destroy(gameObject);
            return;
        }
        record = r;
        if (r.Category == 4)
            ScreenParts.SetText(timeLabel, TextTable.Field(55) + Separator + ScreenParts.Decimal(r.MaxPlayers));
        else
            ScreenParts.SetText(timeLabel, Player.FormatDayAndTime(ScreenParts.Decimal(MessageLogic.ServerClock),
                                                                   ScreenParts.Decimal(r.StartTimeValue)));
        ScreenParts.SetText(countLabel, ScreenParts.Decimal(r.ShownCount) + TextTable.Field(54));
        ScreenParts.SetText(nameLabel, r.DisplayName);
        ScreenParts.SetEnabled(enteredMarker, r.EntryState == 1);
        ScreenParts.SetEnabled(badgeIcon, false);
        if (MatchDetailPanel.current == r) MatchDetailPanel.Show(r);
    }

    /// The entry badge index of a match: 0 free, 2 fee with a count, -1 none.
    public static int EntryBadge(GameMatchInfo r)
    {
        int k = 0;
        foreach (MatchCoin c in r.coinsB)
        {
            if (c.amount > 0)
            {
                k = -1;
                if (r.ShownCount > 0) k = 2;
                break;
            }
        }
        return k;
    }

    /// 2 with any prize of kind 5, 1 with a kind 0 total above 200000, else 0.
    public static int Tier(GameMatchInfo r)
    {
        long t0 = 0, t5 = 0;
        foreach (var list in new[] { r.coinsA, r.coinsC })
        {
            foreach (MatchCoin c in list)
            {
                if (c.index == 0) t0 += c.amount;
                else if (c.index == 5) t5 += c.amount;
            }
        }
        if (t5 > 0) return 2;
        return t0 > MiddleTierTotal ? 1 : 0;
    }

    public void ShowBadges(GameMatchInfo r)
    {
        if (r == null) return;
        int k = EntryBadge(r);
        if (k >= 0 && badgeIcon != null)
        {
            badgeIcon.SetSource(badgeSprites[k]);
            ScreenParts.SetEnabled(badgeIcon, true);
        }
        else
        {
            ScreenParts.SetEnabled(badgeIcon, false);
        }
        string tier = tierSprites[Tier(r)];
        if (tierIcon != null) tierIcon.SetSource(tier);
        r.icon = tier;
        if (r.EntryState == 1) ScreenParts.SetEnabled(badgeIcon, false);
    }

    public void Restart()
    {
        StartCoroutine(RefreshRoutine());
    }

    IEnumerator RefreshRoutine()
    {
        for (int n = 0; record != null; n++)
        {
            if (n % DetailEvery == 0) RequestDetails();
            UpdateCountdown();
            yield return new WaitForSeconds(RefreshSeconds);
        }
    }

    public void RequestDetails()
    {
        if (record != null) MessageLogic.RequestMsg2x21(record.Category, record.id, record.Serial);
    }

    public void UpdateCountdown()
    {
        if (record == null) return;
        if (record.Category == 4)
        {
            ScreenParts.SetEnabled(countdownLabel, false);
            return;
        }
        // In 64 bits: a start and a clock from the server far apart wrapped
        // round in 32 and showed a countdown for a match long started.
        long remaining = (long)record.StartTimeValue - MessageLogic.ServerClock;
        if (remaining > 0 && remaining < 86400)
        {
            ScreenParts.SetEnabled(countdownLabel, true);
            ScreenParts.SetText(countdownLabel, TextTable.Field(58) + Separator + FormatRemaining((int)remaining));
        }
        else
        {
            ScreenParts.SetEnabled(countdownLabel, false);
        }
    }

    /// The largest unit only: hours, else minutes, else seconds.
    public static string FormatRemaining(int s)
    {
        if (s / 3600 > 0) return ScreenParts.Decimal(s / 3600) + TextTable.Field(85);
        if (s / 60 > 0) return ScreenParts.Decimal(s / 60) + TextTable.Field(86);
        if (s % 60 > 0) return ScreenParts.Decimal(s % 60) + TextTable.Field(87);
        return "";
    }

    /// The toolkit's click message on the row (UICamera.NotifyClick; under
    /// another name the row never heard its clicks).
    void NotifyClick()
    {
        MatchChangedHandler handlers = clicked;
        if (handlers != null && record != null) handlers(record);
    }

    public void Click() { NotifyClick(); }

    void OnDestroy()
    {
        if (record != null) record.Changed -= Show;
    }
}
