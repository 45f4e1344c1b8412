using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using TavroTestServer;

namespace TavroGameTests
{
    /// The player profile and the tiered record list; the group also runs as
    /// a desktop player (13) and as Android (11), for the link buttons.
    [TestGroup("LobbyProfile")]
    public class LobbyProfileTests
    {
        LobbyFixture lobby;
        PlayerProfileScreen profile;
        GameObject root;

        [SetUp]
        public void SetUp()
        {
            lobby = new LobbyFixture();
            root = lobby.Root("Profile");
            foreach (string name in new[] { PlayerProfileScreen.AccountLabelName, PlayerProfileScreen.NicknameLabelName,
                                            PlayerProfileScreen.UserIdLabelName, PlayerProfileScreen.FirstValueLabelName,
                                            PlayerProfileScreen.SecondValueLabelName, PlayerProfileScreen.RankTitleLabelName })
                lobby.Label(root, name);
            lobby.Part<SpriteWidget>(root, PlayerProfileScreen.AvatarName);
            for (int i = 1; i <= 4; i++) lobby.Child(root, PlayerProfileScreen.LinkPrefix + i);
            for (int i = 0; i < 5; i++) lobby.Part<SpriteWidget>(root, PlayerProfileScreen.StarPrefix + i);
            lobby.Part<SpriteWidget>(root, PlayerProfileScreen.BadgeName);
            lobby.Child(root, PlayerProfileScreen.CloseButtonName);
            lobby.Child(root, PlayerProfileScreen.RecordsButtonName);
            profile = root.AddComponent<PlayerProfileScreen>();
            RecordTable.Groups.Clear();
        }

        [TearDown]
        public void TearDown()
        {
            RecordTable.Groups.Clear();
            lobby.Dispose();
        }

        static long ExperienceOfLevel(int level)
        {
            long x = 0;
            while (Player.LevelFromExperience(x) < level) x = x + x / 8 + 1;
            Assert.AreEqual(level, Player.LevelFromExperience(x), "an experience of level " + level);
            return x;
        }

        string[] Stars()
        {
            List<string> names = new List<string>();
            foreach (SpriteWidget star in profile.stars) names.Add(star.spriteName);
            return names.ToArray();
        }

        [Test]
        public void TheProfileShowsThePlayerWithStarsByLevel()
        {
            Player p = GameState.seats[0];
            MessageLogic.Account.account = "aming01";
            p.userId = 2000000005;
            p.SetAmount(0, 1234);
            p.SetAmount(5, 56);
            p.appearance = 2;
            p.portraitNumber = 7;
            string on = PlayerProfileScreen.FilledStar, off = PlayerProfileScreen.EmptyStar;
            var cases = new[]
            {
                new { level = 4, stars = new[] { on, on, on, on, on } },
                new { level = 7, stars = new[] { on, on, on, off, off } },
                new { level = 10, stars = new[] { on, off, off, off, off } },
            };
            foreach (var c in cases)
            {
                long x = ExperienceOfLevel(c.level);
                p.SetAmount(Player.ExperienceKind, x);
                profile.ApplyVisibility(true, true);
                Assert.AreSequenceEqual(c.stars, Stars(), "level " + c.level);
                Assert.AreEqual(PlayerProfileScreen.BadgePrefix + Player.TierFromExperience(x), profile.rankBadge.spriteName);
                Assert.AreEqual(Player.TierNameFromExperience(x), profile.rankTitleLabel.text);
            }
            Assert.AreEqual("aming01", profile.accountLabel.text);
            Assert.AreEqual("阿明", profile.nicknameLabel.text);
            Assert.AreEqual(p.DisplayUserId().ToString(), profile.userIdLabel.text, "large ids are shown mapped");
            Assert.AreNotEqual("2000000005", profile.userIdLabel.text);
            Assert.AreEqual("1234", profile.firstValueLabel.text);
            Assert.AreEqual("56", profile.secondValueLabel.text);
            Assert.AreEqual(p.PortraitLabel(), profile.avatarSprite.spriteName);
        }

        [Test]
        public void ValuesFollowThePlayerWhileShown()
        {
            lobby.Hub.ConnectRecorder();
            Player p = GameState.seats[0];
            p.SetAmount(Player.ExperienceKind, ExperienceOfLevel(7));
            profile.ApplyVisibility(true, true);
            string[] stars = Stars();
            p.SetAmount(5, 99);
            Assert.AreEqual("99", profile.secondValueLabel.text, "a change of value 5 while shown");
            long x = ExperienceOfLevel(10);
            p.SetAmount(Player.ExperienceKind, x);
            Assert.AreEqual(Player.TierNameFromExperience(x), profile.rankTitleLabel.text);
            Assert.AreSequenceEqual(stars, Stars(), "the stars wait for the next show");
            GameState.seats[1].SetAmount(0, 777);
            p.SetAmount(3, 5);
            Assert.AreEqual("0", profile.firstValueLabel.text, "other seats and values are ignored");
            profile.ApplyVisibility(false, false);
            p.SetAmount(0, 8);
            Assert.AreEqual("0", profile.firstValueLabel.text, "nothing while hidden");
        }

