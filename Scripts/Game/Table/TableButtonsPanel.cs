using System.Collections.Generic;
using TavroEngine;

/// The four seats' plates (name and amount) and detail panels (id, name,
/// two amounts, avatar, rank badge and five stars).
public class TableButtonsPanel : MonoBehaviour
{
    public const string PlatePrefix = "Plate";
    public const string PlateLabelName = "Label";
    public const string PlateBackgroundName = "Background";
    public const string DetailPanelPrefix = "Detail";
    public const string DetailIdName = "Id";
    public const string DetailNameName = "Name";
    public const string DetailAmountName = "Amount";
    public const string DetailSecondAmountName = "SecondAmount";
    public const string DetailAvatarName = "Avatar";
    public const string DetailRankName = "Rank";
    public const string StarPrefix = "Star";
    public const string PlateFormat = "{0} {1}";
    public const string IdFormat = "ID {0}";
    public const string RankBadgePrefix = "rank_";
    public const string FullStarName = "star_full";
    public const string EmptyStarName = "star_empty";

    public TextLabelWidget[] plateLabels = new TextLabelWidget[4];
    public SpriteWidget[] plateBackgrounds = new SpriteWidget[4];
    public Collider[] plateColliders = new Collider[4];
    public TextLabelWidget[] detailNameLabels = new TextLabelWidget[4];
    public TextLabelWidget[] detailAmountLabels = new TextLabelWidget[4];
    public TextLabelWidget[] detailSecondAmountLabels = new TextLabelWidget[4];
    public SpriteWidget[] detailAvatars = new SpriteWidget[4];
    public SpriteWidget[] detailRankBadges = new SpriteWidget[4];
    public TextLabelWidget[] detailIdLabels = new TextLabelWidget[4];
    public List<SpriteWidget>[] detailStars = new List<SpriteWidget>[4];
    public Transform[] detailPanels = new Transform[4];

    static TableButtonsPanel instance;
    public static TableButtonsPanel Instance { get { return instance; } }

    bool subscribed;

    static T Part<T>(Transform parent, string name) where T : Component
    {
        if (parent == null) return null;
        Transform t = parent.Find(name);
        return t != null ? t.GetComponent<T>() : null;
    }

    void Start()
    {
        ScreenSizeWatcher.Subscribe(OnScreenSizeChanged);
        subscribed = true;
        if (instance == null) instance = this;
        for (int k = 0; k < 4; k++)
        {
            Transform plate = transform.Find(PlatePrefix + k);
            plateLabels[k] = Part<TextLabelWidget>(plate, PlateLabelName);
            plateBackgrounds[k] = Part<SpriteWidget>(plate, PlateBackgroundName);
            plateColliders[k] = plate != null ? plate.GetComponent<Collider>() : null;
            EnablePlate(k, false);
        }
        for (int k = 0; k < 4; k++)
        {
            Transform d = detailPanels[k] = transform.Find(DetailPanelPrefix + k);
            detailIdLabels[k] = Part<TextLabelWidget>(d, DetailIdName);
            detailNameLabels[k] = Part<TextLabelWidget>(d, DetailNameName);
            detailAmountLabels[k] = Part<TextLabelWidget>(d, DetailAmountName);
            detailSecondAmountLabels[k] = Part<TextLabelWidget>(d, DetailSecondAmountName);
            detailAvatars[k] = Part<SpriteWidget>(d, DetailAvatarName);
            detailRankBadges[k] = Part<SpriteWidget>(d, DetailRankName);
            detailStars[k] = new List<SpriteWidget>();
            for (int s = 0; s < 5; s++) detailStars[k].Add(Part<SpriteWidget>(d, StarPrefix + s));
            HideDetail((byte)k);
        }
        // Seats taken before the table level loaded were announced to the
        // hall: their plates show at once.
        for (byte k = 0; k < 4; k++)
            if (GameState.seats[k] != null && GameState.seats[k].atTable) ShowSeat(k);
    }

    void OnDestroy()
    {
        if (subscribed) ScreenSizeWatcher.SizeChanged -= OnScreenSizeChanged;
        subscribed = false;
        if (instance == this) instance = null;
    }

    public void OnScreenSizeChanged(int kind)
    {
        if (kind >= 1 && kind <= 4) transform.localScale = new Vector3(1.25f, 1.25f, 1.25f);
        else if (kind == 5) transform.localScale = Vector3.one;
    }

