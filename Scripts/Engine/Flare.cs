namespace TavroEngine
{
    /// A lens flare asset, as a light's flare.
    public sealed class Flare : Object
    {
    }
}
