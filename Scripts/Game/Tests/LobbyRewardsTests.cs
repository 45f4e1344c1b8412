using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using TavroTestServer;

namespace TavroGameTests
{
    /// The daily reward, the play reward, the table reward and the award
    /// notices with the hub and a recording server; the group also runs as a
    /// desktop player, where the play reward counts games.
    [TestGroup("LobbyRewards")]
    public class LobbyRewardsTests
    {
        LobbyFixture lobby;
        ScriptedServer server;
        TableRewardPopup table;
        AwardNoticePopup awards;
        int closedCount;
        Action closed;

        [SetUp]
        public void SetUp()
        {
            lobby = new LobbyFixture();
            server = lobby.Hub.ConnectRecorder();
            MessageLogic.Phase = 3;
            GameConfigTable.Config.serverLimit = 3;
            GameObject t = lobby.Root("Table Reward");
            lobby.Child(t, TableRewardPopup.OkButtonName);
            lobby.Label(t, TableRewardPopup.AmountLabelName, "获得" + PopupMotion.AmountPlaceholder);
            lobby.Label(t, TableRewardPopup.LimitLabelName,
                        "每" + PopupMotion.CommonPlaceholder + "局可得" + PopupMotion.AmountPlaceholder);
            table = t.AddComponent<TableRewardPopup>();
            GameObject a = lobby.Root("Award Notice");
            foreach (string name in new[] { AwardNoticePopup.TextLabelName, AwardNoticePopup.AmountLabelName,
                                            AwardNoticePopup.TitleLabelName })
                lobby.Label(a, name);
            lobby.Child(a, AwardNoticePopup.CloseButtonName);
            awards = a.AddComponent<AwardNoticePopup>();
            closedCount = 0;
            closed = () => closedCount++;
            TableRewardPopup.Closed += closed;
            RecordTable.Groups.Clear();
            RecordTable.Append(new RecordRoot
            {
                group1 = new RecordSource { key = 3, thresholds = "0@100", titles = "新手@学徒", descriptions = "胜{amount}@胜{amount}",
                                            secondTexts = "初出茅庐@小有名气", kinds = "0@1", rewards = "10@0" },
            }, "test");
            GameState.seats[0].ownedEntries.Add(new achieve { id = 3, value = 150 });
        }

        [TearDown]
        public void TearDown()
        {
            TableRewardPopup.Closed -= closed;
            RecordTable.Groups.Clear();
            lobby.Dispose();
        }

        static bool Desktop { get { return !Player.IsMobileOrEditorPlatform(); } }

        string Unit(int kind) { return TextTable.UnitName(kind); }

