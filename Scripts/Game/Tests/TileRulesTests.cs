using System;
using System.Collections.Generic;
using TavroTest;

namespace TavroGameTests
{
    [TestGroup("GameRules")]
    public class TileRulesTests
    {
        List<string> errors;
        List<string> announcementsSeen;
        Action<string> previousLog;

        [SetUp]
        public void SetUp()
        {
            errors = new List<string>();
            announcementsSeen = new List<string>();
            previousLog = TileRules.ErrorLog;
            TileRules.ErrorLog = errors.Add;
            // What the offer list held when the announcement went out.
            TileRules.WinAnnouncement = () => announcementsSeen.Add(RulesText.Show(TileRules.Offers));
        }

        [TearDown]
        public void TearDown()
        {
            TileRules.ErrorLog = previousLog;
            TileRules.WinAnnouncement = null;
            new TileRules().Reset();
        }

        [Test]
        public void KindsKeepTheirWireNumbers()
        {
            object[] table =
            {
                PaiOper.Pass, 1, PaiOper.Discard, 3, PaiOper.ChowLow, 4, PaiOper.ChowMiddle, 5, PaiOper.ChowHigh, 6,
                PaiOper.Pung, 7, PaiOper.ExposedKong, 8, PaiOper.AddedKong, 9, PaiOper.ConcealedKong, 10,
                PaiOper.BarTileOut, 11, PaiOper.WildTileOut, 12, PaiOper.TileOut, 13, PaiOper.Win, 16, PaiOper.NoMeld, 19,
            };
            for (int i = 0; i < table.Length; i += 2)
                Assert.AreEqual(table[i + 1], (int)(PaiOper)table[i], table[i].ToString());
            Assert.AreEqual(typeof(int), Enum.GetUnderlyingType(typeof(PaiOper)));
        }

        [Test]
        public void OperationsChangeCountsAndMeldsUnderTheirGuards()
        {
            // hand, melds, operation, tile, hand after, melds after
            string[] table =
            {
                "12 13", "", "Discard", "12", "13", "",
                "13", "", "Discard", "12", "13", "",
                "11 12 15", "", "ChowLow", "10", "15", "ChowLow:10",
                "10 12", "", "ChowMiddle", "10", "", "ChowMiddle:10",
                "10 11", "", "ChowHigh", "10", "", "ChowHigh:10",
                // the meld is recorded even when the tiles are not there
                "11", "", "ChowLow", "10", "", "ChowLow:10",
                "12", "", "Pung", "12", "12", "Pung:12",
                "12 12 12", "", "Pung", "12", "12", "Pung:12",
                "12 12 12", "", "ExposedKong", "12", "", "ExposedKong:12",
                "12 12", "", "ExposedKong", "12", "12 12", "ExposedKong:12",
                "12 14", "Pung:12 Pung:14", "AddedKong", "14", "12", "Pung:12 AddedKong:14",
                "14", "Pung:12", "AddedKong", "14", "", "Pung:12",
                "5 5 5 5", "", "ConcealedKong", "5", "", "ConcealedKong:5",
                "5 5 5", "", "ConcealedKong", "5", "5 5 5", "ConcealedKong:5",
                "25 33", "", "BarTileOut", "33", "25", "",
                "25 33", "", "WildTileOut", "25", "33", "",
                "25 33", "", "TileOut", "25", "33", "",
                "25 33", "", "Pass", "25", "25 33", "",
                "25 33", "", "Win", "25", "25 33", "",
                "25 33", "", "NoMeld", "25", "25 33", "",
            };
            for (int i = 0; i < table.Length; i += 6)
            {
                TileRules rules = RulesText.Position(table[i], table[i + 1], "0", "");
                PaiOper kind = (PaiOper)Enum.Parse(typeof(PaiOper), table[i + 2]);
                rules.ApplyOperation(kind, byte.Parse(table[i + 3]));
                string name = table[i + 2] + " " + table[i + 3] + " on " + table[i];
                Assert.AreEqual(table[i + 4], RulesText.ShowCounts(rules.counts), name + ": hand");
                Assert.AreEqual(table[i + 5], RulesText.Show(rules.melds), name + ": melds");
            }
            Assert.AreEqual(0, errors.Count);
        }

