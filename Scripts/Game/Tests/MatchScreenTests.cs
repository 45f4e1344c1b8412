using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using TavroTestServer;

namespace TavroGameTests
{
    /// Builds the lobby's screens from code with the parts their look-ups expect.
    static class ScreenBuilder
    {
        public static GameObject Child(GameObject parent, string name)
        {
            GameObject go = new GameObject(name);
            go.transform.parent = parent.transform;
            return go;
        }

        public static TextLabelWidget Label(GameObject parent, string name, string text = "")
        {
            TextLabelWidget label = Child(parent, name).AddComponent<TextLabelWidget>();
            label.text = text;
            return label;
        }

        public static SpriteWidget Sprite(GameObject parent, string name)
        {
            return Child(parent, name).AddComponent<SpriteWidget>();
        }

        /// A screen on an inactive object named exactly name (the registry's
        /// fixed names), its parts made by build before it awakes.
        public static T Screen<T>(ScreenFixture f, string name, Action<GameObject> build) where T : ScreenBase
        {
            ScreenBase.Screens.Remove(name);
            GameObject go = f.Keep(new GameObject(name));
            if (build != null) build(go);
            T screen = go.AddComponent<T>();
            return screen;
        }

        public static void Click(GameObject button)
        {
            WidgetEventRelay relay = button.GetComponent<WidgetEventRelay>();
            Assert.IsNotNull(relay, button.name + " is wired");
            relay.clickHandler(button);
        }

        public static void Press(GameObject button, bool pressed)
        {
            button.GetComponent<WidgetEventRelay>().pressHandler(button, pressed);
        }
    }

    [TestGroup("ScreenMatches")]
    public class MatchScreenTests
    {
        HubFixture hub;
        ScreenFixture f;
        ScriptedServer server;
        MatchListScreen list;
        GameObject prefab;

        [SetUp]
        public void SetUp()
        {
            hub = new HubFixture();
            f = new ScreenFixture();
            server = hub.ConnectRecorder();
            MessageLogic.ServerClock = 100000;
            prefab = f.Keep(new GameObject("Match Row"));
            foreach (string n in new[] { "Name", "Time", "Count", "Countdown" }) ScreenBuilder.Label(prefab, n);
            foreach (string n in new[] { "Badge", "Tier", "Entered" }) ScreenBuilder.Sprite(prefab, n);
            prefab.AddComponent<MatchListItem>();
            HallController.MatchItemPrefab = prefab;
            list = ScreenBuilder.Screen<MatchListScreen>(f, HallController.MatchListName, go =>
            {
                ScreenBuilder.Child(go, MatchListScreen.ListRootName);
                ScreenBuilder.Child(go, MatchListScreen.CloseName);
                for (int i = 1; i <= 3; i++) ScreenBuilder.Child(go, MatchListScreen.TabPrefix + i);
            });
            GameObject detail = f.Object("Detail");
            foreach (string n in new[] { "Fee", "Name", "Players", "Prize", "Start", "Duration", "Description" })
                ScreenBuilder.Label(detail, n);
            ScreenBuilder.Sprite(detail, "Icon");
            ScreenBuilder.Label(ScreenBuilder.Child(detail, MatchDetailPanel.SignUpName), MatchDetailPanel.CaptionName);
            detail.AddComponent<MatchDetailPanel>();
        }

        [TearDown]
        public void TearDown()
        {
            f.Dispose();
            ScreenBase.Screens.Remove(HallController.MatchListName);
            foreach (string n in new[] { HallController.MatchEntryName, "Match Standing", "Match Result", "Match Ticker",
                                         HallController.CompanionScreenName })
                ScreenBase.Screens.Remove(n);
            HallController.MatchItemPrefab = null;
            hub.Dispose();
        }

        static GameMatchInfo Match(byte category, int id, int startIn, int endIn = 7200)
        {
            int now = MessageLogic.ServerClock;
            GameMatchInfo m = new GameMatchInfo { kind = category, id = id, name = "比赛" + id };
            m.values[GameMatchInfo.SignupValue] = id * 10;
            m.values[GameMatchInfo.OpeningTime] = now - 100;
            m.values[GameMatchInfo.StartTime] = now + startIn;
            m.values[GameMatchInfo.EndTime] = now + startIn + endIn;
            NetDataCache.ListOf(category).Add(m);
            return m;
        }

