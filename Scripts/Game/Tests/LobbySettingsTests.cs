using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;

namespace TavroGameTests
{
    /// The sound settings and the notice text screen.
    [TestGroup("LobbySettings")]
    public class LobbySettingsTests
    {
        LobbyFixture lobby;
        readonly List<string> relayed = new List<string>();

        [SetUp]
        public void SetUp()
        {
            lobby = new LobbyFixture();
            SoundSettingsScreen.ResetSettings();
            NoticeTextScreen.noticeLoaded = false;
            relayed.Clear();
            MessageLogic.OnRelayC += (channel, on, volume) => relayed.Add("C " + channel + " " + on + " " + volume);
            MessageLogic.OnRelayD += (group, option) => relayed.Add("D " + group + " " + option);
        }

        [TearDown]
        public void TearDown()
        {
            SoundSettingsScreen.ResetSettings();
            NoticeTextScreen.noticeLoaded = false;
            lobby.Dispose();
        }

        SoundSettingsScreen Sound()
        {
            GameObject root = lobby.Root("Sound Settings");
            lobby.Child(root, SoundSettingsScreen.CloseButtonName);
            SoundSettingsScreen screen = root.AddComponent<SoundSettingsScreen>();
            screen.channel1OffMark = lobby.Label(root, "Off 1");
            screen.channel2OffMark = lobby.Label(root, "Off 2");
            screen.channel1Label = lobby.Label(root, "Label 1");
            screen.channel2Label = lobby.Label(root, "Label 2");
            foreach (int n in new[] { 1, 2 })
            {
                SliderControl slider = lobby.Part<SliderControl>(root, "Slider " + n);
                slider.foreground = lobby.Child(slider.gameObject, "Fill").transform;
                if (n == 1) screen.channel1Slider = slider;
                else screen.channel2Slider = slider;
            }
            return screen;
        }

        [Test]
        public void TheFirstShowSetsChannelOneToFullVolumeOnce()
        {
            SoundSettingsScreen screen = Sound();
            screen.ApplyVisibility(true, false);
            Assert.AreSequenceEqual(new[] { "C 1 True 1" }, relayed);
            Assert.IsFalse(screen.channel1OffMark.enabled);
            Assert.AreEqual(1f, screen.channel1Slider.Value);
            screen.ApplyVisibility(false, false);
            screen.ApplyVisibility(true, false);
            Assert.AreEqual(1, relayed.Count, "once per run");
            Assert.IsTrue(SoundSettingsScreen.Channel1On && SoundSettingsScreen.Channel2On);
        }

        /// The screen hands its companion flag on at every call: hidden by its
        /// group before it was ever shown (the hall's start) it brings the
        /// menu bar up, and it takes the bar along when shown and hidden.
        [Test]
        public void TheCompanionFollowsTheFlagAtEveryCall()
        {
            PlainScreen menu = lobby.Root(HallController.CompanionScreenName).AddComponent<PlainScreen>();
            SoundSettingsScreen screen = Sound();
            menu.ApplyVisibility(false, false);
            screen.ApplyVisibility(false, true);
            Assert.IsFalse(screen.isShown, "it stays hidden");
            Assert.IsTrue(menu.isShown, "hidden by its group before it was shown, with the companion flag");
            screen.ApplyVisibility(true, false);
            Assert.IsFalse(menu.isShown, "shown without its companion");
            screen.ApplyVisibility(true, true);
            Assert.IsTrue(menu.isShown, "shown with its companion");
            screen.ApplyVisibility(false, false);
            Assert.IsFalse(menu.isShown, "and hidden with it");
        }

        [Test]
        public void SwitchesSlidersAndOptionsRaiseTheRelays()
        {
            SoundSettingsScreen screen = Sound();
            screen.ApplyVisibility(true, false);
            relayed.Clear();
            screen.ToggleChannel2();
            Assert.AreSequenceEqual(new[] { "C 2 False 1" }, relayed);
            Assert.IsTrue(screen.channel2OffMark.enabled);
            Assert.AreEqual(TextTable.Field(136), screen.channel2Label.text);
            relayed.Clear();
            screen.OnChannel2Slider(0.5f);
            Assert.AreSequenceEqual(new[] { "C 2 True 0.5", "C 2 True 0.5" }, relayed, "on again, then the volume");
            Assert.IsFalse(screen.channel2OffMark.enabled);
            Assert.AreEqual(TextTable.Field(137), screen.channel2Label.text);
            relayed.Clear();
            screen.OnChannel2Slider(0.5f);
            screen.SetChannel1On(true);
            Assert.AreEqual(0, relayed.Count, "unchanged values raise nothing");
            screen.ToggleChannel1();
            Assert.AreEqual(TextTable.Field(134), screen.channel1Label.text);
            relayed.Clear();

            Action<bool>[] options =
            {
                screen.OnOption1A, screen.OnOption1B, screen.OnOption1C, screen.OnOption1D,
                screen.OnOption2A, screen.OnOption2B, screen.OnOption2C, screen.OnOption2D,
            };
            foreach (Action<bool> option in options)
            {
                option(false);
                option(true);
            }
            Assert.AreSequenceEqual(new[] { "D 1 0", "D 1 1", "D 1 2", "D 1 3", "D 2 0", "D 2 1", "D 2 2", "D 2 3" }, relayed);
            LobbyFixture.Click(screen.closeButton);
            Assert.IsFalse(screen.isShown);
            Assert.IsFalse(SoundSettingsScreen.Channel1On, "the settings outlive the screen");
        }