        [Test]
        public void TheDailyRewardTellsTheNextDaysAmount()
        {
            int[,] next = { { 0, 5 }, { 3, 20 }, { 5, 30 }, { 6, 30 }, { 40, 30 } };
            for (int i = 0; i < next.GetLength(0); i++)
                Assert.AreEqual(next[i, 1], DailyRewardPopup.NextDayAmount(next[i, 0]), "day " + next[i, 0]);

            GameObject d = lobby.Root("Daily Reward");
            TextLabelWidget day = lobby.Label(d, DailyRewardPopup.DayLabelName,
                                              "连续" + PopupMotion.CommonPlaceholder + "天：" + PopupMotion.AmountPlaceholder);
            TextLabelWidget tomorrow = lobby.Label(d, DailyRewardPopup.NextLabelName, "明天：" + PopupMotion.CommonPlaceholder);
            lobby.Child(d, DailyRewardPopup.OkButtonName);
            DailyRewardPopup popup = d.AddComponent<DailyRewardPopup>();
            Assert.IsFalse(d.active, "hidden after its set-up");

            LobbyFixture.Raise("OnMsg1x1B", (byte)1, 3, (byte)2, 50);
            LobbyFixture.Raise("OnMsg2x10", new List<RoomType>());
            Assert.IsTrue(d.active && DailyRewardPopup.isShowing);
            Assert.AreEqual("连续3天：50" + Unit(2), day.text);
            Assert.AreEqual("明天：20" + Unit(2), tomorrow.text);
            string log = HubFixture.Log(() => LobbyFixture.Click(popup.okButton));
            Assert.IsFalse(d.active, "the OK button takes it out");
            Assert.IsTrue(log.Contains(DailyRewardPopup.SummaryPrefix + "50" + Unit(2)), "the floating summary: " + log);

            LobbyFixture.Raise("OnMsg2x10", new List<RoomType>());
            Assert.IsFalse(d.active, "once per announcement");
            LobbyFixture.Raise("OnMsg1x1B", (byte)1, 1, (byte)2, 0);
            LobbyFixture.Raise("OnMsg2x10", new List<RoomType>());
            Assert.IsFalse(d.active, "no amount, no popup");

            // A kind outside the unit list shows no unit name and throws nothing
            // inside the room-list event.
            LobbyFixture.Raise("OnMsg1x1B", (byte)1, 6, (byte)200, 7);
            log = HubFixture.Log(() => LobbyFixture.Raise("OnMsg2x10", new List<RoomType>()));
            Assert.IsTrue(d.active);
            Assert.AreEqual("连续6天：7", day.text);
            Assert.AreEqual("明天：30", tomorrow.text);
            Assert.IsFalse(log.Contains("Exception"), log);
        }

        [Test]
        public void TheDailyPopupSlidesWithItsTweens()
        {
            GameObject d = lobby.Root("Daily Reward");
            lobby.Child(d, DailyRewardPopup.OkButtonName);
            PositionTween comeIn = d.AddComponent<PositionTween>();
            PositionTween goOut = d.AddComponent<PositionTween>();
            comeIn.duration = goOut.duration = 0.05f;
            comeIn.enabled = goOut.enabled = false;
            DailyRewardPopup popup = d.AddComponent<DailyRewardPopup>();
            Assert.AreEqual(PopupMotion.ShownMessage, comeIn.finishedMessage);
            Assert.AreEqual(PopupMotion.HiddenMessage, goOut.finishedMessage);
            popup.OnRewardAnnounced(1, 0, 0, 5);
            popup.OnRewardShow(null);
            lobby.Hub.RunFor(200);
            Assert.IsTrue(d.active, "in");
            string log = HubFixture.Log(() =>
            {
                LobbyFixture.Click(popup.okButton);
                lobby.Hub.RunFor(200);
            });
            Assert.IsFalse(d.active, "the out tween's end hides it");
            Assert.IsTrue(log.Contains(DailyRewardPopup.SummaryPrefix + "5" + Unit(0)), log);

            // The next show turns the in tween forwards where it stands: it
            // is not wound back to replay its slide.
            popup.OnRewardAnnounced(1, 1, 0, 10);
            popup.OnRewardShow(null);
            Assert.AreEqual(1f, comeIn.Direction, "played forwards");
            Assert.AreEqual(1f, comeIn.progress, "from where it stands");
            lobby.Hub.RunFor(100);
            Assert.IsTrue(d.active, "in again");
            Assert.IsFalse(comeIn.enabled, "its play is over");
        }

        PlayRewardScreen PlayReward()
        {
            GameObject p = lobby.Root("Play Reward");
            GameObject button = lobby.Child(p, PlayRewardScreen.RewardButtonName);
            button.AddComponent<SpriteSwapButton>();
            button.AddComponent<BoxCollider>();
            PositionTween effect = button.AddComponent<PositionTween>();
            effect.duration = 100f;
            lobby.Label(p, PlayRewardScreen.ProgressLabelName, "局");
            lobby.Label(p, PlayRewardScreen.NoticeLabelName, "x");
            return p.AddComponent<PlayRewardScreen>();
        }

