using System;
using TavroTest;

namespace TavroGameTests
{
    [TestGroup("GameRules")]
    public class WinTestTests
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
        public void HandsWinAsTheRulesSay()
        {
            // melds, wild, bar, concealed hand with the winning tile, outcome
            string[] table =
            {
                // the hand must be open
                "", "0", "", "5 5 11 12 13 14 15 16 21 22 23 32 33 34", "none",
                "ConcealedKong:1", "0", "", "5 5 11 12 13 14 15 16 21 22 23", "none",
                "ConcealedKong:1 Pung:2", "0", "", "5 5 11 12 13 14 15 16", "standard",
                // a held bar tile bars every win
                "Pung:1", "0", "40", "11 12 13 14 15 16 21 22 23 40 40", "none",
                "Pung:1", "0", "", "11 12 13 14 15 16 21 22 23 40 40", "standard",
                "Pung:1", "0", "38", "11 12 13 14 15 16 21 22 23 40 40", "standard",
                // no standard shape, but everything is a 2, 5 or 8
                "Pung:14 Pung:25", "0", "", "11 11 11 17 17 22 28 28", "special",
                "Pung:2 Pung:1", "0", "", "1 2 3 4 5 6 7 7", "special",
                "ChowLow:10 Pung:1", "0", "", "1 2 3 4 5 6 7 7", "none",
                "Pung:14 ChowLow:21", "0", "", "11 11 11 17 17 22 28 28", "none",
                // a held wild tile matches either special hand
                "Pung:1 Pung:2", "36", "", "1 2 3 4 5 7 36 36", "special",
                "Pung:1 Pung:12", "36", "", "1 2 3 4 5 7 36 36", "none",
                // 5-6-7 is a run, 2-3-4 is not
                "Pung:1", "0", "", "5 6 7 11 11 11 22 23 24 33 33", "standard",
                "Pung:1", "0", "", "2 3 4 11 11 11 22 23 24 33 33", "none",
                "Pung:1", "0", "", "1 2 3 11 11 11 22 23 24 33 33", "none",
                // the two codes past the third suit run on from it
                "Pung:1", "0", "", "40 41 42 11 11 11 22 23 24 33 33", "standard",
                // jokers: with a tile as the pair, as the pair, as a set of three
                "Pung:1", "36", "", "11 12 13 14 15 16 22 23 24 33 36", "standard",
                "Pung:1", "36", "", "11 12 13 14 15 16 22 23 24 36 36", "standard",
                "Pung:1", "36", "", "11 12 13 14 15 16 33 33 36 36 36", "standard",
                "Pung:1", "36", "", "11 12 13 14 15 16 22 23 24 33 33 36", "none",
                // a joker takes a gap place: 17 18 and a joker for 19
                "Pung:1", "36", "", "11 12 13 14 15 16 17 18 36 33 33", "standard",
                "Pung:1", "36", "", "11 12 13 14 15 16 17 18 35 33 33", "none",
                // only the first wild code is a joker; 0 turns jokers off
                "Pung:1", "0 36", "", "11 12 13 14 15 16 22 23 24 33 36", "none",
                "Pung:1", "22 36", "", "11 12 13 14 15 16 22 23 24 33 36", "none",
                "Pung:1", "36 22", "", "11 12 13 14 15 16 22 23 24 33 36", "standard",
            };
            TileRules rules = new TileRules();
            for (int i = 0; i < table.Length; i += 5)
            {
                rules.Reset();
                rules.SetSpecialTiles(RulesText.Tiles(table[i + 1]), RulesText.Tiles(table[i + 2]));
                rules.melds.AddRange(RulesText.Operations(table[i]));
                announcements = 0;
                byte[] hand = RulesText.Counts(table[i + 3]);
                byte[] before = (byte[])hand.Clone();
                rules.TestWin(hand, 33);
                string name = table[i + 3] + " with " + table[i];
                string expected = table[i + 4];
                Assert.AreEqual(expected == "none" ? "" : "Win:33", RulesText.Show(TileRules.Offers), name);
                Assert.AreEqual(expected == "standard" ? 1 : 0, announcements, name + ": announcements");
                Assert.AreEqual(expected == "standard", TileRules.AwaitingWinReply, name + ": awaiting the reply");
                Assert.AreSequenceEqual(before, hand, name + ": the caller's copy");

                WinOracle.Outcome outcome = WinOracle.TestWin(before, rules.melds, rules.wildTiles, rules.barTiles);
                Assert.AreEqual(expected, outcome == WinOracle.Outcome.NoWin ? "none" : outcome == WinOracle.Outcome.StandardWin ? "standard" : "special", name + ": search");
            }
        }

        [Test]
        public void StandardShapesOfJokers()
        {
            // counts with the jokers already in the wild slot (code 43), result
            object[] table =
            {
                "43 43", 1,
                "43", 0,
                "43 43 43 43 43", 1,
                "43 43 43 43", 0,
                "11 43", 1,
                "11 11 43", 0,
                "11 12 43 43 43", 1,
                "11 12 13 43 43 43 43", 0,
                // a run from 41 takes the wild slot as its third place
                "41 42 43 5 5", 1,
                "42 43 43 5 5", 1,
                // a honour of 1-4 completes only as a set
                "1 43 43 5 5", 1,
                "1 2 43 5 5", 0,
                "", 0,
            };
            for (int i = 0; i < table.Length; i += 2)
            {
                byte[] h = RulesText.Counts((string)table[i]);
                Assert.AreEqual(table[i + 1], WinOracle.IsStandardWin((byte[])h.Clone(), 0), table[i] + ": search");
                Assert.AreEqual(table[i + 1], TileRules.IsStandardWin(h, 0), (string)table[i]);
            }
        }

        [Test]
        public void ShapesOutsideTheNormalLayoutFollowTheSearch()
        {
            // Codes the hand never holds (gaps, look-ahead entries, entry 0)
            // still get exactly the search's answer.
            HandGenerator generator = new HandGenerator(7);
            byte[] odd = { 0, 8, 9, 19, 20, 30, 31, 43, 44, 45 };
            int wins = 0;
            for (int n = 0; n < 20000; n++)
            {
                GeneratedHand hand = generator.Generate(-1);
                int extra = 1 + generator.Next(3);
                for (int k = 0; k < extra; k++)
                {
                    byte code = odd[generator.Next(odd.Length)];
                    hand.counts[code]++;
                    if (generator.Next(2) == 0 && hand.counts[code] < 4)
                        hand.counts[code]++;
                }
                if (generator.Next(10) == 0)
                {
                    // nothing held from 1 to 43
                    Array.Clear(hand.counts, 1, 43);
                }
                int expected = WinOracle.IsStandardWin((byte[])hand.counts.Clone(), hand.Joker);
                int actual = TileRules.IsStandardWin((byte[])hand.counts.Clone(), hand.Joker);
                if (expected != actual)
                    Assert.Fail(hand.Describe() + ": search " + expected + ", rules " + actual);
                wins += expected;
            }
            Assert.IsTrue(wins > 500, "wins: " + wins);
        }

        [Test]
        public void WithoutAnAnnouncerTheWinIsOfferedWithoutWaiting()
        {
            TileRules.WinAnnouncement = null;
            TileRules rules = RulesText.Position("11 12 13 14 15 16 18 18 25 25", "Pung:1", "0", "");
            rules.CheckDiscard(new DiscardedTile(18, 3), false);
            Assert.AreEqual("Pung:18 Win:18", RulesText.Show(TileRules.Offers));
            Assert.IsFalse(TileRules.AwaitingWinReply);
        }
    }
}
