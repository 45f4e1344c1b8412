namespace TavroEngine.SocialPlatforms
{
    /// Entries of a score query: the first rank (1-based) and how many.
    public struct Range
    {
        public int from;
        public int count;

        public Range(int fromValue, int valueCount)
        {
            from = fromValue;
            count = valueCount;
        }
    }
}
