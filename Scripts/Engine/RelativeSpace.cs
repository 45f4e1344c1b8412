namespace TavroEngine
{
    /// The axes along which Transform.Move moves and Transform.Turn turns.
    public enum RelativeSpace
    {
        WorldAxes = 0,
        OwnAxes = 1,
    }
}
