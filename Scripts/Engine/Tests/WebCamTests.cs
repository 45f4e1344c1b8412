using System;
using System.Collections.Generic;
using System.Threading;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    [TestGroup("WebCam")]
    public class WebCamTests
    {
        const string kCameras = "{\"cameras\": [{\"name\": \"Back Camera\"}," +
            " {\"name\": \"Front Camera\", \"front\": true, \"presets\": [\"low\", \"640x480\"]}]}";

        static void Reset(string settings)
        {
            Assert.IsTrue(DeviceKitHost.Configure(settings));
            DeviceKitHost.SetScreenOrientation(1);
        }

        // Ticks the video textures as frames would until the texture has
        // uploaded a new frame `frames` times.
        static void WaitForFrames(WebCamTexture texture, int frames)
        {
            DateTime deadline = DateTime.UtcNow.AddSeconds(10);
            int seen = 0;
            while (seen < frames)
            {
                Assert.IsTrue(DateTime.UtcNow < deadline, "no camera frame came");
                Thread.Sleep(2);
                DeviceKitHost.TickVideoTextures();
                if (texture.didUpdateThisFrame)
                    seen++;
            }
        }

        static int Byte(float channel)
        {
            return (int)Math.Round(channel * 255f);
        }

        // Runs `action` and gives the lines it logged.
        static List<string> Logged(Action action)
        {
            var log = new List<string>();
            Application.SetLogHandler((condition, trace, type) => log.Add(condition));
            try
            {
                action();
            }
            finally
            {
                Application.SetLogHandler(null);
            }
            return log;
        }

        [Test]
        public void PixelsOfATextureThatDoesNotCaptureAreZeroAndLogged()
        {
            Reset(kCameras);
            WebCamTexture texture = new WebCamTexture();
            Color pixel = new Color(1, 1, 1, 1);
            Color[] block = null;
            List<string> log = Logged(() => { pixel = texture.GetPixel(0, 0); block = texture.GetPixels(0, 0, 2, 3); });
            Assert.AreEqual(new Color(0, 0, 0, 0), pixel);
            Assert.AreEqual(6, block.Length);
            Assert.AreEqual(new Color(0, 0, 0, 0), block[5]);
            Assert.AreEqual(2, log.FindAll(l => l.Contains("Cannot get pixels when webcam is not running")).Count,
                            string.Join("|", log.ToArray()));
            // An unknown camera plays without a capture: still not running.
            WebCamTexture unknown = new WebCamTexture("Side Camera");
            log = Logged(() => unknown.Play());
            Assert.IsTrue(log.Exists(l => l.Contains("Cannot find webcam device Side Camera.")));
            Assert.IsTrue(unknown.isPlaying);
            log = Logged(() => unknown.GetPixel(0, 0));
            Assert.IsTrue(log.Exists(l => l.Contains("Cannot get pixels when webcam is not running")));
            unknown.Stop();
        }

        [Test]
        public void HostileBlockSizesGiveAnEmptyArrayBeforeAnythingIsAllocated()
        {
            Reset(kCameras);
            WebCamTexture texture = new WebCamTexture("", 192, 144, 120);
            texture.Play();
            WaitForFrames(texture, 2);
            object[][] cases = {
                new object[] { -1, 4, "Width and height must be positive" },
                new object[] { 4, -70000, "Width and height must be positive" },
                new object[] { 65536, 65536, "Texture rectangle is too large" },
                new object[] { int.MaxValue, 2, "Texture rectangle is too large" },
            };
            foreach (object[] c in cases)
            {
                Color[] block = null;
                List<string> log = Logged(() => block = texture.GetPixels(0, 0, (int)c[0], (int)c[1]));
                Assert.AreEqual(0, block.Length, c[0] + " x " + c[1]);
                Assert.IsTrue(log.Exists(l => l.Contains((string)c[2])), string.Join("|", log.ToArray()));
            }
            // Zero sizes are no error; a block past the frame reads nothing.
            Assert.AreEqual(0, texture.GetPixels(0, 0, 0, 5).Length);
            Color[] past = null;
            List<string> outside = Logged(() => past = texture.GetPixels(190, -1, 4, 2));
            Assert.AreEqual(8, past.Length);
            Assert.AreEqual(new Color(0, 0, 0, 0), past[0]);
            Assert.IsTrue(outside.Exists(l => l.Contains("Texture rectangle is out of bounds (-1 < 0)")));
            Assert.IsTrue(outside.Exists(l => l.Contains("Texture rectangle is out of bounds (190 + 4 > 192)")));
            texture.Stop();
        }

        [Test]
        public void BlocksAndWholeFramesMatchThePixelReads()
        {
            Reset(kCameras);
            WebCamTexture texture = new WebCamTexture("", 192, 144, 120);
            texture.Play();
            WaitForFrames(texture, 2);
            // Pause holds the frame still, so every read sees the same one.
            texture.Pause();
            Thread.Sleep(20);
            DeviceKitHost.TickVideoTextures();
            Color[] block = texture.GetPixels(10, 20, 3, 2);
            Color32[] frame = texture.GetPixels32();
            Assert.AreEqual(192 * 144, frame.Length);
            Color32[] mine = new Color32[192 * 144];
            Assert.IsTrue(object.ReferenceEquals(mine, texture.GetPixels32(mine)));
            for (int j = 0; j < 2; j++)
            {
                for (int i = 0; i < 3; i++)
                {
                    Color pixel = texture.GetPixel(10 + i, 20 + j);
                    Assert.AreEqual(pixel, block[j * 3 + i], "block " + i + "," + j);
                    Color32 bytes = frame[(20 + j) * 192 + 10 + i];
                    Assert.AreEqual(Byte(pixel.r), (int)bytes.r);
                    Assert.AreEqual(Byte(pixel.g), (int)bytes.g);
                    Assert.AreEqual(Byte(pixel.b), (int)bytes.b);
                    Assert.AreEqual(255, (int)mine[(20 + j) * 192 + 10 + i].a);
                }
            }
            Assert.AreEqual(192 * 144, texture.GetPixels().Length);
            // Repeat wrapping: one past the right edge is column 0.
            texture.wrapMode = TextureWrapMode.Repeat;
            Assert.AreEqual(texture.GetPixel(0, 5), texture.GetPixel(192, 5));
            texture.wrapMode = TextureWrapMode.Clamp;
            Assert.AreEqual(texture.GetPixel(191, 5), texture.GetPixel(500, 5));
            Color32[] shorter = null;
            List<string> log = Logged(() => shorter = texture.GetPixels32(new Color32[192 * 144 - 1]));
            Assert.IsNull(shorter);
            Assert.IsTrue(log.Exists(l => l.Contains(
                "Input color array length needs to match width * height, but 27647 != 192 * 144")));
            texture.Stop();
        }

        [Test]
        public void CamerasWithOneNameAreNumbered()
        {
            Reset("{\"cameras\": [{\"name\": \"N\"}, {\"name\": \"N\"}, {\"name\": \"N\", \"front\": true}]}");
            WebCamDevice[] devices = WebCamTexture.devices;
            Assert.AreEqual(3, devices.Length);
            Assert.AreEqual("N", devices[0].name);
            Assert.AreEqual("N 1", devices[1].name);
            Assert.AreEqual("N 1 2", devices[2].name);
            Assert.IsFalse(devices[0].isFrontFacing);
            Assert.IsTrue(devices[2].isFrontFacing);
            Reset("{}");
            Assert.AreEqual(0, WebCamTexture.devices.Length);
            Assert.AreEqual("no camera available.", new WebCamTexture().deviceName);
        }

        [Test]
        public void FramesArriveBottomRowFirstWithoutTheRowPadding()
        {
            Reset(kCameras);
            WebCamTexture texture = new WebCamTexture("", 500, 400, 120);
            Assert.AreEqual("Back Camera", texture.deviceName);
            Assert.AreEqual(120f, texture.requestedFPS);
            texture.Play();
            Assert.IsTrue(texture.isPlaying);
            WaitForFrames(texture, 2);
            Assert.AreEqual(480, texture.width);
            Assert.AreEqual(360, texture.height);
            foreach (int x in new[] { 0, 10, 479 })
            {
                foreach (int y in new[] { 0, 200, 359 })
                {
                    Color pixel = texture.GetPixel(x, y);
                    // The frame's rows are stored bottom first.
                    Assert.AreEqual((359 - y) & 255, Byte(pixel.g), "green at " + x + "," + y);
                    Assert.AreEqual((x + Byte(pixel.r)) & 255, Byte(pixel.b), "blue at " + x + "," + y);
                    Assert.AreEqual(255, Byte(pixel.a));
                }
            }
            texture.Stop();
            Assert.IsFalse(texture.isPlaying);
        }

        [Test]
        public void TheRequestedWidthPicksThePreset()
        {
            object[][] cases = {
                new object[] { "", 0, 192, 144 },
                new object[] { "", 500, 480, 360 },
                new object[] { "", 2000, 1280, 720 },
                // The front camera has no 480 x 360: the nearest it has.
                new object[] { "Front Camera", 500, 640, 480 },
            };
            Reset(kCameras);
            foreach (object[] c in cases)
            {
                WebCamTexture texture = new WebCamTexture((string)c[0], (int)c[1], 0, 120);
                texture.Play();
                WaitForFrames(texture, 1);
                Assert.AreEqual(c[2], texture.width, c[0] + " " + c[1]);
                Assert.AreEqual(c[3], texture.height, c[0] + " " + c[1]);
                texture.Stop();
            }
        }

        [Test]
        public void PauseKeepsTheCaptureAndStopEndsIt()
        {
            Reset(kCameras);
            WebCamTexture texture = new WebCamTexture(320, 240, 120);
            texture.Play();
            WaitForFrames(texture, 1);
            texture.Pause();
            Assert.IsFalse(texture.isPlaying);
            texture.Play();
            WaitForFrames(texture, 1);
            Assert.AreEqual(192, texture.width);
            texture.Stop();
            DeviceKitHost.TickVideoTextures();
            Assert.IsFalse(texture.didUpdateThisFrame);
            texture.requestedWidth = 1280;
            texture.Play();
            WaitForFrames(texture, 1);
            Assert.AreEqual(1280, texture.width);
            texture.Stop();
        }

        [Test]
        public void AnUnknownCameraCapturesNothing()
        {
            Reset(kCameras);
            WebCamTexture texture = new WebCamTexture("Side Camera");
            texture.Play();
            Assert.IsTrue(texture.isPlaying);
            Thread.Sleep(50);
            DeviceKitHost.TickVideoTextures();
            Assert.IsFalse(texture.didUpdateThisFrame);
            texture.Stop();
        }

        [Test]
        public void TheRotationFollowsTheScreenAndTheCamera()
        {
            Reset(kCameras);
            WebCamTexture back = new WebCamTexture("Back Camera", 192, 144, 120);
            WebCamTexture front = new WebCamTexture("Front Camera", 192, 144, 120);
            back.Play();
            front.Play();
            int[][] cases = { new[] { 1, 90, 90 }, new[] { 2, 270, 270 }, new[] { 3, 0, 180 }, new[] { 4, 180, 0 } };
            foreach (int[] c in cases)
            {
                DeviceKitHost.SetScreenOrientation(c[0]);
                Assert.AreEqual(c[1], back.videoRotationAngle, "back " + c[0]);
                Assert.AreEqual(c[2], front.videoRotationAngle, "front " + c[0]);
            }
            DeviceKitHost.SetScreenOrientation(1);
            back.Stop();
            front.Stop();
        }
    }
}