        [Test]
        public void LinkButtonsByPlatformAndWhatTheyOpen()
        {
            int platform = (int)Application.platform;
            profile.ApplyVisibility(true, true);
            bool handheld = Player.IsMobileOrEditorPlatform();
            for (int i = 0; i < 4; i++)
                Assert.AreEqual(handheld && !(i == 3 && platform == Player.AndroidPlatform), profile.linkButtons[i].active,
                                "link " + (i + 1) + " on platform " + platform);

            Dictionary<string, PlainScreen> linked = new Dictionary<string, PlainScreen>();
            foreach (string name in new[] { PlayerProfileScreen.FirstLinkedScreen, PlayerProfileScreen.SecondLinkedScreen,
                                            PlayerProfileScreen.ThirdLinkedScreen, PlayerProfileScreen.RecordsScreenName })
            {
                PlainScreen screen = lobby.Root(name).AddComponent<PlainScreen>();
                screen.ApplyVisibility(false, false);
                linked[name] = screen;
            }
            int[] opens = { 0, 1, 2, 0 };
            string[] names = { PlayerProfileScreen.FirstLinkedScreen, PlayerProfileScreen.SecondLinkedScreen,
                               PlayerProfileScreen.ThirdLinkedScreen };
            for (int i = 0; i < 4; i++)
            {
                foreach (PlainScreen s in linked.Values) s.ApplyVisibility(false, false);
                profile.OnLinkClicked(profile.linkButtons[i]);
                Assert.IsTrue(linked[names[opens[i]]].isShown, "link " + (i + 1));
            }
            profile.OnRecordsClicked(profile.recordsButton);
            Assert.IsFalse(linked[PlayerProfileScreen.RecordsScreenName].isShown, "no records, nothing to open");
            RecordTable.Append(new RecordRoot { group1 = new RecordSource { key = 3, titles = "a", thresholds = "0",
                                                descriptions = "d", secondTexts = "s", kinds = "0", rewards = "0" } }, "t");
            profile.OnRecordsClicked(profile.recordsButton);
            Assert.IsTrue(linked[PlayerProfileScreen.RecordsScreenName].isShown);
            LobbyFixture.Click(lobby.Child(root, PlayerProfileScreen.CloseButtonName));
            Assert.IsFalse(profile.isShown);
        }

        /// The profile and the notice pass their companion flag on at every
        /// call: hidden by their group before they were ever shown (the
        /// hall's start) they bring the menu bar up, and they take it along
        /// when shown and hidden.
        [Test]
        public void TheProfileAndTheNoticeHandTheirCompanionFlagOn()
        {
            PlainScreen menu = lobby.Root(HallController.CompanionScreenName).AddComponent<PlainScreen>();
            GameObject noticeRoot = lobby.Root("Notice Text");
            lobby.Label(noticeRoot, NoticeTextScreen.LabelName);
            NoticeTextScreen notice = noticeRoot.AddComponent<NoticeTextScreen>();
            foreach (ScreenBase screen in new ScreenBase[] { profile, notice })
            {
                string name = screen.GetType().Name;
                menu.ApplyVisibility(false, false);
                screen.ApplyVisibility(false, false);
                Assert.IsFalse(menu.isShown, name + ": hidden without its companion");
                screen.ApplyVisibility(false, true);
                Assert.IsFalse(screen.isShown, name + " stays hidden");
                Assert.IsTrue(menu.isShown, name + ": hidden by its group before it was shown, with the companion flag");
                screen.ApplyVisibility(true, false);
                Assert.IsFalse(menu.isShown, name + ": shown without its companion");
                screen.ApplyVisibility(true, true);
                Assert.IsTrue(menu.isShown, name + ": shown with its companion");
                screen.ApplyVisibility(false, false);
                Assert.IsFalse(menu.isShown, name + ": and hidden with it");
            }
            NoticeTextScreen.noticeLoaded = false;
        }

        TierListScreen TierList(string name, int rowCount)
        {
            GameObject list = lobby.Root(name);
            lobby.Child(list, TierListScreen.PreviousName);
            lobby.Child(list, TierListScreen.NextName);
            lobby.Label(list, TierListScreen.PageLabelName);
            lobby.Child(list, TierListScreen.CloseButtonName);
            TierRow[] rows = new TierRow[rowCount];
            for (int i = 0; i < rowCount; i++)
            {
                GameObject r = lobby.Child(list, "Row " + i);
                TierRow row = r.AddComponent<TierRow>();
                row.titleLabel = lobby.Label(r, "Title");
                row.descriptionLabel = lobby.Label(r, "Description");
                row.rewardLabel = lobby.Label(r, "Reward");
                row.groupPicture = lobby.Part<SpriteWidget>(r, "Group");
                row.kindPicture = lobby.Part<SpriteWidget>(r, "Kind");
                row.firstEntryMarker = lobby.Part<TextLabelWidget>(r, "First");
                rows[i] = row;
            }
            TierListScreen screen = list.AddComponent<TierListScreen>();
            screen.rows = rows;
            return screen;
        }

