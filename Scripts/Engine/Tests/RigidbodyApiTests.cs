using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace PhysicsApiTests
{
    public class JointBreakProbe : MonoBehaviour
    {
        public int breaks;
        public float impulse;
        public bool jointPresent;

        void OnJointBreak(float breakImpulse)
        {
            breaks++;
            impulse = breakImpulse;
            jointPresent = GetComponent<FixedJoint>() != null;
        }
    }

    public class CollisionProbe : MonoBehaviour
    {
        public Collision first;
        public Vector3 seen;

        void OnCollisionEnter(Collision collision)
        {
            if (first != null)
                return;
            first = collision;
            seen = collision.rigidbody.velocity - rigidbody.velocity;
        }
    }

    [TestGroup("PhysicsApi")]
    public class RigidbodyAndJointTests
    {
        List<Object> made;

        [SetUp]
        public void SetUp()
        {
            made = new List<Object>();
        }

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                Object.DestroyImmediate(o);
        }

        GameObject Body(string name, Vector3 position)
        {
            var go = new GameObject(name);
            made.Add(go);
            go.transform.position = position;
            go.AddComponent<BoxCollider>();
            go.AddComponent<Rigidbody>();
            return go;
        }

        [Test]
        public void AMotorisedHingeTurnsADoorAboutItsAxis()
        {
            GameObject door = Body("door", new Vector3(0, 5, 0));
            door.GetComponent<BoxCollider>().size = new Vector3(1, 2, 0.1f);
            door.rigidbody.useGravity = false;
            HingeJoint hinge = door.AddComponent<HingeJoint>();
            hinge.anchor = new Vector3(-0.5f, 0, 0);
            hinge.axis = new Vector3(0, 1, 0);
            Assert.AreNear(0.0, hinge.angle, 1e-6);
            JointMotor motor = new JointMotor();
            motor.targetVelocity = 90;
            motor.force = 100;
            hinge.motor = motor;
            hinge.useMotor = true;
            Assert.AreNear(90.0, hinge.motor.targetVelocity, 1e-6);
            Assert.IsFalse(hinge.motor.freeSpin);

            BehaviourHost.RunFrames(25, 0.02f);
            // Half a second at 90 degrees a second.
            Assert.AreNear(45.0, hinge.angle, 8.0);
            Assert.AreNear(90.0, hinge.velocity, 10.0);
            // The hinge holds the edge where it was while the door turns.
            Vector3 edge = door.transform.TransformPoint(new Vector3(-0.5f, 0, 0));
            Assert.AreNear(-0.5, edge.x, 0.05);
            Assert.AreNear(5.0, edge.y, 0.05);
            Assert.IsTrue(Quaternion.Angle(Quaternion.identity, door.transform.rotation) > 30.0f);
            Assert.AreNear(door.transform.rotation.y, door.rigidbody.rotation.y, 1e-4);
        }

        [Test]
        public void AFixedJointBreaksAtItsForceAndTheScriptHearsItFirst()
        {
            GameObject held = Body("held", new Vector3(0, 10, 0));
            FixedJoint strong = held.AddComponent<FixedJoint>();
            BehaviourHost.RunFrames(10, 0.02f);
            Assert.AreNear(10.0, held.transform.position.y, 0.01);
            Object.DestroyImmediate(strong);

            GameObject weak = Body("weak", new Vector3(3, 10, 0));
            var probe = weak.AddComponent<JointBreakProbe>();
            FixedJoint joint = weak.AddComponent<FixedJoint>();
            joint.breakForce = 5.0f;
            Assert.AreNear(5.0, joint.breakForce, 1e-6);
            BehaviourHost.RunFrames(10, 0.02f);
            Assert.AreEqual(1, probe.breaks);
            Assert.IsTrue(probe.jointPresent, "the joint exists while the message runs");
            Assert.IsTrue(probe.impulse > 5.0f);
            Assert.IsNull(weak.GetComponent<FixedJoint>());
            Assert.IsTrue(weak.transform.position.y < 9.9f, "the body falls once free");
        }

        [Test]
        public void EachSideOfACollisionHearsTheOtherSideAndItsOwnView()
        {
            // Two bodies without gravity meeting head on along x.
            GameObject left = Body("left", new Vector3(100, 0, 0));
            GameObject right = Body("right", new Vector3(101.6f, 0, 0));
            left.rigidbody.useGravity = false;
            right.rigidbody.useGravity = false;
            left.rigidbody.velocity = new Vector3(3, 0, 0);
            right.rigidbody.velocity = new Vector3(-1, 0, 0);
            var leftProbe = left.AddComponent<CollisionProbe>();
            var rightProbe = right.AddComponent<CollisionProbe>();
            BehaviourHost.RunFrames(10, 0.02f);
            Collision l = leftProbe.first, r = rightProbe.first;
            Assert.IsNotNull(l);
            Assert.IsNotNull(r);
            var sides = new[] { new { own = left, other = right, c = l, probe = leftProbe, outward = -1.0 },
                                new { own = right, other = left, c = r, probe = rightProbe, outward = 1.0 } };
            foreach (var side in sides)
            {
                string name = side.own.name;
                Assert.AreEqual(side.other.collider, side.c.collider, name);
                Assert.AreEqual(side.other.rigidbody, side.c.rigidbody, name);
                Assert.IsTrue(side.c.contacts.Length > 0, name);
                foreach (ContactPoint contact in side.c.contacts)
                {
                    Assert.AreEqual(side.own.collider, contact.thisCollider, name);
                    Assert.AreEqual(side.other.collider, contact.otherCollider, name);
                    // The normal points away from the other body, into the receiver.
                    Assert.AreNear(side.outward, contact.normal.x, 1e-3, name);
                }
                // The other body's velocity less the receiver's, as they move
                // while the message is delivered.
                Assert.AreNear(side.probe.seen.x, side.c.relativeVelocity.x, 1e-4, name);
                Assert.IsTrue(Mathf.Abs(side.c.relativeVelocity.x) > 0.01f, name);
            }
        }

        [Test]
        public void SweepsTakeAnyFiniteDirectionAndAnswerNothingForOthers()
        {
            Rigidbody body = Body("sweeper", new Vector3(0, 30, 0)).rigidbody;
            body.useGravity = false;
            var wall = new GameObject("wall");
            made.Add(wall);
            wall.transform.position = new Vector3(0, 30, 5);
            wall.AddComponent<BoxCollider>();
            RaycastHit hit;
            // A direction whose squared length overflows a float is still a direction.
            Vector3[] far = { new Vector3(0, 0, 1), new Vector3(0, 0, 1e20f) };
            foreach (Vector3 direction in far)
            {
                Assert.IsTrue(body.SweepTest(direction, out hit), direction.ToString());
                Assert.AreEqual("wall", hit.collider.gameObject.name);
                Assert.AreNear(4.0, hit.distance, 1e-2);
                Assert.AreEqual(1, body.SweepTestAll(direction).Length);
            }
            Vector3[] broken = { Vector3.zero, new Vector3(0, 0, float.PositiveInfinity), new Vector3(float.NaN, 0, 1) };
            foreach (Vector3 direction in broken)
            {
                Assert.IsFalse(body.SweepTest(direction, out hit), direction.ToString());
                Assert.IsNull(hit.collider);
                Assert.AreEqual(0, body.SweepTestAll(direction).Length);
            }
        }

        [Test]
        public void SettingsReadBackAsTheBodyStoresThem()
        {
            GameObject go = Body("settings", new Vector3(0, 20, 0));
            Rigidbody body = go.rigidbody;
            Assert.AreNear(1.0, body.mass, 1e-6);
            Assert.AreNear(0.05, body.angularDrag, 1e-6);
            Assert.IsTrue(body.useGravity);
            body.constraints = RigidbodyConstraints.FreezeAll + 1;
            Assert.AreEqual(RigidbodyConstraints.FreezeAll, body.constraints);
            body.constraints = RigidbodyConstraints.FreezePositionY;
            body.freezeRotation = true;
            Assert.AreEqual(RigidbodyConstraints.FreezePositionY | RigidbodyConstraints.FreezeRotation, body.constraints);
            body.interpolation = (RigidbodyInterpolation)3;
            Assert.AreEqual(3, (int)body.interpolation);
            body.drag = 4;
            Assert.AreNear(4.0, body.drag, 1e-6);
            body.isKinematic = true;
            body.AddForce(0, 100, 0);
            Assert.AreNear(0.0, body.velocity.y, 1e-6);
        }

        [Test]
        public void ShortcutsFindTheBodyTheHingeAndTheConstantForce()
        {
            GameObject go = Body("shortcuts", new Vector3(0, 30, 0));
            HingeJoint hinge = go.AddComponent<HingeJoint>();
            ConstantForce push = go.AddComponent<ConstantForce>();
            BoxCollider box = go.GetComponent<BoxCollider>();
            Assert.AreEqual(go.GetComponent<Rigidbody>(), box.rigidbody);
            Assert.AreEqual(hinge, box.hingeJoint);
            Assert.AreEqual(push, go.constantForce);
            Assert.AreEqual(hinge, go.hingeJoint);
            Assert.AreEqual(go.rigidbody, box.attachedRigidbody);
            // The hinge holds the body to the world; a free body is pushed.
            GameObject free = Body("free", new Vector3(0, 40, 0));
            free.rigidbody.useGravity = false;
            ConstantForce freePush = free.AddComponent<ConstantForce>();
            freePush.force = new Vector3(0, 0, 2);
            BehaviourHost.RunFrames(10, 0.02f);
            Assert.AreNear(0.4, free.rigidbody.velocity.z, 0.05);
            Assert.AreNear(0.0, go.rigidbody.velocity.z, 1e-4);
        }

        [Test]
        public void ReadingAColliderMaterialGivesItItsOwnCopyOnce()
        {
            GameObject go = Body("material", new Vector3(0, 50, 0));
            BoxCollider box = go.GetComponent<BoxCollider>();
            Assert.IsNull(box.sharedMaterial);
            PhysicMaterial own = box.material;
            made.Add(own);
            Assert.AreEqual("Default (Instance)", own.name);
            Assert.AreEqual(own, box.material);
            Assert.AreEqual(own, box.sharedMaterial);

            GameObject other = Body("other", new Vector3(0, 60, 0));
            BoxCollider second = other.GetComponent<BoxCollider>();
            second.sharedMaterial = own;
            PhysicMaterial copy = second.material;
            made.Add(copy);
            Assert.AreEqual("Default (Instance) (Instance)", copy.name);
            Assert.IsTrue(copy != own);
            Assert.AreEqual(own, box.material);
        }

        [Test]
        public void ConfigurableAndCharacterJointsKeepWhatScriptsWrite()
        {
            GameObject go = Body("configurable", new Vector3(0, 70, 0));
            ConfigurableJoint joint = go.AddComponent<ConfigurableJoint>();
            Assert.AreEqual(ConfigurableJointMotion.Free, joint.xMotion);
            Assert.AreNear(5.0, joint.projectionAngle, 1e-6);
            SoftJointLimit limit = new SoftJointLimit();
            limit.limit = 30;
            limit.bounciness = 0.5f;
            joint.lowAngularXLimit = limit;
            Assert.AreNear(30.0, joint.lowAngularXLimit.limit, 1e-6);
            Assert.AreNear(0.5, joint.lowAngularXLimit.legacyBounciness, 1e-6);
            JointDrive drive = new JointDrive();
            drive.mode = JointDriveMode.Position;
            drive.positionSpring = 10;
            joint.xDrive = drive;
            drive.positionSpring = 20;
            Assert.AreNear(10.0, joint.xDrive.positionSpring, 1e-6);
            Assert.AreEqual(JointDriveMode.Position, joint.xDrive.mode);
            joint.targetRotation = new Quaternion(0, 0, 0, 2);
            Assert.AreNear(2.0, joint.targetRotation.w, 1e-6);
            joint.rotationDriveMode = (RotationDriveMode)2;
            Assert.AreEqual(2, (int)joint.rotationDriveMode);
            joint.swapBodies = true;
            Assert.IsTrue(joint.swapBodies);

            GameObject limb = Body("limb", new Vector3(5, 70, 0));
            limb.transform.rotation = Quaternion.AngleAxis(90, new Vector3(0, 1, 0));
            CharacterJoint character = limb.AddComponent<CharacterJoint>();
            Assert.AreNear(-20.0, character.lowTwistLimit.limit, 1e-6);
            Assert.AreNear(50.0, character.rotationDrive.positionSpring, 1e-6);
            Assert.AreNear(limb.transform.rotation.y, character.targetRotation.y, 1e-4);
            character.targetRotation = new Quaternion(0, 0, 3, 4);
            Assert.AreNear(0.6, character.targetRotation.z, 1e-6);
            Assert.AreNear(0.8, character.targetRotation.w, 1e-6);

            HingeJoint hinge = go.AddComponent<HingeJoint>();
            JointMotor motor = new JointMotor();
            motor.freeSpin = true;
            motor.force = 3;
            hinge.motor = motor;
            Assert.IsTrue(hinge.motor.freeSpin);
            Assert.AreNear(3.0, hinge.motor.force, 1e-6);

            Object.DestroyImmediate(joint);
            Assert.Throws<System.NullReferenceException>(() => joint.projectionAngle.ToString(), "getter");
            Assert.Throws<System.NullReferenceException>(() => { joint.xMotion = ConfigurableJointMotion.Locked; },
                                                         "setter");
        }
    }
}