        [Test]
        public void RemainingTimeShowsItsLargestUnit()
        {
            var cases = new[]
            {
                new { s = 5400, text = "1" + TextTable.Field(85) },
                new { s = 3570, text = "59" + TextTable.Field(86) },
                new { s = 30, text = "30" + TextTable.Field(87) },
                new { s = 0, text = "" },
            };
            foreach (var c in cases) Assert.AreEqual(c.text, MatchListItem.FormatRemaining(c.s), "seconds " + c.s);
        }

        [Test]
        public void ACountdownShowsOnlyInTheLastDayBeforeTheStart()
        {
            // (start, clock, the countdown's remaining text or null for none).
            var cases = new[]
            {
                new { start = 100000 + 5400, clock = 100000, text = "1" + TextTable.Field(85) },
                new { start = 100000 + 86399, clock = 100000, text = "23" + TextTable.Field(85) },
                new { start = 100000 + 86400, clock = 100000, text = (string)null },
                new { start = 100000, clock = 100000, text = (string)null },
                new { start = 99000, clock = 100000, text = (string)null },
                // Far apart: the difference does not fit 32 bits.
                new { start = int.MinValue + 10, clock = int.MaxValue - 10, text = (string)null },
                new { start = int.MaxValue, clock = int.MinValue, text = (string)null },
            };
            GameObject go = f.Keep((GameObject)TavroEngine.Object.Instantiate(prefab));
            MatchListItem row = go.GetComponent<MatchListItem>();
            GameMatchInfo m = Match(2, 1, 5400);
            row.Bind(m);
            foreach (var c in cases)
            {
                m.values[GameMatchInfo.StartTime] = c.start;
                MessageLogic.ServerClock = c.clock;
                row.UpdateCountdown();
                string what = "start " + c.start + " at " + c.clock;
                Assert.AreEqual(c.text != null, row.countdownLabel.enabled, what);
                if (c.text != null) Assert.AreEqual(TextTable.Field(58) + MatchListItem.Separator + c.text, row.countdownLabel.Text, what);
            }
        }

        [Test]
        public void BadgesAndTiers()
        {
            var cases = new[]
            {
                new { pool = new[] { 0, 300000 }, bonus = new[] { 5, 1 }, fee = 0, count = 0, tier = 2, badge = 0 },
                new { pool = new[] { 0, 200000 }, bonus = new[] { 1, 9 }, fee = 0, count = 0, tier = 0, badge = 0 },
                new { pool = new[] { 0, 150000 }, bonus = new[] { 0, 50001 }, fee = 100, count = 0, tier = 1, badge = -1 },
                new { pool = new[] { 1, 999999 }, bonus = new[] { 0, 0 }, fee = 100, count = 3, tier = 0, badge = 2 },
            };
            foreach (var c in cases)
            {
                GameMatchInfo m = new GameMatchInfo();
                m.coinsA.Add(new MatchCoin((byte)c.pool[0], c.pool[1]));
                m.coinsC.Add(new MatchCoin((byte)c.bonus[0], c.bonus[1]));
                if (c.fee > 0) m.coinsB.Add(new MatchCoin(0, c.fee));
                m.values[GameMatchInfo.ShownCountValue] = c.count;
                Assert.AreEqual(c.tier, MatchListItem.Tier(m), "tier of pool " + c.pool[1]);
                Assert.AreEqual(c.badge, MatchListItem.EntryBadge(m), "badge with fee " + c.fee);
            }
        }