        [Test]
        public void ThirtyMinutesEnableTheRewardButton()
        {
            PlayRewardScreen screen = PlayReward();
            // Hidden after its set-up, and left so by the lobby entry: another
            // screen shows it by its name.
            Assert.IsFalse(screen.gameObject.active, "hidden after its set-up");
            LobbyFixture.Raise("OnMsg2x1", 1, GameState.seats[0]);
            Assert.IsFalse(screen.gameObject.active, "the lobby entry does not show it");
            ScreenBase.SetScreenVisible(PlayRewardScreen.ScreenName, true);
            Assert.IsTrue(screen.gameObject.active, "shown by its name");
            Assert.IsFalse(screen.rewardButton.IsEnabled || screen.readyEffect.enabled);
            Assert.AreEqual("", screen.progressLabel.text);
            Assert.IsFalse(screen.noticeLabel.enabled);
            for (int i = 0; i < 1799; i++) screen.Tick();
            Assert.AreEqual(Player.FormatClock(1), screen.progressLabel.text);
            LobbyFixture.Raise("OnLoggedOut");
            Assert.AreEqual(0, screen.seconds, "a table resets the count");
            Assert.IsFalse(screen.gameObject.active, "a table hides it");
            LobbyFixture.Raise("OnMsg2x1", 1, GameState.seats[0]);
            Assert.IsFalse(screen.gameObject.active, "the lobby entry leaves it hidden");
            ScreenBase.SetScreenVisible(PlayRewardScreen.ScreenName, true);
            Assert.IsTrue(screen.gameObject.active, "shown by its name again");
            for (int i = 0; i < 1799; i++) screen.Tick();
            Assert.IsFalse(screen.rewardButton.IsEnabled, "still at 1799");
            screen.Tick();
            Assert.IsTrue(screen.rewardButton.IsEnabled && screen.rewardButton.GetComponent<Collider>().enabled);
            Assert.IsTrue(screen.readyEffect.enabled);
            Assert.AreEqual("局", screen.progressLabel.text);
            screen.Tick();
            Assert.IsTrue(screen.rewardButton.IsEnabled);
        }

        /// Runs that much game time and answers how far the panel's count went.
        int CountedOver(PlayRewardScreen screen, float seconds)
        {
            int before = screen.seconds;
            lobby.Hub.RunSeconds(seconds);
            return screen.seconds - before;
        }

        /// The presence count runs from the panel's set-up whether the panel
        /// is shown or not: hidden from the start, shown by its name, hidden
        /// again (as 奖励 toggles it) and shown once more, its countdown goes
        /// on. It stood still before the first show and for good after a hide.
        [Test]
        public void ThePresenceCountRunsWhetherThePanelIsShownOrNot()
        {
            PlayRewardScreen screen = PlayReward();
            Assert.IsFalse(screen.gameObject.active);
            int hidden = CountedOver(screen, 3f);
            Assert.IsTrue(hidden >= 2 && hidden <= 3, "hidden from its set-up, it counts: " + hidden);
            ScreenBase.SetScreenVisible(PlayRewardScreen.ScreenName, true);
            int shown = CountedOver(screen, 2f);
            Assert.IsTrue(shown >= 1 && shown <= 2, "shown: " + shown);
            Assert.AreEqual(Player.FormatClock(PlayRewardScreen.PresenceSeconds - screen.seconds), screen.progressLabel.text);
            ScreenBase.SetScreenVisible(PlayRewardScreen.ScreenName, false);
            Assert.IsFalse(screen.gameObject.active, "hidden again");
            int again = CountedOver(screen, 4f);
            Assert.IsTrue(again >= 3 && again <= 4, "hidden after a show, it counts on: " + again);
            ScreenBase.SetScreenVisible(PlayRewardScreen.ScreenName, true);
            int last = CountedOver(screen, 2f);
            Assert.IsTrue(last >= 1 && last <= 2, "shown once more: " + last);
            Assert.AreEqual(Player.FormatClock(PlayRewardScreen.PresenceSeconds - screen.seconds), screen.progressLabel.text,
                            "the countdown shows where the count stands");
            // Destroyed with its level, the panel's ticker ends with it.
            TavroEngine.Object.DestroyImmediate(screen.gameObject);
            string log = HubFixture.Log(() => lobby.Hub.RunSeconds(2f));
            Assert.IsFalse(log.Contains("Exception"), log);
        }

