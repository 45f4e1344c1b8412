namespace TavroEngine
{
    /// How a wind zone blows: one way everywhere, or outwards from its position within its radius.
    public enum WindZoneMode
    {
        Directional = 0,
        Spherical = 1,
    }
}
