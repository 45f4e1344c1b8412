namespace TavroEngine.SocialPlatforms
{
    /// Holds the one active social platform, made on first use: Game Center
    /// on the device player, the built-in local platform on any other
    /// platform. A script may install another one here (or through
    /// SocialApi.Active).
    public static class ActiveSocialPlatform
    {
        static ISocialPlatform s_Active;

        public static ISocialPlatform Instance
        {
            get { return GetOrCreatePlatformSingleton(); }
            set { s_Active = value; }
        }

        static ISocialPlatform GetOrCreatePlatformSingleton()
        {
            if (s_Active == null)
                s_Active = SelectSocialPlatform();
            return s_Active;
        }

        static ISocialPlatform SelectSocialPlatform()
        {
            if (Application.platform == PlatformKind.IPhonePlayer)
                return new GameCenter.GameCenterPlatform();
            return new LocalSocialPlatform();
        }
    }

    /// Orders scores with the highest value first.
    public static class ScoreOrdering
    {
        public static int Compare(IScore a, IScore b)
        {
            return b.value.CompareTo(a.value);
        }
    }
}
