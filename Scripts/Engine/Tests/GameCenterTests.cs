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
    [TestGroup("GameCenter")]
    public class GameCenterTests
    {
        const string kKit = "{\"gameCenter\": {\"delay\": 0.01, \"systemVersion\": \"6.0\"," +
            " \"localPlayer\": {\"playerID\": \"G:1\", \"alias\": \"Me\", \"underage\": true, \"photo\": [64, 48]}," +
            " \"players\": [{\"playerID\": \"G:2\", \"alias\": \"Ann\", \"friend\": true, \"photo\": [8, 8]}," +
            "               {\"playerID\": \"G:3\", \"alias\": \"Bob\", \"friend\": true}," +
            "               {\"playerID\": \"G:4\", \"alias\": \"Cid\", \"photo\": [4, 4]}]," +
            " \"achievementDescriptions\": [" +
            "   {\"identifier\": \"first\", \"title\": \"First\", \"hidden\": false, \"maximumPoints\": 10, \"image\": [16, 16]}," +
            "   {\"identifier\": \"second\", \"title\": \"Second\", \"hidden\": true, \"maximumPoints\": 20}]," +
            " \"achievements\": [{\"identifier\": \"first\", \"percentComplete\": 50, \"lastReportedDate\": 1300000000}]," +
            " \"leaderboards\": [{\"category\": \"main\", \"title\": \"Main board\", \"scores\": [" +
            "   {\"playerID\": \"G:2\", \"value\": 300, \"date\": 1300000000}, {\"playerID\": \"G:1\", \"value\": 120}," +
            "   {\"playerID\": \"G:4\", \"value\": 500}, {\"playerID\": \"G:3\", \"value\": 90}]}]}}";

        static GameCenterPlatform Platform(string settings)
        {
            Assert.IsTrue(DeviceKitHost.Configure(settings));
            // The data objects ask the active platform.
            var platform = new GameCenterPlatform();
            SocialApi.Active = platform;
            return platform;
        }

        // Frames until `done`, at most `limit` of them; the frames it took.
        static int FramesUntil(Func<bool> done, int limit = 20)
        {
            for (int frame = 1; frame <= limit; frame++)
            {
                DeviceKitHost.GameCenterFrame();
                if (done())
                    return frame;
            }
            Assert.Fail("no answer after " + limit + " frames");
            return limit;
        }

        static GameCenterPlatform SignedIn()
        {
            GameCenterPlatform platform = Platform(kKit);
            bool? answer = null;
            platform.Authenticate(platform.localUser, ok => answer = ok);
            FramesUntil(() => answer.HasValue);
            Assert.IsTrue(answer.Value);
            return platform;
        }

        [TearDown]
        public void Clear()
        {
            DeviceKitHost.DismissGameKitView();
            DeviceKitHost.Configure("{}");
            SocialApi.Active = null;
        }

        [Test]
        public void WithoutTheKitNobodyAuthenticates()
        {
            GameCenterPlatform platform = Platform("{}");
            bool? answer = null;
            platform.Authenticate(platform.localUser, ok => answer = ok);
            // Answered at once, without a frame.
            Assert.IsTrue(answer.HasValue);
            Assert.IsFalse(answer.Value);
            Assert.IsFalse(platform.localUser.authenticated);
            Assert.AreEqual("", platform.localUser.userName);

            IAchievement[] achievements = null;
            platform.LoadAchievements(a => achievements = a);
            Assert.AreEqual(0, achievements.Length);
            bool? friends = null;
            platform.LoadFriends(platform.localUser, ok => friends = ok);
            Assert.IsFalse(friends.Value);
            Assert.IsFalse(platform.GetLoading(platform.CreateLeaderboard()));
        }

        [Test]
        public void AuthenticationAnswersOnTheMainThreadAndFillsTheUser()
        {
            GameCenterPlatform platform = Platform(kKit);
            bool? answer = null;
            platform.Authenticate(platform.localUser, ok => answer = ok);
            Assert.IsFalse(answer.HasValue);
            DeviceKitHost.WaitForGameKit();
            // The kit has answered; the scripts hear it only in a frame.
            Assert.IsFalse(answer.HasValue);
            FramesUntil(() => answer.HasValue);
            Assert.IsTrue(answer.Value);
            ILocalUser user = platform.localUser;
            Assert.IsTrue(user.authenticated);
            Assert.AreEqual("Me", user.userName);
            Assert.AreEqual("G:1", user.id);
            Assert.IsTrue(user.underage);
            Assert.AreEqual(64, user.image.width);
            Assert.AreEqual(48, user.image.height);

            // A failed authentication answers false.
            platform = Platform(kKit);
            DeviceKitHost.InjectGameKitError("authenticate", 2, "cancelled");
            answer = null;
            platform.Authenticate(platform.localUser, ok => answer = ok);
            FramesUntil(() => answer.HasValue);
            Assert.IsFalse(answer.Value);
            Assert.IsFalse(platform.localUser.authenticated);
        }

        [Test]
        public void TwoQueuedResultsReachTheScriptsInConsecutiveFrames()
        {
            GameCenterPlatform platform = SignedIn();
            var heard = new List<string>();
            platform.ReportScore(77, "main", ok => heard.Add("score " + ok));
            GameCenterPlatform.ResetAllAchievements(ok => heard.Add("reset " + ok));
            DeviceKitHost.WaitForGameKit();
            DeviceKitHost.GameCenterFrame();
            Assert.AreSequenceEqual(new[] { "score True" }, heard.ToArray());
            DeviceKitHost.GameCenterFrame();
            Assert.AreSequenceEqual(new[] { "score True", "reset True" }, heard.ToArray());
            Assert.AreEqual(5, DeviceKitHost.GameKitScoreCount("main"));
            Assert.AreEqual(-1.0, DeviceKitHost.GameKitAchievement("first"));
        }

        [Test]
        public void TheLatestRequestOfAKindKeepsTheCallback()
        {
            GameCenterPlatform platform = SignedIn();
            var heard = new List<string>();
            platform.ReportScore(1, "main", ok => heard.Add("first"));
            platform.ReportScore(2, "main", ok => heard.Add("second"));
            FramesUntil(() => heard.Count == 2);
            Assert.AreSequenceEqual(new[] { "second", "second" }, heard.ToArray());
        }

        [Test]
        public void OverlappingFriendAndUserLoadsEachTriggerOnce()
        {
            GameCenterPlatform platform = SignedIn();
            int friendAnswers = 0, userAnswers = 0;
            IUserProfile[] users = null;
            platform.LoadFriends(platform.localUser, ok => { Assert.IsTrue(ok); friendAnswers++; });
            platform.LoadUsers(new[] { "G:4", "G:2" }, u => { users = u; userAnswers++; });
            FramesUntil(() => friendAnswers > 0 && userAnswers > 0);
            for (int i = 0; i < 5; i++)
                DeviceKitHost.GameCenterFrame();
            Assert.AreEqual(1, friendAnswers);
            Assert.AreEqual(1, userAnswers);

            IUserProfile[] friends = platform.localUser.friends;
            Assert.AreSequenceEqual(new[] { "Ann", "Bob" }, Array.ConvertAll(friends, f => f.userName));
            Assert.IsTrue(friends[0].isFriend);
            Assert.AreEqual(UserState.Offline, friends[0].state);
            // A photo where the player has one, the placeholder where not.
            Assert.AreEqual(8, friends[0].image.width);
            Assert.AreEqual(76, friends[1].image.width);
            Assert.AreSequenceEqual(new[] { "G:4", "G:2" }, Array.ConvertAll(users, u => u.id));
            Assert.AreEqual(4, users[0].image.width);
            Assert.IsFalse(users[0].isFriend);

            // No players: the users callback comes without photos.
            users = null;
            platform.LoadUsers(new[] { "nobody" }, u => users = u);
            FramesUntil(() => users != null);
            Assert.AreEqual(0, users.Length);
        }

        [Test]
        public void DescriptionsAndAchievementsArriveWithImagesAndDates()
        {
            GameCenterPlatform platform = SignedIn();
            IAchievementDescription[] descriptions = null;
            platform.LoadAchievementDescriptions(d => descriptions = d);
            FramesUntil(() => descriptions != null);
            Assert.AreSequenceEqual(new[] { "first", "second" }, Array.ConvertAll(descriptions, d => d.id));
            Assert.AreSequenceEqual(new[] { 10, 20 }, Array.ConvertAll(descriptions, d => d.points));
            Assert.IsTrue(descriptions[1].hidden);
            // The second has no image: its load fails, the first's arrives.
            Assert.AreEqual(16, descriptions[0].image.width);
            Assert.IsNull(descriptions[1].image);

            IAchievement[] achievements = null;
            platform.LoadAchievements(a => achievements = a);
            FramesUntil(() => achievements != null);
            Assert.AreEqual(1, achievements.Length);
            Assert.AreEqual(50.0, achievements[0].percentCompleted);
            Assert.IsFalse(achievements[0].completed);
            // Whole seconds since 1970 in the record's 32-bit field.
            Assert.AreEqual(new DateTime(2011, 3, 13, 7, 6, 40), achievements[0].lastReportedDate);

            DeviceKitHost.InjectGameKitError("loadAchievements", 1, "offline");
            achievements = null;
            platform.LoadAchievements(a => achievements = a);
            FramesUntil(() => achievements != null);
            Assert.AreEqual(0, achievements.Length);
        }

        struct ProgressCase
        {
            public string id;
            public double progress;
            public bool answer;
            public double held;
        }

        [Test]
        public void ProgressReportsFollowTheCache()
        {
            GameCenterPlatform platform = SignedIn();
            // In order on one cache, filled by the first report's load.
            var cases = new[] {
                new ProgressCase { id = "first", progress = 50.0, answer = false, held = 50.0 },
                new ProgressCase { id = "first", progress = 40.0, answer = false, held = 50.0 },
                new ProgressCase { id = "first", progress = 75.0, answer = true, held = 75.0 },
                new ProgressCase { id = "second", progress = 10.0, answer = true, held = 10.0 },
                new ProgressCase { id = "second", progress = 10.0, answer = false, held = 10.0 },
            };
            foreach (ProgressCase c in cases)
            {
                bool? answer = null;
                platform.ReportProgress(c.id, c.progress, ok => answer = ok);
                FramesUntil(() => answer.HasValue);
                Assert.AreEqual(c.answer, answer.Value, c.id + " " + c.progress);
                Assert.AreEqual(c.held, DeviceKitHost.GameKitAchievement(c.id), c.id + " " + c.progress);
            }
        }

        [Test]
        public void AFailedCacheLoadAnswersTheReportFalse()
        {
            GameCenterPlatform platform = SignedIn();
            DeviceKitHost.InjectGameKitError("loadAchievements", 1, "offline");
            bool? answer = null;
            platform.ReportProgress("first", 90.0, ok => answer = ok);
            FramesUntil(() => answer.HasValue);
            Assert.IsFalse(answer.Value);
            Assert.AreEqual(50.0, DeviceKitHost.GameKitAchievement("first"));
        }

        [Test]
        public void ALeaderboardLoadFillsItsOwner()
        {
            GameCenterPlatform platform = SignedIn();
            var board = (Leaderboard)platform.CreateLeaderboard();
            board.id = "main";
            board.range = new TavroEngine.SocialPlatforms.Range(2, 2);
            Assert.IsFalse(platform.GetLoading(board));
            bool? answer = null;
            platform.LoadScores(board, ok => answer = ok);
            // The kit ends its load on its own thread well within this wait;
            // the board is loading until its answer comes in a frame.
            System.Threading.Thread.Sleep(50);
            Assert.IsTrue(board.loading);
            Assert.IsFalse(answer.HasValue);
            // The collector may move the owner while the load is under way.
            GC.Collect();
            FramesUntil(() => answer.HasValue);
            Assert.IsTrue(answer.Value);
            Assert.IsFalse(platform.GetLoading(board));
            Assert.AreSequenceEqual(new long[] { 300, 120 }, Array.ConvertAll(board.scores, s => s.value));
            Assert.AreSequenceEqual(new[] { 2, 3 }, Array.ConvertAll(board.scores, s => s.rank));
            Assert.AreEqual(new DateTime(2011, 3, 13, 7, 6, 40), board.scores[0].date);
            Assert.AreEqual("G:1", board.localUserScore.userID);
            Assert.AreEqual(3, board.localUserScore.rank);
            Assert.AreEqual(4u, board.maxRange);
            Assert.AreEqual("Main board", board.title);

            // A user filter takes the scores of those users, whatever the range.
            var filtered = (Leaderboard)platform.CreateLeaderboard();
            filtered.id = "main";
            filtered.range = new TavroEngine.SocialPlatforms.Range(3, 1);
            filtered.SetUserFilter(new[] { "G:3", "G:4" });
            answer = null;
            platform.LoadScores(filtered, ok => answer = ok);
            FramesUntil(() => answer.HasValue);
            Assert.AreSequenceEqual(new long[] { 500, 90 }, Array.ConvertAll(filtered.scores, s => s.value));
            // No local player score among them: the default stays, and the
            // range and title still come.
            Assert.AreEqual(0L, filtered.localUserScore.value);
            Assert.AreEqual(2u, filtered.maxRange);
            Assert.AreEqual("Main board", filtered.title);
        }

        [Test]
        public void AFailedOrDisposedLoadTouchesNoOwner()
        {
            GameCenterPlatform platform = SignedIn();
            var board = (Leaderboard)platform.CreateLeaderboard();
            board.id = "main";
            DeviceKitHost.InjectGameKitError("loadScores", 1, "offline");
            bool? answer = null;
            platform.LoadScores(board, ok => answer = ok);
            FramesUntil(() => answer.HasValue);
            Assert.IsFalse(answer.Value);
            Assert.AreEqual(0, board.scores.Length);
            Assert.AreEqual(0u, board.maxRange);

            // The leaderboard callback stays installed (the latest request's);
            // it counts the answers of the loads below.
            int answers = 0;
            DeviceKitHost.InjectGameKitError("loadScores", 1, "offline");
            platform.LoadScores(board, ok => answers++);
            FramesUntil(() => answers == 1);

            // Disposed while loading: the completion calls nothing.
            var gone = new Leaderboard();
            gone.id = "main";
            var load = new GcLeaderboard(gone);
            load.Internal_LoadScores("main", 1, 10, 0, 2);
            load.Dispose();
            load.Dispose();
            for (int i = 0; i < 3; i++)
                DeviceKitHost.GameCenterFrame();
            Assert.AreEqual(0, gone.scores.Length);
            Assert.AreEqual(1, answers);
            Assert.IsFalse(load.Loading());

            // A second load on one object replaces the first: one answer.
            var twice = new Leaderboard();
            var again = new GcLeaderboard(twice);
            again.Internal_LoadScores("main", 1, 10, 0, 2);
            again.Internal_LoadScores("main", 1, 1, 0, 2);
            for (int i = 0; i < 3; i++)
                DeviceKitHost.GameCenterFrame();
            Assert.AreEqual(1, twice.scores.Length);
            Assert.AreEqual(2, answers);
            again.Dispose();
        }

        [Test]
        public void ScoresByCategoryComeWithoutAnOwner()
        {
            GameCenterPlatform platform = SignedIn();
            IScore[] scores = null;
            platform.LoadScores("main", s => scores = s);
            FramesUntil(() => scores != null);
            Assert.AreSequenceEqual(new long[] { 500 }, Array.ConvertAll(scores, s => s.value));
            DeviceKitHost.InjectGameKitError("loadScores", 1, "offline");
            scores = null;
            platform.LoadScores("main", s => scores = s);
            FramesUntil(() => scores != null);
            Assert.AreEqual(0, scores.Length);
        }

        [Test]
        public void TheViewsAreModalUntilATouchEndsOnThem()
        {
            GameCenterPlatform platform = SignedIn();
            Assert.IsFalse(DeviceKitHost.GameKitTouch(3));
            platform.ShowLeaderboardUI();
            Assert.AreEqual("leaderboard/(default)/2", DeviceKitHost.GameKitView());
            Assert.IsTrue(DeviceKitHost.GameKitTouch(0));
            Assert.AreEqual("leaderboard/(default)/2", DeviceKitHost.GameKitView());
            Assert.IsTrue(DeviceKitHost.GameKitTouch(3));
            Assert.IsNull(DeviceKitHost.GameKitView());

            GameCenterPlatform.ShowSpecificLeaderboardUI("main", TimeScope.Week);
            Assert.AreEqual("leaderboard/main/1", DeviceKitHost.GameKitView());
            platform.ShowAchievementsUI();
            Assert.AreEqual("achievements", DeviceKitHost.GameKitView());
            Assert.IsTrue(DeviceKitHost.DismissGameKitView());
            Assert.IsNull(DeviceKitHost.GameKitView());
        }

        [Test]
        public void NullCallbacksAreSkipped()
        {
            GameCenterPlatform platform = SignedIn();
            platform.LoadFriends(platform.localUser, null);
            platform.LoadUsers(new[] { "G:2" }, null);
            platform.LoadAchievementDescriptions(null);
            platform.LoadAchievements(null);
            platform.ReportProgress("second", 5.0, null);
            platform.ReportScore(3, "main", null);
            platform.LoadScores("main", (Action<IScore[]>)null);
            platform.LoadScores(platform.CreateLeaderboard(), null);
            GameCenterPlatform.ResetAllAchievements(null);
            for (int i = 0; i < 12; i++)
                DeviceKitHost.GameCenterFrame();
            Assert.AreEqual(0, DeviceKitHost.QueuedGameCenterCallbacks());

            // The offline platform too, LoadUsers included.
            var offline = new LocalSocialPlatform();
            offline.Authenticate(offline.localUser, null);
            offline.LoadUsers(new[] { "1001" }, null);
            offline.LoadScores("Leaderboard01", (Action<IScore[]>)null);
        }

        static void MakeLeaderboardGarbage()
        {
            for (int i = 0; i < 20; i++)
                new GcLeaderboard(new Leaderboard()).Internal_LoadScores("main", 1, 10, 0, 2);
        }

        [Test]
        public void FinalizedLeaderboardsFreeTheirRecordsOnTheMainThread()
        {
            SignedIn();
            MakeLeaderboardGarbage();
            GC.Collect();
            GC.WaitForPendingFinalizers();
            Assert.IsTrue(DeviceKitHost.PendingNativeReleaseCount() > 0);
            // The loads finish with their owners gone, then the records go.
            for (int i = 0; i < 3; i++)
                DeviceKitHost.GameCenterFrame();
            DeviceKitHost.Frame(1.0);
            Assert.AreEqual(0, DeviceKitHost.PendingNativeReleaseCount());
        }

        struct VersionCase
        {
            public string version;
            public bool available;
            public int imageWidth;
        }

        [Test]
        public void OlderSystemsGetPlaceholdersOrNoGameCenter()
        {
            var cases = new[] {
                // Below 4.1 there is no Game Center.
                new VersionCase { version = "4.0", available = false },
                // Below 5.0 photos are not loaded: placeholders at once.
                new VersionCase { version = "4.3", available = true, imageWidth = 76 },
                new VersionCase { version = "4.10", available = true, imageWidth = 76 },
                new VersionCase { version = "5.0", available = true, imageWidth = 8 },
            };
            foreach (VersionCase c in cases)
            {
                GameCenterPlatform platform = Platform(kKit.Replace("\"6.0\"", "\"" + c.version + "\""));
                bool? answer = null;
                platform.Authenticate(platform.localUser, ok => answer = ok);
                if (!c.available)
                {
                    Assert.IsFalse(answer.Value, c.version);
                    continue;
                }
                FramesUntil(() => answer.HasValue);
                Assert.IsTrue(answer.Value, c.version);
                IUserProfile[] users = null;
                platform.LoadUsers(new[] { "G:2" }, u => users = u);
                FramesUntil(() => users != null);
                Assert.AreEqual(c.imageWidth, users[0].image.width, c.version);
            }
        }

        [Test]
        public void ABoardLoadedAgainIsLoadingUntilItsLatestLoadEnds()
        {
            GameCenterPlatform platform = Platform(kKit.Replace("\"delay\": 0.01", "\"delay\": 0.4"));
            bool? answer = null;
            platform.Authenticate(platform.localUser, ok => answer = ok);
            FramesUntil(() => answer.HasValue);
            var board = (Leaderboard)platform.CreateLeaderboard();
            board.id = "main";
            Assert.IsFalse(board.loading);
            int answers = 0;
            platform.LoadScores(board, ok => answers++);
            Assert.IsTrue(board.loading);
            FramesUntil(() => answers == 1);
            Assert.IsFalse(board.loading);
            platform.LoadScores(board, ok => answers++);
            Assert.IsTrue(board.loading);
            FramesUntil(() => answers == 2);
            Assert.IsFalse(board.loading);
        }

        [Test]
        public void NoDescriptionsOrAFailedLoadStillAnswerWithAnEmptyList()
        {
            // None configured; then the load fails.
            string none = "{\"gameCenter\": {\"delay\": 0.01, \"localPlayer\": {\"playerID\": \"G:1\"}}}";
            foreach (bool fail in new[] { false, true })
            {
                GameCenterPlatform platform = Platform(fail ? kKit : none);
                bool? signedIn = null;
                platform.Authenticate(platform.localUser, ok => signedIn = ok);
                FramesUntil(() => signedIn.HasValue);
                if (fail)
                    DeviceKitHost.InjectGameKitError("loadAchievementDescriptions", 1, "offline");
                IAchievementDescription[] descriptions = null;
                platform.LoadAchievementDescriptions(d => descriptions = d);
                FramesUntil(() => descriptions != null);
                Assert.AreEqual(0, descriptions.Length, fail ? "failed" : "none");
            }
        }

        [Test]
        public void ScoreDatesAreWholeSecondsWithinTheRecordsField()
        {
            // Seconds since 1970 as the service gives them, and the date the
            // record's signed 32-bit field brings (beyond it: its limits).
            double[] given = { 1300000000.75, -5.5, 3000000000.0, -3000000000.0 };
            DateTime epoch = new DateTime(1970, 1, 1, 0, 0, 0, 0);
            DateTime[] expected = {
                epoch.AddSeconds(1300000000), epoch.AddSeconds(-5), epoch.AddSeconds(int.MaxValue),
                epoch.AddSeconds(int.MinValue),
            };
            var scores = new List<string>();
            for (int i = 0; i < given.Length; i++)
                scores.Add("{\"playerID\": \"G:" + (i + 2) + "\", \"value\": " + (100 - i) + ", \"date\": " +
                           given[i].ToString(System.Globalization.CultureInfo.InvariantCulture) + "}");
            string settings = "{\"gameCenter\": {\"delay\": 0.01, \"localPlayer\": {\"playerID\": \"G:1\"}," +
                              " \"leaderboards\": [{\"category\": \"dates\", \"scores\": [" +
                              string.Join(", ", scores.ToArray()) + "]}]}}";
            GameCenterPlatform platform = Platform(settings);
            bool? signedIn = null;
            platform.Authenticate(platform.localUser, ok => signedIn = ok);
            FramesUntil(() => signedIn.HasValue);
            var board = (Leaderboard)platform.CreateLeaderboard();
            board.id = "dates";
            bool? answer = null;
            platform.LoadScores(board, ok => answer = ok);
            FramesUntil(() => answer.HasValue);
            Assert.AreSequenceEqual(expected, Array.ConvertAll(board.scores, score => score.date));
        }
    }
}
