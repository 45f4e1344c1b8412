/// An amount of one currency: in a match's pool, fees and bonus lists and in
/// the list of answer 2/50.
public sealed class MatchCoin
{
    /// Slot 0..6 of the answer; the currency index of a match's lists.
    public byte index;
    public int amount;

    public MatchCoin() { }

    public MatchCoin(byte index, int amount)
    {
        this.index = index;
        this.amount = amount;
    }
}
