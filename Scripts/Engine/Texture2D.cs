namespace TavroEngine
{
    /// A two-dimensional texture asset. Its members come with the rendering
    /// API; the cursor call takes it as the cursor image.
    public sealed class Texture2D : Texture
    {
    }
}