        [Test]
        public void RowsLayOutFivePerTabAndFollowTheirRecords()
        {
            for (int i = 1; i <= 8; i++) Match(2, i, 5400);
            GameMatchInfo closed = NetDataCache.matchesKind2[1];
            closed.values[GameMatchInfo.OpeningTime] = MessageLogic.ServerClock + 50;
            list.ApplyVisibility(true, true);
            Assert.IsTrue(list.isShown);
            List<MatchListItem> rows = MatchListScreen.Items;
            Assert.AreEqual(5, rows.Count, "five rows a tab");
            Assert.AreEqual(1, rows[0].record.id);
            Assert.AreEqual(3, rows[1].record.id, "a match not open for sign-up is left out");
            for (int i = 0; i < rows.Count; i++)
            {
                Vector3 p = rows[i].transform.localPosition;
                Assert.AreEqual(new Vector3(-157f, 130f - 75f * i, -0.1f), p, "row " + i);
                // A row made from a prefab without a collider is still clicked.
                Assert.IsNotNull(rows[i].collider, "row " + i + " has its box");
            }
            Assert.AreEqual(MatchListScreen.Tab(0), MatchListScreen.SelectedTab, "the first tab");
            Assert.IsFalse(MatchListScreen.Tab(2).active, "an empty category's tab is hidden");
            Assert.AreEqual(rows[0].record, MatchDetailPanel.current);
            // The event camera's click on a row shows that row's match.
            rows[2].gameObject.SendMessage(UICamera.NotifyClick, SendMessageOptions.DontRequireReceiver);
            Assert.AreEqual(rows[2].record, MatchDetailPanel.current, "the clicked row's details");
            Assert.AreEqual("1" + TextTable.Field(85), rows[0].countdownLabel.Text.Substring(TextTable.Field(58).Length + 2));
            hub.Frames(2);
            Assert.IsTrue(server.WaitForReceived(5, 5000), "each row asks for its details");
            WirePacket first = server.Received[0];
            Assert.AreEqual("2/21", first.Command + "/" + first.SubCommand);
            Assert.AreEqual(BitConverter.ToString(new BodyWriter().U8(2).I32(1).I32(10).ToArray()), BitConverter.ToString(first.Body));

            // The sweep takes expired rows; the rest keep their places.
            rows[1].record.values[GameMatchInfo.StartTime] = MessageLogic.ServerClock - 1;
            MatchListScreen.RemoveExpired(MessageLogic.ServerClock);
            Assert.AreEqual(4, MatchListScreen.Items.Count);
            Assert.AreEqual(130f - 75f * 2, MatchListScreen.Items[1].transform.localPosition.y, "no row moves up");

            // A changed record redraws its row; a change without a record ends it.
            MatchListItem row = MatchListScreen.Items[0];
            row.record.signup = 1;
            row.record.RaiseChanged();
            Assert.IsTrue(row.enteredMarker.enabled);
            row.Show(null);
            hub.Frames(1);
            Assert.IsTrue(row == null, "the row destroyed itself");
        }

        [Test]
        public void AMatchBroughtToThePlayerOpensTheListAndLeavesTheCompanionBarAsItWas()
        {
            PlainScreen bar = ScreenBuilder.Screen<PlainScreen>(f, HallController.CompanionScreenName, null);
            GameMatchInfo record = Match(3, 7, 5400);
            foreach (bool barShown in new[] { false, true })
            {
                list.ApplyVisibility(false, false);
                bar.ApplyVisibility(barShown, false);
                list.ShowMatch(record);
                Assert.IsTrue(list.isShown, "the list opens on the match");
                Assert.AreEqual(MatchListScreen.Tab(1), MatchListScreen.SelectedTab, "on its category's tab");
                Assert.AreEqual(barShown, bar.isShown, "the companion bar as it was");
            }
        }

        /// The tab buttons are a radio group: the tab of the category shown
        /// looks chosen when the list opens, after a click, when a match is
        /// brought to the player, and again on the tab last used.
        [Test]
        public void TheTabOfTheShownListLooksChosen()
        {
            CheckMarkToggle[] toggles = new CheckMarkToggle[3];
            for (int i = 0; i < 3; i++)
            {
                GameObject tab = list.transform.Find(MatchListScreen.TabPrefix + (i + 1)).gameObject;
                toggles[i] = tab.AddComponent<CheckMarkToggle>();
                toggles[i].checkMark = ScreenBuilder.Sprite(tab, "Selected");
                toggles[i].radioGroupRoot = list.transform;
                toggles[i].checkedAtStart = false;
                toggles[i].eventFunction = "";
            }
            Match(2, 1, 5400);
            GameMatchInfo third = Match(3, 2, 5400);
            Match(4, 3, 5400);
            Func<string> chosen = () => string.Join(",", Array.ConvertAll(toggles, t => t.IsChecked() ? "1" : "0"));
            // (what happens, the tab then shown, the tabs that look chosen)
            var cases = new[]
            {
                new { act = (Action)(() => list.ApplyVisibility(true, true)), what = "the list opens", shown = 0, looks = "1,0,0" },
                new { act = (Action)(() => toggles[2].gameObject.SendMessage(UICamera.NotifyClick, SendMessageOptions.RequireReceiver)),
                      what = "a click on the third tab", shown = 2, looks = "0,0,1" },
                new { act = (Action)(() => toggles[2].gameObject.SendMessage(UICamera.NotifyClick, SendMessageOptions.RequireReceiver)),
                      what = "a second click on it", shown = 2, looks = "0,0,1" },
                new { act = (Action)(() => list.ShowMatch(third)), what = "a match of category 3 brought", shown = 1, looks = "0,1,0" },
                new { act = (Action)(() => { list.ApplyVisibility(false, false); list.ApplyVisibility(true, true); }),
                      what = "the list opened again", shown = 1, looks = "0,1,0" },
                new { act = (Action)(() => { list.ApplyVisibility(false, false); MatchListScreen.Reset(); list.ApplyVisibility(true, true); }),
                      what = "opened after a reset", shown = 0, looks = "1,0,0" },
            };
            foreach (var c in cases)
            {
                c.act();
                hub.Frames(1);
                Assert.AreEqual(MatchListScreen.Tab(c.shown), MatchListScreen.SelectedTab, c.what);
                Assert.AreEqual(c.looks, chosen(), c.what);
            }
        }

