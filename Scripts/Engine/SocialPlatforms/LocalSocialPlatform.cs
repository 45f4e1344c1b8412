using System;
using System.Collections.Generic;
using TavroEngine.SocialPlatforms.Impl;

namespace TavroEngine.SocialPlatforms
{
    /// A social platform without any service: friends, users, achievements
    /// and leaderboards live in lists of its own, filled with sample data
    /// when the local user authenticates, and every request is answered at
    /// once. Requests before authentication are refused with an error line
    /// and call no callback.
    public class LocalSocialPlatform : ISocialPlatform
    {
        const string kMissingBoard = "The leaderboard was not found.";
        const string kSampleBoardID = "Leaderboard01";

        static LocalUser s_SharedLocalUser;
        static Comparison<Score> s_ScoreComparison;

        List<UserProfile> m_FriendList = new List<UserProfile>();
        List<UserProfile> m_UserList = new List<UserProfile>();
        List<AchievementDescription> m_DescriptionList = new List<AchievementDescription>();
        List<Achievement> m_AchievementList = new List<Achievement>();
        List<Leaderboard> m_LeaderboardList = new List<Leaderboard>();
        Texture2D m_PlaceholderTexture;

        public ILocalUser localUser
        {
            get
            {
                if (s_SharedLocalUser == null)
                    s_SharedLocalUser = new LocalUser();
                return s_SharedLocalUser;
            }
        }

        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            List<UserProfile> found = new List<UserProfile>();
            if (!RequireLocalUser())
                return;
            if (userIDs != null)
                foreach (string id in userIDs)
                {
                    foreach (UserProfile user in m_UserList)
                        if (user.id == id)
                            found.Add(user);
                    foreach (UserProfile friend in m_FriendList)
                        if (friend.id == id)
                            found.Add(friend);
                }
            if (callback != null)
                callback(found.ToArray());
        }

        public void ReportProgress(string id, double progress, Action<bool> callback)
        {
            if (!RequireLocalUser())
                return;
            foreach (Achievement achievement in m_AchievementList)
            {
                if (achievement.id == id && achievement.percentCompleted <= progress)
                {
                    if (progress >= 100.0)
                        achievement.SetCompleted(true);
                    achievement.SetHidden(false);
                    achievement.SetLastReportedDate(DateTime.Now);
                    achievement.percentCompleted = progress;
                    if (callback != null)
                        callback(true);
                    return;
                }
            }
            foreach (AchievementDescription description in m_DescriptionList)
            {
                if (description.id == id)
                {
                    m_AchievementList.Add(new Achievement(id, progress, progress >= 100.0, false, DateTime.Now));
                    if (callback != null)
                        callback(true);
                    return;
                }
            }
            Debug.LogError("The achievement ID was not found.");
            if (callback != null)
                callback(false);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (!RequireLocalUser())
                return;
            if (callback != null)
                callback(m_DescriptionList.ToArray());
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (!RequireLocalUser())
                return;
            if (callback != null)
                callback(m_AchievementList.ToArray());
        }

        public IAchievement CreateAchievement()
        {
            return new Achievement();
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (!RequireLocalUser())
                return;
            foreach (Leaderboard leaderboard in m_LeaderboardList)
            {
                if (leaderboard.id == board)
                {
                    List<IScore> scores = new List<IScore>(leaderboard.scores);
                    scores.Add(new Score(board, score, localUser.id, DateTime.Now, score + " points", 0));
                    leaderboard.SetScores(scores.ToArray());
                    if (callback != null)
                        callback(true);
                    return;
                }
            }
            Debug.LogError(kMissingBoard);
            if (callback != null)
                callback(false);
        }

        public void LoadScores(string leaderboardID, Action<IScore[]> callback)
        {
            if (!RequireLocalUser())
                return;
            foreach (Leaderboard leaderboard in m_LeaderboardList)
            {
                if (leaderboard.id == leaderboardID)
                {
                    RankScores(leaderboard);
                    if (callback != null)
                        callback(leaderboard.scores);
                    return;
                }
            }
            Debug.LogError(kMissingBoard);
            if (callback != null)
                callback(new Score[0]);
        }

        public ILeaderboard CreateLeaderboard()
        {
            return new Leaderboard();
        }

        public void ShowAchievementsUI()
        {
            Debug.Log("ShowAchievementsUI not implemented");
        }

        public void ShowLeaderboardUI()
        {
            Debug.Log("ShowLeaderboardUI not implemented");
        }

