using System;
using System.Collections.Generic;
using System.IO;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroGameTests
{
    public sealed class SampleRecord
    {
        public string name;
        public int value;
    }

    /// The player record, the game state, rooms and matches, and the saved
    /// login slots.
    [TestGroup("HubProfile")]
    public class HubProfileTests
    {
        HubFixture hub;

        [SetUp]
        public void SetUp() { hub = new HubFixture(); }

        [TearDown]
        public void TearDown() { hub.Dispose(); }

        [Test]
        public void LevelsAndTiersFollowTheExperienceThresholds()
        {
            // experience, level, tier
            long[,] cases =
            {
                { 0, 0, 0 }, { 400, 0, 0 }, { 748, 0, 0 }, { 749, 1, 0 }, { 1398, 1, 0 }, { 1399, 2, 0 },
                { 2615, 2, 0 }, { 2616, 3, 0 }, { 1000000, 12, 2 }, { long.MaxValue, 60, 5 },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                Assert.AreEqual((int)cases[i, 1], Player.LevelFromExperience(cases[i, 0]), "level of " + cases[i, 0]);
                Assert.AreEqual((int)cases[i, 2], Player.TierFromExperience(cases[i, 0]), "tier of " + cases[i, 0]);
            }
            int[,] tiers = { { 4, 0 }, { 5, 1 }, { 29, 5 }, { 30, 5 }, { 99, 5 } };
            for (int i = 0; i < tiers.GetLength(0); i++)
            {
                Assert.AreEqual(tiers[i, 1], Player.TierOfLevel(tiers[i, 0]), "tier of level " + tiers[i, 0]);
                Assert.AreEqual(TextTable.TierNames[tiers[i, 1]], Player.TierName(tiers[i, 0]));
            }
            Assert.AreEqual("", Player.TierName(-1), "a negative level has no tier name");
        }

        [Test]
        public void DisplayIdsShortenLargeIdsByTheTableOffset()
        {
            // user id, table number, display id
            int[,] cases =
            {
                { 5, 0, 5 }, { 2000000000, 0, 2000000000 }, { 2000000001, 0, 11110001 }, { 2000000001, 7, 11110008 },
                { int.MaxValue, 0, 158593647 }, { -3, 9, -3 },
            };
            Player p = new Player();
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                p.userId = cases[i, 0];
                GameState.tableNumber = cases[i, 1];
                Assert.AreEqual(cases[i, 2], p.DisplayUserId(), "user " + cases[i, 0] + " at table " + cases[i, 1]);
            }
        }

        [Test]
        public void AmountSettersAnnounceChangesAndAmountZeroAlwaysAnnouncesZero()
        {
            Player p = new Player();
            List<string> seen = new List<string>();
            PlayerChangedHandler handler = (who, index, a, b, text) => seen.Add(index + "=" + a + "/" + b + text);
            Player.PropertyChanged += handler;
            try
            {
                p.Amount3 = 5;
                p.Amount3 = 5;
                p.Amount0 = 0;
                p.Amount0 = 0;
                p.Amount0 = 7;
                p.Amount0 = 7;
                p.Appearance = 2;
                p.Appearance = 2;
                p.Status = 0;
                p.Name = "abc\0\0\0";
                p.Name = "abc\0\0\0";
                p.SetAmount(-1, 9);
                p.SetAmount(8, 9);
            }
            finally
            {
                Player.PropertyChanged -= handler;
            }
            Assert.AreEqual("3=5/5,0=0/0,0=0/0,0=7/7,13=2/2,13=2/2,10=0/0abc\0\0\0", string.Join(",", seen.ToArray()));
            Assert.AreEqual("abc", p.Name);
            Assert.AreEqual("abc\0\0\0", p.rawName);
            // kind: amount read (negative kinds read 0 where they used to fail)
            long[] expected = { 7, 0, 0, 5, 0, 0, 0, 0, 0, 0 };
            for (int kind = -1; kind <= 8; kind++)
                Assert.AreEqual(kind < 0 ? 0L : expected[kind], p.GetAmount(kind), "amount of kind " + kind);
        }

        [Test]
        public void AmountTextsUseTheLargeNumberUnits()
        {
            string k = TextTable.NumberUnits[3], w = TextTable.NumberUnits[4], y = TextTable.NumberUnits[8];
            object[,] cases =
            {
                { 0L, "0", "" }, { 5500L, "5" + k + "500", "5" + k }, { 10000L, "1" + w, "1" + w },
                { 123456789L, "1" + y + "2345" + w + "6" + k + "789", "1" + y }, { 123456L, "12" + w + "3" + k + "456", "12" + w },
                { 999L, "999", "999" }, { -5L, "", "" },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                long v = (long)cases[i, 0];
                Assert.AreEqual(cases[i, 1], WebRequests.FormatAmount(v), "amount " + v);
                Assert.AreEqual(cases[i, 2], GameMatchInfo.ShortAmount(v), "short amount " + v);
            }
        }

        static RoomType Room(int level, params int[] limits)
        {
            RoomType r = new RoomType { id = 9, valueD = level };
            for (int i = 0; i + 2 < limits.Length; i += 3)
                r.entryLimits.Add(new RoomEntryLimit { index = (byte)limits[i], lower = limits[i + 1], upper = limits[i + 2] });
            return r;
        }

        [Test]
        public void RoomChecksCompareLevelMinimumsAndMaximums()
        {
            RoomType r = Room(0, 0, 1000, 50000);
            // currency 0, currency 2, level, may enter, with kinds combined, meets minimums
            long[,] players =
            {
                { 800, 300, 0, 0, 1, 0 }, { 1000, 0, 0, 1, 1, 1 }, { 60000, 0, 0, 0, 0, 1 }, { 50000, 1, 0, 1, 0, 1 },
            };
            for (int i = 0; i < players.GetLength(0); i++)
            {
                Player p = new Player();
                p.Amount0 = players[i, 0];
                p.Amount2 = players[i, 1];
                p.privilegeLevel = (int)players[i, 2];
                string who = "player " + i;
                Assert.AreEqual(players[i, 3] == 1, WebRequests.CanEnterRoom(p, r), who + " enters");
                Assert.AreEqual(players[i, 4] == 1, WebRequests.CanEnterRoomCombined(p, r, true), who + " enters combined");
                Assert.AreEqual(players[i, 5] == 1, WebRequests.MeetsRoomMinimums(p, r), who + " stays");
            }
            // Two amounts whose sum passes the 64-bit range count as the largest amount.
            Player rich = new Player();
            rich.Amount0 = long.MaxValue;
            rich.Amount2 = long.MaxValue;
            Assert.IsTrue(WebRequests.CanEnterRoomCombined(rich, Room(0, 0, 1000, 0), true), "combined amounts saturate");
            Assert.IsFalse(WebRequests.CanEnterRoomCombined(rich, Room(0, 0, 1000, 50000), true), "and stay above a maximum");
            Player low = new Player();
            RoomType needsLevel = Room(3);
            needsLevel.textB = "come in";
            needsLevel.textC = "not yet";
            Assert.AreEqual("not yet", WebRequests.RoomDescriptionFor(low, needsLevel));
            low.privilegeLevel = 3;
            Assert.AreEqual("come in", WebRequests.RoomDescriptionFor(low, needsLevel));
            // An amount kind outside 0..7 or a negative one reads as 0.
            Assert.IsFalse(WebRequests.CanEnterRoom(new Player(), Room(0, 200, 1, 0)));
        }

        [Test]
        public void EntryConditionAndAmountTexts()
        {
            RoomType r = Room(5, 0, 0, 100, 1, 2000, 0, 3, 0, 0);
            string text = WebRequests.EntryConditionText(r);
            TextRecord t = TextTable.Texts;
            Assert.AreEqual("5" + t.requiredLevelText1 + t.requiredLevelText2 + "0" + WebRequests.RangeSeparatorText + "100" +
                            TextTable.CurrencyNames[0] + "2" + TextTable.NumberUnits[3] + TextTable.CurrencyNames[1], text);
            r.bigValue = 2500;
            r.valueA = 0;
            Assert.AreEqual("2" + TextTable.NumberUnits[3] + "500" + WebRequests.SeparatorText + t.amountKindName,
                            WebRequests.RoomAmountText(r));
            r.valueA = 99;
            Assert.AreEqual("2" + TextTable.NumberUnits[3] + "500" + WebRequests.SeparatorText,
                            WebRequests.RoomAmountText(r), "an unknown currency has no name");
        }

        static GameMatchInfo Match(int share0, int share1, int share2, int share3, int places)
        {
            GameMatchInfo m = new GameMatchInfo();
            m.bytes4.AddRange(new[] { share0, share1, share2, share3 });
            m.valueK = places;
            m.coinsA.Add(new MatchCoin(0, 10000));
            m.coinsC.Add(new MatchCoin(0, 7));
            return m;
        }

        [Test]
        public void PrizesPerPlaceFollowTheShares()
        {
            string c0 = TextTable.CurrencyNames[0];
            // shares, paid places, place, prize text
            object[,] cases =
            {
                { new[] { 500, 300, 100, 100 }, 13, 0, "500007" + c0 }, { new[] { 500, 300, 100, 100 }, 13, 1, "300000" + c0 },
                { new[] { 500, 300, 100, 100 }, 13, 2, "100000" + c0 }, { new[] { 500, 300, 100, 100 }, 13, 3, "10000" + c0 },
                { new[] { 500, 300, 100, 100 }, 13, 12, "10000" + c0 }, { new[] { 500, 300, 100, 100 }, 13, 14, "" },
                // Three or fewer paid places leave nothing to share from the 4th on.
                { new[] { 500, 300, 100, 100 }, 3, 3, "" }, { new[] { 500, 300, 100, 100 }, 2, 2, "100000" + c0 },
                { new[] { 0, 300, 100, 100 }, 13, 0, "" },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                int[] s = (int[])cases[i, 0];
                GameMatchInfo m = Match(s[0], s[1], s[2], s[3], (int)cases[i, 1]);
                int place = (int)cases[i, 2];
                Assert.AreEqual(cases[i, 3], m.PrizeTextForPlace(place), "case " + i + ": place " + place);
            }
            GameMatchInfo few = Match(500, 300, 100, 100, 3);
            Assert.AreEqual(0f, few.ShareOfPlace(3), "no share from the 4th place with three paid places");
            Assert.AreEqual(0f, Match(5, 5, 5, 5, 1).ShareOfPlace(5));
            string table = Match(500, 300, 100, 100, 13).PrizeTable();
            Assert.AreEqual(4, table.Split('\n').Length - 1, "four prize lines: " + table);
            Assert.IsTrue(table.StartsWith(TextTable.Texts.firstPlaceText + Player.ClockSeparator + "500007" + c0), table);
            // The places from the 4th on read as one label with one colon.
            Assert.IsTrue(table.Contains("\n第4-13名:10000" + c0), table);
            Assert.AreEqual(3, Match(500, 300, 100, 100, 2).PrizeTable().Split('\n').Length - 1);
        }

        // A fresh current room has no room, a fresh room type a last value of 1
        // and three empty texts; a cleared account holds empty texts, not nulls.
        [Test]
        public void FreshRoomRecordsAndAClearedAccountHoldTheirFirstValues()
        {
            CurrRoomInfo room = new CurrRoomInfo();
            Assert.AreEqual(-1, room.roomId);
            RoomType type = new RoomType();
            Assert.AreEqual(1, type.valueE);
            foreach (string text in new[] { type.textB, type.textC, type.textD })
                Assert.AreEqual("", text, "a room type's texts are empty, not null");
            Assert.IsNull(type.name, "the name comes with the room list");
            Assert.AreEqual(0, type.entryLimits.Count);

            AccountRecord fresh = new AccountRecord();
            Assert.AreEqual("", fresh.numberText);
            Assert.IsNull(fresh.account, "the other texts start null");

            AccountRecord a = new AccountRecord();
            a.account = "acc";
            a.secret = "pw";
            a.extraText = "extra";
            a.otherText = "other";
            a.numberText = "123";
            a.unusedA = a.sessionValue = a.displayUserId = a.loginKind = a.unusedB = a.unusedC = 7;
            a.loggedIn = a.flag2x32 = true;
            a.Clear();
            foreach (string text in new[] { a.account, a.secret, a.extraText, a.otherText, a.numberText })
                Assert.AreEqual("", text, "every text is empty, not null");
            foreach (int value in new[] { a.unusedA, a.sessionValue, a.displayUserId, a.loginKind, a.unusedB, a.unusedC })
                Assert.AreEqual(0, value);
            Assert.IsFalse(a.loggedIn || a.flag2x32);
        }

        [Test]
        public void MatchStatusAndOpeningFollowTheServerClock()
        {
            GameMatchInfo m = new GameMatchInfo();
            m.values[GameMatchInfo.OpeningTime] = 100;
            m.values[GameMatchInfo.StartTime] = 200;
            m.values[GameMatchInfo.EndTime] = 300;
            // clock, status, open, open when signed up
            int[,] cases = { { 99, 0, 0, 1 }, { 100, 1, 1, 1 }, { 150, 1, 1, 1 }, { 200, 3, 0, 1 }, { 250, 3, 0, 1 }, { 300, 4, 0, 1 }, { 301, 4, 0, 0 } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                MessageLogic.ServerClock = cases[i, 0];
                m.signup = 0;
                Assert.AreEqual(cases[i, 1], m.GetStatus(), "status at " + cases[i, 0]);
                Assert.AreEqual(cases[i, 2] == 1, m.IsOpenAt(cases[i, 0]), "open at " + cases[i, 0]);
                m.signup = 1;
                Assert.AreEqual(cases[i, 3] == 1, m.IsOpenAt(cases[i, 0]), "open for the signed up at " + cases[i, 0]);
            }
            m.Status = 5;
            Assert.AreEqual(5, m.GetStatus(), "a stored status wins over the times");
            Assert.IsFalse(m.IsOpenAt(150), "status 5 closes the match");
        }

        [Test]
        public void SeatPresenceAnnouncesJoinsLeavesAndTheFullTable()
        {
            List<string> seen = new List<string>();
            GameState.SeatChanged += (p, code) => { if (code >= 20) seen.Add(p.seatIndex + ":" + code); };
            GameState.TableNotice += (code, text) => seen.Add("notice " + code);
            GameState.UpdatePresence(new byte[] { 1, 1, 1, 1 });
            Assert.AreEqual("0:20,1:20,2:20,3:20,notice 2", string.Join(",", seen.ToArray()));
            seen.Clear();
            GameState.UpdatePresence(new byte[] { 1, 1, 0, 1 });
            GameState.UpdatePresence(new byte[] { 1, 1, 0, 1 });
            GameState.UpdatePresence(new byte[] { 1, 1, 1, 1 });
            Assert.AreEqual("2:21,notice 3,2:20,notice 2", string.Join(",", seen.ToArray()));

            GameState.seats[0].TablePosition = 2;
            // position, relative seat
            int[,] relative = { { 2, 0 }, { 3, 1 }, { 0, 2 }, { 1, 3 }, { 4, 255 }, { 255, 255 } };
            for (int i = 0; i < relative.GetLength(0); i++)
                Assert.AreEqual((byte)relative[i, 1], GameState.RelativeSeat((byte)relative[i, 0]), "position " + relative[i, 0]);
            GameState.UpdatePresence(new byte[4]);
            Assert.AreEqual(GameState.seats[0], GameState.FindPlayerAtPosition(2), "the local player is found when absent");
            Assert.AreEqual((byte)255, GameState.SeatOfPosition(2), "an absent player has no seat");
            Assert.AreEqual((byte)0, GameState.NextPosition(3));
        }

        [Test]
        public void TimeTextsAndChecks()
        {
            TextRecord t = TextTable.Texts;
            Assert.AreEqual("1" + t.hourUnit, Player.FormatDuration(3600));
            Assert.AreEqual("59" + t.secondUnit, Player.FormatDuration(59));
            Assert.AreEqual("1" + t.hourUnit + "1" + t.minuteUnit + "1" + t.secondUnit, Player.FormatDuration(3661));
            Assert.AreEqual("", Player.FormatDuration(0));
            Assert.AreEqual("00:59", Player.FormatClock(59));
            Assert.AreEqual("1:01:05", Player.FormatClock(3665));
            DateTime epoch = new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc).ToLocalTime();
            Assert.AreEqual(epoch.AddSeconds(86400), Player.FromUnixSeconds("86400"));
            // Text that is no number of seconds is a format error; the day
            // text of a server's such text is "".
            foreach (string bad in new[] { "12ab", "x", "99999999999999999999" })
                Assert.Throws<FormatException>(() => Player.FromUnixSeconds(bad), "\"" + bad + "\"");
            Assert.AreEqual("", Player.FormatDayAndTime("x", "100"));
            Assert.IsTrue(Player.FormatDayAndTime("100000", "100060").StartsWith(t.todayText));
            Assert.IsTrue(Player.FormatDayAndTime("100000", "186400").StartsWith(t.tomorrowText));

            string a, b;
            int c;
            Assert.IsTrue(Player.ReadLaunchArguments(new[] { "game", "acc", "pw", "7" }, out a, out b, out c));
            Assert.AreEqual("acc|pw|7", a + "|" + b + "|" + c);
            Assert.IsFalse(Player.ReadLaunchArguments(new[] { "game", "acc", "pw" }, out a, out b, out c));
            Assert.Throws<FormatException>(() => Player.ReadLaunchArguments(new[] { "game", "acc", "pw", "seven" }, out a, out b, out c),
                                           "a kind that is no number");
            Assert.IsTrue(Player.CheckNameText("  abc "));
            Assert.IsFalse(Player.CheckNameText("ab"));
            Assert.AreEqual("abc...", Player.Ellipsize("abcdefg", 3));
            Assert.AreEqual("abcde", Player.Ellipsize("abcde", 3));
        }

        [Test]
        public void ResolutionFitCutsTheLargestResolutionToTheAspect()
        {
            // width, height, fitted width, fitted height
            int[,] cases = { { 1136, 640, 1024, 640 }, { 1920, 1080, 1728, 1080 }, { 1280, 800, 1280, 800 }, { 1024, 768, 1022, 639 }, { 1280, 1024, 1278, 799 }, { 1440, 900, 1440, 900 } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                int height;
                int width = Player.FitWidth(cases[i, 0], cases[i, 1], 1.6f, out height);
                Assert.AreEqual(cases[i, 2] + "x" + cases[i, 3], width + "x" + height, cases[i, 0] + "x" + cases[i, 1]);
            }
        }

        [Test]
        public void OnlyTheSecretsDigestIsKeptInTheProtectedStore()
        {
            string digest = MessageDate.SaltedMd5("s3cret-words");
            Player.SaveLoginSlot(1, "someone", "s3cret-words", 4);
            string account = "", secret = "";
            int kind = 0;
            Assert.IsTrue(Player.LoadLoginSlot(1, ref account, ref secret, ref kind));
            Assert.AreEqual("someone|" + digest + "|4", account + "|" + secret + "|" + kind);
            Assert.IsFalse(PlayerPrefs.HasKey("LoginSecret1"), "no plain secret entry");
            Assert.AreEqual(digest, ProtectedStore.GetString("LoginSecret1"));
            Assert.IsFalse(File.ReadAllText(hub.PrefsPath).Contains("s3cret"), "the saved settings file holds no secret");
            Assert.IsFalse(File.ReadAllText(hub.PrefsPath + ".protected").Contains("s3cret"), "nor the protected store");

            // A restart reads both stores from disk again; a digest is kept as it is.
            CoreApiHost.SetPlayerPrefsPath(hub.PrefsPath);
            account = secret = "";
            Assert.IsTrue(Player.LoadLoginSlot(1, ref account, ref secret, ref kind));
            Assert.AreEqual(digest, secret);
            Player.SaveLoginSlot(1, "someone", digest, 4);
            Assert.AreEqual(digest, ProtectedStore.GetString("LoginSecret1"), "a digest is not digested again");
        }

        [Test]
        public void AClearSecretOfAnOlderVersionBecomesItsDigest()
        {
            string digest = MessageDate.SaltedMd5("plain-pw");
            // In the saved settings, and in the protected store.
            foreach (bool inStore in new[] { false, true })
            {
                PlayerPrefs.SetString("LoginAccount1", "old");
                PlayerPrefs.SetInt("LoginKind1", 2);
                if (inStore) ProtectedStore.SetString("LoginSecret1", "plain-pw");
                else PlayerPrefs.SetString("LoginSecret1", "plain-pw");
                PlayerPrefs.Save();
                string account = "x", secret = "y";
                int kind = 0;
                Assert.IsTrue(Player.LoadLoginSlot(1, ref account, ref secret, ref kind));
                Assert.AreEqual("old|" + digest + "|2", account + "|" + secret + "|" + kind, "in store " + inStore);
                Assert.IsFalse(PlayerPrefs.HasKey("LoginSecret1"), "the plain entry is deleted");
                Assert.IsFalse(File.ReadAllText(hub.PrefsPath).Contains("plain-pw"), "and gone from the file");
                Assert.AreEqual(digest, ProtectedStore.GetString("LoginSecret1"));
                Assert.IsFalse(File.ReadAllText(hub.PrefsPath + ".protected").Contains("plain-pw"), "in store " + inStore);
                ProtectedStore.DeleteKey("LoginSecret1");
            }
        }

        [Test]
        public void AMissingSlotLeavesTheCallersValues()
        {
            string account = "keep", secret = "";
            int kind = 5;
            Assert.IsFalse(Player.LoadLoginSlot(3, ref account, ref secret, ref kind));
            Assert.AreEqual("keep||5", account + "|" + secret + "|" + kind);
        }

        [Test]
        public void XmlTextRoundTripsAndRefusesDocumentTypes()
        {
            SampleRecord back = XmlText.Deserialize<SampleRecord>(XmlText.Serialize(new SampleRecord { name = "a<b", value = 7 }));
            Assert.AreEqual("a<b|7", back.name + "|" + back.value);
            string bomb = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>" +
                          "<SampleRecord><name>&b;</name><value>1</value></SampleRecord>";
            Assert.Throws<InvalidOperationException>(() => XmlText.Deserialize<SampleRecord>(bomb));
            string outside = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>" +
                             "<SampleRecord><name>&x;</name><value>1</value></SampleRecord>";
            Assert.Throws<InvalidOperationException>(() => XmlText.Deserialize<SampleRecord>(outside));
        }
    }
}
