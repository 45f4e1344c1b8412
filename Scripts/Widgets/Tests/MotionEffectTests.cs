using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// The motion effects with the game paused on a held real-time clock.
    [TestGroup("WidgetEffects")]
    public class MotionEffectTests
    {
        MotionFixture motion;

        [SetUp]
        public void SetUp() { motion = new MotionFixture(); }

        [TearDown]
        public void TearDown() { motion.Dispose(); }

        static float Yaw(Quaternion q)
        {
            Vector3 f = q * new Vector3(0, 0, 1);
            return (float)(System.Math.Atan2(f.x, f.z) * 180.0 / System.Math.PI);
        }

        static void AreNear(Vector3 expected, Vector3 actual, string message)
        {
            Assert.IsTrue((expected - actual).magnitude < 1e-3f, message + ": expected " + expected + ", was " + actual);
        }

        FollowPositionLag Follower(bool realTime, out Transform parent)
        {
            parent = motion.Make("leader").transform;
            GameObject go = motion.Make("follower");
            go.SetActive(false);
            go.transform.parent = parent;
            go.transform.localPosition = new Vector3(1, 0, 0);
            FollowPositionLag f = go.AddComponent<FollowPositionLag>();
            f.realTimeClock = realTime;
            go.SetActive(true);
            MotionFixture.Frame(0.02f);
            return f;
        }

        [Test]
        public void APositionFollowerTrailsItsParentByItsSpeed()
        {
            // Game time moves on first: a clock still at 0 reports a default frame step.
            Time.timeScale = 1;
            BehaviourHost.RunFrames(1, 0.02f);
            Time.timeScale = 0;
            Transform parent;
            FollowPositionLag f = Follower(false, out parent);
            parent.position = new Vector3(10, 0, 0);
            parent.rotation = Quaternion.FromEulerDegrees(0, 90, 0);
            // The goal keeps the start offset, turned with the parent: (10, 0, -1).
            // The trail starts where the follower stood: (1, 0, 0).
            Vector3 start = new Vector3(1, 0, 0);
            f.Step(0.05f);
            AreNear((start + new Vector3(10, 0, -1)) * 0.5f, f.transform.position, "half the way at 0.05 s");
            f.Step(0.2f);
            AreNear(new Vector3(10, 0, -1), f.transform.position, "all the way at 0.2 s");

            parent.position = new Vector3(20, 0, 0);
            MotionFixture.Frames(5, 0.1f);
            AreNear(new Vector3(10, 0, -1), f.transform.position, "on the scaled clock it stands while paused");

            Transform realParent;
            FollowPositionLag real = Follower(true, out realParent);
            realParent.position = new Vector3(0, 8, 0);
            MotionFixture.Frames(3, 0.1f);
            AreNear(new Vector3(1, 8, 0), real.transform.position, "on real time it keeps trailing");

            GameObject orphan = motion.Make("orphan");
            orphan.transform.position = new Vector3(3, 3, 3);
            FollowPositionLag alone = orphan.AddComponent<FollowPositionLag>();
            MotionFixture.Frame(0.02f);
            alone.Step(1f);
            AreNear(new Vector3(3, 3, 3), orphan.transform.position, "without a parent it stands still");
        }

        [Test]
        public void ARotationFollowerSlerpsTowardsItsParent()
        {
            Transform parent = motion.Make("leader").transform;
            GameObject go = motion.Make("follower");
            go.transform.parent = parent;
            go.transform.localRotation = Quaternion.FromEulerDegrees(0, 10, 0);
            FollowRotationLag f = go.AddComponent<FollowRotationLag>();
            f.realTimeClock = true;
            MotionFixture.Frame(0.02f);
            parent.rotation = Quaternion.FromEulerDegrees(0, 50, 0);
            f.Step(0.05f);
            Assert.AreNear(35, Yaw(go.transform.rotation), 1e-2, "half way from 10 to 60");
            MotionFixture.Frames(2, 0.1f);
            Assert.AreNear(60, Yaw(go.transform.rotation), 1e-2, "real time reaches the goal");
        }

        [Test]
        public void PointerEffectsTurnOnRealTime()
        {
            float w = Screen.width, h = Screen.height;
            GameObject go = motion.Make("parallax");
            PointerParallax p = go.AddComponent<PointerParallax>();
            p.range = 0;
            WidgetHost.SetMouse(w * 0.55f, h * 0.5f);
            MotionFixture.Frame(0.02f);
            MotionFixture.Frame(0.2f);
            Assert.AreNear(0.1, p.range, 1e-6, "a range below 0.1 is raised");
            Assert.AreNear(1, p.Current.x, 1e-5, "10 % off centre is full deflection");
            Assert.AreNear(0, p.Current.y, 1e-5);
            Assert.AreNear(5, Yaw(go.transform.localRotation), 1e-2);

            p.range = 1;
            WidgetHost.SetMouse(w * 0.5f, h * 0.5f - h * 0.25f);
            MotionFixture.Frame(0.1f);
            Assert.AreNear(0.5, p.Current.x, 1e-4, "half way back in 0.1 s");
            Assert.AreNear(-0.25, p.Current.y, 1e-4);

            GameObject window = motion.Make("window");
            window.layer = 27;
            GameObject camObject = motion.Make("yawCamera");
            camObject.transform.position = new Vector3(0, 0, -10);
            Camera cam = camObject.AddComponent<Camera>();
            cam.orthographic = true;
            cam.orthographicSize = h * 0.5f;
            cam.cullingMask = 1 << 27;
            cam.depth = -30;
            window.transform.position = new Vector3(w * 0.25f, 0, 0);
            ViewportYaw yaw = window.AddComponent<ViewportYaw>();
            MotionFixture.Frames(2, 0.02f);
            Assert.AreEqual(cam, yaw.interfaceCamera, "the camera of its layer");
            Assert.AreNear(10, Yaw(window.transform.localRotation), 1e-2, "three quarters across: half the angle");
            window.transform.position = new Vector3(-w * 0.5f, 0, 0);
            MotionFixture.Frame(0.02f);
            Assert.AreNear(-20, Yaw(window.transform.localRotation), 1e-2, "the left edge");
            yaw.enabled = false;
            Assert.AreEqual(Quaternion.identity, window.transform.localRotation, "upright when disabled");
        }

        [Test]
        public void ADraggedPanelLeansAndSpringsBack()
        {
            GameObject panel = motion.Make("tilting");
            DragTilt tilt = panel.AddComponent<DragTilt>();
            MotionFixture.Frames(2, 0.02f);
            panel.transform.position = new Vector3(1, 0, 0);
            MotionFixture.Frame(0.02f);
            float leaned = tilt.Angle;
            Assert.IsTrue(leaned > 0 && leaned < 30, "it leans against the motion: " + leaned);
            Vector3 euler = panel.transform.localRotation * Vector3.right;
            Assert.IsTrue(euler.y < 0, "turned about z by minus the angle");
            MotionFixture.Frames(100, 0.05f);
            Assert.AreNear(0, tilt.Angle, 1e-2, "upright again, on real time");
        }

        [Test]
        public void DragSpinTurnsItsTargetAboutY()
        {
            GameObject go = motion.Make("spinner");
            DragSpin spin = go.AddComponent<DragSpin>();
            MotionFixture.Frame(0.02f);
            ControlFixture.Notify(go, UICamera.NotifyDrag, new Vector2(-40, 100));
            Assert.AreNear(20, Yaw(go.transform.localRotation), 1e-2, "vertical drag is ignored");
            GameObject target = motion.Make("turned");
            spin.target = target.transform;
            ControlFixture.Notify(go, UICamera.NotifyDrag, new Vector2(20, 0));
            Assert.AreNear(-10, Yaw(target.transform.localRotation), 1e-2);
            Assert.AreNear(20, Yaw(go.transform.localRotation), 1e-2);
        }

        [Test]
        public void TheShaderDetailFollowsTheQualityLevel()
        {
            int savedLevel = QualitySettings.GetQualityLevel();
            int savedLod = Shader.globalMaximumLOD;
            try
            {
                QualitySettings.SetQualityLevel(0);
                Shader.globalMaximumLOD = 321;
                motion.Make("lod").AddComponent<QualityShaderLod>();
                MotionFixture.Frame(0.02f);
                Assert.AreEqual(100, Shader.globalMaximumLOD);
                Shader.globalMaximumLOD = 321;
                MotionFixture.Frame(0.02f);
                Assert.AreEqual(321, Shader.globalMaximumLOD, "only a change is applied");
                if (QualitySettings.names.Length > 1)
                {
                    QualitySettings.SetQualityLevel(1);
                    MotionFixture.Frame(0.02f);
                    Assert.AreEqual(200, Shader.globalMaximumLOD);
                }
            }
            finally
            {
                QualitySettings.SetQualityLevel(savedLevel);
                Shader.globalMaximumLOD = savedLod;
            }
        }
    }

    /// Effects on the game's scaled clock.
    [TestGroup("WidgetEffects")]
    public class ScaledMotionEffectTests
    {
        WidgetFixture kit;
        float savedScale;

        [SetUp]
        public void SetUp()
        {
            kit = new WidgetFixture();
            savedScale = Time.timeScale;
            Time.timeScale = 1;
        }

        [TearDown]
        public void TearDown()
        {
            Time.timeScale = savedScale;
            kit.Dispose();
        }

        static float Yaw(Quaternion q)
        {
            Vector3 f = q * new Vector3(0, 0, 1);
            return (float)(System.Math.Atan2(f.x, f.z) * 180.0 / System.Math.PI);
        }

        [Test]
        public void ASpinTurnsOnceInTenSecondsWithOrWithoutABody()
        {
            GameObject plain = kit.Keep(new GameObject("plainSpin"));
            SpinComponent a = plain.AddComponent<SpinComponent>();
            GameObject physical = kit.Keep(new GameObject("bodySpin"));
            Rigidbody body = physical.AddComponent<Rigidbody>();
            body.useGravity = false;
            body.isKinematic = true;
            physical.AddComponent<SpinComponent>();
            BehaviourHost.RunFrames(1, 0.02f);
            float plainStart = Yaw(plain.transform.rotation), bodyStart = Yaw(body.rotation);
            // 2.5 s: a quarter turn about y.
            BehaviourHost.RunFrames(125, 0.02f);
            Assert.AreNear(90, Yaw(plain.transform.rotation) - plainStart, 0.1, "on the transform each frame");
            Assert.AreNear(90, Yaw(body.rotation) - bodyStart, 0.1, "on the body in the fixed steps");
            Assert.AreNear(0, physical.transform.position.y, 1e-4, "the body does not fall");

            // Paused, neither turns.
            Time.timeScale = 0;
            BehaviourHost.RunFrames(10, 0.02f);
            Assert.AreNear(90, Yaw(plain.transform.rotation) - plainStart, 0.1);
            Assert.AreNear(90, Yaw(body.rotation) - bodyStart, 0.1);
            Assert.IsNotNull(a);
        }

        [Test]
        public void ATurnerLooksAtItsTarget()
        {
            GameObject go = kit.Keep(new GameObject("turner"));
            TargetTurner turner = go.AddComponent<TargetTurner>();
            BehaviourHost.RunFrames(1, 0.02f);
            GameObject target = kit.Keep(new GameObject("target"));
            target.transform.position = new Vector3(5, 0, 5);
            turner.target = target.transform;
            // 8 x 0.0625 s: half way from 0 to 45 degrees.
            BehaviourHost.RunFrames(1, 0.0625f);
            Assert.AreNear(22.5, Yaw(go.transform.rotation), 0.05);
            BehaviourHost.RunFrames(1, 0.5f);
            Assert.AreNear(45, Yaw(go.transform.rotation), 0.05);
            target.transform.position = go.transform.position;
            BehaviourHost.RunFrames(1, 0.5f);
            Assert.AreNear(45, Yaw(go.transform.rotation), 0.05, "a target on the spot changes nothing");
        }
    }
}