        [Test]
        public void AHallLoadedAgainShowsTheSettingsHeldFromBefore()
        {
            SoundSettingsScreen first = Sound();
            first.ApplyVisibility(true, false);
            first.ToggleChannel1();
            first.OnChannel2Slider(0.25f);
            first.ToggleChannel2();
            first.ApplyVisibility(false, false);
            TavroEngine.Object.DestroyImmediate(first.gameObject);
            relayed.Clear();

            // The screen of the hall that comes back after a table.
            SoundSettingsScreen again = Sound();
            again.channel1OffMark.enabled = false;
            again.channel2OffMark.enabled = false;
            again.ApplyVisibility(true, false);
            Assert.AreEqual(0, relayed.Count, "showing the held settings changes no sound");
            Assert.IsTrue(again.channel1OffMark.enabled, "sound 1 is still off");
            Assert.AreEqual(TextTable.Field(134), again.channel1Label.text);
            Assert.AreEqual(1f, again.channel1Slider.Value);
            Assert.IsTrue(again.channel2OffMark.enabled, "sound 2 is still off");
            Assert.AreEqual(TextTable.Field(136), again.channel2Label.text);
            Assert.AreEqual(0.25f, again.channel2Slider.Value);
        }

        [Test]
        public void TheNoticeIsLoadedOnce()
        {
            GameObject root = lobby.Root("Notice Text");
            TextLabelWidget label = lobby.Label(root, NoticeTextScreen.LabelName);
            lobby.Child(root, NoticeTextScreen.BackButtonName);
            TextLabelWidget bar = lobby.Label(root, NoticeTextScreen.HiddenWidgetName);
            NoticeTextScreen screen = root.AddComponent<NoticeTextScreen>();
            Assert.IsFalse(bar.enabled);
            string expected = NoticeTextScreen.LoadNoticeText();
            label.SetText("");
            screen.ApplyVisibility(true, false);
            Assert.AreEqual(expected, label.text);
            Assert.IsTrue(NoticeTextScreen.noticeLoaded);
            label.SetText("kept");
            screen.ApplyVisibility(false, false);
            screen.ApplyVisibility(true, false);
            Assert.AreEqual("kept", label.text, "the second show keeps the text");

            PlainScreen back = lobby.Root(NoticeTextScreen.BackScreenName).AddComponent<PlainScreen>();
            back.ApplyVisibility(false, false);
            LobbyFixture.Click(NoticeTextScreen.backButton);
            Assert.IsTrue(back.isShown);
        }

        [Test]
        public void ALevelLoadedAgainGetsTheTextAndAWorkingButton()
        {
            string log = HubFixture.Log(() =>
            {
                for (int i = 0; i < 2; i++)
                {
                    GameObject root = lobby.Root("Notice Text");
                    TextLabelWidget label = lobby.Label(root, NoticeTextScreen.LabelName);
                    NoticeTextScreen screen = root.AddComponent<NoticeTextScreen>();
                    screen.ApplyVisibility(true, false);
                    Assert.AreEqual(NoticeTextScreen.FallbackText, label.text, "level " + i);
                    TavroEngine.Object.DestroyImmediate(root);
                }
            });
            int reads = log.Split(new[] { NoticeTextScreen.NoticePath }, StringSplitOptions.None).Length - 1;
            Assert.AreEqual(1, reads, "the asset is read once: " + log);

            for (int i = 0; i < 2; i++)
            {
                SoundSettingsScreen screen = Sound();
                screen.ApplyVisibility(true, false);
                LobbyFixture.Click(screen.closeButton);
                Assert.IsFalse(screen.isShown, "the close button of level " + i);
                TavroEngine.Object.DestroyImmediate(screen.gameObject);
            }
            Assert.AreEqual(1, relayed.Count, "the first show's settings, once per run");
        }

        [Test]
        public void NoticeDocuments()
        {
            NoticeRecord empty = TableText.Parse<NoticeRecord>("<NoticeRecord></NoticeRecord>", "test");
            Assert.IsNotNull(empty, "an empty root still yields a record");
            Assert.AreEqual("", empty.text ?? "");
            NoticeRecord full = TableText.Parse<NoticeRecord>("<NoticeRecord><text>欢迎！\n规则</text></NoticeRecord>", "test");
            Assert.AreEqual("欢迎！\n规则", full.text);
            string log = HubFixture.Log(() => Assert.IsNull(TableText.Parse<NoticeRecord>("<NoticeRecord><text>", "test")));
            Assert.IsTrue(log.Contains("cannot be read"), log);
        }
    }
}
