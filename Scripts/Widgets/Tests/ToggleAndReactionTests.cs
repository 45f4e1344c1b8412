using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    [TestGroup("WidgetControls")]
    public class CheckMarkToggleTests
    {
        ControlFixture fixture;
        GameObject receiver;
        List<string> heard;

        [SetUp]
        public void SetUp()
        {
            fixture = new ControlFixture();
            receiver = fixture.Make("receiver");
            receiver.AddComponent<MessageJournal>();
            heard = MessageJournal.Heard;
        }

        [TearDown]
        public void TearDown() { fixture.Dispose(); }

        CheckMarkToggle Toggle(string name, Transform parent, bool checkedAtStart)
        {
            GameObject go = fixture.Make(name);
            if (parent != null)
                go.transform.parent = parent;
            CheckMarkToggle toggle = go.AddComponent<CheckMarkToggle>();
            toggle.checkMark = fixture.Widget<QuadWidget>(name + "Mark");
            toggle.messageTarget = receiver;
            toggle.checkedAtStart = checkedAtStart;
            return toggle;
        }

        [Test]
        public void TheStartAppliesTheStateOnceAndClicksFadeTheMark()
        {
            CheckMarkToggle early = Toggle("early", null, false);
            CheckMarkToggle plain = Toggle("plain", null, true);
            early.SetChecked(true);
            Assert.AreEqual(1f, early.checkMark.GetAlpha(), "before the start the mark shows at once");
            Assert.AreEqual(0, heard.Count, "and nothing is announced");
            ControlFixture.Frame();
            Assert.AreSequenceEqual(new[] { "early=True", "plain=True" }, heard);
            ControlFixture.Frames(3, 0.1f);
            Assert.AreEqual(1f, plain.checkMark.GetAlpha());
            heard.Clear();
            ControlFixture.Notify(plain.gameObject, UICamera.NotifyClick);
            Assert.IsFalse(plain.IsChecked());
            Assert.AreSequenceEqual(new[] { "plain=False" }, heard);
            ControlFixture.Frames(1, 0.1f);
            Assert.AreNear(0.5, plain.checkMark.GetAlpha(), 0.02);
            ControlFixture.Frames(2, 0.1f);
            Assert.AreEqual(0f, plain.checkMark.GetAlpha());
            // A disabled toggle ignores clicks but obeys its setter.
            plain.enabled = false;
            ControlFixture.Notify(plain.gameObject, UICamera.NotifyClick);
            Assert.IsFalse(plain.IsChecked());
            plain.SetChecked(true);
            Assert.IsTrue(plain.IsChecked());
        }

        [Test]
        public void ARadioGroupUnchecksTheOthersFirst()
        {
            GameObject root = fixture.Make("group");
            CheckMarkToggle first = Toggle("first", root.transform, true);
            CheckMarkToggle second = Toggle("second", root.transform, false);
            CheckMarkToggle third = Toggle("third", root.transform, false);
            // Names the root but is not under it.
            CheckMarkToggle outside = Toggle("outside", null, true);
            foreach (CheckMarkToggle t in new[] { first, second, third, outside })
                t.radioGroupRoot = root.transform;
            ControlFixture.Frame();
            // The outside toggle's start unchecked the group; checking one again
            // leaves the outside one alone.
            Assert.IsFalse(first.IsChecked());
            first.SetChecked(true);
            Assert.IsTrue(outside.IsChecked());
            heard.Clear();
            ControlFixture.Notify(second.gameObject, UICamera.NotifyClick);
            Assert.AreSequenceEqual(new[] { "first=False", "second=True" }, heard);
            Assert.IsTrue(outside.IsChecked());
            heard.Clear();
            ControlFixture.Notify(second.gameObject, UICamera.NotifyClick);
            Assert.AreEqual(0, heard.Count, "the checked button of a group stays checked");
            second.allowNone = true;
            ControlFixture.Notify(second.gameObject, UICamera.NotifyClick);
            Assert.AreSequenceEqual(new[] { "second=False" }, heard);
            Assert.IsFalse(first.IsChecked() || second.IsChecked() || third.IsChecked());
        }

        [Test]
        public void SwitchesFollowTheToggle()
        {
            CheckMarkToggle toggle = Toggle("toggle", null, false);
            GameObject switches = fixture.Make("switches");
            toggle.messageTarget = switches;
            GameObject shown = fixture.Make("shown");
            GameObject shownChild = fixture.Make("shownChild");
            shownChild.transform.parent = shown.transform;
            ToggleObjectSwitch objectSwitch = switches.AddComponent<ToggleObjectSwitch>();
            objectSwitch.target = shown;
            ToggleComponentSwitch componentSwitch = switches.AddComponent<ToggleComponentSwitch>();
            MessageJournal target = fixture.Make("target").AddComponent<MessageJournal>();
            componentSwitch.target = target;
            componentSwitch.inverse = true;
            ControlFixture.Frame();
            Assert.IsFalse(shown.activeSelf || shownChild.activeSelf);
            Assert.IsTrue(target.enabled, "inverse: unchecked enables");
            toggle.SetChecked(true);
            Assert.IsTrue(shown.activeSelf && shownChild.activeSelf);
            Assert.IsFalse(target.enabled);
            // A disabled component switch ignores the message; the object switch does not.
            componentSwitch.enabled = false;
            objectSwitch.enabled = false;
            toggle.SetChecked(false);
            Assert.IsFalse(target.enabled);
            Assert.IsFalse(shown.activeSelf);
        }
    }

    [TestGroup("WidgetControls")]
    public class PressReactionTests
    {
        ControlFixture fixture;

        [SetUp]
        public void SetUp() { fixture = new ControlFixture(); }

        [TearDown]
        public void TearDown() { fixture.Dispose(); }

        [Test]
        public void PressAndHoverMoveTowardsTheirValuesAndBack()
        {
            GameObject button = fixture.Make("button");
            button.transform.localPosition = new Vector3(10, 20, 0);
            button.transform.localScale = new Vector3(2, 2, 1);
            button.AddComponent<PressOffsetReaction>();
            button.AddComponent<PressScaleReaction>();
            ControlFixture.Frame();
            ControlFixture.Notify(button, UICamera.NotifyPress, true);
            ControlFixture.Frames(3, 0.1f);
            Assert.AreEqual(new Vector3(12, 18, 0), button.transform.localPosition);
            Assert.AreNear(2.1, button.transform.localScale.x, 1e-5);
            ControlFixture.Notify(button, UICamera.NotifyPress, false);
            ControlFixture.Frames(3, 0.1f);
            Assert.AreEqual(new Vector3(10, 20, 0), button.transform.localPosition);
            ControlFixture.Notify(button, UICamera.NotifyHover, true);
            ControlFixture.Frames(3, 0.1f);
            Vector3 s = button.transform.localScale;
            Assert.AreEqual("2.2,2.2,1.1", s.x.ToString("0.###") + "," + s.y.ToString("0.###") + "," + s.z.ToString("0.###"));
        }

        [Test]
        public void DisablingMidPressSnapsBackAndReEnablingRestoresTheHover()
        {
            GameObject button = fixture.Make("button");
            PressOffsetReaction offset = button.AddComponent<PressOffsetReaction>();
            ControlFixture.Frame();
            ControlFixture.Notify(button, UICamera.NotifyPress, true);
            ControlFixture.Frames(2, 0.1f);
            Assert.IsTrue(button.transform.localPosition.x > 0f);
            offset.enabled = false;
            Assert.AreEqual(Vector3.zero, button.transform.localPosition);
            Assert.IsFalse(button.GetComponent<PositionTween>().enabled);

            PressScaleReaction scale = button.AddComponent<PressScaleReaction>();
            ControlFixture.Frame();
            UICamera.SetHighlighted(button, true);
            ControlFixture.Frames(3, 0.1f);
            Assert.AreNear(1.1, button.transform.localScale.x, 1e-5);
            scale.enabled = false;
            Assert.AreEqual(Vector3.one, button.transform.localScale);
            scale.enabled = true;
            ControlFixture.Frames(3, 0.1f);
            Assert.AreNear(1.1, button.transform.localScale.x, 1e-5, "still under the pointer");
            UICamera.SetHighlighted(button, false);
        }

        [Test]
        public void AColourReactionWithNothingToColourWarnsOnceAndTurnsOff()
        {
            GameObject parent = fixture.Make("dialog");
            GameObject button = fixture.Make("bare");
            button.transform.parent = parent.transform;
            PressColorReaction colour = button.AddComponent<PressColorReaction>();
            ControlFixture.Frame();
            string log = BehaviourHost.Capture(() =>
            {
                ControlFixture.Notify(button, UICamera.NotifyPress, true);
                ControlFixture.Notify(button, UICamera.NotifyPress, false);
                ControlFixture.Notify(button, UICamera.NotifyHover, true);
            });
            Assert.AreEqual(1, BehaviourHost.Count(log, "\"panel/dialog/bare\""), log);
            Assert.IsFalse(colour.enabled);
            Assert.IsTrue(button.GetComponent<ColourTween>() == null);

            QuadWidget tinted = fixture.Widget<QuadWidget>("tinted");
            tinted.color = new Color(1, 1, 1, 1);
            tinted.gameObject.AddComponent<PressColorReaction>();
            ControlFixture.Frame();
            ControlFixture.Notify(tinted.gameObject, UICamera.NotifyPress, true);
            ControlFixture.Frames(3, 0.1f);
            Assert.AreNear(0.5, tinted.color.r, 1e-5);
            ControlFixture.Notify(tinted.gameObject, UICamera.NotifyPress, false);
            ControlFixture.Frames(3, 0.1f);
            Assert.AreEqual(1f, tinted.color.r);
        }
    }
}