        [Test]
        public void AddedKongUpgradesTheSharedPungRecord()
        {
            TileRules rules = RulesText.Position("12 13", "", "0", "");
            rules.ApplyOperation(PaiOper.Pung, 14);
            TileOperation pung = rules.melds[0];
            rules.AddTile(14);
            rules.CheckDraw(14, false);
            Assert.AreEqual("AddedKong:14", RulesText.Show(TileRules.Offers));
            rules.ApplyOperation(PaiOper.AddedKong, 14);
            Assert.IsTrue(ReferenceEquals(pung, rules.melds[0]), "upgraded in place");
            Assert.AreEqual(PaiOper.AddedKong, pung.kind);
            Assert.AreEqual("12 13", RulesText.ShowCounts(rules.counts));
            Assert.AreEqual(0, errors.Count);
        }

        [Test]
        public void LoadRebuildsMeldsWithoutTouchingCounts()
        {
            // An added kong upgrades the first earlier pung of its tile; one
            // listed before its pung upgrades nothing.
            TileRules rules = RulesText.Position("11 12 13", "Pung:5 Pung:14 AddedKong:14 AddedKong:21 Pung:21 ChowLow:32", "25", "33");
            Assert.AreEqual("Pung:5 AddedKong:14 Pung:21 ChowLow:32", RulesText.Show(rules.melds));
            Assert.AreEqual("11 12 13", RulesText.ShowCounts(rules.counts));
            Assert.AreSequenceEqual(new byte[] { 25 }, rules.wildTiles);
            Assert.AreSequenceEqual(new byte[] { 33 }, rules.barTiles);
        }

        [Test]
        public void DiscardOffersComeInButtonOrder()
        {
            // hand, wild, bar, discard, seat, late wall, offers
            object[] table =
            {
                "21 22 24 25", "0", "", 23, 3, false, "ChowHigh:21 ChowMiddle:22 ChowLow:23",
                "21 22 24 25", "0", "", 23, 2, false, "",
                "10 12", "0", "", 11, 3, false, "ChowMiddle:10",
                "10 11", "0", "", 12, 3, false, "ChowHigh:10",
                "11 12", "0", "", 10, 3, false, "ChowLow:10",
                // honours are never chowed, though 5-6-7 is a run in a win
                "5 6", "0", "", 7, 3, false, "",
                // the two codes beyond the third suit still form a chow
                "40 41", "0", "", 42, 3, false, "ChowHigh:40",
                // a wild or bar tile next to the discard does not complete a chow
                "21 22", "22", "", 23, 3, false, "",
                "22 24", "0", "24", 23, 3, false, "",
                // a wild or bar discard gets nothing at all, not even a pung
                "25 25", "25", "", 25, 3, false, "",
                "33 33 33", "0", "33", 33, 3, false, "",
                "14 14", "0", "", 14, 1, false, "Pung:14",
                "14 14 14", "0", "", 14, 1, false, "Pung:14 ExposedKong:14",
                "14 14 14", "0", "", 14, 1, true, "Pung:14",
                "13 14 14 14 15", "0", "", 14, 3, false, "ChowMiddle:13 Pung:14 ExposedKong:14",
            };
            for (int i = 0; i < table.Length; i += 7)
            {
                TileRules rules = RulesText.Position((string)table[i], "", (string)table[i + 1], (string)table[i + 2]);
                rules.CheckDiscard(new DiscardedTile((byte)(int)table[i + 3], (byte)(int)table[i + 4]), (bool)table[i + 5]);
                Assert.AreEqual(table[i + 6], RulesText.Show(TileRules.Offers),
                    "hand " + table[i] + ", discard " + table[i + 3] + " from seat " + table[i + 4]);
            }
        }

