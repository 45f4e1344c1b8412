using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;

namespace TavroGameTests
{
    [TestGroup("ScreenTables")]
    public class TableTests
    {
        ConfigRecord savedConfig;
        int[,] savedValues;
        TextRecord savedTexts;
        RandomTextItem[] savedFirst;

        [SetUp]
        public void Save()
        {
            savedConfig = GameConfigTable.Config;
            savedValues = GameConfigTable.ValueTable;
            savedTexts = TextTable.Texts;
            savedFirst = RandomTextTable.First;
            RecordTable.Groups.Clear();
        }

        [TearDown]
        public void Restore()
        {
            GameConfigTable.Config = savedConfig;
            GameConfigTable.ValueTable = savedValues;
            TextTable.Apply(savedTexts);
            RandomTextTable.First = savedFirst;
            RecordTable.Groups.Clear();
        }

        static ConfigRecord Config(string body)
        {
            return TableText.Parse<ConfigRecord>("<ConfigRecord>" + body + "</ConfigRecord>", "test");
        }

        [Test]
        public void AConfigurationWithoutItsNumbersKeepsTheirDefaults()
        {
            ConfigRecord c = Config("<caption>麻将</caption><firstValues>1,2,3</firstValues>" +
                                    "<secondValues>4,5,6,7</secondValues><profileKey>9</profileKey>");
            Assert.IsTrue(GameConfigTable.Apply(c, "test"));
            Assert.AreEqual("麻将", GameConfigTable.Config.caption);
            Assert.AreEqual(9, GameConfigTable.Config.profileKey);
            Assert.AreEqual(258, GameConfigTable.Config.configNumber);
            Assert.AreEqual(30, GameConfigTable.Config.serverLimit);
            int[,] t = GameConfigTable.ValueTable;
            Assert.AreEqual(2, t.GetLength(0));
            Assert.AreEqual(3, t.GetLength(1));
            Assert.AreSequenceEqual(new[] { 1, 2, 3, 4, 5, 6 }, new[] { t[0, 0], t[0, 1], t[0, 2], t[1, 0], t[1, 1], t[1, 2] });
            Assert.AreEqual(0, GameConfigTable.Value(2, 0), "outside the table");
        }

        // A list that does not parse, or a short second row, leaves the
        // configuration as it was, with an error line.
        [Test]
        public void BadValueListsLeaveTheConfigurationAsItWas()
        {
            ConfigRecord before = GameConfigTable.Config;
            foreach (string[] lists in new[] { new[] { "1,x", "1,2" }, new[] { "1,2,3", "4,5" }, new[] { "1,,2", "1,2,3" } })
            {
                ConfigRecord c = Config("<firstValues>" + lists[0] + "</firstValues><secondValues>" + lists[1] + "</secondValues>");
                BehaviourHost.BeginLogCapture();
                Assert.IsFalse(GameConfigTable.Apply(c, "test"), lists[0]);
                Assert.IsTrue(BehaviourHost.EndLogCapture().Contains("cannot be read"), lists[0]);
                Assert.AreEqual(before, GameConfigTable.Config);
            }
            BehaviourHost.BeginLogCapture();
            Assert.IsNull(TableText.Parse<ConfigRecord>("<ConfigRecord><serverLimit>x</serverLimit>", "broken"));
            Assert.IsTrue(BehaviourHost.EndLogCapture().Contains("broken cannot be read"));
        }

        [Test]
        public void AMissingAssetIsLoggedAndChangesNothing()
        {
            ConfigRecord before = GameConfigTable.Config;
            BehaviourHost.BeginLogCapture();
            GameConfigTable.Load();
            RecordTable.Load();
            string log = BehaviourHost.EndLogCapture();
            Assert.AreEqual(before, GameConfigTable.Config);
            Assert.AreEqual(0, RecordTable.Groups.Count);
            Assert.IsTrue(log.Contains(BundleLoader.MissingTextPrefix + GameConfigTable.ConfigPath + BundleLoader.MissingTextSuffix), log);
        }

        // Another asset type at a table's path reads as a missing table, with
        // an error line naming the path and the type.
        [Test]
        public void AnAssetOfAnotherTypeAtATablesPathIsNoTable()
        {
            var cases = new[]
            {
                new { found = (TavroEngine.Object)new Texture2D(2, 2), log = "BundleLoader: the asset at \"Tables/Texts\" is a Texture2D, not a text asset" },
                new { found = (TavroEngine.Object)new GameObject("Tables"), log = "BundleLoader: the asset at \"Tables/Texts\" is a GameObject, not a text asset" },
            };
            foreach (var c in cases)
            {
                BehaviourHost.BeginLogCapture();
                Assert.IsNull(BundleLoader.AsText(c.found, "Tables/Texts"));
                string log = BehaviourHost.EndLogCapture();
                Assert.IsTrue(log.Contains(c.log), log);
                TavroEngine.Object.DestroyImmediate(c.found);
            }
            BehaviourHost.BeginLogCapture();
            Assert.IsNull(BundleLoader.AsText(null, "Tables/Texts"));
            Assert.AreEqual("", BehaviourHost.EndLogCapture());
        }

        [Test]
        public void TextListsSplitKeepingEmptyItems()
        {
            TextRecord texts = TableText.Parse<TextRecord>(
                "<TextRecord><text1>一</text1><text95>金币,,元宝</text95><text98>甲</text98></TextRecord>", "test");
            TextTable.Apply(texts);
            Assert.AreEqual("一", TextTable.Field(1));
            Assert.AreEqual("", TextTable.Field(0));
            Assert.AreEqual("", TextTable.Field(160));
            Assert.AreSequenceEqual(new[] { "金币", "", "元宝" }, TextTable.TextList1);
            Assert.AreEqual("元宝", TextTable.UnitName(2));
            Assert.AreEqual("甲", TextTable.PickRandomText(), "a list of one gives its item");
        }

