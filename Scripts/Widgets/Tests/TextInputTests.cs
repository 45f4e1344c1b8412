using System.Collections.Generic;
using System.IO;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// A field on a label whose scene text is the hint.
    static class Fields
    {
        public static readonly Color Hint = new Color(0.5f, 0.5f, 0.5f, 1f);
        public static readonly Color Typing = new Color(0f, 1f, 0f, 1f);

        public static T Make<T>(ControlFixture fixture, string name) where T : TextInputField
        {
            GameObject go = fixture.Make(name);
            BoxCollider box = go.AddComponent<BoxCollider>();
            box.isTrigger = true;
            TestLabel label = fixture.Widget<TestLabel>(fixture.Make(name + "Label"));
            label.transform.parent = go.transform;
            label.SetText("Your name");
            label.color = Hint;
            T field = go.AddComponent<T>();
            field.typingColor = Typing;
            ControlFixture.Frame();
            return field;
        }

        public static TestLabel Label(TextInputField field) { return (TestLabel)field.display; }
    }

    [TestGroup("WidgetControls")]
    public class DeviceTextInputTests
    {
        const int kReturn = 0;
        ControlFixture fixture;

        [SetUp]
        public void SetUp()
        {
            fixture = new ControlFixture();
            CoreApiHost.SetKeyboardViewSize(480, 320);
        }

        [TearDown]
        public void TearDown()
        {
            fixture.Dispose();
            TouchScreenKeyboard closer = TouchScreenKeyboard.Open("");
            closer.active = false;
            closer.Destroy();
        }

        [Test]
        public void TheKeyboardIsPolledAndItsDoneSubmits()
        {
            TextInputField field = Fields.Make<TextInputField>(fixture, "name");
            TestLabel label = Fields.Label(field);
            field.submitTarget = fixture.Make("form");
            field.submitTarget.AddComponent<MessageJournal>();
            field.submitMessage = "OnSubmitted";
            Assert.AreEqual("Your name", label.Text);
            field.SetFocused(true);
            Assert.IsTrue(TouchScreenKeyboard.visible);
            // On the device the hint stays until the keyboard's text first differs.
            Assert.AreEqual("Your name", label.Text);
            Assert.AreEqual(Fields.Typing, label.color);
            CoreApiHost.TypeText("Li");
            ControlFixture.Frame();
            Assert.AreEqual("Li|", label.Text);
            // Typed characters of the event camera are the keyboard's business here.
            ControlFixture.Notify(field.gameObject, UICamera.NotifyInput, "zz");
            Assert.AreEqual("Li", field.inputText);
            CoreApiHost.PressKey(kReturn);
            ControlFixture.Frame();
            Assert.AreSequenceEqual(new[] { "submit:Li" }, MessageJournal.Heard);
            Assert.IsFalse(field.IsFocused());
            Assert.AreEqual("Li", label.Text);
        }

        [Test]
        public void AFieldFocusedBeforeItStartsOpensTheKeyboardAndKeepsItsHint()
        {
            // A screen shows its entry and focuses the field in one frame.
            GameObject go = fixture.Make("chat");
            go.AddComponent<BoxCollider>().isTrigger = true;
            TestLabel label = fixture.Widget<TestLabel>(fixture.Make("chatLabel"));
            label.transform.parent = go.transform;
            label.SetText("Say something");
            TextInputField field = go.AddComponent<TextInputField>();
            UICamera.SetSelection(go);
            Assert.IsTrue(TouchScreenKeyboard.visible, "the keyboard opens with the focus");
            ControlFixture.Frame();
            Assert.AreEqual("Say something", field.HintText, "Start does not take the focused text for the hint");
            CoreApiHost.TypeText("hi");
            ControlFixture.Frame();
            Assert.AreEqual("hi", field.inputText);
        }

        [Test]
        public void FocusLeavingAFieldSubmitsItsLineAndAHiddenFieldClosesTheKeyboard()
        {
            TextInputField first = Fields.Make<TextInputField>(fixture, "first");
            TextInputField second = Fields.Make<TextInputField>(fixture, "second");
            first.submitTarget = fixture.Make("form");
            first.submitTarget.AddComponent<MessageJournal>();
            first.submitMessage = "OnSubmitted";
            second.submitTarget = first.submitTarget;
            second.submitMessage = "OnSubmitted";
            first.SetFocused(true);
            CoreApiHost.TypeText("Li");
            ControlFixture.Frame();
            Assert.AreEqual("Li|", Fields.Label(first).Text);
            second.SetFocused(true);
            ControlFixture.Frame();
            Assert.AreEqual("Li", Fields.Label(first).Text, "the caret goes with the focus");
            Assert.AreEqual("Li", first.inputText);
            Assert.AreSequenceEqual(new[] { "submit:Li" }, MessageJournal.Heard, "leaving the field completes its edit");
            Assert.IsTrue(second.IsFocused());
            Assert.IsTrue(TouchScreenKeyboard.visible, "the second field's keyboard");
            CoreApiHost.TypeText("Wu");
            ControlFixture.Frame();
            Assert.AreEqual("Li", first.inputText, "the first field no longer follows the keyboard");
            // The second field's screen goes away: its keyboard goes too, and
            // nothing is sent for a field that is gone.
            second.gameObject.SetActiveRecursively(false);
            Assert.IsFalse(TouchScreenKeyboard.visible);
            Assert.IsNull(UICamera.GetSelection());
            Assert.AreEqual("Wu", second.inputText);
            Assert.AreSequenceEqual(new[] { "submit:Li" }, MessageJournal.Heard);
            // A click on a focused field whose keyboard is gone opens nothing.
            GameObject third = Fields.Make<TextInputField>(fixture, "third").gameObject;
            third.GetComponent<TextInputField>().enabled = false;
            UICamera.SetSelection(third);
            third.GetComponent<TextInputField>().enabled = true;
            ControlFixture.Notify(third, UICamera.NotifyClick);
            Assert.IsFalse(TouchScreenKeyboard.visible, "only a new focus opens the keyboard");
        }

        [Test]
        public void ASavedFieldSavesWhenTheFocusMovesOn()
        {
            SavedTextInputField field = Fields.Make<SavedTextInputField>(fixture, "account");
            field.prefsKey = "LastAccount";
            TextInputField other = Fields.Make<TextInputField>(fixture, "password");
            field.SetFocused(true);
            CoreApiHost.TypeText("player9");
            ControlFixture.Frame();
            other.SetFocused(true);
            ControlFixture.Frame();
            Assert.AreEqual("player9", PlayerPrefs.GetString("LastAccount"));
            Assert.IsTrue(other.IsFocused());
            Assert.IsTrue(TouchScreenKeyboard.visible, "the next field's keyboard is open");
        }

        [Test]
        public void AMaskedFieldOpensASecureKeyboardThatLogsNothing()
        {
            TextInputField field = Fields.Make<TextInputField>(fixture, "password");
            field.hideInput = true;
            string log = BehaviourHost.Capture(() =>
            {
                field.SetFocused(true);
                CoreApiHost.TypeText("s3cret");
                ControlFixture.Frame();
                CoreApiHost.PressKey(kReturn);
                ControlFixture.Frame();
            });
            Assert.AreEqual("s3cret", field.inputText);
            Assert.AreEqual(-1, log.IndexOf("s3cret"), log);
            // The keyboard's own editing view shows bullets, not the password.
            field.SetFocused(true);
            CoreApiHost.TypeText("x");
            Assert.AreEqual(7 * 3, System.Text.Encoding.UTF8.GetByteCount(CoreApiHost.KeyboardDisplayText()));
            Assert.AreEqual(-1, CoreApiHost.KeyboardDisplayText().IndexOf("s3cret"));
            Assert.IsTrue(Fields.Label(field).MaskText);
        }

        [Test]
        public void SavedFieldsKeepPasswordsInTheProtectedStoreOnly()
        {
            // key, masked, typed, where it ends up
            object[][] cases =
            {
                new object[] { "LastAccount", false, "player7", "plain" },
                new object[] { "LastPassword", true, "pa55word", "protected" },
                new object[] { "", false, "nothing", "nowhere" },
            };
            foreach (object[] c in cases)
            {
                SavedTextInputField field = Fields.Make<SavedTextInputField>(fixture, "saved");
                field.prefsKey = (string)c[0];
                field.hideInput = (bool)c[1];
                field.SetFocused(true);
                CoreApiHost.TypeText((string)c[2]);
                ControlFixture.Frame();
                CoreApiHost.PressKey(kReturn);
                ControlFixture.Frame();
                PlayerPrefs.Save();
                string plain = File.Exists(fixture.PrefsPath) ? File.ReadAllText(fixture.PrefsPath) : "";
                string secret = File.Exists(fixture.PrefsPath + ".protected") ? File.ReadAllText(fixture.PrefsPath + ".protected") : "";
                string where = plain.Contains((string)c[2]) ? "plain" : secret.Contains((string)c[2]) ? "protected" : "nowhere";
                Assert.AreEqual((string)c[3], where, (string)c[0]);
                Object.DestroyImmediate(field.gameObject);
            }
            // A new field under the same key reads the value back.
            GameObject go = fixture.Make("restored");
            TestLabel label = fixture.Widget<TestLabel>(go);
            label.SetText("hint");
            SavedTextInputField restored = go.AddComponent<SavedTextInputField>();
            restored.prefsKey = "LastPassword";
            restored.hideInput = true;
            ControlFixture.Frame();
            Assert.AreEqual("pa55word", restored.inputText);
            Assert.IsFalse(PlayerPrefs.HasKey("LastPassword"));

            // A password an older build saved in the clear moves to the protected store.
            PlayerPrefs.SetString("OldPassword", "plain-pw");
            GameObject old = fixture.Make("old");
            fixture.Widget<TestLabel>(old).SetText("hint");
            SavedTextInputField moved = old.AddComponent<SavedTextInputField>();
            moved.prefsKey = "OldPassword";
            moved.hideInput = true;
            ControlFixture.Frame();
            Assert.AreEqual("plain-pw", moved.inputText);
            Assert.IsFalse(PlayerPrefs.HasKey("OldPassword"));
            Assert.AreEqual("plain-pw", ProtectedStore.GetString("OldPassword"));
        }
    }

    [TestGroup("WidgetControlsDesktop")]
    public class DesktopTextInputTests
    {
        ControlFixture fixture;
        TextInputField field;
        TestLabel label;

        [SetUp]
        public void SetUp()
        {
            fixture = new ControlFixture();
            field = Fields.Make<TextInputField>(fixture, "name");
            label = Fields.Label(field);
            field.submitMessage = "OnSubmitted";
            field.gameObject.AddComponent<MessageJournal>();
        }

        [TearDown]
        public void TearDown() { fixture.Dispose(); }

        void Type(string text) { ControlFixture.Notify(field.gameObject, UICamera.NotifyInput, text); }

        [Test]
        public void TypedCharactersEditTheFieldAndReturnSubmits()
        {
            Assert.AreEqual(Fields.Hint, label.color, "an empty field shows the hint in the hint colour");
            field.SetFocused(true);
            Assert.AreEqual("|", label.Text, "focused: only the caret");
            Assert.AreEqual(Fields.Typing, label.color);
            Assert.AreEqual(IMECompositionMode.On, Input.imeCompositionMode);
            // typed, text afterwards
            string[,] cases =
            {
                { "a\b\b", "" },
                { "ab\tc", "abc" },
                { "d\be", "abce" },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                Type(cases[i, 0]);
                Assert.AreEqual(cases[i, 1], field.inputText, cases[i, 0]);
                Assert.AreEqual(cases[i, 1] + "|", label.Text);
            }
            Type("f\ng");
            Assert.AreSequenceEqual(new[] { "submit:abcef" }, MessageJournal.Heard, "the rest after the line feed is dropped");
            Assert.IsFalse(field.IsFocused());
            Assert.AreEqual("abcef", label.Text);
            Assert.AreEqual(IMECompositionMode.Off, Input.imeCompositionMode);
            Type("h");
            Assert.AreEqual("abcef", field.inputText, "ignored without focus");
        }

        [Test]
        public void LimitsWrapsAndMasks()
        {
            field.charLimit = 4;
            field.SetFocused(true);
            Type("abcdef");
            Assert.AreEqual("abcd", field.inputText);
            field.charLimit = 0;
            label.AllowLineBreaks = false;
            label.wrap = 3;
            Type("e");
            Assert.AreEqual("de|", label.Text, "without line breaks only the last wrapped line shows");
            field.SetFocused(false);

            TextInputField password = Fields.Make<TextInputField>(fixture, "password");
            TestLabel masked = Fields.Label(password);
            password.hideInput = true;
            password.SetFocused(true);
            Assert.IsTrue(masked.MaskText);
            Assert.IsTrue(masked.RevealLastChar);
            ControlFixture.Notify(password.gameObject, UICamera.NotifyInput, "pw");
            Assert.IsTrue(masked.RevealLastChar, "the last typed character stays readable");
            ControlFixture.Notify(password.gameObject, UICamera.NotifyInput, "\b\b");
            password.SetFocused(false);
            Assert.IsFalse(masked.MaskText, "an empty field shows its hint readable");
            Assert.AreEqual("Your name", masked.Text);
            Assert.AreEqual(Fields.Hint, masked.color);
        }

        [Test]
        public void AValueSetFromCodeIsMaskedAsATypedOneIs()
        {
            TextInputField password = Fields.Make<TextInputField>(fixture, "password");
            TestLabel masked = Fields.Label(password);
            password.hideInput = true;
            // hidden, value, masked afterwards, shown text
            object[][] cases =
            {
                new object[] { true, "0123456789abcdef0123456789abcdef", true, "0123456789abcdef0123456789abcdef" },
                new object[] { true, "", false, "Your name" },
                new object[] { false, "s3cret", false, "s3cret" },
                new object[] { true, "s3cret", true, "s3cret" },
            };
            foreach (object[] c in cases)
            {
                password.hideInput = (bool)c[0];
                password.SetText((string)c[1]);
                Assert.AreEqual((bool)c[2], masked.MaskText, (string)c[1]);
                Assert.AreEqual((string)c[3], masked.Text);
            }
            password.SetFocused(true);
            password.SetText("");
            Assert.IsTrue(masked.MaskText, "a focused password field stays masked");
        }

        [Test]
        public void DisablingTheFieldEndsTheEdit()
        {
            field.SetFocused(true);
            Type("ab");
            Assert.AreEqual("ab|", label.Text);
            field.enabled = false;
            Assert.AreEqual("ab", label.Text, "no caret left behind");
            Assert.IsFalse(label.RevealLastChar);
            Assert.AreEqual(IMECompositionMode.Off, Input.imeCompositionMode);
        }

        [Test]
        public void TheCaretBlinks()
        {
            Time.timeScale = 1f;
            field.blinkCaret = true;
            field.SetFocused(true);
            Type("a");
            List<string> seen = new List<string>();
            for (int i = 0; i < 4; i++)
            {
                BehaviourHost.RunFrames(1, 0.26f);
                seen.Add(label.Text);
            }
            Assert.IsTrue(seen.Contains("a|") && seen.Contains("a "), string.Join(",", seen.ToArray()));
            field.SetFocused(false);
            Assert.AreEqual("a", label.Text);
        }
    }

    [TestGroup("WidgetControlsDesktop")]
    public class KeyNavigationTests
    {
        ControlFixture fixture;

        [SetUp]
        public void SetUp() { fixture = new ControlFixture(); }

        [TearDown]
        public void TearDown() { fixture.Dispose(); }

        static void Key(int key)
        {
            WidgetHost.SetKey(key, true);
            EventScene.Step();
            WidgetHost.SetKey(key, false);
            EventScene.Step();
        }

        [Test]
        public void TabAndShiftTabTakeTheFirstNeighbourSet()
        {
            GameObject here = fixture.Make("here");
            GameObject below = fixture.Make("below");
            KeyNavigation nav = here.AddComponent<KeyNavigation>();
            nav.selectedAtStart = true;
            nav.nextDown = below.transform;
            KeyNavigation back = below.AddComponent<KeyNavigation>();
            back.nextRight = here.transform;
            back.nextUp = here.transform;
            ControlFixture.Frame();
            Assert.AreEqual(here, UICamera.GetSelection(), "selected at start");
            Key(273);
            Assert.AreEqual(here, UICamera.GetSelection(), "no neighbour above");
            Key(9);
            Assert.AreEqual(below, UICamera.GetSelection());
            Key(9);
            Assert.AreEqual(here, UICamera.GetSelection());
            WidgetHost.SetKey(304, true);
            Key(9);
            WidgetHost.SetKey(304, false);
            Assert.AreEqual(below, UICamera.GetSelection(), "shift+tab: the first of left, up, down, right");
            nav.nextOnClick = below.transform;
            UICamera.SetSelection(here);
            ControlFixture.Notify(here, UICamera.NotifyClick);
            Assert.AreEqual(below, UICamera.GetSelection());
        }
    }
}
