using System;
using System.Collections.Generic;
using TavroEngine;
using TavroEngineTests;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;
using RenderingHost = RenderingApiTests.RenderingHost;

namespace CameraApiTests
{
    /// Counts the renders its renderer was about to be part of.
    public class WillRenderCounter : MonoBehaviour
    {
        public int calls;

        void OnWillRenderObject()
        {
            calls++;
        }
    }

    [TestGroup("CameraApi")]
    public class CameraTests
    {
        List<Object> made;

        [SetUp]
        public void SetUp()
        {
            made = new List<Object>();
            RenderingHost.SetWindowSize(960, 640);
        }

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
            RenderingHost.SetWindowSize(64, 64);
        }

        Camera MakeCamera(string name, float depth = 0)
        {
            var go = new GameObject(name);
            made.Add(go);
            Camera camera = go.AddComponent<Camera>();
            camera.fieldOfView = 60;
            camera.nearClipPlane = 0.3f;
            camera.farClipPlane = 1000;
            camera.depth = depth;
            return camera;
        }

        [Test]
        public void ATouchBecomesTheRayThroughItsPixel()
        {
            Camera camera = MakeCamera("eye");
            Assert.AreNear(1.5, camera.aspect, 1e-6, "the aspect follows the window");
            // Screen point, expected origin, expected direction; z of the point never matters.
            var cases = new[] {
                new { screen = new Vector3(480, 320, 0), origin = new Vector3(0, 0, 0.3f), direction = new Vector3(0, 0, 1) },
                new { screen = new Vector3(480, 320, 123), origin = new Vector3(0, 0, 0.3f), direction = new Vector3(0, 0, 1) },
                new { screen = new Vector3(960, 320, 0), origin = new Vector3(0.2598f, 0, 0.3f),
                      direction = new Vector3(0.6547f, 0, 0.7559f) },
                new { screen = new Vector3(960, 320, -7), origin = new Vector3(0.2598f, 0, 0.3f),
                      direction = new Vector3(0.6547f, 0, 0.7559f) },
            };
            foreach (var c in cases)
            {
                Ray ray = camera.ScreenPointToRay(c.screen);
                MathAssert.Near(c.origin, ray.origin, 1e-4, "origin of " + c.screen);
                MathAssert.Near(c.direction, ray.direction, 1e-4, "direction of " + c.screen);
            }
            MathAssert.Near(new Vector3(480, 320, 10), camera.WorldToScreenPoint(new Vector3(0, 0, 10)), 1e-3, "ahead");
            Assert.IsTrue(camera.WorldToScreenPoint(new Vector3(0, 0, -5)).z < 0, "behind the camera z is negative");

            Ray centre = camera.ViewportPointToRay(new Vector3(0.5f, 0.5f, 99));
            Matrix4x4 toWorld = camera.cameraToWorldMatrix;
            MathAssert.Near(new Vector3(-toWorld[8], -toWorld[9], -toWorld[10]), centre.direction, 1e-5, "forward axis");
            MathAssert.Near(new Vector3(0, 0, 1), centre.direction, 1e-5, "world forward");
        }

        [Test]
        public void ConversionsRoundTripAndFollowTheTransform()
        {
            Camera camera = MakeCamera("eye");
            camera.transform.position = new Vector3(1, 2, -3);
            camera.transform.rotation = Quaternion.AngleAxis(30, new Vector3(0.2f, 1, 0));
            foreach (bool ortho in new[] { false, true })
            {
                camera.orthographic = ortho;
                camera.orthographicSize = 4;
                foreach (Vector3 screen in new[] { new Vector3(100, 50, 5), new Vector3(900, 600, 42), new Vector3(480, 320, 1) })
                {
                    Vector3 world = camera.ScreenToWorldPoint(screen);
                    MathAssert.Near(screen, camera.WorldToScreenPoint(world), 2e-2, (ortho ? "ortho " : "persp ") + screen);
                    Vector3 viewport = camera.ScreenToViewportPoint(screen);
                    MathAssert.Near(new Vector3(screen.x / 960, screen.y / 640, screen.z), viewport, 1e-5, "viewport");
                    MathAssert.Near(screen, camera.ViewportToScreenPoint(viewport), 1e-3, "screen again");
                    MathAssert.Near(world, camera.ViewportToWorldPoint(viewport), 2e-3, "viewport to world");
                    MathAssert.Near(viewport, camera.WorldToViewportPoint(world), 1e-3, "world to viewport");
                }
            }
            Assert.IsTrue(camera.isOrthoGraphic, "the alias reads the same flag");
        }

