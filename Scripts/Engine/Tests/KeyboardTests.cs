using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    [TestGroup("Keyboard")]
    public class KeyboardTests
    {
        const int kReturn = 0, kEscape = 1, kBackspace = 2, kLeft = 3, kDelete = 4;
        const int kBarShown = 2, kBarHidden = 1;

        List<string> warnings;
        List<string> logged;

        [SetUp]
        public void FreshKeyboard()
        {
            CoreApiHost.SetKeyboardViewSize(480, 320);
            TouchScreenKeyboard.hideInput = false;
            warnings = new List<string>();
            logged = new List<string>();
            Application.SetLogHandler((condition, trace, type) =>
            {
                logged.Add(condition);
                if (type == LogType.Warning)
                    warnings.Add(condition);
            });
        }

        [TearDown]
        public void CloseKeyboard()
        {
            Application.SetLogHandler(null);
            // Whatever a test left open ends here.
            var closer = TouchScreenKeyboard.Open("");
            closer.active = false;
            closer.Destroy();
            TouchScreenKeyboard.hideInput = false;
        }

        [Test]
        public void TypedTextIsKeptByDoneAndDroppedByCancel()
        {
            var keyboard = TouchScreenKeyboard.Open("ab");
            Assert.IsTrue(keyboard.active);
            Assert.IsTrue(TouchScreenKeyboard.visible);
            Assert.IsFalse(keyboard.done);
            CoreApiHost.TypeText("c\u9ebb");
            Assert.AreEqual("abc\u9ebb", keyboard.text);
            CoreApiHost.PressKey(kReturn);
            Assert.IsTrue(keyboard.done);
            Assert.IsFalse(keyboard.wasCanceled);
            Assert.IsFalse(keyboard.active);
            Assert.IsFalse(TouchScreenKeyboard.visible);
            Assert.AreEqual("abc\u9ebb", keyboard.text);

            var second = TouchScreenKeyboard.Open("draft");
            CoreApiHost.TypeText("!");
            CoreApiHost.PressKey(kEscape);
            Assert.IsTrue(second.done);
            Assert.IsTrue(second.wasCanceled);
            Assert.AreEqual("", second.text);
        }

        [Test]
        public void AFieldBackspacedToNothingReadsEmpty()
        {
            var keyboard = TouchScreenKeyboard.Open("ab");
            CoreApiHost.PressKey(kBackspace);
            Assert.AreEqual("a", keyboard.text);
            CoreApiHost.PressKey(kBackspace);
            Assert.AreEqual("", keyboard.text, "the emptied field, not its last text");
            CoreApiHost.TypeText("c");
            Assert.AreEqual("c", keyboard.text);
            CoreApiHost.PressKey(kBackspace);
            Assert.AreEqual("", keyboard.text);
            CoreApiHost.PressKey(kReturn);
            Assert.IsTrue(keyboard.done);
            Assert.AreEqual("", keyboard.text);
        }

        [Test]
        public void EditingKeysWorkOnWholeCharacters()
        {
            var keyboard = TouchScreenKeyboard.Open("");
            CoreApiHost.TypeText("\u4e2d\u6587x");
            CoreApiHost.PressKey(kBackspace);
            Assert.AreEqual("\u4e2d\u6587", keyboard.text);
            CoreApiHost.PressKey(kLeft);
            CoreApiHost.TypeText("a");
            Assert.AreEqual("\u4e2da\u6587", keyboard.text);
            CoreApiHost.PressKey(kDelete);
            Assert.AreEqual("\u4e2da", keyboard.text);
            // A composition in progress is not text until it is committed.
            CoreApiHost.ComposeText("ma");
            Assert.AreEqual("ma", CoreApiHost.KeyboardComposition());
            Assert.AreEqual("\u4e2da", keyboard.text);
            CoreApiHost.TypeText("\u9ebb");
            Assert.AreEqual("", CoreApiHost.KeyboardComposition());
            Assert.AreEqual("\u4e2da\u9ebb", keyboard.text);
        }

        [Test]
        public void ReturnBreaksLinesOnlyInAMultiLineEdit()
        {
            var keyboard = TouchScreenKeyboard.Open("one", TouchScreenKeyboardType.Default, true, true);
            CoreApiHost.PressKey(kReturn);
            CoreApiHost.TypeText("two");
            Assert.IsTrue(keyboard.active);
            Assert.IsFalse(keyboard.done);
            Assert.AreEqual("one\ntwo", keyboard.text);
            keyboard.active = false;
            Assert.IsTrue(keyboard.done);
            Assert.IsFalse(keyboard.wasCanceled);
        }

        [Test]
        public void ASecondKeyboardEndsTheFirstEdit()
        {
            var first = TouchScreenKeyboard.Open("first");
            var second = TouchScreenKeyboard.Open("second");
            Assert.IsTrue(second.active);
            Assert.IsFalse(second.done);
            Assert.AreEqual("second", second.text);
            // Every object reads the one keyboard.
            Assert.IsTrue(first.active);
            second.active = false;
            Assert.IsTrue(first.done);
        }

        [Test]
        public void HiddenInputDependsOnTheKeyboardType()
        {
            TouchScreenKeyboard.hideInput = true;
            var cases = new[] {
                new { type = TouchScreenKeyboardType.Default, multiline = false, bar = kBarHidden, returnKey = 9 },
                new { type = TouchScreenKeyboardType.EmailAddress, multiline = false, bar = kBarHidden, returnKey = 9 },
                new { type = TouchScreenKeyboardType.NumberPad, multiline = false, bar = kBarShown, returnKey = 0 },
                new { type = TouchScreenKeyboardType.PhonePad, multiline = false, bar = kBarShown, returnKey = 0 },
                new { type = TouchScreenKeyboardType.NamePhonePad, multiline = false, bar = kBarShown, returnKey = 0 },
                new { type = TouchScreenKeyboardType.Default, multiline = true, bar = kBarShown, returnKey = -2 },
            };
            foreach (var c in cases)
            {
                var keyboard = TouchScreenKeyboard.Open("", c.type, true, c.multiline);
                string name = c.type + (c.multiline ? " multi-line" : "");
                Assert.AreEqual(c.bar, CoreApiHost.KeyboardBarState(), name);
                if (c.returnKey != -2)
                    Assert.AreEqual(c.returnKey, CoreApiHost.KeyboardReturnKeyType(), name);
                keyboard.active = false;
                keyboard.Destroy();
            }
        }

        [Test]
        public void AreaIsZeroUnlessTheKeyboardIsUp()
        {
            var closed = TouchScreenKeyboard.Open("");
            closed.active = false;
            Assert.AreEqual(new Rect(0, 0, 0, 0), TouchScreenKeyboard.area);
            var keyboard = TouchScreenKeyboard.Open("");
            // The physical keyboard covers nothing: a strip of no height at
            // the bottom of the view.
            Assert.AreEqual(new Rect(0, 320, 480, 0), TouchScreenKeyboard.area);
            keyboard.active = false;
            Assert.AreEqual(new Rect(0, 0, 0, 0), TouchScreenKeyboard.area);
        }

        [Test]
        public void ADestroyedKeyboardAnswersNeutrallyAndLeavesTheEditOpen()
        {
            var keyboard = TouchScreenKeyboard.Open("kept");
            var other = TouchScreenKeyboard.Open("kept");
            keyboard.Destroy();
            Assert.IsTrue(TouchScreenKeyboard.visible);
            Assert.IsTrue(other.active);
            Assert.AreEqual("", keyboard.text);
            Assert.IsFalse(keyboard.active);
            Assert.IsFalse(keyboard.done);
            keyboard.text = "ignored";
            keyboard.active = false;
            Assert.AreEqual("kept", other.text);
            Assert.IsTrue(other.active);
            keyboard.Destroy();
        }

        [Test]
        public void SecureTextIsDrawnAsBulletsAndNeverLogged()
        {
            var keyboard = TouchScreenKeyboard.Open("", TouchScreenKeyboardType.Default, false, false, true);
            CoreApiHost.TypeText("p\u00e4ss");
            Assert.AreEqual("\u2022\u2022\u2022\u2022", CoreApiHost.KeyboardDisplayText());
            Assert.AreEqual("p\u00e4ss", keyboard.text);
            CoreApiHost.PressKey(kReturn);
            foreach (string line in logged)
                Assert.IsFalse(line.Contains("p\u00e4ss"), line);
        }

        [Test]
        public void AKeyboardTypeOutsideTheTableIsTheDefaultWithAWarning()
        {
            var keyboard = TouchScreenKeyboard.Open("", (TouchScreenKeyboardType)42);
            Assert.AreEqual(0, CoreApiHost.KeyboardEditorKeyboardType());
            Assert.AreEqual(1, warnings.Count);
            Assert.IsTrue(warnings[0].Contains("42"), warnings[0]);
            keyboard.active = false;
            var negative = TouchScreenKeyboard.Open("", (TouchScreenKeyboardType)(-1));
            Assert.AreEqual(0, CoreApiHost.KeyboardEditorKeyboardType());
            Assert.AreEqual(2, warnings.Count);
            negative.active = false;
        }

        [Test]
        public void AKeyboardGivenUpOnAnotherThreadIsFreedOnTheMainThread()
        {
            // The finalizer's path: Destroy on a thread that is not the main one.
            CoreApiHost.FreeKeyboardRequests();
            var keyboard = TouchScreenKeyboard.Open("dropped");
            var finalizer = new System.Threading.Thread(() => keyboard.Destroy());
            finalizer.Start();
            finalizer.Join();
            Assert.AreEqual(1, CoreApiHost.PendingKeyboardRequests());
            Assert.AreEqual("", keyboard.text);
            CoreApiHost.FreeKeyboardRequests();
            Assert.AreEqual(0, CoreApiHost.PendingKeyboardRequests());
        }

        [Test]
        public void RotationHidesTheBarAndShowsItAgain()
        {
            var keyboard = TouchScreenKeyboard.Open("");
            Assert.AreEqual(kBarShown, CoreApiHost.KeyboardBarState());
            CoreApiHost.RotateKeyboard(true);
            Assert.AreEqual(kBarHidden, CoreApiHost.KeyboardBarState());
            CoreApiHost.RotateKeyboard(false);
            Assert.AreEqual(kBarShown, CoreApiHost.KeyboardBarState());
            Assert.IsTrue(keyboard.active);
        }

        [Test]
        public void AutorotationFlagsAreStoredApart()
        {
            TouchScreenKeyboard.autorotateToLandscapeLeft = true;
            Assert.IsTrue(TouchScreenKeyboard.autorotateToLandscapeLeft);
            Assert.IsTrue(iPhoneKeyboard.autorotateToLandscapeLeft);
            Assert.IsFalse(TouchScreenKeyboard.autorotateToPortrait);
            Assert.IsFalse(TouchScreenKeyboard.autorotateToPortraitUpsideDown);
            Assert.IsFalse(TouchScreenKeyboard.autorotateToLandscapeRight);
            TouchScreenKeyboard.autorotateToLandscapeLeft = false;
        }

        [Test]
        public void TheOlderKeyboardDrivesTheSameEdit()
        {
            var keyboard = iPhoneKeyboard.Open("old", iPhoneKeyboardType.URL);
            Assert.AreEqual(3, CoreApiHost.KeyboardEditorKeyboardType());
            CoreApiHost.TypeText("er");
            keyboard.text = keyboard.text + "!";
            CoreApiHost.PressKey(kReturn);
            Assert.IsTrue(keyboard.done);
            Assert.AreEqual("older!", keyboard.text);
            keyboard.Destroy();
        }
    }
}