    void EnablePlate(int k, bool on)
    {
        if (plateLabels[k] != null) plateLabels[k].enabled = on;
        if (plateBackgrounds[k] != null) plateBackgrounds[k].enabled = on;
        if (plateColliders[k] != null) plateColliders[k].enabled = on;
    }

    static Player Record(byte seat)
    {
        if (seat > 3)
        {
            Debug.LogError("TableButtonsPanel: seat " + seat + " is no seat; ignored");
            return null;
        }
        return GameState.seats[seat];
    }

    /// An amount of the record; 0 for a record of fewer amounts.
    static long Amount(Player p, int index)
    {
        return p.amounts != null && index >= 0 && index < p.amounts.Length ? p.GetAmount(index) : 0;
    }

    public void ShowSeat(byte seat)
    {
        Player u = Record(seat);
        if (u == null) return;
        if (plateLabels[seat] != null)
            plateLabels[seat].SetText(string.Format(PlateFormat, u.displayName, Amount(u, WebRequests.currentRoom.byteB)));
        EnablePlate(seat, true);
        if (plateLabels[seat] != null && plateBackgrounds[seat] != null)
        {
            Transform lt = plateLabels[seat].transform;
            float width = 0f + KitTools.GetRelativeWidgetBounds(lt.parent != null ? lt.parent : lt, lt).size.x + 20f;
            plateBackgrounds[seat].transform.localScale = new Vector3(width, 20f, 1f);
            FitCollider(seat);
        }
        FillDetail(seat);
    }

    // The plate's click box is its background as drawn: the scene's box,
    // made for a long name, reached far past a short one, over whatever
    // lay beside the plate.
    void FitCollider(byte seat)
    {
        BoxCollider box = plateColliders[seat] as BoxCollider;
        if (box == null) return;
        Bounds b = KitTools.GetRelativeWidgetBounds(box.transform, plateBackgrounds[seat].transform);
        box.center = new Vector3(b.center.x, b.center.y, 0f);
        box.size = new Vector3(b.size.x, b.size.y, 1f);
    }

    void FillDetail(byte seat)
    {
        Player u = Record(seat);
        if (u == null) return;
        long e = Amount(u, 6);
        if (detailIdLabels[seat] != null) detailIdLabels[seat].SetText(string.Format(IdFormat, u.DisplayUserId()));
        if (detailNameLabels[seat] != null) detailNameLabels[seat].SetText(u.displayName);
        if (detailAmountLabels[seat] != null) detailAmountLabels[seat].SetText(Amount(u, 0).ToString());
        if (detailSecondAmountLabels[seat] != null) detailSecondAmountLabels[seat].SetText(Amount(u, 5).ToString());
        if (detailAvatars[seat] != null) detailAvatars[seat].SetSource(u.PortraitLabel());
        int tier = Player.TierFromExperience(e);
        int stars = Player.LevelFromExperience(e) % 5 + 1;
        if (detailRankBadges[seat] != null) detailRankBadges[seat].SetSource(RankBadgePrefix + tier);
        for (int s = 0; s < 5; s++)
            if (detailStars[seat][s] != null) detailStars[seat][s].SetSource(s < stars ? FullStarName : EmptyStarName);
    }

    public void ClearSeat(byte seat)
    {
        if (seat > 3) return;
        EnablePlate(seat, false);
        HideDetail(seat);
        if (detailPanels[0] != null && detailPanels[0].gameObject.activeSelf) HideDetail(0);
    }

    public void ShowDetail(byte seat)
    {
        if (seat <= 3 && detailPanels[seat] != null) detailPanels[seat].gameObject.SetActiveRecursively(true);
    }

    public void HideDetail(byte seat)
    {
        if (seat <= 3 && detailPanels[seat] != null) detailPanels[seat].gameObject.SetActiveRecursively(false);
    }

    public void ShowDetail0() { ShowDetail(0); }
    public void ShowDetail1() { ShowDetail(1); }
    public void ShowDetail2() { ShowDetail(2); }
    public void ShowDetail3() { ShowDetail(3); }
    public void HideDetail0() { HideDetail(0); }
    public void HideDetail1() { HideDetail(1); }
    public void HideDetail2() { HideDetail(2); }
    public void HideDetail3() { HideDetail(3); }

    public void ToggleDetails()
    {
        if (detailPanels[0] != null && detailPanels[0].gameObject.activeSelf)
        {
            for (byte k = 0; k < 4; k++) HideDetail(k);
            return;
        }
        for (byte k = 0; k < 4; k++)
            if (plateColliders[k] != null && plateColliders[k].enabled) ShowDetail(k);
    }
}
