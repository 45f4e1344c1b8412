namespace TavroEngine
{
    /// The light component. Its rendering properties come with the
    /// rendering API; the three below hold no state and reach no native
    /// code: scripts written for other players may set them, and nothing
    /// reacts.
    public sealed class Light : Behaviour
    {
        public float shadowSoftness
        {
            get { return 0.0f; }
            set { }
        }

        public float shadowSoftnessFade
        {
            get { return 0.0f; }
            set { }
        }

        public bool attenuate
        {
            get { return true; }
            set { }
        }
    }
}