        [Test]
        public void WinningDiscardIsAnnouncedThenOfferedLast()
        {
            TileRules rules = RulesText.Position("11 12 13 14 15 16 18 18 25 25", "Pung:1", "0", "");
            byte[] before = (byte[])rules.counts.Clone();
            rules.CheckDiscard(new DiscardedTile(18, 3), false);
            Assert.AreEqual("Pung:18 Win:18", RulesText.Show(TileRules.Offers));
            Assert.AreSequenceEqual(new[] { "Pung:18" }, announcementsSeen, "announced before the Win offer");
            Assert.IsTrue(TileRules.AwaitingWinReply);
            Assert.AreSequenceEqual(before, rules.counts, "a check leaves the counts alone");

            // A wild discard gets nothing from the claim check, but may still
            // be won on.
            rules = RulesText.Position("11 12 13 14 15 16 18 18 25 25", "Pung:1", "18", "");
            rules.CheckDiscard(new DiscardedTile(18, 3), false);
            Assert.AreEqual("", RulesText.Show(TileRules.Offers));
            rules.CheckDiscardWin(new DiscardedTile(18, 3));
            Assert.AreEqual("Win:18", RulesText.Show(TileRules.Offers));
        }

        [Test]
        public void DrawOffersComeInButtonOrder()
        {
            // Wild 25 and 14 are both held: only the first in list order is
            // offered. Four wild or bar tiles are no concealed kong.
            TileRules rules = RulesText.Position("3 3 3 3 5 12 14 16 16 16 16 25 25 25 25 33 33 33 33", "Pung:12 Pung:7 Pung:5", "25 14", "33 40");
            rules.CheckDraw(16, false);
            Assert.AreEqual("WildTileOut:25 AddedKong:12 AddedKong:5 ConcealedKong:3 ConcealedKong:16 BarTileOut:33",
                RulesText.Show(TileRules.Offers));
            rules.CheckSelfTiles(false);
            Assert.AreEqual("WildTileOut:25 AddedKong:12 AddedKong:5 ConcealedKong:3 ConcealedKong:16 BarTileOut:33",
                RulesText.Show(TileRules.Offers));
            rules.CheckSelfTiles(true);
            Assert.AreEqual("", RulesText.Show(TileRules.Offers), "late wall");

            // A drawn tile that completes the hand: the self offers, then Win.
            rules = RulesText.Position("11 12 13 14 15 16 17 18 18 18 25", "Pung:1", "25", "");
            rules.CheckDraw(18, false);
            Assert.AreEqual("WildTileOut:25 Win:18", RulesText.Show(TileRules.Offers));
            rules.CheckDraw(18, true);
            Assert.AreEqual("Win:18", RulesText.Show(TileRules.Offers), "late wall keeps the win");
            rules.CheckDrawWin(18);
            Assert.AreEqual("Win:18", RulesText.Show(TileRules.Offers));
        }

        [Test]
        public void EveryCheckStartsFromAnEmptyOfferList()
        {
            TileRules rules = RulesText.Position("14 14 14", "", "0", "");
            Action[] checks =
            {
                () => rules.CheckDiscard(new DiscardedTile(1, 1), false),
                () => rules.CheckDiscardWin(new DiscardedTile(2, 1)),
                () => rules.CheckDraw(14, true),
                () => rules.CheckDrawWin(14),
                () => rules.CheckSelfTiles(false),
            };
            foreach (Action check in checks)
            {
                rules.CheckDiscard(new DiscardedTile(14, 1), false);
                Assert.AreEqual(2, TileRules.Offers.Count);
                TileRules.winReplyFlag = true;
                check();
                Assert.AreEqual(0, TileRules.Offers.Count);
                Assert.IsFalse(TileRules.winReplyFlag);
            }
        }

