namespace TavroEngine
{
    /// The base of animation assets an animator controller can play.
    public class Motion : Object
    {
    }
}
