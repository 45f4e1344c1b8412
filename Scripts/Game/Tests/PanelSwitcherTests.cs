using System;
using TavroEngine;
using TavroTest;
using WidgetTests;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    [TestGroup("ScreenBase")]
    public class PanelSwitcherTests
    {
        ScreenFixture f;
        PanelSwitcher panel;
        GameObject confirm, ok, cancel;
        TextLabelWidget label;

        [SetUp]
        public void SetUp()
        {
            f = new ScreenFixture();
            GameObject root = f.Object("Message Panel");
            root.AddComponent<WidgetPanel>();
            label = f.Object("Text", root.transform).AddComponent<TextLabelWidget>();
            confirm = f.Object("Confirm", root.transform);
            ok = f.Object("Ok", root.transform);
            cancel = f.Object("Cancel", root.transform);
            // The fields are the scene's before the panel wakes.
            root.SetActiveRecursively(false);
            panel = root.AddComponent<PanelSwitcher>();
            panel.messageLabel = label;
            panel.confirmButton = confirm;
            panel.okButton = ok;
            panel.cancelButton = cancel;
            root.SetActiveRecursively(true);
        }

        [TearDown]
        public void TearDown()
        {
            PanelSwitcher.Hide();
            f.Dispose();
        }

        // The toolkit's click message, as the event camera sends it.
        static void Click(GameObject button) { button.SendMessage("NotifyClick", SendMessageOptions.DontRequireReceiver); }

        [Test]
        public void ThePanelStartsHiddenAndShowsTwoOrOneButtons()
        {
            Assert.IsFalse(panel.gameObject.active, "hidden after it wakes");
            int confirmed = 0, cancelled = 0;
            PanelSwitcher.ShowConfirm("退出？", () => confirmed++, () => cancelled++);
            Assert.IsTrue(panel.gameObject.active && PanelSwitcher.IsShown && PanelSwitcher.IsChoice);
            Assert.AreEqual("退出？", label.Text);
            Assert.IsTrue(confirm.active && cancel.active && !ok.active);
            Click(cancel);
            Assert.AreEqual(1, cancelled);
            Assert.IsFalse(panel.gameObject.active);

            PanelSwitcher.ShowNotice("好", () => confirmed++);
            Assert.IsTrue(ok.active && !confirm.active && !cancel.active);
            Click(ok);
            Assert.AreEqual(1, confirmed);
            // The notice cleared the cancel callback.
            PanelSwitcher.OnCancelClicked(null);
            Assert.AreEqual(1, cancelled);
            Assert.IsFalse(PanelSwitcher.IsShown);
        }

        [Test]
        public void ALongTextIsBrokenIntoLinesThatFitTheBox()
        {
            label.font = BakedAssets.Font();
            Assert.IsNotNull(label.font, "the interface font");
            label.transform.localScale = new Vector3(20f, 20f, 1f);
            // The label's size is read when the panel wakes.
            panel.gameObject.SetActiveRecursively(false);
            GameObject root = panel.gameObject;
            Object.DestroyImmediate(panel);
            panel = root.AddComponent<PanelSwitcher>();
            panel.messageLabel = label;
            panel.okButton = ok;
            root.SetActiveRecursively(true);

            string server = "";
            while (System.Text.Encoding.UTF8.GetByteCount(server) < 1000) server += "服务器维护中请稍后再试";
            // text, drawn at the label's own size, shown whole
            var cases = new[]
            {
                new { text = "确定退出游戏吗？", full = true, whole = true },
                new { text = new string('长', 60), full = true, whole = true },
                new { text = server, full = false, whole = true },
                new { text = server + server + server, full = false, whole = false },
            };
            foreach (var c in cases)
            {
                PanelSwitcher.ShowNotice(c.text, null);
                string what = c.text.Length + " characters";
                Vector2 unit = label.UnitSize();
                Vector3 scale = label.transform.localScale;
                Assert.IsTrue(unit.x * scale.x <= panel.textWidth + 0.5f, what + ": " + unit.x * scale.x + " px wide");
                Assert.IsTrue(unit.y * scale.y <= panel.textHeight + 0.5f, what + ": " + unit.y * scale.y + " px high");
                Assert.AreEqual(c.full, scale.y == 20f, what + " at size " + scale.y);
                Assert.IsTrue(scale.y >= panel.minTextSize, what + " at size " + scale.y);
                Assert.AreEqual(c.whole, label.Text == c.text, what + " shown whole");
                if (!c.whole)
                    Assert.IsTrue(label.Text.EndsWith("...") && c.text.StartsWith(label.Text.Substring(0, label.Text.Length - 3)),
                                  what + ": cut with an ellipsis");
                if (c.text.Length > 30) Assert.IsTrue(label.ShownText.Contains("\n"), what + ": broken into lines");
                Assert.AreEqual(c.text, PanelSwitcher.Text, what + ": the dialog keeps the whole text");
                PanelSwitcher.Hide();
            }
        }

        [Test]
        public void AnEmptyTextIsIgnored()
        {
            PanelSwitcher.ShowNotice("一", null);
            int shows = PanelSwitcher.ShowCount;
            PanelSwitcher.ShowConfirm("", () => { }, null);
            PanelSwitcher.ShowNotice(null, null);
            Assert.AreEqual(shows, PanelSwitcher.ShowCount);
            Assert.AreEqual("一", label.Text);
            Assert.IsTrue(PanelSwitcher.IsShown);
            Click(ok);
            Assert.IsFalse(panel.gameObject.active, "no callback: only hidden");
        }

        // The panel is hidden before the callback runs: a panel the callback
        // opens stays open.
        [Test]
        public void ACallbackThatOpensThePanelKeepsItOpen()
        {
            PanelSwitcher.ShowConfirm("先", () => PanelSwitcher.ShowNotice("后", null), null);
            Click(confirm);
            Assert.IsTrue(PanelSwitcher.IsShown && panel.gameObject.active);
            Assert.AreEqual("后", label.Text);
        }

        [Test]
        public void CheckmarkPreviewShowsTheMarkOfAnUncheckedBox()
        {
            GameObject box = f.Object("Box");
            UIWidget mark = f.Object("Mark", box.transform).AddComponent<UIWidget>();
            CheckMarkToggle toggle = box.AddComponent<CheckMarkToggle>();
            toggle.checkMark = mark;
            toggle.checkedAtStart = false;
            CheckmarkPreview preview = box.AddComponent<CheckmarkPreview>();
            ScreenFixture.Frames(1);
            Assert.IsFalse(toggle.IsChecked());
            box.SendMessage("SetPreview", true);
            Assert.AreEqual(1f, mark.GetAlpha());
            box.SendMessage("SetPreview", false);
            Assert.AreEqual(0f, mark.GetAlpha());
            toggle.SetChecked(true);
            float alpha = mark.GetAlpha();
            preview.SetPreview(false);
            Assert.AreEqual(alpha, mark.GetAlpha(), "a checked box is left alone");
        }
    }
}
