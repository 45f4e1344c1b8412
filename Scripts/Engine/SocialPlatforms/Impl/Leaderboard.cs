using System;

namespace TavroEngine.SocialPlatforms.Impl
{
    public class Leaderboard : ILeaderboard
    {
        bool m_Loading;
        IScore m_LocalUserScore;
        uint m_MaxRange;
        IScore[] m_Scores;
        string m_Title;
        string[] m_UserIDs;

        public Leaderboard()
        {
            id = ImplTexts.kDefaultLeaderboardID;
            range = new Range(1, 10);
            userScope = UserScope.Global;
            timeScope = TimeScope.AllTime;
            m_Loading = false;
            m_LocalUserScore = new Score(ImplTexts.kDefaultLeaderboardID, 0);
            m_MaxRange = 0;
            m_Scores = new Score[0];
            m_Title = ImplTexts.kDefaultLeaderboardID;
            m_UserIDs = new string[0];
        }

        public void SetUserFilter(string[] userIDs) { m_UserIDs = userIDs; }

        public override string ToString()
        {
            return "ID: '" + id + "' Title: '" + m_Title + "' Loading: '" + m_Loading + "' Range: [" + range.from +
                   "," + range.count + "] MaxRange: '" + m_MaxRange + "' Scores: '" + m_Scores.Length +
                   "' UserScope: '" + userScope + "' TimeScope: '" + timeScope + "' UserFilter: '" + m_UserIDs.Length;
        }

        public void LoadScores(Action<bool> callback)
        {
            ActiveSocialPlatform.Instance.LoadScores(this, callback);
        }

        internal void SetLocalUserScore(IScore score) { m_LocalUserScore = score; }
        internal void SetMaxRange(uint maxRange) { m_MaxRange = maxRange; }
        internal void SetScores(IScore[] scores) { m_Scores = scores; }
        internal void SetTitle(string title) { m_Title = title; }
        internal bool GetLoadingField() { return m_Loading; }
        // The users the platform asks scores of.
        internal string[] GetUserFilter() { return m_UserIDs; }

        public bool loading { get { return ActiveSocialPlatform.Instance.GetLoading(this); } }
        public string id { get; set; }
        public UserScope userScope { get; set; }
        public Range range { get; set; }
        public TimeScope timeScope { get; set; }
        public IScore localUserScore { get { return m_LocalUserScore; } }
        public uint maxRange { get { return m_MaxRange; } }
        public IScore[] scores { get { return m_Scores; } }
        public string title { get { return m_Title; } }
    }
}
