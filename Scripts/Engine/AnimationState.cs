namespace TavroEngine
{
    /// The playback record of one clip on an Animation component.
    public sealed class AnimationState : NativeReference
    {
    }
}
