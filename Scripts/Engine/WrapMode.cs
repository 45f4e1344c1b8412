namespace TavroEngine
{
    /// What a clip, an animation state or a curve does outside its time
    /// range.
    public enum WrapMode
    {
        /// The clip's or the component's own mode.
        Default = 0,
        Once = 1,
        Clamp = 1,
        Loop = 2,
        PingPong = 4,
        ClampForever = 8,
    }
}
