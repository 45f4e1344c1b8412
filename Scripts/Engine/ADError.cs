namespace TavroEngine
{
    /// Why an ad failed; made by the engine.
    public sealed class ADError
    {
#pragma warning disable 649
        int m_Code;
        string m_Description;
        string m_Reason;
#pragma warning restore 649

        ADError() {}

        public int code { get { return m_Code; } }
        public string description { get { return m_Description; } }
        public string reason { get { return m_Reason; } }
    }
}
