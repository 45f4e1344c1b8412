using System;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    [TestGroup("InputApi")]
    public class InputApiTests
    {
        const int kSpace = 32, kRightArrow = 275;

        [TearDown]
        public void ReleaseKeys()
        {
            CoreApiHost.SetInputKey(kSpace, false);
            CoreApiHost.SetInputKey(kRightArrow, false);
            CoreApiHost.InputFrame(true);
            CoreApiHost.InputFrame(false);
        }

        [Test]
        public void KeysButtonsAndAxesFollowTheInputManager()
        {
            CoreApiHost.SetInputKey(kSpace, true);
            CoreApiHost.SetInputKey(kRightArrow, true);
            CoreApiHost.InputFrame(true);
            Assert.IsTrue(Input.GetKey(KeyCode.Space));
            Assert.IsTrue(Input.GetKey("space"));
            Assert.IsTrue(Input.GetKeyDown("space"));
            Assert.IsFalse(Input.GetKeyUp("space"));
            Assert.IsTrue(Input.anyKey);
            Assert.IsTrue(Input.anyKeyDown);
            // "Jump" is the space bar's button in the default axes.
            Assert.IsTrue(Input.GetButton("Jump"));
            Assert.IsTrue(Input.GetButtonDown("Jump"));
            Assert.IsFalse(Input.GetButtonUp("Jump"));
            // The raw value jumps to the key's direction; the smoothed one
            // moves towards it by the axis' sensitivity.
            Assert.AreEqual(1f, Input.GetAxisRaw("Horizontal"));
            float smoothed = Input.GetAxis("Horizontal");
            Assert.IsTrue(smoothed > 0f && smoothed < 1f, smoothed.ToString());
            CoreApiHost.InputFrame(false);

            // Held into the next frame: no longer down this frame.
            CoreApiHost.InputFrame(true);
            Assert.IsTrue(Input.anyKey);
            Assert.IsFalse(Input.anyKeyDown);
            Assert.IsFalse(Input.GetKeyDown(KeyCode.Space));
            Assert.IsTrue(Input.GetButton("Jump"));
            Assert.IsFalse(Input.GetButtonDown("Jump"));
            // Resetting the axes asks the device's input, which has none to
            // reset: the keys and axes keep their values.
            Input.ResetInputAxes();
            Assert.IsTrue(Input.GetKey("space"));
            Assert.AreEqual(1f, Input.GetAxisRaw("Horizontal"));
            CoreApiHost.InputFrame(false);

            CoreApiHost.SetInputKey(kSpace, false);
            CoreApiHost.SetInputKey(kRightArrow, false);
            CoreApiHost.InputFrame(true);
            Assert.IsTrue(Input.GetKeyUp("space"));
            Assert.IsTrue(Input.GetButtonUp("Jump"));
            Assert.IsFalse(Input.GetButton("Jump"));
            Assert.IsFalse(Input.anyKey);
            Assert.AreEqual(0f, Input.GetAxisRaw("Horizontal"));
            CoreApiHost.InputFrame(false);
        }

        [Test]
        public void UnknownKeysRaiseAndUnknownAxesReadAsNothing()
        {
            Assert.IsFalse(Input.GetKey(KeyCode.None));
            foreach (int code in new[] { 570, -1 })
            {
                var e = Assert.Throws<TavroException>(() => Input.GetKey((KeyCode)code), code.ToString());
                Assert.AreEqual("Invalid KeyCode enum.", e.Message);
                Assert.Throws<TavroException>(() => Input.GetKeyDown((KeyCode)code));
                Assert.Throws<TavroException>(() => Input.GetKeyUp((KeyCode)code));
            }
            var named = Assert.Throws<TavroException>(() => Input.GetKey("no such key"));
            Assert.AreEqual("Input Key named: no such key is unknown", named.Message);
            Assert.Throws<TavroException>(() => Input.GetKeyDown(""));
            Assert.Throws<TavroException>(() => Input.GetKeyUp((string)null));
            Assert.IsFalse(Input.GetButton("No Axis"));
            Assert.IsFalse(Input.GetButtonDown("No Axis"));
            Assert.IsFalse(Input.GetButtonUp(null));
            Assert.AreEqual(0f, Input.GetAxisRaw("No Axis"));
        }

        [Test]
        public void TheDeviceHasNoJoysticksAndNoInputMethod()
        {
            string[] names = Input.GetJoystickNames();
            Assert.AreEqual(0, names.Length);
            Assert.IsFalse(ReferenceEquals(names, Input.GetJoystickNames()), "a new array each time");
            Assert.IsFalse(Input.imeIsSelected);

            Input.imeCompositionMode = IMECompositionMode.On;
            Assert.AreEqual(IMECompositionMode.On, Input.imeCompositionMode);
            // Kept as given, without a range test.
            Input.imeCompositionMode = (IMECompositionMode)7;
            Assert.AreEqual(7, (int)Input.imeCompositionMode);
            Input.imeCompositionMode = IMECompositionMode.Auto;

            Assert.IsTrue(Input.eatKeyPressOnTextFieldFocus);
            Input.eatKeyPressOnTextFieldFocus = false;
            Assert.IsFalse(Input.eatKeyPressOnTextFieldFocus);
            Input.eatKeyPressOnTextFieldFocus = true;

            Input.compositionCursorPos = new Vector2(12.5f, 40f);
            Assert.AreEqual(new Vector2(12.5f, 40f), Input.compositionCursorPos);
            Assert.AreEqual(12.5f, CoreApiHost.CompositionCursorX());
            Input.compositionCursorPos = Vector2.zero;
        }

        [Test]
        public void TheAccelerationArrayHoldsTheFramesSamplesInOrder()
        {
            CoreApiHost.AddAcceleration(0.1f, 0.2f, -1f, 50.0);
            CoreApiHost.AddAcceleration(0.3f, 0.4f, -0.9f, 50.25);
            AccelerationEvent[] samples = Input.accelerationEvents;
            Assert.AreEqual(Input.accelerationEventCount, samples.Length);
            Assert.IsTrue(samples.Length >= 2, samples.Length.ToString());
            AccelerationEvent last = samples[samples.Length - 1];
            Assert.AreEqual(new Vector3(0.3f, 0.4f, -0.9f), last.acceleration);
            Assert.AreEqual(0.25f, last.deltaTime);
            Assert.AreEqual(new Vector3(0.1f, 0.2f, -1f), samples[samples.Length - 2].acceleration);
            for (int i = 0; i < samples.Length; i++)
                Assert.AreEqual(Input.GetAccelerationEvent(i).acceleration, samples[i].acceleration);
            Assert.Throws<TavroException>(() => Input.GetAccelerationEvent(samples.Length));
        }
    
        [Test]
        public void TheOlderInputClassReadsTheSamePlatformInput()
        {
            CoreApiHost.AddAcceleration(0.5f, -0.5f, -1f, 60.0);
            CoreApiHost.AddAcceleration(0.25f, 0f, -1f, 60.5);
            Assert.AreEqual(Input.accelerationEventCount, iPhoneInput.accelerationEventCount);
            iPhoneAccelerationEvent[] samples = iPhoneInput.accelerationEvents;
            Assert.AreEqual(Input.accelerationEventCount, samples.Length);
            iPhoneAccelerationEvent last = samples[samples.Length - 1];
            Assert.AreEqual(new Vector3(0.25f, 0f, -1f), last.acceleration);
            Assert.AreEqual(0.5f, last.deltaTime);
            Assert.AreEqual(0.5f, last.timeDelta);
            Assert.AreEqual(Input.acceleration, iPhoneInput.acceleration);
            Assert.Throws<TavroException>(() => iPhoneInput.GetAccelerationEvent(samples.Length));

            Assert.AreEqual(Input.touchCount, iPhoneInput.touchCount);
            Assert.AreEqual(Input.touchCount, iPhoneInput.touches.Length);
            var e = Assert.Throws<TavroException>(() => iPhoneInput.GetTouch(iPhoneInput.touchCount));
            Assert.AreEqual("Index out of bounds.", e.Message);
            Assert.AreEqual(Input.deviceOrientation, iPhoneInput.orientation);
            Assert.AreEqual(Input.multiTouchEnabled, iPhoneInput.multiTouchEnabled);
            Assert.AreEqual(Input.locationService.lastData.latitude, iPhoneInput.lastLocation.latitude);
        }

        [Test]
        public void ATouchInsideTheCountThatTheInputLayerCannotGiveIsAnInternalError()
        {
            // Both classes and their arrays, over a layer that counts two
            // touches and hands out none.
            var reads = new Action<int>[] { i => Input.GetTouch(i), i => iPhoneInput.GetTouch(i) };
            var arrays = new Action[] { () => { var all = Input.touches; }, () => { var all = iPhoneInput.touches; } };
            CoreApiHost.CountUnansweredTouches(2);
            try
            {
                Assert.AreEqual(2, Input.touchCount);
                Assert.AreEqual(2, iPhoneInput.touchCount);
                foreach (Action<int> read in reads)
                {
                    foreach (int index in new[] { -1, 2 })
                        Assert.AreEqual("Index out of bounds.",
                                        Assert.Throws<TavroException>(() => read(index)).Message, index.ToString());
                    foreach (int index in new[] { 0, 1 })
                        Assert.AreEqual("Internal error.",
                                        Assert.Throws<TavroException>(() => read(index)).Message, index.ToString());
                }
                foreach (Action array in arrays)
                    Assert.AreEqual("Internal error.", Assert.Throws<TavroException>(array).Message);
            }
            finally
            {
                CoreApiHost.CountUnansweredTouches(-1);
            }
            Assert.AreEqual(0, Input.touches.Length);
        }
    }
}