        public void Authenticate(ILocalUser user, Action<bool> callback)
        {
            LocalUser local = (LocalUser)user;
            m_PlaceholderTexture = CreateCheckerTexture(32, 32);
            AddSampleData();
            local.SetAuthenticated(true);
            local.SetUnderage(false);
            local.SetUserID("1000");
            local.SetUserName("Lerpz");
            local.SetImage(m_PlaceholderTexture);
            if (callback != null)
                callback(true);
        }

        public void LoadFriends(ILocalUser user, Action<bool> callback)
        {
            if (!RequireLocalUser())
                return;
            ((LocalUser)user).SetFriends(m_FriendList.ToArray());
            if (callback != null)
                callback(true);
        }

        public void LoadScores(ILeaderboard board, Action<bool> callback)
        {
            if (!RequireLocalUser())
                return;
            Leaderboard leaderboard = (Leaderboard)board;
            foreach (Leaderboard stored in m_LeaderboardList)
            {
                if (stored.id == leaderboard.id)
                {
                    leaderboard.SetTitle(stored.title);
                    leaderboard.SetScores(stored.scores);
                    leaderboard.SetMaxRange((uint)stored.scores.Length);
                }
            }
            RankScores(leaderboard);
            FindLocalUserScore(leaderboard);
            if (callback != null)
                callback(true);
        }

        public bool GetLoading(ILeaderboard board)
        {
            if (!RequireLocalUser())
                return false;
            // Every load here ends before it returns: the flag keeps its
            // initial false.
            return ((Leaderboard)board).GetLoadingField();
        }

        bool RequireLocalUser()
        {
            if (!localUser.authenticated)
            {
                Debug.LogError("You need to authenticate the local user first");
                return false;
            }
            return true;
        }

        void RankScores(Leaderboard board)
        {
            List<Score> scores = new List<Score>();
            foreach (IScore score in board.scores)
                scores.Add((Score)score);
            if (s_ScoreComparison == null)
                s_ScoreComparison = (a, b) => ScoreOrdering.Compare(a, b);
            scores.Sort(s_ScoreComparison);
            for (int i = 0; i < scores.Count; i++)
                scores[i].SetRank(i + 1);
        }

        void FindLocalUserScore(Leaderboard board)
        {
            foreach (IScore score in board.scores)
            {
                if (score.userID == localUser.id)
                {
                    board.SetLocalUserScore(score);
                    return;
                }
            }
        }

        void AddSampleData()
        {
            m_FriendList.Add(new UserProfile("Fred", "1001", true, UserState.Online, m_PlaceholderTexture));
            m_FriendList.Add(new UserProfile("Julia", "1002", true, UserState.Online, m_PlaceholderTexture));
            m_FriendList.Add(new UserProfile("Jeff", "1003", true, UserState.Online, m_PlaceholderTexture));
            m_UserList.Add(new UserProfile("Sam", "1004", false, UserState.Offline, m_PlaceholderTexture));
            m_UserList.Add(new UserProfile("Max", "1005", false, UserState.Offline, m_PlaceholderTexture));
            m_DescriptionList.Add(new AchievementDescription("Achievement01", "First achievement", m_PlaceholderTexture,
                                                             "Get first achievement", "Received first achievement",
                                                             false, 10));
            m_DescriptionList.Add(new AchievementDescription("Achievement02", "Second achievement", m_PlaceholderTexture,
                                                             "Get second achievement", "Received second achievement",
                                                             false, 20));
            m_DescriptionList.Add(new AchievementDescription("Achievement03", "Third achievement", m_PlaceholderTexture,
                                                             "Get third achievement", "Received third achievement",
                                                             false, 15));
            Leaderboard board = new Leaderboard();
            board.SetTitle("High Scores");
            board.id = kSampleBoardID;
            DateTime yesterday = DateTime.Now.AddDays(-1);
            board.SetScores(new Score[] {
                new Score(kSampleBoardID, 300, "1001", yesterday, "300 points", 1),
                new Score(kSampleBoardID, 255, "1002", yesterday, "255 points", 2),
                new Score(kSampleBoardID, 55, "1003", yesterday, "55 points", 3),
                new Score(kSampleBoardID, 10, "1004", yesterday, "10 points", 4),
            });
            m_LeaderboardList.Add(board);
        }

        static Texture2D CreateCheckerTexture(int width, int height)
        {
            Texture2D texture = new Texture2D(width, height);
            Color white = new Color(1f, 1f, 1f, 1f);
            Color grey = new Color(0.5f, 0.5f, 0.5f, 1f);
            for (int y = 0; y < height; y++)
                for (int x = 0; x < width; x++)
                    texture.SetPixel(x, y, (x & y) > 0 ? white : grey);
            texture.Apply();
            return texture;
        }
    }
}
