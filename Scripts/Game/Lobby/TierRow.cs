using System.Globalization;
using TavroEngine;

/// One row of the tiered record list: a player entry decorated from the
/// tiered-record table.
public class TierRow : MonoBehaviour
{
    public const string GroupPrefix = "group_";
    public const string KindPrefix = "kind_";
    /// The first record of a group is wrapped whole; the others wrap the amount.
    public const string FirstPrefix = "[ffd700]";
    public const string FirstSuffix = "[-]";
    public const string AmountPrefix = "[00ff00]";
    public const string AmountSuffix = "[-]";

    public TextLabelWidget titleLabel;
    public TextLabelWidget descriptionLabel;
    public TextLabelWidget rewardLabel;
    public SpriteWidget groupPicture;
    public SpriteWidget kindPicture;
    public Behaviour firstEntryMarker;

    /// Parts the scene left empty are found among the row's children.
    void Awake()
    {
        if (titleLabel == null) titleLabel = Part<TextLabelWidget>("Title");
        if (descriptionLabel == null) descriptionLabel = Part<TextLabelWidget>("Description");
        if (rewardLabel == null) rewardLabel = Part<TextLabelWidget>("Reward");
        if (groupPicture == null) groupPicture = Part<SpriteWidget>("Group");
        if (kindPicture == null) kindPicture = Part<SpriteWidget>("Kind");
        if (firstEntryMarker == null) firstEntryMarker = Part<UIWidget>("First");
    }

    T Part<T>(string name) where T : Component
    {
        GameObject child = SceneLookup.Child(this, name);
        return child != null ? child.GetComponent<T>() : null;
    }

    public void Show(achieve entry)
    {
        RecordEntry record = entry != null ? RecordTable.Lookup(entry) : null;
        if (record == null) return;
        if (groupPicture != null) groupPicture.SetSource(GroupPrefix + Decimal(entry.id));
        if (kindPicture != null) kindPicture.SetSource(KindPrefix + Decimal(record.kind));
        if (titleLabel != null) titleLabel.SetText(record.title ?? "");
        string amount = Decimal(entry.value);
        string description = record.description ?? "";
        if (record.index == 0)
            description = FirstPrefix + description.Replace(RecordTable.AmountPlaceholder, amount) + FirstSuffix;
        else
            description = description.Replace(RecordTable.AmountPlaceholder, AmountPrefix + amount + AmountSuffix);
        if (descriptionLabel != null) descriptionLabel.SetText(description);
        if (firstEntryMarker != null) firstEntryMarker.enabled = record.index == 0;
        if (rewardLabel != null)
            rewardLabel.SetText(record.reward > 0 ? Decimal(record.reward) + TextTable.UnitName(record.kind) : "");
    }

    static string Decimal(long value) { return value.ToString(CultureInfo.InvariantCulture); }
}
