using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    [TestGroup("WidgetLayout")]
    public class ScrollingTextListTests
    {
        ValueKit kit;
        BitmapFont font;

        [SetUp]
        public void SetUp()
        {
            kit = new ValueKit();
            font = FontKit.MakeFont(kit.fixture.widgets, "Font", 10);
        }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        // A list ten glyphs wide and five lines tall: the label is scaled to
        // its font's line height.
        ScrollingTextList Make(TextListStyle style, float maxHeight)
        {
            GameObject go = kit.fixture.Make("list");
            GameObject labelObject = kit.fixture.Make("text");
            labelObject.transform.parent = go.transform;
            labelObject.transform.localScale = new Vector3(10, 10, 1);
            TextLabelWidget label = labelObject.AddComponent<TextLabelWidget>();
            label.Font = font;
            label.wrapWidth = 300;
            ScrollingTextList list = go.AddComponent<ScrollingTextList>();
            list.style = style;
            list.maxWidth = 100;
            list.maxHeight = maxHeight;
            ControlFixture.Frame();
            return list;
        }

        static string Lines(int first, int last)
        {
            var s = new List<string>();
            for (int i = first; i <= last; i++)
                s.Add("L" + i);
            return string.Join("\n", s.ToArray());
        }

        [Test]
        public void ItFindsItsLabelAndTakesItsSizeFromTheCollider()
        {
            GameObject go = kit.fixture.Make("sized");
            BoxCollider box = go.AddComponent<BoxCollider>();
            box.size = new Vector3(120, 40, 1);
            TextLabelWidget label = kit.fixture.Make("sizedText").AddComponent<TextLabelWidget>();
            label.transform.parent = go.transform;
            label.wrapWidth = 50;
            ScrollingTextList list = go.AddComponent<ScrollingTextList>();
            ControlFixture.Frame();
            Assert.AreEqual(label, list.textLabel);
            Assert.AreEqual(0, label.wrapWidth, "the list breaks the lines itself");
            Assert.AreNear(120, list.maxWidth, 1e-3);
            Assert.AreNear(40, list.maxHeight, 1e-3);
        }

        [Test]
        public void EntriesBreakIntoLinesAndTheOldestIsRecycled()
        {
            ScrollingTextList list = Make(TextListStyle.FromStart, 0);
            list.entryLimit = 3;
            list.AddLine("aaaa bbbb cccc");
            Assert.AreSequenceEqual(new[] { "aaaa bbbb", "cccc" }, list.Entries[0].lines);
            for (int i = 1; i <= 4; i++)
                list.AddLine("e" + i);
            Assert.AreSequenceEqual(new[] { "e2", "e3", "e4" }, list.Entries.ConvertAll(e => e.text));
            Assert.AreEqual(3, list.TotalLines);
            Assert.AreEqual("e2\ne3\ne4", list.textLabel.Text, "no height limit: every line shows");
            list.Clear();
            Assert.AreEqual("", list.textLabel.Text);
        }

        [Test]
        public void PagesScrollFromEitherEndAndClamp()
        {
            // style, wheel step, offset after it, first and last line shown
            object[][] cases =
            {
                new object[] { TextListStyle.FromEnd, 0f, 0f, 8, 12 },
                new object[] { TextListStyle.FromEnd, 0.3f, 3f, 5, 9 },
                new object[] { TextListStyle.FromEnd, 5f, 7f, 1, 5 },
                new object[] { TextListStyle.FromStart, 0f, 0f, 1, 5 },
                new object[] { TextListStyle.FromStart, -1f, 7f, 8, 12 },
                new object[] { TextListStyle.FromStart, 0.3f, 0f, 1, 5 },
                // Offsets past the int range are clamped like the others.
                new object[] { TextListStyle.FromEnd, 1e12f, 7f, 1, 5 },
                new object[] { TextListStyle.FromStart, -1e12f, 7f, 8, 12 },
            };
            foreach (object[] c in cases)
            {
                ScrollingTextList list = Make((TextListStyle)c[0], 50);
                for (int i = 1; i <= 12; i++)
                    list.AddLine("L" + i);
                ControlFixture.Notify(list.gameObject, UICamera.NotifyScroll, 1f);
                Assert.AreEqual(0f, list.scrollOffset, "the wheel needs the pointer over the list");
                ControlFixture.Notify(list.gameObject, UICamera.NotifyHover, true);
                ControlFixture.Notify(list.gameObject, UICamera.NotifyScroll, (float)c[1]);
                string label = c[0] + " step " + c[1];
                Assert.AreEqual((float)c[2], list.scrollOffset, label);
                Assert.AreEqual(Lines((int)c[3], (int)c[4]), list.textLabel.Text, label);
                list.wheelScroll = false;
                ControlFixture.Notify(list.gameObject, UICamera.NotifyScroll, 1f);
                Assert.AreEqual((float)c[2], list.scrollOffset, label + ": the wheel is off");
                Object.DestroyImmediate(list.gameObject);
            }
        }

        [Test]
        public void AnEmptyFirstLineDisappears()
        {
            ScrollingTextList list = Make(TextListStyle.FromStart, 30);
            list.AddLine("");
            list.AddLine("one\ntwo");
            Assert.AreEqual(3, list.TotalLines);
            Assert.AreEqual("one\ntwo", list.textLabel.Text);
        }

        [Test]
        public void ARecycledEntryDoesNotShowItsOldTextOnceTheFontIsBack()
        {
            ScrollingTextList list = Make(TextListStyle.FromStart, 0);
            list.entryLimit = 2;
            list.AddLine("old one");
            list.AddLine("old two");
            list.textLabel.Font = null;
            list.AddLine("new three");
            Assert.AreEqual("old one\nold two", list.textLabel.Text, "nothing shows without a font");
            list.textLabel.Font = font;
            list.RefreshVisibleText();
            Assert.AreEqual("old two\nnew three", list.textLabel.Text);
            Assert.AreEqual(2, list.TotalLines);
        }
    }
}
