namespace TavroEngine
{
    /// Where a banner is placed on each rotation.
    public enum ADPosition
    {
        Manual = 0,
        Top = 1,
        Bottom = 2
    }
}
