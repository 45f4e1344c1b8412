namespace TavroEngine
{
    /// Input-method composition for text entry.
    public enum IMECompositionMode
    {
        Auto = 0,
        On = 1,
        Off = 2
    }
}