        // A server kind outside the unit list gives "" and a log line, never an
        // index error in an event handler.
        [Test]
        public void AnUnknownUnitKindGivesTheEmptyText()
        {
            foreach (int kind in new[] { -1, TextTable.TextList1.Length, 255 })
            {
                BehaviourHost.BeginLogCapture();
                Assert.AreEqual("", TextTable.UnitName(kind));
                Assert.IsTrue(BehaviourHost.EndLogCapture().Contains("no unit name for kind " + kind));
            }
        }

        [Test]
        public void RandomPicksNeverGiveTheLastItem()
        {
            TextTable.Apply(TableText.Parse<TextRecord>("<TextRecord><text98>a,b,c</text98></TextRecord>", "test"));
            RandomTextTable.First = new[] { new RandomTextItem { text = "x" }, new RandomTextItem { text = "y" },
                                            new RandomTextItem { text = "z" } };
            HashSet<string> seen = new HashSet<string>();
            Func<int> clock = TextTable.TipSeed;
            int tick = 0;
            // A tip's generator is seeded from the clock: each pick here is
            // made at a later tick.
            TextTable.TipSeed = () => ++tick;
            try
            {
                for (int i = 0; i < 400; i++)
                {
                    seen.Add(TextTable.PickRandomText());
                    seen.Add(RandomTextTable.PickFirst());
                }
            }
            finally
            {
                TextTable.TipSeed = clock;
            }
            Assert.IsFalse(seen.Contains("c") || seen.Contains("z"), string.Join(",", new List<string>(seen).ToArray()));
            Assert.IsTrue(seen.Contains("x") && seen.Contains("y") && seen.Contains("a") && seen.Contains("b"));
            Assert.AreEqual("", RandomTextTable.GetFirst(-1));
            Assert.AreEqual("", RandomTextTable.GetFirst(3));
            Assert.AreEqual("z", RandomTextTable.GetFirst(2));
        }

        /// Every tip pick makes a generator of its own from the clock, so the
        /// picks of one clock tick give the same tip: the seed's first draw.
        [Test]
        public void EachTipPickSeedsANewGeneratorFromTheClock()
        {
            string[] tips = { "a", "b", "c", "d", "e" };
            TextTable.Apply(TableText.Parse<TextRecord>("<TextRecord><text98>a,b,c,d,e</text98></TextRecord>", "test"));
            Func<int> clock = TextTable.TipSeed;
            try
            {
                foreach (int seed in new[] { 1, 77, 123456 })
                {
                    TextTable.TipSeed = () => seed;
                    string first = tips[new System.Random(seed).Next(0, tips.Length - 1)];
                    for (int i = 0; i < 20; i++)
                        Assert.AreEqual(first, TextTable.PickRandomText(), "seed " + seed + ", pick " + i);
                }
            }
            finally
            {
                TextTable.TipSeed = clock;
            }
        }

        // An existing list without items gives "" where the draw would index -1.
        [Test]
        public void PicksFromEmptyListsGiveTheEmptyText()
        {
            RandomTextTable.First = new RandomTextItem[0];
            Assert.AreEqual("", RandomTextTable.PickFirst());
            RandomTextTable.First = null;
            Assert.AreEqual("", RandomTextTable.PickFirst());
            TextTable.TextList4 = new string[0];
            Assert.AreEqual("", TextTable.PickRandomText());
        }

        static RecordRoot Records()
        {
            return TableText.Parse<RecordRoot>(
                "<RecordRoot><group2><thresholds>0@100@1000</thresholds><descriptions>a{amount}@b@c</descriptions>" +
                "<secondTexts>x@y@z</secondTexts><titles>一@二@三</titles><kinds>0@1@2</kinds>" +
                "<rewards>10@20@30</rewards><key>5</key></group2>" +
                "<group4><thresholds>0</thresholds><descriptions>d</descriptions><secondTexts>w</secondTexts>" +
                "<titles>四</titles><kinds>3</kinds><rewards>40</rewards><key>5</key></group4></RecordRoot>", "test");
        }

        [Test]
        public void LookupTakesTheHighestReachedThreshold()
        {
            Assert.IsNull(RecordTable.Lookup(5, 0), "before the load");
            Assert.IsTrue(RecordTable.Append(Records(), "test"));
            Assert.AreEqual(2, RecordTable.Groups.Count, "absent groups leave no gap");
            var cases = new[] { new { amount = 100L, title = "二" }, new { amount = 99L, title = "一" },
                                new { amount = 5000L, title = "三" }, new { amount = -1L, title = "一" } };
            foreach (var c in cases)
                Assert.AreEqual(c.title, RecordTable.Lookup(5, c.amount).title, c.amount.ToString());
            RecordEntry third = RecordTable.Lookup(new achieve { id = 5, value = 1000 });
            Assert.AreEqual(2, third.index);
            Assert.AreEqual((byte)2, third.kind);
            Assert.AreEqual(30L, third.reward);
            Assert.IsNull(RecordTable.Lookup(6, 100), "no group with the key");
        }

        [Test]
        public void AShortColumnAppendsNothing()
        {
            RecordRoot root = Records();
            root.group4.rewards = "";
            root.group4.titles = "四@五";
            BehaviourHost.BeginLogCapture();
            Assert.IsFalse(RecordTable.Append(root, "test"));
            Assert.IsTrue(BehaviourHost.EndLogCapture().Contains("cannot be read"));
            Assert.AreEqual(0, RecordTable.Groups.Count);
        }
    }
}
