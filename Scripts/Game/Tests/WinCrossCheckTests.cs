using System;
using System.Collections.Generic;
using TavroTest;

namespace TavroGameTests
{
    /// The rule engine's fast win test against the step-by-step search.
    [TestGroup("GameRules")]
    public class WinCrossCheckTests
    {
        int announcements;

        [SetUp]
        public void SetUp()
        {
            announcements = 0;
            TileRules.WinAnnouncement = () => announcements++;
        }

        [TearDown]
        public void TearDown()
        {
            TileRules.WinAnnouncement = null;
            new TileRules().Reset();
        }

        [Test]
        public void SeededHandsAgreeWithTheSearch()
        {
            HandGenerator generator = new HandGenerator(20261215);
            TileRules rules = new TileRules();
            int[] outcomes = new int[3];
            int jokerWins = 0;
            for (int n = 0; n < 200000; n++)
            {
                GeneratedHand hand = generator.Generate(-1);

                byte[] expectedCounts = (byte[])hand.counts.Clone();
                byte[] actualCounts = (byte[])hand.counts.Clone();
                int expected = WinOracle.IsStandardWin(expectedCounts, hand.Joker);
                int actual = TileRules.IsStandardWin(actualCounts, hand.Joker);
                if (expected != actual)
                    Assert.Fail("standard shape, " + hand.Describe() + ": search " + expected + ", rules " + actual);
                Assert.AreSequenceEqual(expectedCounts, actualCounts, "jokers moved to the wild slot");
                if (expected == 1 && hand.Joker != 0 && hand.counts[hand.Joker] > 0)
                    jokerWins++;

                WinOracle.Outcome outcome = WinOracle.TestWin(hand.counts, hand.melds, hand.wildTiles, hand.barTiles);
                outcomes[(int)outcome]++;
                rules.Reset();
                rules.SetSpecialTiles(hand.wildTiles, hand.barTiles);
                rules.melds.AddRange(hand.melds);
                announcements = 0;
                rules.TestWin((byte[])hand.counts.Clone(), hand.winningTile);
                string where = outcome + ", " + hand.Describe();
                if (outcome == WinOracle.Outcome.NoWin)
                {
                    if (TileRules.Offers.Count != 0)
                        Assert.Fail("offered a win: " + where);
                    continue;
                }
                if (TileRules.Offers.Count != 1 || TileRules.Offers[0].kind != PaiOper.Win || TileRules.Offers[0].tile != hand.winningTile)
                    Assert.Fail("no single Win offer: " + where);
                bool standard = outcome == WinOracle.Outcome.StandardWin;
                Assert.AreEqual(standard ? 1 : 0, announcements, "announcements: " + where);
                Assert.AreEqual(standard, TileRules.AwaitingWinReply, "awaiting the reply: " + where);
            }
            // The sample must reach every kind of answer, jokers included.
            Assert.IsTrue(outcomes[(int)WinOracle.Outcome.StandardWin] > 20000, "standard wins: " + outcomes[1]);
            Assert.IsTrue(outcomes[(int)WinOracle.Outcome.SpecialWin] > 200, "special wins: " + outcomes[2]);
            Assert.IsTrue(jokerWins > 5000, "standard shapes with jokers: " + jokerWins);
        }

        [Test]
        public void EverySingleSuitPatternAgreesWithTheSearch()
        {
            // Every count pattern of one suit (0-4 of each rank) up to 14 tiles.
            int[] ranks = new int[9];
            int patterns = 0, wins = 0;
            byte[] expectedCounts = new byte[46];
            byte[] actualCounts = new byte[46];
            while (true)
            {
                int total = 0;
                for (int r = 0; r < 9; r++)
                    total += ranks[r];
                if (total <= 14)
                {
                    Array.Clear(expectedCounts, 0, 46);
                    for (int r = 0; r < 9; r++)
                        expectedCounts[10 + r] = (byte)ranks[r];
                    Array.Copy(expectedCounts, actualCounts, 46);
                    int expected = WinOracle.IsStandardWin(expectedCounts, 0);
                    int actual = TileRules.IsStandardWin(actualCounts, 0);
                    if (expected != actual)
                        Assert.Fail("ranks " + string.Join(" ", ranks) + ": search " + expected + ", rules " + actual);
                    patterns++;
                    wins += expected;
                }
                int k = 0;
                while (k < 9 && ranks[k] == 4)
                    ranks[k++] = 0;
                if (k == 9)
                    break;
                ranks[k]++;
            }
            Assert.AreEqual(405350, patterns, "patterns walked");
            Assert.IsTrue(wins > 0);
        }

        [Test]
        public void EverySingleSuitPatternWithJokersAgreesWithTheSearch()
        {
            // One to four jokers with every pattern of the third suit, whose
            // runs reach on into codes 41 and 42 and the wild slot; hands of
            // 3n + 2 tiles only (the other sizes are in the seeded hands).
            int[] ranks = new int[9];
            byte[] expectedCounts = new byte[46];
            byte[] actualCounts = new byte[46];
            int wins = 0;
            while (true)
            {
                int total = 0;
                for (int r = 0; r < 9; r++)
                    total += ranks[r];
                for (int jokers = 1; jokers <= 4 && total + jokers <= 14; jokers++)
                {
                    if ((total + jokers) % 3 != 2)
                        continue;
                    Array.Clear(expectedCounts, 0, 46);
                    for (int r = 0; r < 9; r++)
                        expectedCounts[32 + r] = (byte)ranks[r];
                    expectedCounts[TileRules.WildSlot] = (byte)jokers;
                    Array.Copy(expectedCounts, actualCounts, 46);
                    int expected = WinOracle.IsStandardWin(expectedCounts, 0);
                    int actual = TileRules.IsStandardWin(actualCounts, 0);
                    if (expected != actual)
                        Assert.Fail("ranks " + string.Join(" ", ranks) + " and " + jokers + " jokers: search " + expected + ", rules " + actual);
                    wins += expected;
                }
                int k = 0;
                while (k < 9 && ranks[k] == 4)
                    ranks[k++] = 0;
                if (k == 9)
                    break;
                ranks[k]++;
            }
            Assert.IsTrue(wins > 0);
        }
    }
}
