using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    [TestGroup("WidgetControls")]
    public class EventRelayTests
    {
        ControlFixture fixture;
        readonly List<string> heard = new List<string>();

        [SetUp]
        public void SetUp()
        {
            fixture = new ControlFixture();
            heard.Clear();
        }

        [TearDown]
        public void TearDown() { fixture.Dispose(); }

        WidgetEventRelay Listening(GameObject go)
        {
            WidgetEventRelay relay = WidgetEventRelay.ForObject(go);
            relay.submitHandler = g => heard.Add(g.name + " submit");
            relay.clickHandler = g => heard.Add(g.name + " click");
            relay.hoverHandler = (g, on) => heard.Add(g.name + " hover " + on);
            relay.pressHandler = (g, on) => heard.Add(g.name + " press " + on);
            relay.selectHandler = (g, on) => heard.Add(g.name + " select " + on);
            relay.scrollHandler = (g, d) => heard.Add(g.name + " scroll " + d);
            relay.dragHandler = (g, d) => heard.Add(g.name + " drag " + d.x + "," + d.y);
            relay.dropHandler = (g, other) => heard.Add(g.name + " drop " + other.name);
            relay.inputHandler = (g, t) => heard.Add(g.name + " input " + t);
            return relay;
        }

        [Test]
        public void EveryNotificationReachesItsHandlerWithTheRelaysObject()
        {
            GameObject go = fixture.Make("button");
            WidgetEventRelay relay = Listening(go);
            Assert.AreEqual(relay, WidgetEventRelay.ForObject(go), "one relay per object");
            Assert.AreEqual(1, go.GetComponents<WidgetEventRelay>().Length);
            relay.parameter = "item 3";
            GameObject dragged = fixture.Make("dragged");
            object[][] cases =
            {
                new object[] { UICamera.NotifyClick, null, "button click" },
                new object[] { UICamera.NotifyHover, true, "button hover True" },
                new object[] { UICamera.NotifyPress, false, "button press False" },
                new object[] { UICamera.NotifySelect, true, "button select True" },
                new object[] { UICamera.NotifyScroll, 0.5f, "button scroll 0.5" },
                new object[] { UICamera.NotifyDrag, new Vector2(3, -4), "button drag 3,-4" },
                new object[] { UICamera.NotifyDrop, dragged, "button drop dragged" },
                new object[] { UICamera.NotifyInput, "ab", "button input ab" },
                new object[] { TextInputField.kDefaultSubmitMessage, null, "button submit" },
            };
            foreach (object[] c in cases)
            {
                heard.Clear();
                ControlFixture.Notify(go, (string)c[0], c[1]);
                Assert.AreSequenceEqual(new[] { (string)c[2] }, heard, (string)c[0]);
            }
            Assert.AreEqual("item 3", relay.parameter);
        }

        [Test]
        public void ATapOnTheDeviceArrivesAsPressReleaseSelectAndClick()
        {
            GameObject go = fixture.events.MakeTarget("target", new Rect(0, 0, 100, 100), ControlFixture.Layer).gameObject;
            Listening(go);
            fixture.events.Tap(50, 50);
            Assert.AreSequenceEqual(new[] { "target press True", "target press False", "target select True", "target click" },
                                    heard);
        }

        [Test]
        public void AssigningReplacesSubscribersAndAddingKeepsTheirOrder()
        {
            GameObject go = fixture.Make("button");
            WidgetEventRelay relay = WidgetEventRelay.ForObject(go);
            ControlFixture.Notify(go, UICamera.NotifyClick);
            relay.clickHandler = g => heard.Add("old");
            relay.clickHandler = g => heard.Add("first");
            relay.clickHandler += g => heard.Add("second");
            ControlFixture.Notify(go, UICamera.NotifyClick);
            Assert.AreSequenceEqual(new[] { "first", "second" }, heard);
        }
    }

    [TestGroup("WidgetControls")]
    public class EventTriggerTests
    {
        ControlFixture fixture;

        [SetUp]
        public void SetUp() { fixture = new ControlFixture(); }

        [TearDown]
        public void TearDown() { fixture.Dispose(); }

        static readonly string[] kEvents = { "hover on", "hover off", "press", "release", "click" };

        static void Fire(GameObject go, int which)
        {
            switch (which)
            {
                case 0: ControlFixture.Notify(go, UICamera.NotifyHover, true); break;
                case 1: ControlFixture.Notify(go, UICamera.NotifyHover, false); break;
                case 2: ControlFixture.Notify(go, UICamera.NotifyPress, true); break;
                case 3: ControlFixture.Notify(go, UICamera.NotifyPress, false); break;
                default: ControlFixture.Notify(go, UICamera.NotifyClick); break;
            }
        }

        [Test]
        public void MessageSendersSendOnTheirTriggerOnly()
        {
            GameObject receiver = fixture.Make("receiver");
            receiver.AddComponent<MessageJournal>();
            // trigger: the one event of kEvents that sends
            int[] sendsOn = { 4, 0, 1, 2, 3 };
            for (int trigger = 0; trigger < sendsOn.Length; trigger++)
            {
                GameObject button = fixture.Make("button" + trigger);
                EventMessageSender sender = button.AddComponent<EventMessageSender>();
                sender.target = receiver;
                sender.messageName = "OnButton";
                sender.trigger = (MessageTrigger)trigger;
                for (int e = 0; e < kEvents.Length; e++)
                {
                    MessageJournal.Heard.Clear();
                    ClockHost.Advance(1.0);
                    Fire(button, e);
                    Assert.AreEqual(e == sendsOn[trigger] ? 1 : 0, MessageJournal.Heard.Count,
                                    "trigger " + trigger + " on " + kEvents[e]);
                }
            }
            // With children every object of the target's tree hears it.
            GameObject child = fixture.Make("child");
            child.AddComponent<MessageJournal>();
            child.transform.parent = receiver.transform;
            EventMessageSender wide = fixture.Make("wide").AddComponent<EventMessageSender>();
            wide.target = receiver;
            wide.messageName = "OnButton";
            wide.withChildren = true;
            MessageJournal.Heard.Clear();
            ClockHost.Advance(1.0);
            ControlFixture.Notify(wide.gameObject, UICamera.NotifyClick);
            Assert.AreSequenceEqual(new[] { "receiver<wide", "child<wide" }, MessageJournal.Heard);
        }

        [Test]
        public void ADoubleClickIsTwoClicksWithinAFifthOfASecond()
        {
            GameObject receiver = fixture.Make("receiver");
            receiver.AddComponent<MessageJournal>();
            EventMessageSender single = fixture.Make("single").AddComponent<EventMessageSender>();
            EventMessageSender twice = fixture.Make("twice").AddComponent<EventMessageSender>();
            foreach (EventMessageSender s in new[] { single, twice })
            {
                s.target = receiver;
                s.messageName = "OnButton";
            }
            twice.trigger = MessageTrigger.OnDoubleClick;
            // real seconds before each click, then what was sent so far
            object[][] clicks =
            {
                new object[] { 1.0, "receiver<single" },
                new object[] { 0.15, "receiver<single,receiver<twice" },
                new object[] { 0.1, "receiver<single,receiver<twice,receiver<twice" },
                new object[] { 0.5, "receiver<single,receiver<twice,receiver<twice,receiver<single" },
            };
            foreach (object[] c in clicks)
            {
                ClockHost.Advance((double)c[0]);
                ControlFixture.Notify(single.gameObject, UICamera.NotifyClick);
                ControlFixture.Notify(twice.gameObject, UICamera.NotifyClick);
                Assert.AreEqual((string)c[1], string.Join(",", MessageJournal.Heard.ToArray()));
            }
            // An inactive sender sends nothing, even when called from code.
            single.gameObject.active = false;
            ClockHost.Advance(1.0);
            ControlFixture.Call(single, "NotifyClick");
            Assert.AreEqual(4, MessageJournal.Heard.Count);
        }

        // At start-up the stored click time is 0 and the real clock is near 0:
        // the first click of a sender is a plain click however soon it comes.
        [Test]
        public void TheFirstClickOfASenderIsAPlainClickHoweverSoonAfterTheStoredTime()
        {
            GameObject receiver = fixture.Make("receiver");
            receiver.AddComponent<MessageJournal>();
            EventMessageSender single = fixture.Make("single").AddComponent<EventMessageSender>();
            EventMessageSender twice = fixture.Make("twice").AddComponent<EventMessageSender>();
            twice.trigger = MessageTrigger.OnDoubleClick;
            System.Reflection.FieldInfo stored = typeof(EventMessageSender).GetField(
                "lastClickTime", System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic);
            foreach (EventMessageSender s in new[] { single, twice })
            {
                s.target = receiver;
                s.messageName = "OnButton";
                stored.SetValue(s, Time.realtimeSinceStartup);
            }
            ClockHost.Advance(0.1);
            ControlFixture.Notify(single.gameObject, UICamera.NotifyClick);
            ControlFixture.Notify(twice.gameObject, UICamera.NotifyClick);
            Assert.AreEqual("receiver<single", string.Join(",", MessageJournal.Heard.ToArray()));
            ClockHost.Advance(0.1);
            ControlFixture.Notify(twice.gameObject, UICamera.NotifyClick);
            Assert.AreEqual("receiver<single,receiver<twice", string.Join(",", MessageJournal.Heard.ToArray()),
                            "the second click is the double click");
        }

        [Test]
        public void SoundTriggersPlayTheirClipThroughTheListener()
        {
            GameObject listener = fixture.Make("listener");
            listener.AddComponent<AudioListener>();
            AudioClip clip = fixture.widgets.Keep(AudioClip.Create("Tick", 441, 1, 44100, false, false));
            EventSoundTrigger sound = fixture.Make("sound").AddComponent<EventSoundTrigger>();
            sound.clip = clip;
            sound.trigger = SoundTrigger.OnPressTrue;
            ControlFixture.Notify(sound.gameObject, UICamera.NotifyClick);
            Assert.IsTrue(listener.GetComponent<AudioSource>() == null, "a click is not its trigger");
            ControlFixture.Notify(sound.gameObject, UICamera.NotifyPress, true);
            Assert.IsTrue(listener.GetComponent<AudioSource>() != null, "played through a source beside the listener");
        }

        [Test]
        public void AnimationTriggersPlayForwardsOnEnterAndBackwardsOnLeave()
        {
            GameObject go = fixture.Make("animated");
            Animation animation = go.AddComponent<Animation>();
            AnimationClip clip = fixture.widgets.Keep(new AnimationClip());
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0, 0, 1, 1));
            animation.AddClip(clip, "slide");
            EventAnimationTrigger trigger = go.AddComponent<EventAnimationTrigger>();
            trigger.clipToPlay = "slide";
            trigger.trigger = PlayTrigger.OnHover;
            trigger.finishMessage = "OnFinished";
            go.AddComponent<MessageJournal>();
            ControlFixture.Frame();
            ControlFixture.Notify(go, UICamera.NotifyHover, true);
            AnimationPlayer player = go.GetComponent<AnimationPlayer>();
            Assert.AreEqual(1, player.LastDirection);
            ControlFixture.Frames(12, 0.1f);
            Assert.AreEqual(1f, go.transform.localPosition.x);
            Assert.AreSequenceEqual(new[] { "finished" }, MessageJournal.Heard);
            ControlFixture.Notify(go, UICamera.NotifyHover, false);
            Assert.AreEqual(-1, player.LastDirection);
            ControlFixture.Frames(12, 0.1f);
            Assert.AreEqual(0f, go.transform.localPosition.x);
        }

        [Test]
        public void TweenTriggersDeactivateOnlyAfterAProperFinish()
        {
            // play forwards?, deactivated afterwards?
            object[][] cases = { new object[] { true, false }, new object[] { false, true } };
            foreach (object[] c in cases)
            {
                GameObject button = fixture.Make("button");
                GameObject panel = fixture.Make("shown");
                PositionTween tween = panel.AddComponent<PositionTween>();
                tween.to = new Vector3(10, 0, 0);
                tween.duration = 0.2f;
                tween.enabled = false;
                EventTweenTrigger trigger = button.AddComponent<EventTweenTrigger>();
                trigger.affectedObject = panel;
                trigger.trigger = PlayTrigger.OnPress;
                trigger.disableOnFinish = -1;
                ControlFixture.Frame();
                ControlFixture.Notify(button, UICamera.NotifyPress, (bool)c[0]);
                Assert.IsTrue(tween.enabled);
                ControlFixture.Frames(5, 0.1f);
                Assert.IsFalse(tween.enabled);
                Assert.AreEqual(!(bool)c[1], panel.activeSelf, "played forwards " + c[0]);
            }
            // Nothing to play: deactivated at once.
            GameObject bare = fixture.Make("bare");
            EventTweenTrigger empty = fixture.Make("emptyButton").AddComponent<EventTweenTrigger>();
            empty.affectedObject = bare;
            empty.disableOnFinish = 1;
            ControlFixture.Notify(empty.gameObject, UICamera.NotifyClick);
            Assert.IsFalse(bare.activeSelf);
        }
    }
}