        [Test]
        public void PixelRectAndThePinnedAspect()
        {
            Camera camera = MakeCamera("eye");
            camera.rect = new Rect(0, 0, 0.5f, 1);
            Assert.AreEqual(480.0f, camera.pixelWidth);
            Assert.AreEqual(640.0f, camera.pixelHeight);
            Assert.AreEqual(new Rect(0, 0, 480, 640), camera.pixelRect);
            Assert.AreNear(0.75, camera.aspect, 1e-6, "automatic aspect follows the rect");

            camera.aspect = 2;
            camera.rect = new Rect(0, 0, 1, 1);
            Assert.AreEqual(2.0f, camera.aspect, "a set aspect stays");
            camera.ResetAspect();
            Assert.AreNear(1.5, camera.aspect, 1e-6, "reset follows the pixel rect again");

            camera.pixelRect = new Rect(96, 64, 480, 320);
            Assert.AreEqual(new Rect(0.1f, 0.1f, 0.5f, 0.5f), camera.rect);
            Assert.AreEqual(960.0f, camera.GetScreenWidth());
            Assert.AreEqual(640.0f, camera.GetScreenHeight());
        }

        [Test]
        public void SettingsReadBackAndThePinnedMatrices()
        {
            Camera camera = MakeCamera("eye");
            camera.backgroundColor = new Color(0.25f, 0.5f, 0.75f, 1);
            Assert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 1), camera.backgroundColor);
            camera.clearFlags = CameraClearFlags.Nothing;
            Assert.AreEqual(CameraClearFlags.Nothing, camera.clearFlags);
            camera.cullingMask = 1 << 8;
            Assert.AreEqual(256, camera.cullingMask);
            camera.fov = 45;
            Assert.AreEqual(45.0f, camera.fieldOfView);
            camera.far = 50;
            Assert.AreEqual(50.0f, camera.farClipPlane);
            camera.depthTextureMode = DepthTextureMode.Depth;
            Assert.AreEqual(DepthTextureMode.Depth, camera.depthTextureMode);
            Assert.AreNotEqual(RenderingPath.DeferredLighting, camera.actualRenderingPath);

            Matrix4x4 projection = Matrix4x4.Ortho(-1, 1, -1, 1, 0.1f, 10);
            camera.projectionMatrix = projection;
            camera.fieldOfView = 90;
            MathAssert.Near(projection, camera.projectionMatrix, 1e-6, "a set projection stays");
            camera.ResetProjectionMatrix();
            Assert.AreNear(1.0, camera.projectionMatrix[5], 1e-5, "rebuilt from field of view 90");

            Matrix4x4 view = Matrix4x4.TRS(new Vector3(0, 0, -5), Quaternion.identity, Vector3.one);
            camera.worldToCameraMatrix = view;
            camera.transform.position = new Vector3(7, 7, 7);
            MathAssert.Near(view, camera.worldToCameraMatrix, 1e-6, "a set view ignores the transform");
            camera.ResetWorldToCameraMatrix();
            Assert.AreNear(-7.0, camera.worldToCameraMatrix[12], 1e-5, "the view follows the transform again");
        }

        [Test]
        public void LayerCullDistancesNeedExactly32()
        {
            Camera camera = MakeCamera("eye");
            var distances = new float[32];
            distances[3] = 12;
            camera.layerCullDistances = distances;
            var ex = Assert.Throws<TavroException>(() => camera.layerCullDistances = new float[31]);
            Assert.AreEqual(" Array needs to contain exactly 32 floats for layerCullDistances.", ex.Message);
            Assert.Throws<NullReferenceException>(() => camera.layerCullDistances = null);
            float[] read = camera.layerCullDistances;
            Assert.AreEqual(32, read.Length);
            Assert.AreEqual(12.0f, read[3], "the earlier values stay");
            Assert.IsFalse(ReferenceEquals(read, camera.layerCullDistances), "a new array on every read");
        }

        [Test]
        public void MainIsTheFirstEnabledTaggedCamera()
        {
            Camera first = MakeCamera("first");
            first.gameObject.tag = "MainCamera";
            first.enabled = false;
            Assert.IsNull(Camera.main, "the only tagged camera is disabled");
            Camera second = MakeCamera("second");
            second.gameObject.tag = "MainCamera";
            Camera third = MakeCamera("third");
            third.gameObject.tag = "MainCamera";
            MakeCamera("untagged");
            Assert.AreEqual(second, Camera.main);
            Assert.AreEqual(second, Camera.mainCamera);
            first.enabled = true;
            Assert.IsTrue(Camera.main == first || Camera.main == second);
        }

        [Test]
        public void AllCamerasInDepthOrder()
        {
            Camera back = MakeCamera("back", 5);
            Camera front = MakeCamera("front", -1);
            Camera same = MakeCamera("same", 5);
            Camera[] all = Camera.allCameras;
            Assert.AreSequenceEqual(new[] { front, back, same }, all);
            Assert.IsFalse(ReferenceEquals(all, Camera.allCameras));
            back.depth = 10;
            Assert.AreSequenceEqual(new[] { front, same, back }, Camera.allCameras, "a new depth re-orders at once");
            same.enabled = false;
            Assert.AreSequenceEqual(new[] { front, back }, Camera.allCameras, "disabled cameras are not listed");
        }

        [Test]
        public void TheCameraShortcutsFindTheExactClass()
        {
            Camera camera = MakeCamera("eye");
            GameObject go = camera.gameObject;
            Assert.AreEqual(camera, go.camera);
            Assert.AreEqual(camera, go.transform.camera);
            Assert.IsTrue(go.camera is Camera);
            var plain = new GameObject("plain");
            made.Add(plain);
            Assert.IsNull(plain.camera);
            Assert.IsNull(plain.transform.camera);
        }

        [Test]
        public void ADestroyedCameraRaisesAndTheStaticsAnswer()
        {
            Camera camera = MakeCamera("eye");
            Object.DestroyImmediate(camera);
            Assert.Throws<NullReferenceException>(() => { float f = camera.fieldOfView; });
            Assert.Throws<NullReferenceException>(() => camera.ScreenPointToRay(Vector3.zero));
            Assert.AreEqual(960.0f, camera.GetScreenWidth(), "needs no native camera");
            Assert.IsTrue(camera.IsFiltered(null));
            Camera.SetupCurrent(null);
            Assert.IsNull(Camera.current);
        }

        [Test]
        public void ABehaviourAddedAfterItsRendererEnteredTheSceneIsToldBeforeEachRender()
        {
            Camera camera = MakeCamera("eye");
            camera.transform.position = new Vector3(0, 0, -5);
            var shown = new GameObject("shown");
            made.Add(shown);
            var mesh = new Mesh();
            made.Add(mesh);
            mesh.vertices = new[] {new Vector3(-1, -1, 0), new Vector3(1, -1, 0), new Vector3(1, 1, 0), new Vector3(-1, 1, 0)};
            mesh.triangles = new[] {0, 1, 2, 0, 2, 3};
            mesh.RecalculateBounds();
            shown.AddComponent<MeshFilter>().mesh = mesh;
            shown.AddComponent<MeshRenderer>();
            camera.Render();

            WillRenderCounter counter = shown.AddComponent<WillRenderCounter>();
            camera.Render();
            Assert.AreEqual(1, counter.calls, "added after the renderer entered the scene");
            Object.DestroyImmediate(counter);
            var later = shown.AddComponent<WillRenderCounter>();
            camera.Render();
            camera.Render();
            Assert.AreEqual(2, later.calls);
            later.enabled = false;
            camera.Render();
            Assert.AreEqual(2, later.calls, "not while the behaviour is disabled");
            later.enabled = true;
            shown.transform.position = new Vector3(0, 0, -50);
            camera.Render();
            Assert.AreEqual(2, later.calls, "not when out of view");
        }

        [Test]
        public void RenderingByHandMakesTheCameraCurrent()
        {
            Camera camera = MakeCamera("eye");
            Camera other = MakeCamera("other");
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.Render();
            camera.RenderDontRestore();
            Assert.AreEqual(camera, Camera.current, "left set up by a render that keeps its state");
            Camera.SetupCurrent(other);
            Assert.AreEqual(other, Camera.current);
            other.fieldOfView = 20;
            other.CopyFrom(camera);
            Assert.AreEqual(60.0f, other.fieldOfView, "copied from the other camera");
            other.CopyFrom(null);
            Assert.AreEqual(60.0f, other.fieldOfView);
            Assert.IsFalse(camera.RenderToCubemap((Cubemap)null), "a missing target is refused");
            Camera.SetupCurrent(null);
        }
    }
}
