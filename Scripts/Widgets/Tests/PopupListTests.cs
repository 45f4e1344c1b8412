using System.Collections.Generic;
using System.Text;
using TavroEngine;
using TavroTest;
using RenderingApiTests;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    [TestGroup("WidgetValues")]
    public class PopupListTests
    {
        ValueKit kit;
        GameObject receiver;
        List<string> heard;

        [SetUp]
        public void SetUp()
        {
            kit = new ValueKit();
            receiver = kit.fixture.Make("receiver");
            receiver.AddComponent<ValueJournal>();
            heard = ValueJournal.Heard;
        }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        PopupList Make(float y, params string[] items)
        {
            GameObject go = kit.fixture.Make("popup");
            go.transform.localPosition = new Vector3(-50, y, 0);
            go.transform.localScale = new Vector3(100, 20, 1);
            kit.fixture.Widget<QuadWidget>(go).pivot = WidgetPivot.TopLeft;
            KitTools.FitBoxCollider(go);
            PopupList p = go.AddComponent<PopupList>();
            p.atlas = kit.atlas;
            p.font = FontKit.MakeFont(kit.fixture.widgets, "Font", 10);
            p.backgroundSpriteName = "framed";
            p.highlightSpriteName = "light";
            p.items = new List<string>(items);
            p.messageTarget = receiver;
            GameObject labelObject = kit.fixture.Make("shown");
            TextLabelWidget label = labelObject.AddComponent<TextLabelWidget>();
            label.Font = p.font;
            label.SetFirstColor(Color.red);
            p.selectionLabel = label;
            return p;
        }

        [Test]
        public void TheStartShowsTheFirstItemAndSendsItOnce()
        {
            PopupList p = Make(0, "A", "B");
            ControlFixture.Frame();
            Assert.AreEqual("A", p.Selection);
            Assert.AreEqual("A", p.selectionLabel.Text);
            Assert.AreSequenceEqual(new[] { "popup=A" }, heard);

            PopupList single = Make(40, "only");
            ControlFixture.Frame();
            ControlFixture.Notify(single.gameObject, UICamera.NotifyClick);
            Assert.IsFalse(single.IsOpen, "a list of one item never opens");

            PopupList blank = Make(-40, "A", "B");
            blank.font = FontKit.MakeFont(kit.fixture.widgets, "Blank", 0);
            ControlFixture.Frame();
            ControlFixture.Notify(blank.gameObject, UICamera.NotifyClick);
            Assert.IsFalse(blank.IsOpen, "nor does one whose font has no line height");
        }

        [Test]
        public void KeysMoveTheSelectionAndEscapeCloses()
        {
            PopupList p = Make(0, "A", "B", "C");
            p.animated = false;
            KeyNavigation nav = p.gameObject.AddComponent<KeyNavigation>();
            ControlFixture.Frame();
            heard.Clear();
            ControlFixture.Notify(p.gameObject, UICamera.NotifyClick);
            Assert.IsTrue(p.IsOpen);
            Assert.IsFalse(nav.enabled, "the arrows belong to the list while it is open");
            Assert.AreEqual(3, p.ItemLabels.Count);
            Assert.AreEqual(p.ItemLabels[0], p.HighlightedLabel, "the selection starts highlighted");
            Assert.AreEqual(Color.red, p.ItemLabels[1].FirstColor, "items take the label's colours");
            ControlFixture.Notify(p.gameObject, UICamera.NotifyKey, KeyCode.UpArrow);
            Assert.AreEqual(0, heard.Count, "up at the first item does nothing");
            ControlFixture.Notify(p.gameObject, UICamera.NotifyKey, KeyCode.DownArrow);
            ControlFixture.Notify(p.gameObject, UICamera.NotifyKey, KeyCode.DownArrow);
            ControlFixture.Notify(p.gameObject, UICamera.NotifyKey, KeyCode.DownArrow);
            Assert.AreSequenceEqual(new[] { "popup=B", "popup=C" }, heard, "down at the last item does nothing");
            Assert.AreEqual("C", p.selectionLabel.Text);
            Vector3 highlight = p.ListHighlight.transform.localPosition;
            Vector3 last = p.ItemLabels[2].transform.localPosition;
            Assert.AreNear(last.y, highlight.y, 1e-4, "the highlight jumps to the item");
            GameObject root = p.ListRoot;
            ControlFixture.Notify(p.gameObject, UICamera.NotifyKey, KeyCode.Escape);
            Assert.IsFalse(p.IsOpen);
            Assert.IsTrue(nav.enabled);
            ControlFixture.Frame();
            Assert.IsTrue(root == null, "an instant close removes the list at once");
        }

        [Test]
        public void APressSelectsAndTheLostSelectionClosesWithAFade()
        {
            PopupList p = Make(0, "A", "B", "C");
            ControlFixture.Frame();
            ControlFixture.Notify(p.gameObject, UICamera.NotifyClick);
            GameObject root = p.ListRoot;
            ControlFixture.Frames(3, 0.1f);
            heard.Clear();
            TextLabelWidget b = p.ItemLabels[1];
            ControlFixture.Notify(b.gameObject, UICamera.NotifyHover, true);
            Assert.AreEqual(b, p.HighlightedLabel);
            ControlFixture.Notify(b.gameObject, UICamera.NotifyPress, true);
            Assert.AreSequenceEqual(new[] { "popup=B" }, heard);
            ControlFixture.Notify(p.gameObject, UICamera.NotifySelect, true);
            Assert.IsTrue(p.IsOpen, "only losing the selection closes");
            ControlFixture.Notify(p.gameObject, UICamera.NotifySelect, false);
            Assert.IsFalse(p.IsOpen);
            Assert.IsTrue(root != null, "the list fades out first");
            foreach (Collider c in root.GetComponentsInTree<Collider>())
                Assert.IsFalse(c.enabled, "and takes no more touches");
            ControlFixture.Frames(1, 0.1f);
            Assert.IsTrue(root != null);
            Assert.IsTrue(b.color.a < 1f, "fading");
            ControlFixture.Frames(2, 0.1f);
            Assert.IsTrue(root == null, "the update manager removes it after the fade");
        }

        [Test]
        public void TheListOpensBelowOrAboveByPlaceOrSetting()
        {
            // place of the popup (panel units), position setting, opens above
            object[][] cases =
            {
                new object[] { 80f, PopupPosition.Auto, false },
                new object[] { -60f, PopupPosition.Auto, true },
                new object[] { 80f, PopupPosition.Above, true },
                new object[] { -60f, PopupPosition.Below, false },
            };
            foreach (object[] c in cases)
            {
                PopupList p = Make((float)c[0], "A", "B");
                p.position = (PopupPosition)c[1];
                p.animated = false;
                ControlFixture.Frame();
                ControlFixture.Notify(p.gameObject, UICamera.NotifyClick);
                float rootY = p.ListRoot.transform.localPosition.y;
                float bottom = (float)c[0] - 20;
                string label = c[0] + " " + c[1];
                if ((bool)c[2])
                    Assert.IsTrue(rootY > (float)c[0], label + ": above, from " + rootY);
                else
                    Assert.AreNear(bottom, rootY, 1e-3, label + ": below the popup");
                ControlFixture.Notify(p.gameObject, UICamera.NotifyClick);
                Assert.IsFalse(p.IsOpen, label + ": a second click closes");
                Object.DestroyImmediate(p.gameObject);
            }
        }

        [Test]
        public void LocalizedItemsAndSelectionFollowTheLanguage()
        {
            TextAsset german = kit.fixture.widgets.Keep(RenderingHost.MakeTextAsset(Encoding.UTF8.GetBytes("red=Rot\nblue=Blau\n")));
            german.name = "German";
            TextAsset french = kit.fixture.widgets.Keep(RenderingHost.MakeTextAsset(Encoding.UTF8.GetBytes("red=Rouge\nblue=Bleu\n")));
            french.name = "French";
            StringLookup lookup = kit.fixture.Make("lookup").AddComponent<StringLookup>();
            lookup.languageAssets = new[] { german, french };
            lookup.initialLanguage = "German";
            Assert.AreEqual("German", lookup.ActiveLanguage);
            PopupList p = Make(0, "red", "blue");
            p.localized = true;
            p.animated = false;
            ControlFixture.Frame();
            Assert.AreEqual("Rot", p.selectionLabel.Text);
            Assert.AreSequenceEqual(new[] { "popup=red" }, heard, "the message carries the key");
            ControlFixture.Notify(p.gameObject, UICamera.NotifyClick);
            Assert.AreEqual("Blau", p.ItemLabels[1].Text);
            lookup.ActiveLanguage = "French";
            Assert.AreEqual("Rouge", p.selectionLabel.Text);
        }
    }
}