        bool[] Shown(TierListScreen screen)
        {
            List<bool> shown = new List<bool>();
            foreach (TierRow row in screen.rows) shown.Add(row.gameObject.active);
            return shown.ToArray();
        }

        [Test]
        public void TheRecordListPagesAndDecoratesItsRows()
        {
            Assert.IsFalse(TierListScreen.StaticInitialised, "the first list of the run");
            for (int key = 3; key <= 8; key++)
                RecordTable.Append(new RecordRoot { group1 = new RecordSource {
                    key = key, thresholds = "0@100", titles = "新手@学徒",
                    descriptions = "胜" + RecordTable.AmountPlaceholder + "局@胜" + RecordTable.AmountPlaceholder + "局",
                    secondTexts = "a@b", kinds = "0@2", rewards = "10@0" } }, "t");
            TierListScreen list = TierList("Records", 12);
            Assert.AreEqual(3, list.PageCount);
            lobby.Hub.Deliver(2, 60, new BodyWriter().U8(1).I32(0).U8(0).I32(50).I32(150).Zeros(24));
            TierRow first = list.rows[0], second = list.rows[1];
            Assert.AreEqual("新手", first.titleLabel.text);
            Assert.AreEqual(TierRow.FirstPrefix + "胜50局" + TierRow.FirstSuffix, first.descriptionLabel.text);
            Assert.IsTrue(first.firstEntryMarker.enabled);
            Assert.AreEqual("10" + TextTable.UnitName(0), first.rewardLabel.text);
            Assert.AreEqual(TierRow.GroupPrefix + "3", first.groupPicture.spriteName);
            Assert.AreEqual(TierRow.KindPrefix + "0", first.kindPicture.spriteName);
            Assert.AreEqual("学徒", second.titleLabel.text);
            Assert.AreEqual("胜" + TierRow.AmountPrefix + "150" + TierRow.AmountSuffix + "局", second.descriptionLabel.text);
            Assert.IsFalse(second.firstEntryMarker.enabled);
            Assert.AreEqual("", second.rewardLabel.text);
            Assert.AreEqual(TierRow.KindPrefix + "2", second.kindPicture.spriteName);
            Assert.AreEqual("新手", list.rows[5].titleLabel.text, "entries of keys up to 8 fill their rows");
            Assert.AreEqual("", list.rows[6].titleLabel.text, "an entry of a key without a group changes nothing");
            Assert.AreEqual("", list.rows[8].titleLabel.text, "the rows past the list keep their contents");

            list.ApplyVisibility(true, false);
            Assert.AreEqual("1/3", list.pageLabel.text);
            bool[] page0 = { true, true, true, true, false, false, false, false, false, false, false, false };
            bool[] page1 = { false, false, false, false, true, true, false, false, false, false, false, false };
            bool[] none = new bool[12];
            Assert.AreSequenceEqual(page0, Shown(list));
            LobbyFixture.Click(list.previousButton);
            Assert.AreEqual(0, list.page, "no page before the first");
            LobbyFixture.Click(list.nextButton);
            Assert.AreSequenceEqual(page1, Shown(list), "six groups: page 1 shows rows 4 and 5");
            LobbyFixture.Click(list.nextButton);
            Assert.AreEqual("3/3", list.pageLabel.text);
            Assert.AreSequenceEqual(none, Shown(list), "page 2 starts past the groups");
            LobbyFixture.Click(list.nextButton);
            Assert.AreEqual(2, list.page, "no page after the last");

            TierListScreen nine = TierList("Records Nine", 9);
            Assert.AreEqual(3, nine.PageCount);
            Assert.AreEqual(0, TierList("Records None", 0).PageCount);
            nine.OnEntries(new List<achieve> { new achieve { id = 3, value = 1 } });
            Assert.AreEqual("新手", nine.rows[0].titleLabel.text);

            // The hall loaded again after a table brings a new list, made
            // after the hub's 2/60: it shows the entries the hub holds and
            // pages with its own buttons; the table is not loaded again.
            TierListScreen again = TierList("Records Again", 12);
            again.ApplyVisibility(true, false);
            Assert.AreEqual("新手", again.rows[0].titleLabel.text, "the rows show the list the hub holds");
            Assert.AreEqual("学徒", again.rows[1].titleLabel.text);
            Assert.AreEqual("1/3", again.pageLabel.text, "its own page label");
            Assert.AreSequenceEqual(page0, Shown(again));
            LobbyFixture.Click(again.nextButton);
            Assert.AreEqual("2/3", again.pageLabel.text, "its own page buttons");
            Assert.AreSequenceEqual(page1, Shown(again));
            LobbyFixture.Click(again.previousButton);
            Assert.AreEqual(0, again.page);
            Assert.AreEqual(6, RecordTable.Groups.Count, "the table is not loaded again");
        }
    }

    [TestGroup("LobbyProfileDesktop")]
    public class LobbyProfileDesktopTests : LobbyProfileTests { }

    [TestGroup("LobbyProfileAndroid")]
    public class LobbyProfileAndroidTests : LobbyProfileTests { }
}
