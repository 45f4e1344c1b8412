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
    }
}
