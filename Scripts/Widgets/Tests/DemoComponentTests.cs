using System.Collections.Generic;
using System.Text;
using RenderingApiTests;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    [TestGroup("WidgetDemos")]
    public class DemoComponentTests
    {
        ControlFixture fixture;
        float savedScale;

        [SetUp]
        public void SetUp()
        {
            fixture = new ControlFixture();
            savedScale = Time.timeScale;
            Time.timeScale = 1;
        }

        [TearDown]
        public void TearDown()
        {
            Time.timeScale = savedScale;
            fixture.Dispose();
        }

        static void Press(int key)
        {
            WidgetHost.SetKey(key, true);
            ControlFixture.Frame();
            WidgetHost.SetKey(key, false);
            ControlFixture.Frame();
        }

        [Test]
        public void TheChatLineMovesSubmittedTextIntoTheList()
        {
            BitmapFont font = FontKit.MakeFont(fixture.widgets, "ChatFont", 10);
            GameObject listObject = fixture.Make("chatList");
            TextLabelWidget listLabel = fixture.widgets.MakeChild(listObject.transform, "chatText").AddComponent<TextLabelWidget>();
            listLabel.Font = font;
            ScrollingTextList list = listObject.AddComponent<ScrollingTextList>();
            list.maxWidth = 1000;

            GameObject line = fixture.Make("chatInput");
            line.SetActive(false);
            TextInputField input = line.AddComponent<TextInputField>();
            ChatInputRelay relay = line.AddComponent<ChatInputRelay>();
            relay.textList = list;
            relay.fillWithSampleLines = true;
            line.SetActive(true);
            ControlFixture.Frame();
            Assert.AreEqual(input, relay.input, "the input on its object");
            Assert.AreEqual(30, list.Entries.Count, "thirty sample lines");
            Assert.IsTrue(list.Entries[29].text.Contains("29"));

            Press(13);
            Assert.IsTrue(input.IsFocused(), "Return focuses the input");
            input.SetText("hello [FF0000]world[-]");
            relay.OnSubmitText();
            Assert.AreEqual("hello world", list.Entries[list.Entries.Count - 1].text, "colour codes are removed");
            Assert.AreEqual("", input.inputText);
            Assert.IsFalse(input.IsFocused());
            Press(13);
            Assert.IsFalse(input.IsFocused(), "the Return that submitted does not reselect");
            Press(13);
            Assert.IsTrue(input.IsFocused(), "the next one does");

            int count = list.Entries.Count;
            relay.OnSubmitText();
            Assert.AreEqual(count, list.Entries.Count, "an empty line is not added");
        }

        [Test]
        public void ALevelButtonLoadsOnlyANamedLevel()
        {
            GameObject go = fixture.Make("levelButton");
            LevelLoadButton button = go.AddComponent<LevelLoadButton>();
            string log = BehaviourHost.Capture(() => ControlFixture.Notify(go, UICamera.NotifyClick));
            Assert.AreEqual("", log, "no name, nothing to load");
            button.targetLevel = "No Such Demo Level";
            log = BehaviourHost.Capture(() =>
            {
                ControlFixture.Notify(go, UICamera.NotifyClick);
                ControlFixture.Frame();
            });
            Assert.IsTrue(log.Contains("No Such Demo Level"), "the engine was asked for it: " + log);
        }

        AnimationClip Clip(string name, float length)
        {
            AnimationClip clip = fixture.widgets.Keep(new AnimationClip());
            clip.name = name;
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0, 0, length, 1));
            return clip;
        }

        IdleBreaks Idler(params string[] clips)
        {
            GameObject go = fixture.Make("idler");
            go.SetActive(false);
            Animation animation = go.AddComponent<Animation>();
            foreach (string name in clips)
                animation.AddClip(Clip(name, 1), name);
            IdleBreaks idle = go.AddComponent<IdleBreaks>();
            go.SetActive(true);
            ControlFixture.Frame();
            return idle;
        }

        [Test]
        public void IdleBreaksNeverRepeatAClip()
        {
            // A fixed sequence of draws: every run sees the same picks.
            TavroEngine.Random.seed = 1234;
            IdleBreaks idle = Idler("walk", "idle", "idle_scratch", "idle_yawn", "idle_look");
            Assert.AreEqual("idle", idle.IdleClip.name);
            Assert.AreEqual(3, idle.BreakClips.Count);
            Animation animation = idle.GetComponent<Animation>();
            Assert.AreEqual(1, animation["idle_yawn"].layer, "breaks play over the idle clip");
            Assert.AreEqual(0, animation["idle"].layer);
            Assert.IsTrue(animation.IsPlaying("idle"));

            var picks = new List<int>();
            float next = idle.NextBreakTime;
            for (int i = 0; i < 600; i++)
            {
                BehaviourHost.RunFrames(1, 0.5f);
                if (idle.NextBreakTime != next)
                {
                    float wait = idle.NextBreakTime - Time.time;
                    Assert.IsTrue(wait >= 2.99f && wait <= 9.01f, "clip length and 2 to 8 s: " + wait);
                    next = idle.NextBreakTime;
                    picks.Add(idle.LastIndex);
                }
            }
            Assert.IsTrue(picks.Count > 20, "breaks keep coming: " + picks.Count);
            var seen = new HashSet<int>();
            for (int i = 0; i < picks.Count; i++)
            {
                seen.Add(picks[i]);
                if (i > 0)
                    Assert.AreNotEqual(picks[i - 1], picks[i], "pick " + i + " repeats the clip before it");
            }
            Assert.AreEqual(3, seen.Count, "every break is played");
        }

        [Test]
        public void IdleBreaksWithoutAnimationOrBreaksRemoveThemselves()
        {
            GameObject bare = fixture.Make("bare");
            bare.SetActive(false);
            bare.AddComponent<IdleBreaks>();
            string log = BehaviourHost.Capture(() =>
            {
                bare.SetActive(true);
                ControlFixture.Frames(3, 0.02f);
            });
            Assert.AreEqual(1, BehaviourHost.Count(log, "needs an animation component"), log);
            Assert.IsTrue(log.Contains("bare"), "the warning names the object");
            Assert.IsTrue(bare.GetComponent<IdleBreaks>() == null);

            IdleBreaks plain = Idler("idle", "walk");
            ControlFixture.Frame();
            Assert.IsTrue(plain == null, "no break clips");

            IdleBreaks single = Idler("idle", "idle2");
            ControlFixture.Frame();
            float wait = single.NextBreakTime - Time.time;
            Assert.IsTrue(wait >= 5.9f && wait <= 16.1f, "one break: its length and 5 to 15 s: " + wait);
        }

        [Test]
        public void AColourNameColoursTheWidget()
        {
            QuadWidget w = fixture.Widget<QuadWidget>("tinted");
            ColorBySelection c = w.gameObject.AddComponent<ColorBySelection>();
            // name -> colour
            object[][] cases =
            {
                new object[] { "Red", new Color(1, 0, 0, 1) },
                new object[] { "Yellow", new Color(1, 0.9215686f, 0.0156863f, 1) },
                new object[] { "Purple", new Color(1, 0.9215686f, 0.0156863f, 1) },
                new object[] { "green", new Color(1, 0.9215686f, 0.0156863f, 1) },
                new object[] { null, new Color(1, 0.9215686f, 0.0156863f, 1) },
                new object[] { "Magenta", new Color(1, 0, 1, 1) },
                new object[] { "Cyan", new Color(0, 1, 1, 1) },
                new object[] { "White", Color.white },
                new object[] { "Blue", new Color(0, 0, 1, 1) },
                new object[] { "Green", new Color(0, 1, 0, 1) },
            };
            foreach (object[] row in cases)
            {
                ControlFixture.Notify(w.gameObject, "OnSelectionText", row[0]);
                Assert.AreEqual((Color)row[1], w.color, "after " + (row[0] ?? "null"));
            }
            Assert.AreEqual(w, c.widget);
        }

        [Test]
        public void TheTypewriterRevealsOneCharacterAtItsRate()
        {
            BitmapFont font = FontKit.MakeFont(fixture.widgets, "TypeFont", 10);
            GameObject go = fixture.Make("typed");
            go.SetActive(false);
            go.transform.localScale = new Vector3(10, 10, 1);
            TextLabelWidget label = go.AddComponent<TextLabelWidget>();
            label.Font = font;
            label.text = "Ab. Cd";
            TypewriterText typer = go.AddComponent<TypewriterText>();
            go.SetActive(true);
            // Frames of 3 ms: a character every 25 ms is every 9th frame, 100 ms
            // after a full stop every 34th.
            var revealedAt = new List<int>();
            string shown = null;
            for (int frame = 1; frame <= 200 && typer != null; frame++)
            {
                BehaviourHost.RunFrames(1, 0.003f);
                if (label.text != shown)
                {
                    shown = label.text;
                    revealedAt.Add(frame);
                }
            }
            Assert.AreEqual("Ab. Cd", label.text);
            Assert.IsTrue(typer == null, "it removes itself when done");
            var gaps = new List<string>();
            for (int i = 1; i < revealedAt.Count; i++)
                gaps.Add((revealedAt[i] - revealedAt[i - 1]).ToString());
            Assert.AreEqual("9,9,34,9,9", string.Join(",", gaps.ToArray()));

            GameObject zero = fixture.Make("zeroRate");
            zero.SetActive(false);
            TextLabelWidget zeroLabel = zero.AddComponent<TextLabelWidget>();
            zeroLabel.Font = font;
            zeroLabel.text = "abc";
            TypewriterText slow = zero.AddComponent<TypewriterText>();
            slow.typingRate = 0;
            zero.SetActive(true);
            BehaviourHost.RunFrames(1, 0.01f);
            Assert.AreEqual(1, slow.typingRate, "a rate of 0 is raised to 1");
            BehaviourHost.RunFrames(50, 0.01f);
            Assert.AreEqual("a", zeroLabel.text, "one character a second");
        }

        [Test]
        public void ATypewriterWithoutALabelOrFontWarnsOnceAndGoes()
        {
            GameObject bare = fixture.Make("noLabel");
            bare.SetActive(false);
            bare.AddComponent<TypewriterText>();
            GameObject fontless = fixture.Make("noFont");
            fontless.SetActive(false);
            fontless.AddComponent<TextLabelWidget>().text = "abc";
            fontless.AddComponent<TypewriterText>();
            string log = BehaviourHost.Capture(() =>
            {
                bare.SetActive(true);
                fontless.SetActive(true);
                ControlFixture.Frames(5, 0.02f);
            });
            Assert.AreEqual(2, BehaviourHost.Count(log, "a typewriter needs a text label"), log);
            Assert.AreEqual(0, BehaviourHost.Count(log, "Exception"), log);
            Assert.IsTrue(bare.GetComponent<TypewriterText>() == null && fontless.GetComponent<TypewriterText>() == null);
            Assert.AreEqual("abc", fontless.GetComponent<TextLabelWidget>().text);
        }

        TextAsset Language(string name, string text)
        {
            TextAsset asset = fixture.widgets.Keep(RenderingHost.MakeTextAsset(Encoding.UTF8.GetBytes(text)));
            asset.name = name;
            return asset;
        }

        [Test]
        public void TheLanguagePickerListsAndSwitchesLanguages()
        {
            StringLookup lookup = fixture.Make("lookup").AddComponent<StringLookup>();
            lookup.languageAssets = new[] { Language("English", "hello=Hello"), null, Language("French", "hello=Bonjour") };
            GameObject go = fixture.Make("picker");
            go.SetActive(false);
            PopupList list = go.AddComponent<PopupList>();
            list.items.Add("stale");
            LanguagePicker picker = go.AddComponent<LanguagePicker>();
            go.SetActive(true);
            ControlFixture.Frame();
            Assert.AreEqual(list, picker.list);
            Assert.AreEqual("English,French", string.Join(",", list.items.ToArray()), "the set assets, in order");
            Assert.AreEqual("English", list.Selection);
            Assert.AreEqual(go, list.messageTarget);
            Assert.AreEqual(LanguagePicker.kSelectedMessage, list.messageName);

            list.Selection = "French";
            Assert.AreEqual("French", lookup.ActiveLanguage, "choosing switches the language");
            Assert.AreEqual("Bonjour", lookup.Translate("hello"));
        }
    }
}
