/// One row of a match's ranking (answer 2/22).
public sealed class MatchRankRow
{
    public string name;
    /// The row's index in the answer.
    public int position;
    public int valueA;
    public int valueB;
}
