using System;
using System.Collections.Generic;
using TavroEngine;
using TavroEngine.SocialPlatforms;
using TavroEngine.SocialPlatforms.Impl;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    [TestGroup("OfflineSocialPlatform")]
    public class OfflineSocialPlatformTests
    {
        const string kBoard = "Leaderboard01";

        static LocalSocialPlatform SignedOut()
        {
            var platform = new LocalSocialPlatform();
            ((LocalUser)platform.localUser).SetAuthenticated(false);
            return platform;
        }

        static LocalSocialPlatform SignedIn()
        {
            LocalSocialPlatform platform = SignedOut();
            bool answer = false;
            platform.Authenticate(platform.localUser, ok => answer = ok);
            Assert.IsTrue(answer);
            return platform;
        }

        [Test]
        public void RequestsBeforeAuthenticationCallNoCallback()
        {
            LocalSocialPlatform platform = SignedOut();
            int calls = 0;
            var requests = new Action[] {
                () => platform.LoadUsers(new[] { "1001" }, r => calls++),
                () => platform.ReportProgress("Achievement01", 10, r => calls++),
                () => platform.LoadAchievementDescriptions(r => calls++),
                () => platform.LoadAchievements(r => calls++),
                () => platform.ReportScore(1, kBoard, r => calls++),
                () => platform.LoadScores(kBoard, r => calls++),
                () => platform.LoadFriends(platform.localUser, r => calls++),
                () => platform.LoadScores(new Leaderboard(), r => calls++),
            };
            foreach (Action request in requests)
                request();
            Assert.AreEqual(0, calls);
            Assert.IsFalse(platform.GetLoading(new Leaderboard()));
        }

        [Test]
        public void AuthenticationFillsTheUserAndTheSampleLists()
        {
            LocalSocialPlatform platform = SignedIn();
            ILocalUser user = platform.localUser;
            Assert.IsTrue(user.authenticated);
            Assert.IsFalse(user.underage);
            Assert.AreEqual(32, user.image.width);
            // The placeholder is a checker: white where x & y > 0, else grey.
            Assert.IsTrue(Math.Abs(user.image.GetPixel(0, 5).r - 0.5f) < 0.01f);
            Assert.IsTrue(Math.Abs(user.image.GetPixel(6, 1).g - 0.5f) < 0.01f);
            Assert.AreEqual(1f, user.image.GetPixel(3, 1).b);

            bool loaded = false;
            platform.LoadFriends(user, ok => loaded = ok);
            Assert.IsTrue(loaded);
            Assert.AreEqual(3, user.friends.Length);
            Assert.AreEqual(UserState.Online, user.friends[0].state);

            IAchievementDescription[] descriptions = null;
            platform.LoadAchievementDescriptions(d => descriptions = d);
            Assert.AreSequenceEqual(new[] { 10, 20, 15 }, Array.ConvertAll(descriptions, d => d.points));

            // Users and friends by ID, users first for each ID.
            IUserProfile[] users = null;
            platform.LoadUsers(new[] { "1004", "1001", "none" }, u => users = u);
            Assert.AreSequenceEqual(new[] { "1004", "1001" }, Array.ConvertAll(users, u => u.id));

            // A second authentication appends the samples again.
            platform.Authenticate(user, null);
            platform.LoadFriends(user, null);
            Assert.AreEqual(6, user.friends.Length);
            platform.LoadAchievementDescriptions(d => descriptions = d);
            Assert.AreEqual(6, descriptions.Length);
        }

        [Test]
        public void ProgressUpdatesOrAddsAchievements()
        {
            LocalSocialPlatform platform = SignedIn();
            var answers = new List<bool>();
            platform.ReportProgress("Achievement01", 100.0, answers.Add);
            platform.ReportProgress("Achievement01", 50.0, answers.Add);
            platform.ReportProgress("Achievement02", 20.0, answers.Add);
            platform.ReportProgress("Achievement02", 60.0, answers.Add);
            platform.ReportProgress("NoSuchAchievement", 60.0, answers.Add);
            Assert.AreSequenceEqual(new[] { true, true, true, true, false }, answers.ToArray());

            IAchievement[] achievements = null;
            platform.LoadAchievements(a => achievements = a);
            // 100 completes; 50 below it adds a second, uncompleted one; 60
            // above 20 updates the first of its ID.
            var rows = Array.ConvertAll(achievements, a => a.id + ":" + a.percentCompleted + ":" + a.completed);
            Assert.AreSequenceEqual(new[] { "Achievement01:100:True", "Achievement01:50:False", "Achievement02:60:False" },
                                    rows);
        }

        [Test]
        public void ScoresAreRankedByValueAtEachLoad()
        {
            LocalSocialPlatform platform = SignedIn();
            var board = (Leaderboard)platform.CreateLeaderboard();
            board.id = kBoard;
            bool loaded = false;
            platform.LoadScores(board, ok => loaded = ok);
            Assert.IsTrue(loaded);
            Assert.AreSequenceEqual(new[] { 1, 2, 3, 4 }, Array.ConvertAll(board.scores, s => s.rank));
            Assert.AreEqual(4u, board.maxRange);

            platform.ReportScore(400, kBoard, null);
            platform.LoadScores(board, null);
            Assert.AreSequenceEqual(new long[] { 300, 255, 55, 10, 400 }, Array.ConvertAll(board.scores, s => s.value));
            Assert.AreSequenceEqual(new[] { 2, 3, 4, 5, 1 }, Array.ConvertAll(board.scores, s => s.rank));
            // The reported score is the local user's.
            Assert.AreEqual(400L, board.localUserScore.value);
            Assert.AreEqual(platform.localUser.id, board.localUserScore.userID);
            Assert.IsFalse(platform.GetLoading(board));

            IScore[] missing = null;
            platform.LoadScores("NoSuchBoard", s => missing = s);
            Assert.AreEqual(0, missing.Length);
        }
    }
}
