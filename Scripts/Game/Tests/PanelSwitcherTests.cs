using System;
using TavroEngine;
using TavroTest;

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