        [Test]
        public void WinReplyWithdrawsOnlyTheWinOffer()
        {
            TileRules rules = RulesText.Position("11 12 13 14 15 16 18 18 25 25", "Pung:1", "0", "");
            // reply, offers after, flag after
            object[] table =
            {
                (byte)2, "Pung:18", false,
                (byte)1, "Pung:18 Win:18", true,
                (byte)0, "Pung:18 Win:18", false,
            };
            for (int i = 0; i < table.Length; i += 3)
            {
                rules.CheckDiscard(new DiscardedTile(18, 3), false);
                Assert.IsTrue(TileRules.AwaitingWinReply);
                TileRules.OnWinReply((byte)table[i]);
                Assert.AreEqual(table[i + 1], RulesText.Show(TileRules.Offers), "reply " + table[i]);
                Assert.AreEqual(table[i + 2], TileRules.winReplyFlag, "reply " + table[i]);
                Assert.IsFalse(TileRules.AwaitingWinReply);
            }

            // A late refusal, after a later check left no Win, takes nothing.
            rules.CheckDiscard(new DiscardedTile(18, 3), false);
            rules.CheckDiscard(new DiscardedTile(12, 3), false);
            Assert.AreEqual("ChowMiddle:11 ChowLow:12", RulesText.Show(TileRules.Offers));
            TileRules.OnWinReply(2);
            Assert.AreEqual("ChowMiddle:11 ChowLow:12", RulesText.Show(TileRules.Offers));
            TileRules.Offers.Clear();
            TileRules.OnWinReply(2);
            Assert.AreEqual(0, TileRules.Offers.Count);
        }

        [Test]
        public void TextDumpListsHeldCodesByName()
        {
            TileRules rules = RulesText.Position("1 10 10 42", "", "0", "");
            Assert.AreEqual("hand: Eastx1; Characters1x2; Seasonx1;", rules.ToString());
            rules.Reset();
            Assert.AreEqual("hand:", rules.ToString());
        }

        [Test]
        public void ResetClearsTheWholePosition()
        {
            TileRules rules = RulesText.Position("11 12 13 14 15 16 18 18 25 25", "Pung:1", "0", "33");
            rules.CheckDiscard(new DiscardedTile(18, 3), false);
            TileRules.OnWinReply(1);
            rules.CheckDiscard(new DiscardedTile(18, 3), false);
            TileRules.winReplyFlag = true;
            rules.Reset();
            Assert.AreEqual("", RulesText.ShowCounts(rules.counts));
            Assert.AreEqual(0, rules.melds.Count);
            Assert.AreEqual(0, TileRules.Offers.Count);
            Assert.IsFalse(TileRules.winReplyFlag);
            Assert.IsFalse(TileRules.AwaitingWinReply);
            Assert.IsNull(rules.wildTiles);
            Assert.IsNull(rules.barTiles);
        }

        [Test]
        public void MissingSpecialListsMeanNoSpecialTiles()
        {
            // After Reset the lists are null; every check walks them.
            TileRules rules = new TileRules();
            rules.Reset();
            rules.AddTiles(RulesText.Tiles("21 22 24 25 25 25 5 5 5 5 11 12 13"));
            rules.ApplyOperation(PaiOper.Pung, 1);
            rules.CheckDiscard(new DiscardedTile(23, 3), false);
            Assert.AreEqual("ChowHigh:21 ChowMiddle:22 ChowLow:23", RulesText.Show(TileRules.Offers));
            rules.CheckDraw(25, false);
            Assert.AreEqual("ConcealedKong:5", RulesText.Show(TileRules.Offers));
            rules.CheckSelfTiles(false);
            Assert.AreEqual("ConcealedKong:5", RulesText.Show(TileRules.Offers));

            // The win test without a wild list, or with an empty one, has no joker.
            foreach (List<byte> wild in new[] { null, new List<byte>() })
            {
                rules = RulesText.Position("11 12 13 14 15 16 18 18 18 25", "Pung:1", null, null);
                rules.wildTiles = wild;
                rules.CheckDiscardWin(new DiscardedTile(25, 1));
                Assert.AreEqual("Win:25", RulesText.Show(TileRules.Offers));
                rules.CheckDiscardWin(new DiscardedTile(24, 1));
                Assert.AreEqual("", RulesText.Show(TileRules.Offers));
            }
            Assert.AreEqual(0, errors.Count);
        }

