namespace TavroEngine
{
    /// A cube-map texture: six square faces.
    public sealed class Cubemap : Texture
    {
    }
}
