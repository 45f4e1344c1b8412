using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using TavroEngine.SocialPlatforms.Impl;

namespace TavroEngine.SocialPlatforms.GameCenter
{
    /// The social platform of the device's game service. Requests keep the
    /// script's callback in a static field (the latest request of a kind
    /// wins) and start the native work; the native side calls the static
    /// methods below by name, on the main thread, to fill the arrays and to
    /// answer.
    public class GameCenterPlatform : ISocialPlatform
    {
        static Action<bool> s_AuthenticateCallback;
        static Action<bool> s_FriendsCallback;
        static Action<IAchievementDescription[]> s_DescriptionsCallback;
        static Action<IAchievement[]> s_AchievementsCallback;
        static Action<bool> s_ProgressCallback;
        static Action<bool> s_ScoreCallback;
        static Action<IScore[]> s_ScoresLoadedCallback;
        static Action<bool> s_LeaderboardCallback;
        static Action<IUserProfile[]> s_UsersCallback;
        static AchievementDescription[] s_DescriptionCache;
        static UserProfile[] s_Friends;
        static UserProfile[] s_Users;
        static Action<bool> s_ResetCallback;
        static LocalUser s_LocalUser;
        static List<GcLeaderboard> s_LeaderboardLoads;

        static GameCenterPlatform()
        {
            s_DescriptionCache = new AchievementDescription[0];
            s_Friends = new UserProfile[0];
            s_Users = new UserProfile[0];
            s_LeaderboardLoads = new List<GcLeaderboard>();
        }

        // ---- Requests ------------------------------------------------------

        public ILocalUser localUser
        {
            get
            {
                if (s_LocalUser == null)
                    s_LocalUser = new LocalUser();
                if (Internal_Authenticated() && s_LocalUser.id == ImplTexts.kDefaultUserID)
                    FillLocalUser();
                return s_LocalUser;
            }
        }

        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            if (!RequireAuthentication())
            {
                if (callback != null)
                    callback(new UserProfile[0]);
                return;
            }
            s_UsersCallback = callback;
            Internal_LoadUsers(userIDs);
        }

        public void ReportProgress(string id, double progress, Action<bool> callback)
        {
            if (!RequireAuthentication())
            {
                if (callback != null)
                    callback(false);
                return;
            }
            s_ProgressCallback = callback;
            Internal_ReportProgress(id, progress);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (!RequireAuthentication())
            {
                if (callback != null)
                    callback(new AchievementDescription[0]);
                return;
            }
            s_DescriptionsCallback = callback;
            Internal_LoadAchievementDescriptions();
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (!RequireAuthentication())
            {
                if (callback != null)
                    callback(new Achievement[0]);
                return;
            }
            s_AchievementsCallback = callback;
            Internal_LoadAchievements();
        }

        public IAchievement CreateAchievement()
        {
            return new Achievement();
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (!RequireAuthentication())
            {
                if (callback != null)
                    callback(false);
                return;
            }
            s_ScoreCallback = callback;
            Internal_ReportScore(score, board);
        }

        public void LoadScores(string category, Action<IScore[]> callback)
        {
            if (!RequireAuthentication())
            {
                if (callback != null)
                    callback(new Score[0]);
                return;
            }
            s_ScoresLoadedCallback = callback;
            Internal_LoadScores(category);
        }

        public ILeaderboard CreateLeaderboard()
        {
            return new Leaderboard();
        }

        public void ShowAchievementsUI()
        {
            Internal_ShowAchievementsUI();
        }

        public void ShowLeaderboardUI()
        {
            Internal_ShowLeaderboardUI();
        }

        public void Authenticate(ILocalUser user, Action<bool> callback)
        {
            s_AuthenticateCallback = callback;
            Internal_Authenticate();
        }

        public void LoadFriends(ILocalUser user, Action<bool> callback)
        {
            s_FriendsCallback = callback;
            Internal_LoadFriends();
        }

        public void LoadScores(ILeaderboard board, Action<bool> callback)
        {
            if (!RequireAuthentication())
            {
                if (callback != null)
                    callback(false);
                return;
            }
            s_LeaderboardCallback = callback;
            Leaderboard genericBoard = (Leaderboard)board;
            GcLeaderboard load = new GcLeaderboard(genericBoard);
            s_LeaderboardLoads.Add(load);
            string[] filter = genericBoard.GetUserFilter();
            if (filter != null && filter.Length > 0)
                load.Internal_LoadScoresWithUsers(board.id, (int)board.timeScope, filter);
            else
                load.Internal_LoadScores(board.id, board.range.from, board.range.count, (int)board.userScope,
                                         (int)board.timeScope);
        }

        public bool GetLoading(ILeaderboard board)
        {
            if (!RequireAuthentication())
                return false;
            // The board's latest load answers: an earlier, finished one must
            // not hide a load under way.
            Leaderboard genericBoard = (Leaderboard)board;
            for (int i = s_LeaderboardLoads.Count - 1; i >= 0; i--)
                if (s_LeaderboardLoads[i].Represents(genericBoard))
                    return s_LeaderboardLoads[i].Loading();
            return false;
        }

        public static void ResetAllAchievements(Action<bool> callback)
        {
            s_ResetCallback = callback;
            Internal_ResetAllAchievements();
        }

        public static void ShowDefaultAchievementBanner(bool value)
        {
            Internal_ShowDefaultAchievementBanner(value);
        }

        public static void ShowSpecificLeaderboardUI(string leaderboardID, TimeScope timeScope)
        {
            Internal_ShowSpecificLeaderboardUI(leaderboardID, (int)timeScope);
        }