        [Test]
        public void AnEmptyCacheKeepsTheListClosed()
        {
            list.ApplyVisibility(true, true);
            Assert.IsFalse(list.isShown);
            Match(2, 1, 60);
            list.ApplyVisibility(true, true);
            Assert.IsTrue(list.isShown);
            list.ApplyVisibility(false, false);
            Assert.IsFalse(list.isShown);
        }

        // The weekly match of the first tab is over, the second tab holds a
        // match open for sign-up: the first tab lists nothing, and its
        // details showed the other tab's match with a live 立即报名 (or, just
        // after the result, the finished match "已报名" with its duration).
        [Test]
        public void ATabThatListsNothingShowsNoMatchAndNoSignUp()
        {
            var cases = new[]
            {
                new { what = "over by the clock", over = (Action<GameMatchInfo>)(m =>
                          m.values[GameMatchInfo.EndTime] = MessageLogic.ServerClock - 1) },
                new { what = "over by the server's notice 4 before its end time", over = (Action<GameMatchInfo>)(m =>
                          hub.Deliver(2, 26, new BodyWriter().I32(0).I32(2).I32(m.id).I32(4))) },
            };
            foreach (var c in cases)
            {
                NetDataCache.matchesKind2.Clear();
                NetDataCache.matchesKind3.Clear();
                MatchListScreen.Reset();
                GameMatchInfo other = Match(3, 2, 5400);
                GameMatchInfo weekly = Match(2, 1, -60, 120);
                weekly.signup = 1;
                list.ApplyVisibility(true, true);
                MatchListScreen.SelectTab(MatchListScreen.Tab(1), false);
                Assert.AreEqual(other, MatchDetailPanel.current, c.what + ": the second tab's match");
                c.over(weekly);
                MatchListScreen.SelectTab(MatchListScreen.Tab(0), false);
                Assert.AreEqual(0, MatchListScreen.Items.Count, c.what + ": the first tab lists nothing");
                Assert.IsNull(MatchDetailPanel.current, c.what + ": no match in the details");
                Assert.IsFalse(MatchDetailPanel.IsShowing, c.what + ": the details are put away");
                int sent = LobbyFixture.RequestsOf(server, 2, 23).Count + LobbyFixture.RequestsOf(server, 2, 11).Count;
                MatchDetailPanel.OnSignUpClicked(null);
                hub.Frames(2);
                Assert.AreEqual(sent, LobbyFixture.RequestsOf(server, 2, 23).Count + LobbyFixture.RequestsOf(server, 2, 11).Count,
                                c.what + ": no sign-up is sent");
                Assert.IsFalse(PanelSwitcher.IsShown, c.what);
                // Back on the second tab its match shows again, signed up for or not.
                MatchListScreen.SelectTab(MatchListScreen.Tab(1), false);
                Assert.IsTrue(MatchDetailPanel.IsShowing && MatchDetailPanel.current == other, c.what + ": the second tab's details again");
                Assert.AreEqual(TextTable.Field(57), MatchDetailPanel.CaptionText, c.what);
                list.ApplyVisibility(false, false);
            }

            // The list stays open on the weekly match as it ends: the hall's
            // sweep takes its row, and its details go with it.
            NetDataCache.matchesKind2.Clear();
            MatchListScreen.Reset();
            GameMatchInfo ending = Match(2, 3, -60, 120);
            ending.signup = 1;
            list.ApplyVisibility(true, true);
            Assert.AreEqual(ending, MatchDetailPanel.current, "the running match's details");
            Assert.AreEqual(TextTable.Field(56), MatchDetailPanel.CaptionText, "signed up");
            hub.Deliver(2, 26, new BodyWriter().I32(0).I32(2).I32(ending.id).I32(4));
            MatchListScreen.RemoveExpired(MessageLogic.ServerClock);
            Assert.AreEqual(0, MatchListScreen.Items.Count, "the sweep takes the row of the match that is over");
            Assert.IsTrue(MatchDetailPanel.current == null && !MatchDetailPanel.IsShowing, "and its details");
        }

