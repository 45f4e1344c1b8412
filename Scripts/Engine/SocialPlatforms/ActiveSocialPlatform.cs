namespace TavroEngine.SocialPlatforms
{
    /// Holds the one active social platform, made on first use: the built-in
    /// local platform on every device. A script that wants Game Center sets
    /// it here (or through SocialApi.Active).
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