        /// The hall's panels awake before its hub: a panel set up without a hub
        /// starts counting when the hub starts.
        [Test]
        public void APanelSetUpBeforeTheHubCountsFromTheHubsStart()
        {
            MessageLogic hub = MessageLogic.Instance;
            PlayRewardScreen screen;
            MessageLogic.Instance = null;
            try
            {
                screen = PlayReward();
            }
            finally
            {
                MessageLogic.Instance = hub;
            }
            Assert.AreEqual(0, CountedOver(screen, 2f), "no hub, no count yet");
            LobbyFixture.Raise("OnHubStarted");
            int counted = CountedOver(screen, 3f);
            Assert.IsTrue(counted >= 2 && counted <= 3, "counted from the hub's start: " + counted);
            LobbyFixture.Raise("OnHubStarted");
            counted = CountedOver(screen, 2f);
            Assert.IsTrue(counted >= 1 && counted <= 2, "one ticker, whatever the hub raises again: " + counted);
        }

        /// The thirty minutes light the reward button; its click claims
        /// nothing, and the counter runs on.
        [Test]
        public void TheReadyRewardButtonDoesNothing()
        {
            PlayRewardScreen screen = PlayReward();
            ScreenBase.SetScreenVisible(PlayRewardScreen.ScreenName, true);
            GameObject button = screen.rewardButton.gameObject;
            // The desktop's panel takes the click through its button's relay;
            // the device shows no panel, whose handler is called as it is.
            Action press = () =>
            {
                if (Desktop) LobbyFixture.Click(button);
                else screen.OnRewardClicked(button);
            };
            for (int i = 0; i < 1800; i++) screen.Tick();
            Assert.IsTrue(screen.rewardButton.IsEnabled && button.GetComponent<Collider>().enabled && screen.readyEffect.enabled);
            press();
            press();
            Assert.AreEqual(1800, screen.seconds, "the click starts nothing over");
            Assert.IsTrue(screen.rewardButton.IsEnabled && screen.readyEffect.enabled, "the button stays ready");
            Assert.AreEqual("局", screen.progressLabel.text);
            lobby.Hub.RunFor(200);
            Assert.AreSequenceEqual(new string[0], LobbyFixture.RequestsOf(server, 2, 50), "nothing is claimed");
            lobby.Hub.Deliver(2, 50, LobbyFixture.Amounts(1, 500));
            Assert.IsFalse(screen.noticeLabel.enabled, "the notice label stays off");
            Assert.AreEqual("", screen.noticeLabel.text);
            Assert.AreEqual("局", screen.progressLabel.text, "an answer of another kind changes nothing");
            // Frames of real time ran the screen's own ticker meanwhile.
            int counted = screen.seconds;
            screen.Tick();
            Assert.AreEqual(counted + 1, screen.seconds, "the counter runs on");
            Assert.IsTrue(screen.rewardButton.IsEnabled);
        }

        /// Without a positive game target the panel listens to neither the
        /// game count nor the reward's answer; the presence count still runs.
        [Test]
        public void WithoutAGameTargetOnlyTheTableIsListenedTo()
        {
            foreach (int target in new[] { 0, -2 })
            {
                GameConfigTable.Config.serverLimit = target;
                PlayRewardScreen screen = PlayReward();
                LobbyFixture.Raise("OnTableRelayA", 2, 1);
                lobby.Hub.Deliver(2, 50, LobbyFixture.Amounts(2));
                Assert.AreEqual("", screen.progressLabel.text, "target " + target + ": no count and no answer shown");
                for (int i = 0; i < 1800; i++) screen.Tick();
                Assert.IsTrue(screen.rewardButton.IsEnabled, "target " + target + ": the presence count runs");
                LobbyFixture.Raise("OnLoggedOut");
                Assert.AreEqual(0, screen.seconds, "target " + target + ": a table resets the count");
                TavroEngine.Object.DestroyImmediate(screen.gameObject);
            }
            lobby.Hub.RunFor(200);
            Assert.AreSequenceEqual(new string[0], LobbyFixture.RequestsOf(server, 2, 50));
        }

