using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;
using System.Threading;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    /// Internal calls of the engine test host that describe engine objects
    /// the scripting API does not show yet.
    static class WWWMediaHost
    {
        /// "<w>x<h> format <n> readable|unreadable [first four stored bytes]", or "null".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string TextureFacts(TavroEngine.Object texture);

        /// "<name> <samples> samples <channels> ch <frequency> Hz 2D|3D", or "null".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string ClipFacts(TavroEngine.Object clip);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Texture2D MakeTexture(int width, int height, int format);

        /// Puts the download behind one whose content scripts may not read.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RestrictDownload(WWW www);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool ClipReadAllowed(TavroEngine.Object clip);

        /// What a frame does for downloads, without the frame: waits a
        /// moment for the transfers and hands the downloads what they
        /// received. True when a download was handed anything.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HandOverDownloads();
    }

    /// Textures and audio clips made from downloaded bytes.
    [TestGroup("WebRequests")]
    public class WWWMediaTests
    {
        // 2 x 2 RGBA: red, green over blue and a half-transparent white.
        static readonly byte[] Png = Convert.FromBase64String(
            "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAE0lEQVR4nGP4z8DwHwyBNAg0AABJSQl4KKDbdwAAAABJRU5ErkJggg==");
        const int ARGB32 = 5;
        const int DXT1 = 10;
        // Row 0 is the bottom row: blue, as alpha, red, green, blue.
        const string BottomLeftBlue = "255,0,0,255";

        static WWW Fetch(LoopbackHttpServer server, string path)
        {
            WWW www = new WWW(server.Url(path));
            for (int i = 0; i < 1000 && !www.isDone; i++) WWWMediaHost.HandOverDownloads();
            Assert.IsTrue(www.isDone, path);
            return www;
        }

        /// Mono PCM, 16 bits: a WAV file of `samples` frames at `rate`.
        static byte[] Wav(int samples, int rate)
        {
            MemoryStream stream = new MemoryStream();
            BinaryWriter w = new BinaryWriter(stream);
            w.Write(Encoding.ASCII.GetBytes("RIFF"));
            w.Write(36 + samples * 2);
            w.Write(Encoding.ASCII.GetBytes("WAVEfmt "));
            w.Write(16);
            w.Write((short)1);
            w.Write((short)1);
            w.Write(rate);
            w.Write(rate * 2);
            w.Write((short)2);
            w.Write((short)16);
            w.Write(Encoding.ASCII.GetBytes("data"));
            w.Write(samples * 2);
            for (int i = 0; i < samples; i++) w.Write((short)((i % 20) * 1000 - 10000));
            w.Flush();
            return stream.ToArray();
        }

        [Test]
        public void ADownloadedImageBecomesATexture()
        {
            using (LoopbackHttpServer server = new LoopbackHttpServer("image/png", Png))
            using (WWW www = Fetch(server, "/tiles.png"))
            {
                Assert.AreEqual("2x2 format 5 readable " + BottomLeftBlue, WWWMediaHost.TextureFacts(www.texture));
                Assert.AreEqual("2x2 format 5 unreadable", WWWMediaHost.TextureFacts(www.textureNonReadable));
                // Each read makes a texture of its own.
                Assert.AreNotEqual(www.texture.GetInstanceID(), www.texture.GetInstanceID());
            }
        }

        [Test]
        public void ADownloadScriptsMayNotReadRaisesOrMarksWhatItMakes()
        {
            byte[] wav = Wav(800, 8000);
            AudioHost.StartAudio(AudioHost.TempWav("www-policy"));
            try
            {
                using (LoopbackHttpServer server = new LoopbackHttpServer("audio/wav", wav))
                using (WWW www = Fetch(server, "/other-site.wav"))
                {
                    Assert.AreEqual(wav.Length, www.bytes.Length);
                    AudioClip open = www.GetAudioClip(false, false, AudioType.WAV);
                    Assert.IsTrue(WWWMediaHost.ClipReadAllowed(open));
                    TavroEngine.Object.DestroyImmediate(open);

                    WWWMediaHost.RestrictDownload(www);
                    const string refusal = "No valid crossdomain policy available to allow access";
                    Assert.AreEqual(refusal, Assert.Throws<System.Security.SecurityException>(() => {
                        byte[] b = www.bytes;
                    }).Message);
                    Assert.AreEqual(refusal,
                                    Assert.Throws<System.Security.SecurityException>(() => www.LoadTavroWeb()).Message);
                    Assert.AreEqual(wav.Length, www.size, "the size is no content");
                    AudioClip closed = www.GetAudioClip(false, false, AudioType.WAV);
                    Assert.AreEqual("other-site.wav 800 samples 1 ch 8000 Hz 2D", WWWMediaHost.ClipFacts(closed),
                                    "the clip is still made");
                    Assert.IsFalse(WWWMediaHost.ClipReadAllowed(closed));
                    TavroEngine.Object.DestroyImmediate(closed);
                }
            }
            finally
            {
                AudioHost.StopAudio();
            }
        }

        [Test]
        public void BytesThatAreNoImageGiveThePlaceholder()
        {
            string placeholder = "8x8 format 3 readable";
            using (LoopbackHttpServer server = new LoopbackHttpServer("text/plain", Encoding.ASCII.GetBytes("not an image")))
            {
                using (WWW www = Fetch(server, "/broken.png"))
                    Assert.IsTrue(WWWMediaHost.TextureFacts(www.texture).StartsWith(placeholder));
                server.Hold();
                using (WWW pending = new WWW(server.Url("/later.png")))
                    Assert.IsTrue(WWWMediaHost.TextureFacts(pending.texture).StartsWith(placeholder));
                server.Answer();
            }
        }

        [Test]
        public void AnImageIsLoadedIntoAnExistingTexture()
        {
            using (LoopbackHttpServer server = new LoopbackHttpServer("image/png", Png))
            using (WWW www = Fetch(server, "/tiles.png"))
            {
                Texture2D texture = WWWMediaHost.MakeTexture(1, 1, ARGB32);
                www.LoadImageIntoTexture(texture);
                Assert.AreEqual("2x2 format 5 readable " + BottomLeftBlue, WWWMediaHost.TextureFacts(texture));
                // A compressed texture asks the loader to compress, which it
                // does only where the device can; the image arrives either way.
                Texture2D compressed = WWWMediaHost.MakeTexture(4, 4, DXT1);
                www.LoadImageIntoTexture(compressed);
                Assert.IsTrue(WWWMediaHost.TextureFacts(compressed).StartsWith("2x2 format "),
                              WWWMediaHost.TextureFacts(compressed));
            }
        }

        [Test]
        public void ADownloadedSoundBecomesAClip()
        {
            AudioHost.StartAudio(AudioHost.TempWav("www-clip"));
            try
            {
                using (LoopbackHttpServer server = new LoopbackHttpServer("audio/wav", Wav(800, 8000)))
                using (WWW www = Fetch(server, "/sounds/tone.wav?v=2"))
                {
                    Assert.AreEqual("tone.wav 800 samples 1 ch 8000 Hz 3D", WWWMediaHost.ClipFacts(www.audioClip));
                    Assert.AreEqual("tone.wav 800 samples 1 ch 8000 Hz 2D", WWWMediaHost.ClipFacts(www.GetAudioClip(false)));
                    Assert.AreEqual("tone.wav 800 samples 1 ch 8000 Hz 2D",
                                    WWWMediaHost.ClipFacts(www.GetAudioClip(false, true, AudioType.WAV)));
                }
                using (LoopbackHttpServer server = new LoopbackHttpServer("audio/wav", Encoding.ASCII.GetBytes("no sound")))
                using (WWW www = Fetch(server, "/noise.wav"))
                {
                    AudioClip clip = null;
                    string log = BehaviourHost.Capture(() => clip = www.audioClip);
                    Assert.IsNull(clip);
                    Assert.IsTrue(log.Contains("is no sound the player can read"), log);
                }
            }
            finally
            {
                AudioHost.StopAudio();
            }
        }

        static AudioClip ClipLogged(Func<AudioClip> make, out string log)
        {
            AudioClip clip = null;
            log = BehaviourHost.Capture(() => clip = make());
            return clip;
        }

        [Test]
        public void AWebClipTakesItsTypeFromTheUrlAndRefusesOggVorbis()
        {
            AudioHost.StartAudio(AudioHost.TempWav("www-types"));
            try
            {
                string log;
                using (LoopbackHttpServer server = new LoopbackHttpServer("audio/wav", Wav(800, 8000)))
                {
                    using (WWW www = Fetch(server, "/a/CLIP.WAV"))
                        Assert.AreEqual("CLIP.WAV 800 samples 1 ch 8000 Hz 2D", WWWMediaHost.ClipFacts(www.GetAudioClip(false)));
                    using (WWW www = Fetch(server, "/clip.ogg"))
                    {
                        Assert.IsNull(ClipLogged(() => www.GetAudioClip(false), out log));
                        Assert.IsTrue(log.Contains("Streaming of 'ogg' on this platform is not supported"), log);
                    }
                    using (WWW www = Fetch(server, "/sounds/tone"))
                    {
                        Assert.IsNull(ClipLogged(() => www.GetAudioClip(false), out log));
                        Assert.IsTrue(log.Contains("Unable to determine the audio type from the URL (" + www.url +
                                                   ") . Please specify the type."), log);
                        Assert.AreEqual("tone 800 samples 1 ch 8000 Hz 2D",
                                        WWWMediaHost.ClipFacts(www.GetAudioClip(false, false, AudioType.WAV)));
                    }
                }
                using (LoopbackHttpServer server = new LoopbackHttpServer("audio/ogg", AudioHost.OggTone(440, 1, 22050)))
                using (WWW www = Fetch(server, "/music/theme.ogg"))
                {
                    string facts = WWWMediaHost.ClipFacts(www.oggVorbis);
                    Assert.IsTrue(facts.StartsWith("theme.ogg ") && facts.EndsWith(" samples 1 ch 22050 Hz 2D"), facts);
                }
            }
            finally
            {
                AudioHost.StopAudio();
            }
        }

        [Test]
        public void AStreamingWebClipPlaysWhileTheDownloadArrives()
        {
            string path = AudioHost.TempWav("www-stream");
            AudioHost.StartAudio(path);
            int frames = 88200;
            using (LoopbackHttpServer server = new LoopbackHttpServer("audio/wav", Wav(frames, 44100)))
            {
                // The head and a quarter of the samples, then a pause.
                server.PauseAfter(44 + frames / 2);
                WWW www = new WWW(server.Url("/long.wav"));
                float arrived = (44 + frames / 2) / (float)(44 + frames * 2);
                for (int i = 0; i < 1000 && www.progress < arrived - 0.0001f; i++) WWWMediaHost.HandOverDownloads();
                System.Threading.Thread.Sleep(50); // the last bytes of that part
                WWWMediaHost.HandOverDownloads();
                Assert.IsFalse(www.isDone);
                AudioClip whole = www.GetAudioClip(false, false);
                Assert.IsFalse(whole.isReadyToPlay, "a clip made whole waits for the whole download");
                AudioClip clip = www.GetAudioClip(false, true);
                Assert.IsTrue(clip.isReadyToPlay, "a streaming clip plays from the first bytes");
                Assert.AreEqual(frames / 4, clip.samples);
                var source = (AudioSource)new GameObject("Radio").AddComponent(typeof(AudioSource));
                source.clip = clip;
                source.Play();
                AudioHost.UpdateAudio(30); // past what has arrived: the clip waits
                Assert.IsTrue(source.isPlaying);
                server.Continue();
                for (int i = 0; i < 1000 && !www.isDone; i++) WWWMediaHost.HandOverDownloads();
                AudioHost.UpdateAudio(30);
                Assert.AreEqual(frames, clip.samples, "the clip grew with the download");
                Assert.IsTrue(whole.isReadyToPlay);
                Assert.AreEqual(frames, whole.samples);
                www.Dispose();
            }
            AudioHost.StopAudio();
            int channels;
            float[] mix = AudioHost.ReadFloatWav(path, out channels);
            File.Delete(path);
            Assert.IsTrue(AudioHost.Rms(mix, channels, 0, 2048, 8192) > 0.1f, "the first part played");
            Assert.AreEqual(0.0f, AudioHost.Rms(mix, channels, 0, 24 * 1024, 5 * 1024), "silence while waiting");
            Assert.IsTrue(AudioHost.Rms(mix, channels, 0, 31 * 1024, 8192) > 0.1f, "the rest played as it came");
        }
    }
}
