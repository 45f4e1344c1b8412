namespace TavroEngine.SocialPlatforms.Impl
{
    /// The fixed texts of the data classes: defaults and the text forms.
    static class ImplTexts
    {
        public const string kSeparator = " - ";
        public const string kDefaultUserName = "Uninitialized";
        public const string kDefaultUserID = "0";
        public const string kDefaultAchievementID = "unknown";
        public const string kDefaultLeaderboardID = "unknown";
    }
}