        [Test]
        public void TheExactGameCountAsksForTheReward()
        {
            PlayRewardScreen screen = PlayReward();
            List<int> goals = new List<int>();
            Action<int> note = v => goals.Add(v);
            PlayRewardScreen.GoalReached += note;
            try
            {
                MessageLogic.OnHandFinished();
                Assert.AreEqual(Desktop ? "1/3局" : "", screen.progressLabel.text);
                MessageLogic.OnHandFinished();
                LobbyFixture.Raise("OnTableRelayA", 2, 4);
                MessageLogic.OnHandFinished();
                Assert.AreEqual(Desktop ? "3/3局" : "", screen.progressLabel.text);
                lobby.Hub.Deliver(2, 50, LobbyFixture.Amounts(2));
                Assert.AreEqual(Desktop ? PlayRewardScreen.RewardedPrefix + "3" : "", screen.progressLabel.text);
            }
            finally
            {
                PlayRewardScreen.GoalReached -= note;
            }
            Assert.AreEqual(Desktop ? "2" : "", string.Join(",", goals.ConvertAll(g => g.ToString()).ToArray()));
            Assert.IsTrue(server.WaitForReceived(6, 5000));
            lobby.Hub.RunFor(100);
            Assert.AreSequenceEqual(Desktop ? new[] { "02" } : new string[0], LobbyFixture.RequestsOf(server, 2, 50),
                                    "only the exact target sends 2/50 with 2, and only on the desktop");
        }

        [Test]
        public void TheTableRewardShowsWhenTheTableCloses()
        {
            var cases = new[]
            {
                new { amounts = new[] { 0, 0, 7 }, shown = "7" + Unit(2) },
                new { amounts = new int[0], shown = "0" + Unit(0) },
            };
            foreach (var c in cases)
            {
                lobby.Hub.Deliver(2, 50, LobbyFixture.Amounts(2, c.amounts));
                Assert.IsFalse(table.gameObject.active, "it waits for the table");
                MessageLogic.OnTableClosed();
                Assert.IsTrue(table.gameObject.active && TableRewardPopup.isShowing);
                Assert.AreEqual("获得" + c.shown, table.amountLabel.text);
                Assert.AreEqual("每3局可得" + c.shown, table.limitLabel.text);
                Assert.AreEqual(0, closedCount);
                LobbyFixture.Click(table.okButton);
                Assert.IsFalse(table.gameObject.active);
                Assert.AreEqual(1, closedCount, "dismissing raises Closed");
                MessageLogic.OnTableClosed();
                Assert.AreEqual(2, closedCount, "a second code 3 has nothing to show");
                Assert.IsFalse(table.gameObject.active);
                closedCount = 0;
            }
            foreach (int key in new[] { 1, 3 })
            {
                lobby.Hub.Deliver(2, 50, LobbyFixture.Amounts(key, 5, 5, 5));
                Assert.AreEqual("获得0" + Unit(0), table.amountLabel.text, "key " + key + " changes nothing");
            }
            // An empty list shows 0 with the first unit, as all-zero amounts do.
            table.OnAmountsReported(2, new List<MatchCoin>());
            MessageLogic.OnTableClosed();
            Assert.AreEqual("获得0" + Unit(0), table.amountLabel.text);
            Assert.IsTrue(table.gameObject.active);
        }

