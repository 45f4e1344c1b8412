namespace TavroEngine
{
    /// One named download cache: its name, the low 32 bits of its bytes in
    /// use, and the time (seconds since 1970 UTC) after which it expires.
    public struct CacheIndex
    {
        public string name;
        public int bytesUsed;
        public int expires;
    }
}
