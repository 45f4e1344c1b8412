namespace TavroEngine
{
    /// A texture that cameras and drawing calls render into.
    public sealed class RenderTexture : Texture
    {
    }
}