        [Test]
        public void AwardNoticesShowOneAtATimeWithTheClosingSummary()
        {
            GameState.seats[0].ownedEntries.Add(new achieve { id = 4, value = 0 });
            RecordTable.Append(new RecordRoot
            {
                group1 = new RecordSource { key = 4, thresholds = "0", titles = "常胜", descriptions = "d",
                                            secondTexts = "连胜", kinds = "0", rewards = "0" },
            }, "test");
            lobby.Hub.Deliver(2, 50, LobbyFixture.Amounts(3, 0, 0, 0, 0, 0, 20));
            lobby.Hub.Deliver(2, 50, LobbyFixture.Amounts(4, 0, 0, 0, 0, 0, 30));
            lobby.Hub.Deliver(2, 50, LobbyFixture.Amounts(5, 9, 9, 9, 9, 9, 0));
            lobby.Hub.Deliver(2, 50, LobbyFixture.Amounts(2, 0, 0, 0, 0, 0, 40));
            Assert.AreEqual(2, AwardNoticePopup.queue.Count, "keys above 2 with an amount at item 5");
            Assert.IsFalse(awards.gameObject.active, "nothing shows before the table reward is out of the way");

            MessageLogic.OnTableClosed();
            Assert.IsTrue(table.gameObject.active, "the table reward first");
            LobbyFixture.Click(table.okButton);
            Assert.IsTrue(awards.gameObject.active);
            Assert.AreEqual("学徒", AwardNoticePopup.titleLabel.text, "the entry the amount reaches");
            Assert.AreEqual("小有名气", AwardNoticePopup.textLabel.text);
            Assert.AreEqual("20" + Unit(5), AwardNoticePopup.amountLabel.text);
            LobbyFixture.Click(AwardNoticePopup.closeButton);
            Assert.AreEqual("常胜", AwardNoticePopup.titleLabel.text, "the next notice comes in");
            Assert.AreEqual("30" + Unit(5), AwardNoticePopup.amountLabel.text);
            string log = HubFixture.Log(() => LobbyFixture.Click(AwardNoticePopup.closeButton));
            Assert.IsFalse(awards.gameObject.active);
            Assert.IsTrue(log.Contains(AwardNoticePopup.SummaryPrefix + "30" + Unit(5)), "the summary of the last: " + log);
            Assert.AreEqual(0, AwardNoticePopup.queue.Count);
        }

        [Test]
        public void NoticesWithoutAnAwardOrARecordNeverStallTheQueue()
        {
            List<MatchCoin> five = new List<MatchCoin>();
            for (int i = 0; i < 5; i++) five.Add(new MatchCoin((byte)i, 100));
            AwardNoticePopup.OnAmountsReported(3, five);
            AwardNoticePopup.OnAmountsReported(3, null);
            Assert.AreEqual(0, AwardNoticePopup.queue.Count, "fewer than six items queue nothing");

            AwardNoticePopup.Enqueue(9, 5, 1);
            AwardNoticePopup.Enqueue(3, 5, 2);
            GameState.seats[0].ownedEntries.Add(new achieve { id = 7, value = 1 });
            AwardNoticePopup.Enqueue(7, 5, 3);
            string log = HubFixture.Log(() => MessageLogic.OnTableClosed());
            Assert.IsTrue(log.Contains("no record entry for key 9"), log);
            Assert.IsTrue(awards.gameObject.active);
            Assert.AreEqual("2" + Unit(5), AwardNoticePopup.amountLabel.text, "the next notice is shown");
            log = HubFixture.Log(() => LobbyFixture.Click(AwardNoticePopup.closeButton));
            Assert.IsTrue(log.Contains("no record entry for key 7"), "a key whose group has no entry: " + log);
            Assert.IsFalse(awards.gameObject.active, "the queue ran out");
            Assert.IsTrue(log.Contains(AwardNoticePopup.SummaryPrefix + "2" + Unit(5)), log);
            Assert.AreEqual(0, AwardNoticePopup.queue.Count);
        }
    }

    [TestGroup("LobbyRewardsDesktop")]
    public class LobbyRewardsDesktopTests : LobbyRewardsTests { }
}
