using System;
using System.Runtime.InteropServices;
using TavroEngine.SocialPlatforms.Impl;

namespace TavroEngine.SocialPlatforms.GameCenter
{
    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementData
    {
        public string m_Identifier;
        public double m_PercentCompleted;
        public int m_Completed;
        public int m_Hidden;
        // Whole seconds since 1970-01-01 UTC.
        public int m_LastReportedDate;

        public Achievement ToAchievement()
        {
            DateTime date = new DateTime(1970, 1, 1, 0, 0, 0, 0).AddSeconds(m_LastReportedDate);
            return new Achievement(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0, date);
        }
    }
}
