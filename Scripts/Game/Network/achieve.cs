/// One of the local player's achievement entries (answer 2/60).
public sealed class achieve
{
    /// 3 to 10.
    public int id;
    public long value;
}