        [Test]
        public void TheDetailPanelShowsPlayersAndSignUpCodes()
        {
            GameMatchInfo m = Match(3, 4, 600);
            m.values[GameMatchInfo.MinPlayersValue] = 8;
            m.values[GameMatchInfo.MaxPlayersValue] = 8;
            MatchDetailPanel.Show(m);
            Assert.AreEqual("8", MatchDetailPanel.PlayersText);
            m.values[GameMatchInfo.MaxPlayersValue] = 16;
            MatchDetailPanel.Show(m);
            Assert.AreEqual("8" + MatchDetailPanel.PlayersSeparator + "16", MatchDetailPanel.PlayersText);
            Assert.AreEqual(TextTable.Field(57), MatchDetailPanel.CaptionText);

            // Code 2: a fee the player cannot pay.
            m.coinsB.Add(new MatchCoin(0, 1000));
            GameState.seats[0].SetAmount(0, 10);
            MatchDetailPanel.OnSignUpClicked(null);
            Assert.AreEqual(TextTable.Field(69), PanelSwitcher.Text);
            PanelSwitcher.Hide();
            // Code 0: the sign-up request goes out.
            GameState.seats[0].SetAmount(0, 5000);
            MatchDetailPanel.OnSignUpClicked(null);
            Assert.IsFalse(PanelSwitcher.IsShown);
            WirePacket p = HubFixture.WaitForRequest(server, 0);
            Assert.AreEqual("2/23", p.Command + "/" + p.SubCommand);
            // An entry made void.
            m.signup = 100;
            MatchDetailPanel.OnSignUpClicked(null);
            Assert.AreEqual(TextTable.Field(76), PanelSwitcher.Text);
        }

        [Test]
        public void SignUpTenOpensTheEntryScreen()
        {
            MatchEntryScreen entry = ScreenBuilder.Screen<MatchEntryScreen>(f, HallController.MatchEntryName, go =>
            {
                foreach (string n in new[] { "Title", "Category", "Countdown", "Countdown Caption" }) ScreenBuilder.Label(go, n);
                for (int i = 0; i < 3; i++) ScreenBuilder.Label(go, MatchEntryScreen.PrizePrefix + i);
            });
            GameMatchInfo m = Match(2, 5, 75);
            m.values[GameMatchInfo.RoomValue] = 40;
            m.signup = 1;
            WebRequests.currentRoom.roomId = 40;
            list.ApplyVisibility(true, true);
            MatchDetailPanel.Show(m);
            MatchDetailPanel.OnSignUpClicked(null);
            Assert.IsFalse(list.isShown, "the list closes");
            Assert.IsTrue(entry.isShown);
            Assert.AreEqual(m.name, entry.titleLabel.Text);
            Assert.AreEqual(TextTable.RecordB.categoryName2, entry.categoryLabel.Text);
            Assert.AreEqual(Player.FormatDuration(75), entry.countdownLabel.Text);
            MessageLogic.ServerClock += 75;
            hub.RunSeconds(1.5f);
            Assert.IsFalse(entry.countdownLabel.enabled, "the countdown ends at the start");

            // The hall opens the entry screen for an accepted sign-up of the room-bound kind.
            entry.ApplyVisibility(false, false);
            HallController hall = f.Object("Hall").AddComponent<HallController>();
            hub.Frames(1);
            MessageLogic.ServerClock -= 75;
            hub.Deliver(2, 23, new BodyWriter().U8(1).U8(1).U8(2).I32(5).I32(0).I32(0));
            Assert.IsTrue(entry.isShown, "answer 1 for a category 2 match");
            Assert.IsNotNull(hall);
        }

