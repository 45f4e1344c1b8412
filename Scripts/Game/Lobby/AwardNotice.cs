/// One queued award notice: the record entry it shows (found when shown),
/// the group key of the player's record, the unit index and the amount.
public sealed class AwardNotice
{
    public RecordEntry entry;
    public int key;
    public int kind;
    public long amount;
}
