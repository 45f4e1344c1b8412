using System;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace TavroEngineTests
{
    [TestGroup("AnimationApi")]
    public class AnimationCurveApiTests
    {
        static float[] Times(AnimationCurve curve)
        {
            Keyframe[] keys = curve.keys;
            float[] times = new float[keys.Length];
            for (int i = 0; i < keys.Length; i++)
                times[i] = keys[i].time;
            return times;
        }

        [Test]
        public void ANewCurveHasNoKeysAndClampsBothWays()
        {
            var curve = new AnimationCurve();
            Assert.AreEqual(0, curve.length);
            Assert.AreEqual(0, curve.keys.Length, "an empty array, not null");
            Assert.AreEqual(WrapMode.ClampForever, curve.preWrapMode);
            Assert.AreEqual(WrapMode.ClampForever, curve.postWrapMode);
            Assert.AreEqual(0f, curve.Evaluate(3f));
        }

        [Test]
        public void WrapModesReadBackThroughTheCurvesOwnRules()
        {
            var cases = new[] {
                new { set = WrapMode.Once, read = WrapMode.ClampForever },
                new { set = WrapMode.Default, read = WrapMode.ClampForever },
                new { set = WrapMode.Loop, read = WrapMode.Loop },
                new { set = WrapMode.PingPong, read = WrapMode.PingPong },
                new { set = WrapMode.ClampForever, read = WrapMode.ClampForever },
            };
            foreach (var c in cases)
            {
                var curve = AnimationCurve.Linear(0, 0, 1, 1);
                curve.postWrapMode = c.set;
                curve.preWrapMode = c.set;
                Assert.AreEqual(c.read, curve.postWrapMode, c.set.ToString());
                Assert.AreEqual(c.read, curve.preWrapMode, c.set.ToString());
            }
            var looping = AnimationCurve.Linear(0, 0, 1, 1);
            Assert.AreEqual(1f, looping.Evaluate(1.5f));
            looping.postWrapMode = WrapMode.Loop;
            Assert.AreEqual(0.5f, looping.Evaluate(1.5f), "a wrap change empties the caches");
        }

        [Test]
        public void KeysGivenInAnyOrderComeBackSortedByTime()
        {
            var curve = new AnimationCurve(new Keyframe(2, 20), new Keyframe(0, 0), new Keyframe(1, 10));
            Assert.AreSequenceEqual(new[] { 0f, 1f, 2f }, Times(curve));
            curve.keys = new[] { new Keyframe(5, 1), new Keyframe(-1, 2) };
            Assert.AreSequenceEqual(new[] { -1f, 5f }, Times(curve));
            Assert.AreEqual(2f, curve[0].value);
            curve.keys = null;
            Assert.AreEqual(0, curve.length);
        }

        [Test]
        public void KeysWithNaNTimesSortLast()
        {
            var keys = new Keyframe[64];
            for (int i = 0; i < keys.Length; i++)
                keys[i] = new Keyframe(i % 3 == 0 ? float.NaN : 64 - i, i);
            var curve = new AnimationCurve(keys);
            Keyframe[] sorted = curve.keys;
            Assert.AreEqual(64, sorted.Length, "every key kept");
            int numbers = 0;
            while (numbers < sorted.Length && !float.IsNaN(sorted[numbers].time))
                numbers++;
            for (int i = 1; i < numbers; i++)
                Assert.IsTrue(sorted[i - 1].time <= sorted[i].time, "ascending at " + i);
            for (int i = numbers; i < sorted.Length; i++)
                Assert.IsTrue(float.IsNaN(sorted[i].time), "NaN times after every number");
            Assert.AreEqual(42, numbers);
            curve.Evaluate(10.5f);
        }

        [Test]
        public void KeyIndicesAreCheckedBeforeAnything()
        {
            var curve = AnimationCurve.EaseInOut(0, 0, 1, 1);
            Assert.Throws<IndexOutOfRangeException>(() => Use(curve[-1]));
            Assert.Throws<IndexOutOfRangeException>(() => Use(curve[2]));
            Assert.Throws<IndexOutOfRangeException>(() => curve.RemoveKey(2));
            Assert.Throws<IndexOutOfRangeException>(() => curve.SmoothTangents(-1, 0));
            Assert.Throws<IndexOutOfRangeException>(() => curve.MoveKey(5, new Keyframe(0.5f, 1)));
            Assert.AreEqual(2, curve.length);
            Assert.AreEqual(string.Empty, Assert.Throws<IndexOutOfRangeException>(() => Use(curve[9])).Message);
        }

        [Test]
        public void AddingMovingAndRemovingKeys()
        {
            var curve = new AnimationCurve(new Keyframe(0, 0), new Keyframe(2, 2));
            Assert.AreEqual(1, curve.AddKey(1, 5));
            Assert.AreNear(1f, curve[1].inSlope, 1e-6, "smoothed");
            Assert.AreEqual(-1, curve.AddKey(1, 7), "a key has that time");
            Assert.AreEqual(3, curve.AddKey(new Keyframe(3, 1, 4, 4)));
            Assert.AreEqual(4f, curve[3].outSlope, "a key given whole keeps its slopes");
            Assert.AreEqual(-1, curve.AddKey(new Keyframe(3, 9)));

            Assert.AreEqual(1, curve.MoveKey(0, new Keyframe(1.5f, 8)));
            Assert.AreSequenceEqual(new[] { 1f, 1.5f, 2f, 3f }, Times(curve));
            Assert.AreEqual(-1, curve.MoveKey(1, new Keyframe(3, 8)), "onto the last key's time");
            Assert.AreSequenceEqual(new[] { 1f, 1.5f, 2f, 3f }, Times(curve));
            Assert.AreEqual(8f, curve[1].value, "the refused key stays where it was");

            curve.RemoveKey(0);
            Assert.AreSequenceEqual(new[] { 1.5f, 2f, 3f }, Times(curve));
            curve.SmoothTangents(1, 0);
            Assert.AreEqual(0, curve[1].reservedMode);
        }

        [Test]
        public void Factories()
        {
            var linear = AnimationCurve.Linear(0, 0, 1, 2);
            Assert.AreEqual(2, linear.length);
            Assert.AreEqual(0f, linear[0].inSlope);
            Assert.AreEqual(2f, linear[0].outSlope);
            Assert.AreEqual(2f, linear[1].inSlope);
            Assert.AreEqual(0f, linear[1].outSlope);
            Assert.AreEqual(1f, linear.Evaluate(0.5f));
            var flat = AnimationCurve.Linear(1, 0, 1, 2);
            Assert.IsTrue(float.IsInfinity(flat[0].outSlope) || float.IsNaN(flat[0].outSlope));
            var ease = AnimationCurve.EaseInOut(0, 1, 2, 3);
            Assert.AreEqual(0f, ease[0].outSlope);
            Assert.AreEqual(0f, ease[1].inSlope);
            Assert.AreEqual(2f, ease.Evaluate(1));
        }

        [Test]
        public void FinalizedCurvesAndEventsAreFreedOnTheMainThread()
        {
            BehaviourHost.ProcessReleases();
            MakeGarbage();
            GC.Collect();
            GC.WaitForPendingFinalizers();
            Assert.IsTrue(BehaviourHost.PendingAnimationReleases() >= 50,
                          "finalizers queue, got " + BehaviourHost.PendingAnimationReleases());
            var next = new AnimationCurve();
            Assert.AreEqual(0, BehaviourHost.PendingAnimationReleases(), "a new curve frees the queue first");
            GC.KeepAlive(next);
        }

        static void Use(Keyframe key)
        {
        }

        static void MakeGarbage()
        {
            for (int i = 0; i < 100; i++)
            {
                new AnimationCurve(new Keyframe(i, i));
                new AnimationEvent();
            }
        }
    }

    [TestGroup("AnimationApi")]
    public class AnimationEventApiTests
    {
        [Test]
        public void ANewEventIsEmpty()
        {
            var evt = new AnimationEvent();
            Assert.AreEqual(0f, evt.time);
            Assert.AreEqual("", evt.functionName);
            Assert.AreEqual("", evt.data);
            Assert.AreEqual(0f, evt.floatParameter);
            Assert.AreEqual(0, evt.intParameter);
            Assert.AreEqual(SendMessageOptions.RequireReceiver, evt.messageOptions);
            Assert.IsTrue(evt.objectReferenceParameter == null);
            Assert.IsTrue(evt.animationState == null);
        }

        [Test]
        public void DataAndStringParameterAreOneField()
        {
            var evt = new AnimationEvent();
            evt.stringParameter = "east";
            Assert.AreEqual("east", evt.data);
            evt.data = "\u5357";
            Assert.AreEqual("\u5357", evt.stringParameter);
            evt.functionName = "OnStep";
            evt.time = 1.25f;
            evt.floatParameter = -2f;
            evt.intParameter = 7;
            evt.messageOptions = SendMessageOptions.DontRequireReceiver;
            Assert.AreEqual("OnStep", evt.functionName);
            Assert.AreEqual(1.25f, evt.time);
            Assert.AreEqual(-2f, evt.floatParameter);
            Assert.AreEqual(7, evt.intParameter);
            Assert.AreEqual(SendMessageOptions.DontRequireReceiver, evt.messageOptions);
        }

        static readonly System.Reflection.FieldInfo Source =
            typeof(AnimationEvent).GetField("m_Source", System.Reflection.BindingFlags.NonPublic |
                                                        System.Reflection.BindingFlags.Instance);
        static readonly System.Reflection.FieldInfo Record =
            typeof(AnimationEvent).GetField("m_Ptr", System.Reflection.BindingFlags.NonPublic |
                                                     System.Reflection.BindingFlags.Instance);

        [Test]
        public void AnEventTheEngineLendsCanBeReadButNotChanged()
        {
            // The state of an event handed to an event callback: it borrows
            // the engine's record.
            var evt = new AnimationEvent();
            evt.functionName = "OnLand";
            Source.SetValue(evt, 0);
            try
            {
                Assert.AreEqual("OnLand", evt.functionName);
                var error = Assert.Throws<TavroException>(() => evt.time = 2);
                Assert.AreEqual("AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data",
                                error.Message);
                Assert.Throws<TavroException>(() => evt.data = "x");
                Assert.Throws<TavroException>(() => evt.objectReferenceParameter = null);
                Assert.AreEqual(0f, evt.time, "nothing changed");
            }
            finally
            {
                Source.SetValue(evt, 1);
            }
        }

        [Test]
        public void AnEventWithoutARecordIsOutOfScope()
        {
            var evt = new AnimationEvent();
            object record = Record.GetValue(evt);
            Record.SetValue(evt, IntPtr.Zero);
            try
            {
                Assert.AreEqual("Animation Event is out of scope",
                                Assert.Throws<NullReferenceException>(() => Use(evt.functionName)).Message);
                Assert.Throws<NullReferenceException>(() => Use(evt.animationState));
                Assert.Throws<NullReferenceException>(() => evt.intParameter = 4);
                var clip = new AnimationClip();
                Assert.AreEqual("(null)", Assert.Throws<NullReferenceException>(() => clip.AddEvent(evt)).Message);
                Object.DestroyImmediate(clip);
            }
            finally
            {
                Record.SetValue(evt, record);
            }
        }

        static void Use(object value)
        {
        }

        [Test]
        public void ObjectReferencesOfDestroyedObjectsReadNull()
        {
            var evt = new AnimationEvent();
            var go = new GameObject("target");
            evt.objectReferenceParameter = go;
            Assert.IsTrue(ReferenceEquals(go, evt.objectReferenceParameter));
            Object.DestroyImmediate(go);
            Assert.IsTrue(evt.objectReferenceParameter == null, "the stored object is gone");
            evt.objectReferenceParameter = go;
            Assert.IsTrue(ReferenceEquals(null, evt.objectReferenceParameter), "a destroyed object stores nothing");
        }
    }

    [TestGroup("AnimationApi")]
    public class AnimationClipApiTests
    {
        [Test]
        public void AClipMadeByAScriptHasTheDefaultRange()
        {
            var clip = new AnimationClip();
            Assert.IsTrue(clip.GetInstanceID() < 0, "a run-time object");
            Assert.AreEqual(0f, clip.startTime);
            Assert.AreEqual(1f, clip.stopTime);
            Assert.AreEqual(1f, clip.length);
            Assert.AreEqual(60f, clip.frameRate);
            Assert.AreEqual(WrapMode.Default, clip.wrapMode);
            clip.wrapMode = WrapMode.PingPong;
            Assert.AreEqual(WrapMode.PingPong, clip.wrapMode, "clip wrap modes are kept as given");
            Object.DestroyImmediate(clip);
        }

        [Test]
        public void CurvesAndEventsSetTheRange()
        {
            var clip = new AnimationClip();
            clip.SetCurve("Tiles/Tile", typeof(Transform), "localPosition.y", AnimationCurve.Linear(0.5f, 0, 2, 1));
            clip.SetCurve("", typeof(Transform), "m_LocalRotation.w", AnimationCurve.Linear(0.5f, 1, 1.5f, 1));
            Assert.AreEqual(0.5f, clip.startTime);
            Assert.AreEqual(2f, clip.length);
            Assert.AreEqual(clip.stopTime, clip.length, "length is the end, not the duration");
            var evt = new AnimationEvent();
            evt.time = 3f;
            evt.functionName = "Land";
            clip.AddEvent(evt);
            Assert.AreEqual(3f, clip.length);
            evt.time = 9f;
            Assert.AreEqual(3f, clip.length, "the clip keeps a copy");
            clip.ClearCurves();
            Assert.AreEqual(3f, clip.startTime);
            Object.DestroyImmediate(clip);
        }

        [Test]
        public void ArgumentFaultsRaiseBeforeAnythingChanges()
        {
            var clip = new AnimationClip();
            var curve = AnimationCurve.Linear(0, 0, 1, 1);
            Assert.AreEqual("(null)",
                            Assert.Throws<NullReferenceException>(() => clip.SetCurve("", null, "x", curve)).Message);
            Assert.AreEqual("(null)", Assert.Throws<NullReferenceException>(() => clip.AddEvent(null)).Message);
            string log = BehaviourHost.Capture(
                () => clip.SetCurve("", typeof(string), "m_Foo", curve));
            Assert.IsTrue(log.Contains("Can't assign curve because the type does not inherit from Component."), log);
            log = BehaviourHost.Capture(() => clip.SetCurve("", typeof(NotAScriptOfTheData), "speed", curve));
            Assert.IsTrue(log.Contains("The script class couldn't be found"), log);
            Assert.AreEqual(1f, clip.length, "nothing was set");

            Object.DestroyImmediate(clip);
            Assert.Throws<NullReferenceException>(() => clip.SetCurve("", typeof(Transform), "localPosition.x", curve));
            Assert.Throws<NullReferenceException>(() => Use(clip.length));
            Assert.Throws<NullReferenceException>(() => clip.ClearCurves());
        }

        static void Use(float value)
        {
        }

        [Test]
        public void BoundsPassByReference()
        {
            var clip = new AnimationClip();
            Assert.AreEqual(Vector3.zero, clip.localBounds.center);
            clip.localBounds = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 4, 6));
            Assert.AreEqual(new Vector3(1, 2, 3), clip.localBounds.center);
            Assert.AreEqual(new Vector3(1, 2, 3), clip.localBounds.extents);
            clip.EnsureQuaternionContinuity();
            Object.DestroyImmediate(clip);
        }
    }

    public class NotAScriptOfTheData : MonoBehaviour
    {
    }
}