        [Test]
        public void StandingAndResultsByRank()
        {
            MatchStandingScreen standing = ScreenBuilder.Screen<MatchStandingScreen>(f, "Match Standing", go =>
            {
                foreach (string n in new[] { "Own Score", "Own Rank", "Countdown" }) ScreenBuilder.Label(go, n);
                ScreenBuilder.Label(go, "Gap", "落后{n}分");
                for (int i = 0; i < 3; i++)
                {
                    ScreenBuilder.Label(go, MatchStandingScreen.RowNamePrefix + i);
                    ScreenBuilder.Label(go, MatchStandingScreen.RowScorePrefix + i);
                }
            });
            MatchResultScreen result = ScreenBuilder.Screen<MatchResultScreen>(f, "Match Result", go =>
            {
                ScreenBuilder.Label(go, "Own Prize", "奖励：");
                for (int i = 0; i < 3; i++)
                {
                    ScreenBuilder.Label(go, MatchStandingScreen.RowNamePrefix + i);
                    ScreenBuilder.Label(go, MatchResultScreen.RowPrizePrefix + i);
                    ScreenBuilder.Label(go, MatchResultScreen.PlacePrefix + i, "第{n}名");
                }
            });
            GameMatchInfo m = Match(3, 6, -60);
            m.ranking.Add(new MatchRankRow { name = "甲乙\0\0", valueA = 11, valueB = 1000 });
            m.ranking.Add(new MatchRankRow { name = "x", valueA = 12, valueB = 600 });
            m.rankA = 40; m.rankB = 5; m.rankC = 300;
            standing.Show(m);
            Assert.AreEqual("甲乙", standing.rowNameLabels[0].Text);
            Assert.AreEqual("12", standing.rowNameLabels[1].Text, "a one-character name shows the id");
            Assert.AreEqual("落后700分", standing.gapLabel.Text);
            Assert.AreEqual("5/40", standing.ownRankLabel.Text);
            m.rankB = 1;
            standing.Show(m);
            Assert.IsFalse(standing.gapLabel.enabled, "the leader has no gap");

            m.coinsA.Add(new MatchCoin(0, 1000));
            m.bytes4.AddRange(new[] { 5, 3, 1, 1 });
            m.valueK = 10;
            var cases = new[]
            {
                new { rank = 2, prized = true },
                new { rank = 12, prized = false },
                new { rank = 0, prized = false },
                new { rank = -3, prized = false },
            };
            foreach (var c in cases)
            {
                m.rankB = c.rank;
                result.ShowResult(m);
                Assert.AreEqual(c.prized, result.ownPrizeLabel.enabled, "rank " + c.rank);
                Assert.AreEqual(!c.prized, result.placeLabels[2].enabled, "the no-prize label for rank " + c.rank);
                if (c.prized)
                {
                    Assert.AreEqual("第2名", result.placeLabels[1].Text);
                    Assert.AreEqual("奖励：" + m.PlacePrizeText(1), result.ownPrizeLabel.Text);
                }
            }

            // The result is asked for at the match-over notice and shown when the match is over.
            m.signup = 1;
            m.status = 3;
            MessageLogic_Raise2x26(3, 6, 4);
            HubFixture.SpinUntil(() => HubFixture.Requests(server).Contains("2/22"), 5000);
            Assert.IsTrue(HubFixture.Requests(server).Contains("2/22"), "the result request");
            result.ApplyVisibility(false, false);
            m.status = 3;
            m.RaiseChanged();
            Assert.IsFalse(result.isShown, "a change while running shows nothing");
            m.status = 4;
            m.RaiseChanged();
            Assert.IsTrue(result.isShown);
        }

