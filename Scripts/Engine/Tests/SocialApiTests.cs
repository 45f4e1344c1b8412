using System;
using System.Collections.Generic;
using TavroEngine;
using TavroEngine.SocialPlatforms;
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
        public void TheLocalPlatformIsMadeOnceOnFirstUse()
        {
            SocialApi.Active = null;
            ISocialPlatform first = SocialApi.Active;
            Assert.IsTrue(first is LocalSocialPlatform);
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

            var answers = new List<bool>();
            SocialApi.ReportScore(5, "board", answers.Add);
            SocialApi.localUser.Authenticate(answers.Add);
            SocialApi.ReportScore(5, "board", answers.Add);
            SocialApi.ReportScore(40, "board", answers.Add);
            SocialApi.ReportScore(7, "other", answers.Add);
            Assert.AreSequenceEqual(new[] { false, true, true, true, true }, answers.ToArray());

            IScore[] scores = null;
            SocialApi.LoadScores("board", s => scores = s);
            Assert.AreSequenceEqual(new long[] { 40, 5 }, Array.ConvertAll(scores, s => s.value));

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
    }
}
