using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// A behaviour that owns callbacks of the update manager and notes their calls.
    public class UpdateOwner : MonoBehaviour
    {
        public static readonly List<string> Calls = new List<string>();
        public string label;

        public void Step(float dt) { Calls.Add(label); }
    }

    [TestGroup("WidgetMotion")]
    public class UpdateManagerTests
    {
        MotionFixture fixture;
        List<string> calls;

        [SetUp]
        public void SetUp()
        {
            fixture = new MotionFixture();
            RemoveManager();
            UpdateOwner.Calls.Clear();
            calls = UpdateOwner.Calls;
        }

        [TearDown]
        public void TearDown()
        {
            fixture.Dispose();
            RemoveManager();
        }

        // Callbacks without an owner never leave: each test starts without a manager.
        static void RemoveManager()
        {
            UpdateManager current = Current();
            if (current != null)
                Object.DestroyImmediate(current.gameObject);
        }

        static UpdateManager Current() { return Object.FindFirstObjectOfType(typeof(UpdateManager)) as UpdateManager; }

        UpdateOwner Owner(string label)
        {
            UpdateOwner owner = fixture.Make(label).AddComponent<UpdateOwner>();
            owner.label = label;
            return owner;
        }

        [Test]
        public void CallbacksRunByOrderOnceEach()
        {
            UpdateOwner five = Owner("5"), one = Owner("1"), three = Owner("3"), zero = Owner("0");
            UpdateManager.RegisterUpdate(five, 5, five.Step);
            UpdateManager.RegisterUpdate(one, 1, one.Step);
            UpdateManager.RegisterUpdate(three, 3, three.Step);
            UpdateManager.RegisterUpdate(zero, 0, zero.Step);
            // The same callback again, with another order, changes nothing.
            UpdateManager.RegisterUpdate(one, 9, one.Step);
            UpdateOwner late = Owner("late");
            UpdateManager.RegisterLateUpdate(late, 0, late.Step);
            MotionFixture.Frame(0.02f);
            Assert.AreSequenceEqual(new[] { "0", "1", "3", "5", "late" }, calls);
        }

        [Test]
        public void DisabledOwnersAreSkippedAndDestroyedOnesDropped()
        {
            UpdateOwner a = Owner("a"), b = Owner("b");
            UpdateManager.RegisterUpdate(a, 0, a.Step);
            UpdateManager.RegisterUpdate(b, 0, b.Step);
            bool ownerless = false;
            UpdateManager.RegisterUpdate(null, 0, dt => ownerless = true);
            a.enabled = false;
            MotionFixture.Frame(0.02f);
            Assert.AreSequenceEqual(new[] { "b" }, calls);
            Assert.IsTrue(ownerless, "callbacks without an owner always run");
            calls.Clear();
            a.enabled = true;
            b.gameObject.active = false;
            MotionFixture.Frame(0.02f);
            Assert.AreSequenceEqual(new[] { "a" }, calls);
            calls.Clear();
            b.gameObject.active = true;
            Object.DestroyImmediate(a.gameObject);
            MotionFixture.Frame(0.02f);
            Assert.AreSequenceEqual(new[] { "b" }, calls);
        }

        [Test]
        public void RegistrationsDuringTheWalkRunFromTheNextFrame()
        {
            UpdateOwner first = Owner("first"), added = Owner("added"), other = Owner("other");
            UpdateCallback adder = null;
            adder = dt =>
            {
                calls.Add("adder");
                // An ordered entry would re-sort the list under the walk.
                UpdateManager.RegisterUpdate(added, 7, added.Step);
                UpdateManager.RegisterUpdate(other, 2, other.Step);
            };
            UpdateManager.RegisterUpdate(first, 4, first.Step);
            UpdateManager.RegisterUpdate(first, 3, adder);
            MotionFixture.Frame(0.02f);
            Assert.AreSequenceEqual(new[] { "adder", "first" }, calls);
            calls.Clear();
            MotionFixture.Frame(0.02f);
            Assert.AreSequenceEqual(new[] { "other", "adder", "first", "added" }, calls);
        }

        [Test]
        public void TheRealTimeStepSkipsSubMillisecondFramesAndRunsWhilePaused()
        {
            UpdateOwner owner = Owner("owner");
            List<float> steps = new List<float>();
            UpdateManager.RegisterRealtimeUpdate(owner, 0, dt => steps.Add(dt));
            MotionFixture.Frame(0.02f);
            steps.Clear();
            MotionFixture.Frame(0.0004f);
            Assert.AreEqual(0, steps.Count, "under a millisecond since the last step");
            MotionFixture.Frame(0.0008f);
            Assert.AreEqual(1, steps.Count);
            Assert.AreNear(0.0012, steps[0], 1e-5);
            MotionFixture.Frame(0.25f);
            Assert.AreNear(0.25, steps[1], 1e-5);
        }

        [Test]
        public void DelayedDestroysWaitForRealTime()
        {
            Assert.IsNull(Current());
            GameObject soon = fixture.Make("soon");
            UpdateManager.ScheduleDestroy(soon, 0f);
            Assert.IsNull(Current(), "no delay needs no manager");
            Assert.IsTrue(soon != null);
            MotionFixture.Frame(0.02f);
            Assert.IsTrue(soon == null, "gone at the end of the frame");

            GameObject later = fixture.Make("later");
            UpdateManager.ScheduleDestroy(later, 2f);
            UpdateManager manager = Current();
            Assert.IsNotNull(manager);
            MotionFixture.Frames(19, 0.1f);
            Assert.IsTrue(later != null, "1.9 s after");
            MotionFixture.Frames(2, 0.1f);
            Assert.IsTrue(later == null);
            // Nothing left: the manager removed itself; the next use makes a new one.
            MotionFixture.Frame(0.02f);
            Assert.IsTrue(manager == null);
            UpdateOwner owner = Owner("again");
            UpdateManager.RegisterUpdate(owner, 0, owner.Step);
            UpdateManager fresh = Current();
            Assert.IsNotNull(fresh);
            MotionFixture.Frame(0.02f);
            Assert.AreSequenceEqual(new[] { "again" }, calls);
            Object.DestroyImmediate(owner.gameObject);
            MotionFixture.Frames(2, 0.02f);
            Assert.IsTrue(fresh == null);
        }
    }
}