        [Test]
        public void SpecialCodesBeyondTheCountsAreSkipped()
        {
            // A joker code past the count array means no joker; such codes
            // are still special for the claim check.
            TileRules rules = RulesText.Position("11 12 13 14 15 16 18 18 25 200", "Pung:1", "200 25", "99");
            Assert.AreEqual(1, errors.Count, "the hand with 200 is refused");
            errors.Clear();
            rules = RulesText.Position("11 12 13 14 15 16 18 18 25 25", "Pung:1", "200 25", "99");
            rules.CheckDraw(25, false);
            Assert.AreEqual("WildTileOut:25", RulesText.Show(TileRules.Offers));
            rules.CheckDiscard(new DiscardedTile(18, 3), false);
            Assert.AreEqual("Pung:18 Win:18", RulesText.Show(TileRules.Offers));
            rules.CheckDiscard(new DiscardedTile(200, 3), false);
            Assert.AreEqual("", RulesText.Show(TileRules.Offers));
            Assert.AreEqual(1, errors.Count, "the discard of 200 is refused");
        }

        [Test]
        public void CallsOutsideTheTileCodesLeaveThePositionAlone()
        {
            TileRules rules = RulesText.Position("11 12 13 14", "Pung:5", "25", "33");
            string counts = RulesText.ShowCounts(rules.counts);
            string melds = RulesText.Show(rules.melds);
            Action[] calls =
            {
                () => rules.AddTiles(RulesText.Tiles("15 16 46")),
                () => rules.AddTiles(RulesText.Tiles("15 19")),
                () => rules.AddTiles(RulesText.Tiles("43")),
                () => rules.AddTiles(RulesText.Tiles("0 15")),
                () => rules.AddTiles(RulesText.Tiles("11 11 11 11")),
                () => rules.AddTile(200),
                () => rules.AddTile(8),
                () => rules.ApplyOperation(PaiOper.ChowLow, 44),
                () => rules.ApplyOperation(PaiOper.ChowHigh, 45),
                () => rules.ApplyOperation(PaiOper.Pung, 46),
                () => rules.Load(null, null, RulesText.Tiles("15"), RulesText.Tiles("14 15"), new List<PaiOper> { PaiOper.Pung }),
                () => rules.Load(null, null, RulesText.Tiles("15"), RulesText.Tiles("99"), new List<PaiOper> { PaiOper.Pung }),
                () => rules.Load(null, null, RulesText.Tiles("15 30"), RulesText.Tiles("14"), new List<PaiOper> { PaiOper.Pung }),
            };
            for (int i = 0; i < calls.Length; i++)
            {
                errors.Clear();
                calls[i]();
                Assert.AreEqual(1, errors.Count, "call " + i + " reported");
                Assert.IsTrue(errors[0].StartsWith("TileRules."), errors[0]);
                Assert.AreEqual(counts, RulesText.ShowCounts(rules.counts), "call " + i);
                Assert.AreEqual(melds, RulesText.Show(rules.melds), "call " + i);
                Assert.AreSequenceEqual(new byte[] { 25 }, rules.wildTiles, "call " + i);
            }

            rules.CheckDiscard(new DiscardedTile(13, 3), false);
            Assert.IsTrue(TileRules.Offers.Count > 0);
            Action[] checks =
            {
                () => rules.CheckDiscard(new DiscardedTile(46, 3), false),
                () => rules.CheckDiscard(null, false),
                () => rules.CheckDiscardWin(new DiscardedTile(255, 3)),
                () => rules.CheckDiscardWin(null),
            };
            for (int i = 0; i < checks.Length; i++)
            {
                errors.Clear();
                checks[i]();
                Assert.AreEqual(1, errors.Count, "check " + i + " reported");
                Assert.AreEqual(0, TileRules.Offers.Count, "check " + i + " offers nothing");
            }
            // A fourth tile is still a tile.
            errors.Clear();
            rules.AddTiles(RulesText.Tiles("11 11 11"));
            Assert.AreEqual(0, errors.Count);
            Assert.AreEqual((byte)4, rules.counts[11]);
        }
    }
}
