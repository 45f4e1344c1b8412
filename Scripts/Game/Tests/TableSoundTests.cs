using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// The sound manager with seven real sources on the audio kit that
    /// records its mix, and tone clips listed as resources.
    [TestGroup("TableSound")]
    public class TableSoundTests
    {
        List<Object> made;
        SoundManager sound;
        GameObject holder;

        AudioClip Clip(string name, float frequency = 440f)
        {
            AudioClip clip = AudioHost.MakeToneClip(frequency, 0.5f, 22050, false);
            made.Add(clip);
            if (name != null) CoreApiHost.AddResource(SoundManager.ClipFolder + name, clip);
            return clip;
        }

        [SetUp]
        public void SetUp()
        {
            made = new List<Object>();
            AudioHost.StartAudio(AudioHost.TempWav("table-sound"));
            holder = new GameObject("Sound Manager");
            made.Add(holder);
            holder.SetActive(false);
            sound = holder.AddComponent<SoundManager>();
            sound.sources = new AudioSource[7];
            for (int i = 0; i < 7; i++)
            {
                GameObject channel = new GameObject("Channel " + i);
                made.Add(channel);
                channel.transform.parent = holder.transform;
                sound.sources[i] = channel.AddComponent<AudioSource>();
            }
            sound.musicOn = false;
            holder.SetActive(true);
            BehaviourHost.RunFrames(1, 0.02f);
        }

        [TearDown]
        public void TearDown()
        {
            for (int i = made.Count - 1; i >= 0; --i)
                if (made[i] != null) Object.DestroyImmediate(made[i]);
            AudioHost.StopAudio();
            TableSceneData.CurrentTile = null;
        }

        [Test]
        public void EffectsPlayOnTheirChannelAndAreCachedPerChannel()
        {
            AudioClip place = Clip("place");
            Assert.AreEqual(sound, SoundManager.Instance);
            sound.PlayEffect("place", SoundChannel.Tiles);
            Assert.AreEqual(place, sound.sources[2].clip);
            Assert.IsTrue(sound.sources[2].isPlaying);
            sound.PlayEffect("place", SoundChannel.Notice);
            Assert.IsTrue(sound.clipCache.ContainsKey("Tilesplace") && sound.clipCache.ContainsKey("Noticeplace"));
            sound.PlayEffect("missing", SoundChannel.Tiles);
            Assert.IsFalse(sound.clipCache.ContainsKey("Tilesmissing"), "a missing clip is looked up again");
            AudioClip late = Clip("missing");
            sound.PlayEffect("missing", SoundChannel.Tiles);
            Assert.AreEqual(late, sound.sources[2].clip);

            sound.EffectsOn = false;
            AudioClip music = Clip(SoundManager.MusicClipName);
            sound.sources[3].Stop();
            sound.PlayEffect("place", SoundChannel.Notice);
            Assert.IsFalse(sound.sources[3].isPlaying, "effects off");
            sound.PlayEffect(SoundManager.MusicClipName, SoundChannel.Music);
            Assert.AreEqual(music, sound.sources[0].clip, "music plays regardless");
        }

        // A channel outside the sources, or a seat without a voice set:
        // nothing plays and one error says so.
        [Test]
        public void ChannelsOutsideTheSourcesAndUnmappedSeatsPlayNothing()
        {
            Clip("place");
            string log = BehaviourHost.Capture(() => sound.PlayEffect("place", (SoundChannel)7));
            Assert.AreEqual(1, BehaviourHost.Count(log, "channel 7 has no audio source"), log);
            log = BehaviourHost.Capture(() => sound.FadeMusicTo((SoundChannel)(-1), 1f, 10));
            Assert.AreEqual(1, BehaviourHost.Count(log, "has no audio source"), log);
            Clip(SoundManager.VoiceKey(0, "52") + SoundManager.VariantSeparator + "1");
            log = BehaviourHost.Capture(() => sound.PlayOperationVoice(255, PaiOper.Pung, 10));
            Assert.AreEqual(1, BehaviourHost.Count(log, "seat 255 has no voice set"), log);
            Assert.IsNull(sound.sources[5].clip);
        }

        [Test]
        public void VoiceVariantsStopAtTheFirstGapAndWinsSayHowTheyWere()
        {
            string key = SoundManager.VoiceKey(1, "12");
            AudioClip first = Clip(key + "_v1");
            Clip(key + "_v3");
            sound.PlayTileVoice(12, 1);
            Assert.AreEqual(1, sound.voiceCache[key].Length, "variant 2 is missing");
            Assert.AreEqual(first, sound.sources[5].clip);

            Player[] saved = GameState.seats;
            int[,] savedValues = GameConfigTable.ValueTable;
            try
            {
                // The voice set is the configuration's value: the row by look
                // set, the column by table position (the own seat: user id).
                GameConfigTable.ValueTable = new int[,] { { 10, 11, 12, 13 }, { 20, 21, 22, 23 } };
                GameState.seats = new Player[4];
                var cases = new[]
                {
                    new { seat = 2, look = (byte)3, position = (byte)2, user = 5, voice = 22 },
                    new { seat = 1, look = (byte)1, position = (byte)1, user = 5, voice = 11 },
                    new { seat = 0, look = (byte)2, position = (byte)3, user = 6, voice = 22 },
                    new { seat = 0, look = (byte)0, position = (byte)0, user = 7, voice = 13 },
                };
                foreach (var c in cases)
                {
                    GameState.seats[c.seat] = new Player { appearance = c.look, seatIndex = (byte)c.seat, tablePosition = c.position, userId = c.user };
                    Assert.AreEqual(c.voice, SoundManager.SeatVoiceSet(c.seat), "seat " + c.seat + " look " + c.look);
                    Assert.AreEqual(c.voice, ChatLogScreen.VoiceNumber(GameState.seats[c.seat]), "the chat speaks with the table's voice");
                }
                GameState.seats[2] = new Player { appearance = 3, seatIndex = 2, tablePosition = 2 };
                AudioClip discardWin = Clip(SoundManager.VoiceKey(22, "58") + "_v1");
                AudioClip selfWin = Clip(SoundManager.VoiceKey(22, "59") + "_v1");
                sound.PlayOperationVoice(2, PaiOper.Win, 0);
                Assert.AreEqual(selfWin, sound.sources[5].clip);
                using (var scene = new TableSceneFixture(withLibrary: false))
                {
                    TableSceneData.CurrentTile = scene.Tile();
                    sound.PlayOperationVoice(2, PaiOper.Win, 0);
                    Assert.AreEqual(discardWin, sound.sources[5].clip);
                }
                sound.sources[5].clip = null;
                sound.PlayOperationVoice(2, PaiOper.Discard, 0);
                Assert.IsNull(sound.sources[5].clip, "no voice for a discard");
            }
            finally
            {
                GameState.seats = saved;
                GameConfigTable.ValueTable = savedValues;
            }
            Assert.AreEqual(54, SoundManager.OperationVoice(PaiOper.BarTileOut, 5, false));
            Assert.AreEqual(57, SoundManager.OperationVoice(PaiOper.BarTileOut, 6, false));
            Assert.AreEqual(56, SoundManager.OperationVoice(PaiOper.BarTileOut, 7, false));
        }

        // Fades never pass the music volume, and two at once add their steps.
        [Test]
        public void FadesStopAtTheMusicVolumeAndOverlappingFadesAddUp()
        {
            AudioSource music = sound.sources[0];
            music.volume = 0f;
            sound.FadeMusicTo(SoundChannel.Music, 1f, 100);
            BehaviourHost.RunFrames(50, 0.02f);
            Assert.AreNear(0.25, music.volume, 0.011);
            BehaviourHost.RunFrames(60, 0.02f);
            Assert.AreNear(0.5, music.volume, 1e-3, "capped at the music volume");

            music.volume = 0f;
            sound.FadeMusicTo(SoundChannel.Music, 0.4f, 10);
            sound.FadeMusicTo(SoundChannel.Music, 0.4f, 10);
            BehaviourHost.RunFrames(15, 0.02f);
            // The second fade starts from the first one's first step.
            Assert.AreNear(0.76, music.volume, 1e-3, "each fade adds its own step");
            sound.FadeMusicTo(SoundChannel.Music, 0f, 0);
            BehaviourHost.RunFrames(2, 0.02f);
            Assert.AreNear(0.76, music.volume, 1e-3, "zero steps change nothing");
        }

        [Test]
        public void SettingsEventsVolumesAndTheMusicSwitch()
        {
            AudioClip music = Clip(SoundManager.MusicClipName);
            MessageLogic.RaiseRelayC(2, true, 0.75f);
            Assert.IsTrue(sound.MusicOn());
            Assert.AreEqual(music, sound.sources[0].clip);
            Assert.AreNear(0.75, sound.sources[0].volume, 1e-6);
            sound.sources[0].Stop();
            MessageLogic.RaiseRelayC(2, true, 1.5f);
            Assert.IsFalse(sound.sources[0].isPlaying, "a volume change alone does not restart the music");
            Assert.AreNear(1.5, sound.musicVolume, 1e-6);
            Assert.AreNear(1.0, sound.sources[0].volume, 1e-6);
            MessageLogic.RaiseRelayC(1, false, 1.5f);
            Assert.IsFalse(sound.EffectsOn);
            for (int i = 1; i < 7; i++) Assert.AreNear(1.0, sound.sources[i].volume, 1e-6);

            // A destroyed manager hears no more events.
            Object.DestroyImmediate(sound);
            Assert.IsNull(SoundManager.Instance);
            string log = BehaviourHost.Capture(() => MessageLogic.RaiseRelayC(1, true, 0.5f));
            Assert.AreEqual("", log);
        }

        [Test]
        public void BundleModeIsSilentUntilTheBundleAndAFailedDownloadStaysSilent()
        {
            AudioClip inBundle = Clip(null);
            Clip("place");
            sound.useBundle = true;
            sound.PlayEffect("place", SoundChannel.Tiles);
            Assert.IsNull(sound.sources[2].clip, "no bundle yet");
            Assert.IsNull(sound.LoadClipVariants("anything"));
            sound.LoadBundle("http://127.0.0.1:1/no-such-bundle");
            for (int i = 0; i < 200 && sound.clipBundle == null; i++) BehaviourHost.RunFrames(1, 0.02f);
            sound.PlayEffect("place", SoundChannel.Tiles);
            Assert.IsNull(sound.sources[2].clip, "a failed download stays silent");

            sound.clipBundle = CoreApiHost.MakeAssetBundle(new[] { "place" }, new Object[] { inBundle });
            made.Add(sound.clipBundle);
            sound.PlayEffect("place", SoundChannel.Tiles);
            Assert.AreEqual(inBundle, sound.sources[2].clip);
        }

        // A claimed meld calls at once on the notice channel and sounds its
        // placing a quarter of a second later on the tiles' channel; a
        // concealed kong only places, an added kong only puts its tile down.
        [Test]
        public void MeldsCallAtOnceAndPlaceAQuarterSecondLater()
        {
            AudioClip call = Clip(TableMeldArea.MeldCallSound, 300f);
            AudioClip place = Clip(TableMeldArea.MeldPlaceSound, 500f);
            AudioClip tile = Clip(TableMeldArea.TilePlaceSound, 700f);
            using (var scene = new TableSceneFixture())
            {
                TableMeldArea melds = scene.Area<TableMeldArea>();
                TableSceneFixture.Frames(1);
                // kind; the notice channel's and the tiles' channel's clip at
                // once, after 0.2 s and after 0.3 s
                var cases = new[]
                {
                    new { kind = 5, notice = call, tiles = new AudioClip[] { null, null, place } },
                    new { kind = 8, notice = call, tiles = new AudioClip[] { null, null, place } },
                    new { kind = 10, notice = (AudioClip)null, tiles = new[] { place, place, place } },
                    new { kind = 9, notice = (AudioClip)null, tiles = new[] { tile, tile, tile } },
                    new { kind = 11, notice = (AudioClip)null, tiles = new AudioClip[] { null, null, null } },
                };
                foreach (var c in cases)
                {
                    sound.sources[2].clip = null;
                    sound.sources[3].clip = null;
                    melds.ShowMeld(1, c.kind, 21);
                    float[] waits = { 0f, 0.2f, 0.1f };
                    for (int step = 0; step < 3; step++)
                    {
                        for (float waited = 0f; waited < waits[step] - 1e-4f; waited += 0.02f)
                            TableSceneFixture.Frames(1);
                        Assert.AreEqual(c.notice, sound.sources[3].clip, "kind " + c.kind + ", notice channel, step " + step);
                        Assert.AreEqual(c.tiles[step], sound.sources[2].clip, "kind " + c.kind + ", tiles' channel, step " + step);
                    }
                }
            }
        }
    }
}
