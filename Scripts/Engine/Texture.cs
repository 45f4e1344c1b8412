namespace TavroEngine
{
    /// Base of the texture assets. Its members come with the rendering API.
    public class Texture : Object
    {
    }
}
