using System;
using System.Collections.Generic;

namespace TavroEngine.SocialPlatforms
{
    /// A social platform without any service: what is reported is kept in
    /// memory for this run, and every request is answered at once. Requests
    /// before the local user has authenticated fail.
    public class LocalSocialPlatform : ISocialPlatform
    {
        readonly LocalPlayer m_LocalUser;
        readonly List<IAchievement> m_Achievements = new List<IAchievement>();
        readonly List<IScore> m_Scores = new List<IScore>();

        public LocalSocialPlatform()
        {
            m_LocalUser = new LocalPlayer(this);
        }

        public ILocalUser localUser { get { return m_LocalUser; } }

        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            if (callback != null)
                callback(new IUserProfile[0]);
        }

        public void ReportProgress(string achievementID, double progress, Action<bool> callback)
        {
            if (m_LocalUser.authenticated)
            {
                IAchievement achievement = m_Achievements.Find(a => a.id == achievementID);
                if (achievement == null)
                {
                    achievement = new LocalAchievement(this) { id = achievementID };
                    m_Achievements.Add(achievement);
                }
                achievement.percentCompleted = progress;
            }
            Answer(callback, m_LocalUser.authenticated);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (callback != null)
                callback(new IAchievementDescription[0]);
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (callback != null)
                callback(m_Achievements.ToArray());
        }

        public IAchievement CreateAchievement()
        {
            return new LocalAchievement(this);
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (m_LocalUser.authenticated)
                m_Scores.Add(new LocalScore(this) { leaderboardID = board, value = score });
            Answer(callback, m_LocalUser.authenticated);
        }

        public void LoadScores(string leaderboardID, Action<IScore[]> callback)
        {
            if (callback != null)
                callback(ScoresOf(leaderboardID));
        }

        public ILeaderboard CreateLeaderboard()
        {
            return new LocalLeaderboard(this);
        }

        public void ShowAchievementsUI() { }

        public void ShowLeaderboardUI() { }

        public void Authenticate(ILocalUser user, Action<bool> callback)
        {
            m_LocalUser.authenticated = true;
            Answer(callback, true);
        }

        public void LoadFriends(ILocalUser user, Action<bool> callback)
        {
            Answer(callback, m_LocalUser.authenticated);
        }

        public void LoadScores(ILeaderboard board, Action<bool> callback)
        {
            var local = board as LocalLeaderboard;
            if (local != null)
                local.scores = ScoresOf(board.id);
            Answer(callback, m_LocalUser.authenticated && local != null);
        }

        public bool GetLoading(ILeaderboard board)
        {
            return false;
        }

        IScore[] ScoresOf(string leaderboardID)
        {
            List<IScore> found = m_Scores.FindAll(s => s.leaderboardID == leaderboardID);
            found.Sort(ScoreOrdering.Compare);
            return found.ToArray();
        }

        static void Answer(Action<bool> callback, bool result)
        {
            if (callback != null)
                callback(result);
        }

        sealed class LocalPlayer : ILocalUser
        {
            readonly LocalSocialPlatform m_Platform;

            public LocalPlayer(LocalSocialPlatform platform)
            {
                m_Platform = platform;
            }

            public string userName { get { return "Local user"; } }
            public string id { get { return "0"; } }
            public bool isFriend { get { return false; } }
            public UserState state { get { return UserState.Offline; } }
            public Texture2D image { get { return null; } }
            public IUserProfile[] friends { get { return new IUserProfile[0]; } }
            public bool authenticated { get; set; }
            public bool underage { get { return false; } }

            public void Authenticate(Action<bool> callback) { m_Platform.Authenticate(this, callback); }
            public void LoadFriends(Action<bool> callback) { m_Platform.LoadFriends(this, callback); }
        }

        sealed class LocalAchievement : IAchievement
        {
            readonly LocalSocialPlatform m_Platform;

            public LocalAchievement(LocalSocialPlatform platform)
            {
                m_Platform = platform;
                id = "";
                lastReportedDate = DateTime.MinValue;
            }

            public void ReportProgress(Action<bool> callback) { m_Platform.ReportProgress(id, percentCompleted, callback); }
            public string id { get; set; }
            public double percentCompleted { get; set; }
            public bool completed { get { return percentCompleted >= 100.0; } }
            public bool hidden { get { return false; } }
            public DateTime lastReportedDate { get; private set; }
        }

        sealed class LocalScore : IScore
        {
            readonly LocalSocialPlatform m_Platform;

            public LocalScore(LocalSocialPlatform platform)
            {
                m_Platform = platform;
                leaderboardID = "";
                date = DateTime.Now;
            }

            public void ReportScore(Action<bool> callback) { m_Platform.ReportScore(value, leaderboardID, callback); }
            public string leaderboardID { get; set; }
            public long value { get; set; }
            public DateTime date { get; private set; }
            public string formattedValue { get { return value.ToString(); } }
            public string userID { get { return m_Platform.m_LocalUser.id; } }
            public int rank { get { return -1; } }
        }

        sealed class LocalLeaderboard : ILeaderboard
        {
            readonly LocalSocialPlatform m_Platform;

            public LocalLeaderboard(LocalSocialPlatform platform)
            {
                m_Platform = platform;
                id = "";
                range = new Range(1, 10);
                timeScope = TimeScope.AllTime;
                scores = new IScore[0];
            }

            public void SetUserFilter(string[] userIDs) { }
            public void LoadScores(Action<bool> callback) { m_Platform.LoadScores(this, callback); }
            public bool loading { get { return m_Platform.GetLoading(this); } }
            public string id { get; set; }
            public UserScope userScope { get; set; }
            public Range range { get; set; }
            public TimeScope timeScope { get; set; }
            public IScore localUserScore { get { return null; } }
            public uint maxRange { get { return 0; } }
            public IScore[] scores { get; set; }
            public string title { get { return id; } }
        }
    }
}
