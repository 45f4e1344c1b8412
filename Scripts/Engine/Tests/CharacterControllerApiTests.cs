using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace PhysicsApiTests
{
    // Keeps every hit its character's moves report; may disable the
    // controller on the first one.
    public class HitRecorder : MonoBehaviour
    {
        public List<ControllerColliderHit> hits = new List<ControllerColliderHit>();
        public bool disableOnHit;

        void OnControllerColliderHit(ControllerColliderHit hit)
        {
            hits.Add(hit);
            if (disableOnHit)
                hit.controller.enabled = false;
        }
    }

    [TestGroup("PhysicsApi")]
    public class CharacterControllerApiTests
    {
        List<Object> made;

        [SetUp]
        public void SetUp()
        {
            made = new List<Object>();
            // A floor whose top lies at y = 0.
            var floor = new GameObject("floor");
            made.Add(floor);
            floor.transform.position = new Vector3(0, -0.5f, 0);
            floor.AddComponent<BoxCollider>().size = new Vector3(100, 1, 100);
        }

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                Object.DestroyImmediate(o);
        }

        CharacterController Character(Vector3 position)
        {
            var go = new GameObject("character");
            made.Add(go);
            go.transform.position = position;
            return go.AddComponent<CharacterController>();
        }

        [Test]
        public void ANewControllerHasTheDefaultCapsule()
        {
            CharacterController c = Character(new Vector3(0, 3, 0));
            Assert.AreNear(0.5, c.radius, 1e-6);
            Assert.AreNear(2.0, c.height, 1e-6);
            Assert.AreNear(45.0, c.slopeLimit, 1e-6);
            Assert.AreNear(0.3, c.stepOffset, 1e-6);
            Assert.AreEqual(Vector3.zero, c.center);
            Assert.IsTrue(c.detectCollisions);
            Assert.IsFalse(c.isGrounded);
            Assert.AreEqual(ControllerCollisionFlags.None, c.collisionFlags);
        }

        [Test]
        public void AMoveDownLandsOnTheFloorAndTellsTheCharacterOfIt()
        {
            CharacterController c = Character(new Vector3(0, 3, 0));
            HitRecorder recorder = c.gameObject.AddComponent<HitRecorder>();
            ControllerCollisionFlags flags = c.Move(new Vector3(0, -10, 0));
            Assert.AreEqual(ControllerCollisionFlags.Below, flags);
            Assert.IsTrue(c.isGrounded);
            // The capsule's bottom rests the skin width above the floor.
            Assert.AreNear(1.0 + 0.08, c.transform.position.y, 0.03);
            Assert.AreEqual(1, recorder.hits.Count);
            ControllerColliderHit hit = recorder.hits[0];
            Assert.AreEqual("floor", hit.gameObject.name);
            Assert.AreEqual(c, hit.controller);
            Assert.AreNear(1.0, hit.normal.y, 1e-3);
            Assert.AreNear(10.0, hit.moveLength, 1e-4);
            Assert.AreNear(-1.0, hit.moveDirection.y, 1e-5);
            Assert.IsFalse(hit.push);
            hit.push = true;
            Assert.IsTrue(hit.push);
            // Velocity points the way the character went.
            Assert.IsTrue(c.velocity.y < 0);
        }

        [Test]
        public void ControllerDisabledInsideItsHitKeepsTheStateOfBeforeTheMove()
        {
            CharacterController c = Character(new Vector3(0, 3, 0));
            HitRecorder recorder = c.gameObject.AddComponent<HitRecorder>();
            recorder.disableOnHit = true;
            c.Move(new Vector3(0, -10, 0));
            Assert.AreEqual(1, recorder.hits.Count);
            Assert.AreEqual(ControllerCollisionFlags.None, c.collisionFlags);
            Assert.AreNear(3.0, c.transform.position.y, 1e-5);
            // Without its kit controller a move does nothing.
            Assert.AreEqual(ControllerCollisionFlags.None, c.Move(new Vector3(0, -10, 0)));
            Assert.AreNear(3.0, c.transform.position.y, 1e-5);
        }

        [Test]
        public void ARefusedControllerMovesNothingWithAnError()
        {
            CharacterController c = Character(new Vector3(0, 3, 0));
            c.stepOffset = -1.0f;
            // A slope-limit change builds the kit controller anew.
            BehaviourHost.BeginLogCapture();
            c.slopeLimit = 40.0f;
            string log = BehaviourHost.EndLogCapture();
            Assert.IsTrue(log.Contains("could not be created"), log);
            Assert.AreEqual(ControllerCollisionFlags.None, c.Move(new Vector3(0, -10, 0)));
            Assert.AreNear(3.0, c.transform.position.y, 1e-5);
        }

        [Test]
        public void ATransformMovedFromOutsideTakesTheControllerAlong()
        {
            CharacterController c = Character(new Vector3(0, 3, 0));
            c.transform.position = new Vector3(5, 3, 0);
            c.Move(new Vector3(0, -10, 0));
            Assert.AreNear(5.0, c.transform.position.x, 1e-4);
            Assert.IsTrue(c.isGrounded);
        }

        [Test]
        public void RaycastCollidersKeepTheirSegment()
        {
            var go = new GameObject("segment");
            made.Add(go);
            RaycastCollider r = go.AddComponent<RaycastCollider>();
            Assert.AreNear(1.0, r.length, 1e-6);
            r.length = 2.5f;
            r.center = new Vector3(0, 1, 0);
            Assert.AreNear(2.5, r.length, 1e-6);
            Assert.AreEqual(new Vector3(0, 1, 0), r.center);
        }
        [Test]
        public void AWheelWithoutABodyIsInertWithAnError()
        {
            var go = new GameObject("loose wheel");
            made.Add(go);
            go.transform.position = new Vector3(0, 0.5f, 0);
            BehaviourHost.BeginLogCapture();
            WheelCollider wheel = go.AddComponent<WheelCollider>();
            string log = BehaviourHost.EndLogCapture();
            Assert.IsTrue(log.Contains("WheelCollider requires an attached Rigidbody to function."), log);
            wheel.motorTorque = 10.0f;
            Assert.AreEqual(0.0f, wheel.motorTorque);
            Assert.IsFalse(wheel.isGrounded);
            Assert.AreEqual(0.0f, wheel.rpm);
            WheelHit hit;
            Assert.IsFalse(wheel.GetGroundHit(out hit));
        }

        [Test]
        public void WheelsOnABodyStandOnTheFloorAndKeepTheirSettings()
        {
            var body = new GameObject("cart");
            made.Add(body);
            body.transform.position = new Vector3(0, 0.8f, 0);
            body.AddComponent<Rigidbody>().mass = 100.0f;
            body.AddComponent<BoxCollider>().size = new Vector3(1, 0.2f, 2);
            var wheels = new List<WheelCollider>();
            for (int i = 0; i < 4; i++)
            {
                var go = new GameObject("wheel" + i);
                go.transform.parent = body.transform;
                go.transform.localPosition = new Vector3(i % 2 == 0 ? -0.6f : 0.6f, 0, i < 2 ? 0.9f : -0.9f);
                WheelCollider wheel = go.AddComponent<WheelCollider>();
                wheel.radius = 0.3f;
                wheel.suspensionDistance = 0.4f;
                JointSpring spring = new JointSpring();
                spring.spring = 5000.0f;
                spring.damper = 500.0f;
                wheel.suspensionSpring = spring;
                wheels.Add(wheel);
            }
            // Mass 0 is kept as the smallest one; steering reads back in degrees.
            wheels[0].mass = 0.0f;
            Assert.AreNear(0.00001, wheels[0].mass, 1e-9);
            wheels[0].mass = 1.0f;
            wheels[0].steerAngle = 30.0f;
            Assert.AreNear(30.0, wheels[0].steerAngle, 1e-4);
            wheels[0].steerAngle = 0.0f;
            WheelFrictionCurve curve = wheels[1].forwardFriction;
            Assert.AreNear(20000.0, curve.extremumValue, 1e-3);
            Assert.AreNear(1.0, curve.stiffnessFactor, 1e-6);

            BehaviourHost.RunFrames(100, 0.02f);
            foreach (WheelCollider wheel in wheels)
                Assert.IsTrue(wheel.isGrounded, wheel.name);
            WheelHit hit;
            Assert.IsTrue(wheels[2].GetGroundHit(out hit));
            Assert.AreEqual("floor", hit.collider.gameObject.name);
            Assert.AreNear(1.0, hit.normal.y, 1e-3);
            Assert.AreNear(100 * 9.81 / 4, hit.force, 40.0);
            Assert.IsTrue(body.transform.position.y < 0.8f);

            foreach (WheelCollider wheel in wheels)
                wheel.motorTorque = 20.0f;
            BehaviourHost.RunFrames(50, 0.02f);
            Assert.IsTrue(body.rigidbody.velocity.z > 0.5f, "driven forward");
            Assert.IsTrue(wheels[2].rpm > 0.0f);
        }
    }
}
