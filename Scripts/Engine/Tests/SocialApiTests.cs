using System;
using System.Collections.Generic;
using TavroEngine;
using TavroEngine.SocialPlatforms;
using TavroEngine.SocialPlatforms.GameCenter;
using TavroEngine.SocialPlatforms.Impl;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    [TestGroup("SocialApi")]
    public class SocialApiTests
    {
        [TearDown]
        public void Clear()
        {
            SocialApi.Active = null;
        }

        [Test]
        public void ThePlatformIsMadeOnceOnFirstUse()
        {
            SocialApi.Active = null;
            ISocialPlatform first = SocialApi.Active;
            // Game Center on the device player.
            Assert.AreEqual(PlatformKind.IPhonePlayer, Application.platform);
            Assert.AreEqual(typeof(GameCenterPlatform), first.GetType());
            Assert.IsTrue(ReferenceEquals(first, SocialApi.Active));
            SocialApi.Active = null;
            Assert.IsFalse(ReferenceEquals(first, SocialApi.Active));
        }

        [Test]
        public void FrontForwardsToTheInstalledPlatform()
        {
            var platform = new LocalSocialPlatform();
            SocialApi.Active = platform;
            Assert.IsTrue(ReferenceEquals(platform.localUser, SocialApi.localUser));
            ((LocalUser)platform.localUser).SetAuthenticated(false);

            // Before authentication a request is refused without an answer.
            var answers = new List<bool>();
            SocialApi.ReportScore(5, "Leaderboard01", answers.Add);
            Assert.AreEqual(0, answers.Count);
            SocialApi.localUser.Authenticate(answers.Add);
            SocialApi.ReportScore(5, "Leaderboard01", answers.Add);
            SocialApi.ReportScore(400, "Leaderboard01", answers.Add);
            SocialApi.ReportScore(7, "other", answers.Add);
            Assert.AreSequenceEqual(new[] { true, true, true, false }, answers.ToArray());

            IScore[] scores = null;
            SocialApi.LoadScores("Leaderboard01", s => scores = s);
            // The board keeps its order; the ranks follow the values.
            Assert.AreSequenceEqual(new long[] { 300, 255, 55, 10, 5, 400 }, Array.ConvertAll(scores, s => s.value));
            Assert.AreSequenceEqual(new[] { 2, 3, 4, 5, 6, 1 }, Array.ConvertAll(scores, s => s.rank));

            ILeaderboard board = SocialApi.CreateLeaderboard();
            Assert.AreEqual(1, board.range.from);
            Assert.AreEqual(10, board.range.count);
            Assert.AreEqual(TimeScope.AllTime, board.timeScope);
            Assert.AreEqual(UserScope.Global, board.userScope);
        }

        class FixedScore : IScore
        {
            public FixedScore(long v) { value = v; }
            public void ReportScore(Action<bool> callback) { }
            public string leaderboardID { get; set; }
            public long value { get; set; }
            public DateTime date { get { return DateTime.MinValue; } }
            public string formattedValue { get { return ""; } }
            public string userID { get { return ""; } }
            public int rank { get { return 0; } }
        }

        [Test]
        public void ScoreOrderingPutsTheHighestFirst()
        {
            var scores = new List<IScore> { new FixedScore(3), new FixedScore(long.MaxValue), new FixedScore(-8), new FixedScore(3) };
            scores.Sort(ScoreOrdering.Compare);
            Assert.AreSequenceEqual(new long[] { long.MaxValue, 3, 3, -8 }, scores.ConvertAll(s => s.value).ToArray());
            Assert.AreEqual(0, ScoreOrdering.Compare(new FixedScore(3), new FixedScore(3)));
            Assert.IsTrue(ScoreOrdering.Compare(new FixedScore(1), new FixedScore(2)) > 0);
        }

        [Test]
        public void MissingBridgeIsNullOrAnError()
        {
            Assert.IsNull(ReflectionBridge.FindBridgeType("No.Such.Type", "NoSuchAssembly"));
            Assert.IsNull(ReflectionBridge.FindBridgeType("No.Such.Type", "TavroEngine"));
            Assert.AreEqual(typeof(TavroEngine.SocialPlatforms.Range), ReflectionBridge.FindBridgeType("TavroEngine.SocialPlatforms.Range", "TavroEngine"));
            Assert.Throws<InvalidOperationException>(() => ReflectionBridge.CallBridge(null, 1));
        }

        [Test]
        public void NewDataObjectsHaveTheirDefaults()
        {
            var board = new Leaderboard();
            Assert.AreEqual(1, board.range.from);
            Assert.AreEqual(10, board.range.count);
            Assert.AreEqual(TimeScope.AllTime, board.timeScope);
            Assert.AreEqual(UserScope.Global, board.userScope);
            Assert.AreEqual(0u, board.maxRange);
            Assert.AreEqual(0, board.scores.Length);
            Assert.AreEqual(board.id, board.localUserScore.leaderboardID);

            var score = new Score("board", 12);
            Assert.AreEqual(-1, score.rank);
            Assert.AreEqual("", score.formattedValue);
            Assert.AreEqual(new UserProfile().id, score.userID);
            Assert.AreEqual(-1L, new Score().value);

            var achievement = new Achievement("a", 30.0);
            Assert.IsFalse(achievement.completed);
            Assert.IsFalse(achievement.hidden);
            Assert.AreEqual(DateTime.MinValue, achievement.lastReportedDate);

            var profile = new UserProfile();
            Assert.AreEqual(UserState.Offline, profile.state);
            Assert.AreEqual(32, profile.image.width);
            Assert.AreEqual(0, new UserProfile("n", "i", true).image.width);
            var local = new LocalUser();
            Assert.AreEqual(0, local.friends.Length);
            Assert.IsFalse(local.authenticated);
            Assert.IsFalse(local.underage);
        }

        [Test]
        public void TextFormsNameTheirParts()
        {
            string profile = new UserProfile("Ann", "7", true, UserState.Online, null).ToString();
            Assert.IsTrue(profile.StartsWith("7") && profile.Contains("Ann") && profile.Contains("True"));
            string board = new Leaderboard().ToString();
            Assert.IsTrue(board.Contains("[1,10]"));
            Assert.IsTrue(new Score("b", 99).ToString().Contains("99"));
        }
    }
}