        bool RequireAuthentication()
        {
            if (!localUser.authenticated)
            {
                Debug.Log("Game Center: the local user must authenticate first.");
                return false;
            }
            return true;
        }

        static void FillLocalUser()
        {
            if (s_LocalUser == null)
                s_LocalUser = new LocalUser();
            s_LocalUser.SetAuthenticated(Internal_Authenticated());
            s_LocalUser.SetUserName(Internal_UserName());
            s_LocalUser.SetUserID(Internal_UserID());
            s_LocalUser.SetUnderage(Internal_Underage());
            s_LocalUser.SetImage(Internal_UserImage());
        }

        // ---- Answers from the native side ----------------------------------

        static void AuthenticateCallbackWrapper(int result)
        {
            if (s_AuthenticateCallback == null)
                return;
            FillLocalUser();
            s_AuthenticateCallback(result == 1);
        }

        static void ClearFriends(int size)
        {
            ResizeUserArray(ref s_Friends, size);
        }

        static void ClearUsers(int size)
        {
            ResizeUserArray(ref s_Users, size);
        }

        static void SetFriends(GcUserProfileData data, int number)
        {
            data.AddToArray(ref s_Friends, number);
        }

        static void SetUser(GcUserProfileData data, int number)
        {
            data.AddToArray(ref s_Users, number);
        }

        static void SetFriendImage(Texture2D texture, int number)
        {
            SetUserImageSafely(ref s_Friends, texture, number);
        }

        static void SetUserImage(Texture2D texture, int number)
        {
            SetUserImageSafely(ref s_Users, texture, number);
        }

        static void TriggerFriendsCallbackWrapper(int result)
        {
            if (s_Friends != null)
            {
                if (s_LocalUser == null)
                    s_LocalUser = new LocalUser();
                s_LocalUser.SetFriends(s_Friends);
            }
            if (s_FriendsCallback != null)
                s_FriendsCallback(result == 1);
        }

        static void TriggerUsersCallbackWrapper()
        {
            if (s_UsersCallback != null)
                s_UsersCallback(s_Users);
        }

        static void ClearAchievementDescriptions(int size)
        {
            if (s_DescriptionCache == null || s_DescriptionCache.Length != size)
                s_DescriptionCache = new AchievementDescription[size];
        }

        static void SetAchievementDescription(GcAchievementDescriptionData data, int number)
        {
            s_DescriptionCache[number] = data.ToAchievementDescription();
        }

        static void SetAchievementDescriptionImage(Texture2D texture, int number)
        {
            if (s_DescriptionCache == null || number < 0 || number >= s_DescriptionCache.Length)
            {
                Debug.Log("Game Center: achievement description image " + number + " is outside the list.");
                return;
            }
            s_DescriptionCache[number].SetImage(texture);
        }

        static void TriggerAchievementDescriptionCallback()
        {
            if (s_DescriptionsCallback == null || s_DescriptionCache == null)
                return;
            if (s_DescriptionCache.Length == 0)
                Debug.Log("Game Center: no achievement descriptions were returned.");
            s_DescriptionsCallback(s_DescriptionCache);
        }

        static void AchievementCallbackWrapper(GcAchievementData[] result)
        {
            if (s_AchievementsCallback == null)
                return;
            if (result.Length == 0)
                Debug.Log("Game Center: no achievements were returned.");
            Achievement[] achievements = new Achievement[result.Length];
            for (int i = 0; i < result.Length; i++)
                achievements[i] = result[i].ToAchievement();
            s_AchievementsCallback(achievements);
        }

        static void ProgressCallbackWrapper(bool success)
        {
            if (s_ProgressCallback != null)
                s_ProgressCallback(success);
        }

        static void ScoreCallbackWrapper(bool success)
        {
            if (s_ScoreCallback != null)
                s_ScoreCallback(success);
        }

        static void ScoreLoaderCallbackWrapper(GcScoreData[] result)
        {
            if (s_ScoresLoadedCallback == null)
                return;
            Score[] scores = new Score[result.Length];
            for (int i = 0; i < result.Length; i++)
                scores[i] = result[i].ToScore();
            s_ScoresLoadedCallback(scores);
        }

        static void LeaderboardCallbackWrapper(bool success)
        {
            if (s_LeaderboardCallback != null)
                s_LeaderboardCallback(success);
        }

        static void TriggerResetAchievementCallback(bool result)
        {
            if (s_ResetCallback != null)
                s_ResetCallback(result);
        }

        static void ResizeUserArray(ref UserProfile[] array, int size)
        {
            if (array == null || array.Length != size)
                array = new UserProfile[size];
        }

        static void SetUserImageSafely(ref UserProfile[] array, Texture2D texture, int number)
        {
            if (array == null || number < 0 || number >= array.Length)
            {
                Debug.Log("Game Center: user image " + number + " is outside the profile list.");
                texture = new Texture2D(76, 76);
            }
            if (array != null && number >= 0 && number < array.Length && array[number] != null)
                array[number].SetImage(texture);
            else
                Debug.Log("Game Center: no profile " + number + " takes the image.");
        }

        // ---- Internal calls -------------------------------------------------

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_Authenticate();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_Authenticated();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string Internal_UserName();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string Internal_UserID();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_Underage();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Texture2D Internal_UserImage();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadFriends();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadUsers(string[] userIDs);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadAchievementDescriptions();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadAchievements();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ReportProgress(string id, double progress);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ResetAllAchievements();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowDefaultAchievementBanner(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ReportScore(long score, string category);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadScores(string category);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowAchievementsUI();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowLeaderboardUI();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowSpecificLeaderboardUI(string leaderboardID, int timeScope);
    }
}