        [Test]
        public void TheTickerRotatesItsLinesEveryFiveSeconds()
        {
            MatchTicker ticker = ScreenBuilder.Screen<MatchTicker>(f, "Match Ticker", go =>
            {
                GameObject banner = ScreenBuilder.Child(go, MatchTicker.BannerName);
                ScreenBuilder.Label(banner, MatchTicker.LabelName);
                ScreenBuilder.Child(banner, MatchTicker.AnimationName).AddComponent<Animation>();
            });
            hub.Frames(1);
            Assert.IsFalse(ticker.IsActive(), "hidden at start");
            GameMatchInfo m = Match(3, 9, 3000);
            m.coinsB.Add(new MatchCoin(0, 500));
            WebRequests.currentRoom.roomId = 40;
            WebRequests.currentRoom.category = 3;
            WebRequests.currentRoom.matchId = 9;
            hub.Deliver(2, 11, RoomEntered());
            Assert.IsTrue(ticker.IsActive(), "a room with a match shows the ticker");
            List<string> lines = MatchTicker.LinesOf(m, MessageLogic.ServerClock);
            Assert.AreEqual(3, lines.Count);
            Assert.AreEqual(TextTable.Field(60), lines[1]);
            Assert.AreEqual(string.Format(MatchTicker.LineFormat, m.FeeLineText()), lines[2]);
            List<string> shown = new List<string> { ticker.tickerLabel.Text };
            for (int i = 0; i < 3; i++)
            {
                hub.RunSeconds(5f);
                shown.Add(ticker.tickerLabel.Text);
            }
            Assert.AreEqual(string.Join("|", new[] { lines[0], lines[1], lines[2], lines[0] }), string.Join("|", shown.ToArray()));
            Assert.AreEqual(1, ticker.animationCount, "the second line of an open match plays the sparkle");

            // Entered and waiting: the start in minutes, then under a minute.
            m.signup = 1;
            m.values[GameMatchInfo.PreStartCountValue] = 12;
            List<string> waiting = MatchTicker.LinesOf(m, MessageLogic.ServerClock);
            Assert.AreEqual(4, waiting.Count);
            Assert.AreEqual(MatchTicker.SafeFormat(TextTable.Field(63), 50), waiting[2]);
            Assert.AreEqual(MatchTicker.SafeFormat(TextTable.Field(62)), MatchTicker.LinesOf(m, m.StartTimeValue - 30)[2]);
            Assert.AreEqual("{x", MatchTicker.SafeFormat("{x", 1), "a field that is no format shows as it is");
        }

        [Test]
        public void ABannerClickBeforeTheSignUpKeepsTheCompanionBar()
        {
            PlainScreen bar = ScreenBuilder.Screen<PlainScreen>(f, HallController.CompanionScreenName, null);
            ScreenBuilder.Screen<MatchEntryScreen>(f, HallController.MatchEntryName, go =>
            {
                foreach (string n in new[] { "Title", "Category", "Countdown", "Countdown Caption" }) ScreenBuilder.Label(go, n);
                for (int i = 0; i < 3; i++) ScreenBuilder.Label(go, MatchEntryScreen.PrizePrefix + i);
            });
            ScreenBuilder.Screen<MatchStandingScreen>(f, "Match Standing", go =>
            {
                foreach (string n in new[] { "Own Score", "Own Rank", "Countdown", "Gap" }) ScreenBuilder.Label(go, n);
            });
            MatchTicker ticker = ScreenBuilder.Screen<MatchTicker>(f, "Match Ticker", go =>
            {
                GameObject b = ScreenBuilder.Child(go, MatchTicker.BannerName);
                ScreenBuilder.Label(b, MatchTicker.LabelName);
                ScreenBuilder.Child(b, MatchTicker.AnimationName).AddComponent<Animation>();
            });
            hub.Frames(1);
            Match(3, 9, 3000);
            WebRequests.currentRoom.roomId = 40;
            WebRequests.currentRoom.category = 3;
            WebRequests.currentRoom.matchId = 9;
            hub.Deliver(2, 11, RoomEntered());
            Assert.IsTrue(ticker.IsActive());
            bar.ApplyVisibility(true, true);
            // A click: press, release, click, on a match the player has not entered.
            GameObject banner = ticker.banner.gameObject;
            ScreenBuilder.Press(banner, true);
            ScreenBuilder.Press(banner, false);
            ScreenBuilder.Click(banner);
            Assert.IsTrue(bar.isShown, "the companion bar stays");
        }

        static BodyWriter RoomEntered()
        {
            return new BodyWriter().U8(1).U8(1).I32(40).U8(3).I32(9).I32(0).U8(0).I32(0).U8(0).U8(0).I32(0);
        }

        void MessageLogic_Raise2x26(int category, int id, int code)
        {
            hub.Deliver(2, 26, new BodyWriter().I32(0).I32(category).I32(id).I32(code));
        }
    }
}
