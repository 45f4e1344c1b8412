namespace TavroEngine
{
    /// Which states a play command stops.
    public enum PlayMode
    {
        /// The other states of the played state's layer.
        StopSameLayer = 0,
        /// The states of every layer.
        StopAll = 4,
    }

    /// The play modes of older scripts (Animation.PlayInOlderMode); their
    /// values cross as the same integers, 1 queueing the state behind the
    /// others of its layer.
    public enum AnimationPlayMode
    {
        Stop = 0,
        Queue = 1,
    }

    /// When a queued animation starts.
    public enum QueueMode
    {
        /// Once the others of its layer have (nearly) finished.
        CompleteOthers = 0,
        /// At once.
        PlayNow = 2,
    }

    /// When an Animation component updates.
    public enum AnimationCullingType
    {
        AlwaysAnimate = 0,
        /// While a renderer below the component is visible.
        BasedOnRenderers = 1,
        /// While the clips' bounds are seen by a camera.
        BasedOnClipBounds = 2,
        /// While the component's local bounds are seen by a camera.
        BasedOnUserBounds = 3,
    }

    /// How a state's curves combine with the others.
    public enum AnimationBlendMode
    {
        Blend = 0,
        /// Adds the change from the clip's first key.
        Additive = 1,
    }
}
