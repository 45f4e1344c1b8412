using System;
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
