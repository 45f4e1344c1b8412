using System;
using System.Runtime.InteropServices;
using TavroEngine.SocialPlatforms.Impl;

namespace TavroEngine.SocialPlatforms.GameCenter
{
    [StructLayout(LayoutKind.Sequential)]
    public struct GcScoreData
    {
        public string m_Category;
        public long m_Value;
        // Whole seconds since 1970-01-01 UTC.
        public int m_Date;
        public string m_FormattedValue;
        public string m_PlayerID;
        public int m_Rank;

        public Score ToScore()
        {
            DateTime date = new DateTime(1970, 1, 1, 0, 0, 0, 0).AddSeconds(m_Date);
            return new Score(m_Category, m_Value, m_PlayerID, date, m_FormattedValue, m_Rank);
        }
    }
}
