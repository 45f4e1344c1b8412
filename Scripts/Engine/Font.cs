namespace TavroEngine
{
    /// A font asset: the glyphs that texts are laid out and drawn with.
    public sealed class Font : Object
    {
    }
}
