using System;
using System.Collections;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace TavroEngineTests
{
    /// Event functions of the clip tests; every call is noted.
    public struct Tilt
    {
        public int before;
        public float angle;
        public bool on;
    }

    [Serializable]
    public class Holder
    {
        public float inside;
    }

    public class EventListener : MonoBehaviour
    {
        public static List<string> calls = new List<string>();
        public static Action<EventListener, AnimationEvent> onEvent;
        public float animatedField;
        public Vector2 offset;
        public Tilt tilt;
        public Holder holder = new Holder();

        void Step(AnimationEvent e)
        {
            calls.Add(name + ":" + e.functionName + "@" + e.time + " state " +
                      (e.animationState != null ? e.animationState.name : "none"));
            if (onEvent != null)
                onEvent(this, e);
        }

        void WithInt(int value)
        {
            calls.Add("int " + value);
        }

        void WithTwo(int a, int b)
        {
            calls.Add("two");
        }

        // Its first step runs as the coroutine starts, still inside the event.
        IEnumerator Spawn(AnimationEvent e)
        {
            calls.Add("spawn " + e.functionName + " state " +
                      (e.animationState != null ? e.animationState.name : "none"));
            Object.DestroyImmediate(GetComponent<SecondListener>());
            calls.Add("destroyed " + (GetComponent<SecondListener>() == null));
            yield return null;
            try
            {
                calls.Add("later " + e.functionName);
            }
            catch (NullReferenceException)
            {
                calls.Add("later out of scope");
            }
        }
    }

    public class SecondListener : MonoBehaviour
    {
        void Step()
        {
            EventListener.calls.Add("second");
        }
    }

    [TestGroup("AnimationComponent")]
    public class AnimationComponentTests
    {
        static AnimationClip Slide(float length, float distance)
        {
            var clip = new AnimationClip();
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0, 0, length, distance));
            return clip;
        }

        static Animation Animated(string name, out GameObject go)
        {
            go = new GameObject(name);
            return go.AddComponent<Animation>();
        }

        [Test]
        public void TheShortcutFindsTheAnimationComponent()
        {
            GameObject go;
            Animation animation = Animated("shortcut", out go);
            Assert.AreEqual(animation, go.animation);
            Assert.AreEqual(animation, go.transform.animation);
            Assert.IsTrue(new GameObject("plain").animation == null);
            Object.DestroyImmediate(go);
        }

        [Test]
        public void PlayByNameMovesTheObjectAndStatesAnswerTheirProperties()
        {
            GameObject go;
            Animation animation = Animated("player", out go);
            animation.AddClip(Slide(2, 4), "slide");
            Assert.AreEqual(1, animation.GetClipCount());
            Assert.IsTrue(animation.Play("slide"));
            Assert.IsTrue(animation.isPlaying);
            Assert.IsTrue(animation.IsPlaying("slide"));
            BehaviourHost.RunFrames(5, 0.1f);
            AnimationState state = animation["slide"];
            Assert.AreEqual(2f, state.length);
            Assert.AreEqual(2f, state.clip.length);
            Near(0.5f, state.time, 1e-4f);
            Near(0.25f, state.normalizedTime, 1e-4f);
            Near(1f, go.transform.localPosition.x, 1e-4f);

            state.normalizedTime = 0.75f;
            Near(1.5f, state.time, 1e-5f);
            state.speed = 2;
            Near(1f, state.normalizedSpeed, 1e-5f);
            state.wrapMode = WrapMode.Loop;
            Assert.AreEqual(WrapMode.Loop, state.wrapMode);
            state.layer = 3;
            Assert.AreEqual(3, state.layer);
            animation.Sample();
            Near(3f, go.transform.localPosition.x, 1e-4f, "sampled at the time set");
            Object.DestroyImmediate(go);
        }

        [Test]
        public void CrossFadeByNameFadesOverTheDefaultThreeTenths()
        {
            GameObject go;
            Animation animation = Animated("fader", out go);
            animation.wrapMode = WrapMode.Loop;
            animation.AddClip(Slide(1, 1), "a");
            animation.AddClip(Slide(1, 1), "b");
            animation.Play("a");
            BehaviourHost.RunFrames(1, 0.1f);
            animation.CrossFade("b");
            BehaviourHost.RunFrames(1, 0.15f);
            Near(0.5f, animation["b"].weight, 1e-3f);
            Near(0.5f, animation["a"].weight, 1e-3f);
            BehaviourHost.RunFrames(2, 0.15f);
            Assert.IsFalse(animation["a"].enabled);
            Assert.IsTrue(animation["b"].enabled);
            Object.DestroyImmediate(go);
        }

        [Test]
        public void StatesEnumerateInListOrderAndIndexOutsideThrows()
        {
            GameObject go;
            Animation animation = Animated("list", out go);
            var added = new[] { "one", "two", "three" };
            foreach (string name in added)
                animation.AddClip(Slide(1, 1), name);
            var names = new List<string>();
            foreach (AnimationState state in animation)
                names.Add(state.name);
            Assert.AreEqual(string.Join(",", added), string.Join(",", names.ToArray()));
            var enumerator = animation.GetEnumerator();
            Assert.AreEqual("Animation State out of bounds!",
                            Assert.Throws<TavroException>(() => Use(enumerator.Current)).Message);
            while (enumerator.MoveNext())
            {
            }
            Assert.IsFalse(enumerator.MoveNext(), "stays at the end");
            Assert.IsTrue(animation["missing"] == null);
            Assert.IsTrue(animation.GetClip("missing") == null);
            Object.DestroyImmediate(go);
        }

        [Test]
        public void AStateComparesEqualToNullOnceItsRecordIsGone()
        {
            GameObject go;
            Animation animation = Animated("dropper", out go);
            animation.AddClip(Slide(1, 1), "gone");
            AnimationState state = animation["gone"];
            Assert.IsTrue((object)state == (object)animation["gone"], "one managed object per state");
            Assert.IsTrue(state != null);
            animation.RemoveClip("gone");
            Assert.IsTrue(state == null);
            Assert.IsFalse(state);
            Assert.IsTrue(state.Equals("not a state"), "a dead reference equals anything that is no reference");
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => Use(state.time)).Message);
            Object.DestroyImmediate(go);
        }

        [Test]
        public void TheOlderPlayModesStopOrQueueAsTheirIntegersSay()
        {
            GameObject go;
            Animation animation = Animated("older modes", out go);
            Assert.IsFalse(animation.PlayInOlderMode(AnimationPlayMode.Stop), "no default clip");
            animation.AddClip(Slide(1, 1), "a");
            animation.AddClip(Slide(1, 1), "b");
            Assert.IsTrue(animation.PlayInOlderMode("a", AnimationPlayMode.Stop));
            Assert.IsTrue(animation.PlayInOlderMode("b", AnimationPlayMode.Queue));
            Assert.AreEqual(3, animation.GetStateCount(), "a queued clone of b");
            Assert.IsTrue(animation.IsPlaying("a"));
            Assert.IsTrue(animation.PlayInOlderMode("b", AnimationPlayMode.Stop));
            Assert.IsTrue(animation.IsPlaying("b"));
            Assert.IsFalse(animation.IsPlaying("a"));
            animation.clip = animation.GetClip("a");
            Assert.IsTrue(animation.PlayInOlderMode(AnimationPlayMode.Stop));
            Assert.IsTrue(animation.IsPlaying("a"));
            Object.DestroyImmediate(go);
        }

        [Test]
        public void AddClipNeedsAClipAndPlayQueuedMakesClones()
        {
            GameObject go;
            Animation animation = Animated("queue", out go);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => animation.AddClip(null, "x")).Message);
            animation.AddClip(Slide(1, 1), "jump");
            AnimationState clone = animation.PlayQueued("jump");
            Assert.AreEqual("jump - Queued Clone", clone.name);
            Assert.AreEqual(2, animation.GetStateCount());
            BehaviourHost.RunFrames(1, 0.1f);
            Assert.IsTrue(animation.IsPlaying("jump"), "the clone plays");
            BehaviourHost.RunFrames(20, 0.1f);
            Assert.IsTrue(clone == null, "a finished clone goes");
            Object.DestroyImmediate(go);
        }

        [Test]
        public void EventsCallEveryScriptWithTheFunctionInComponentOrder()
        {
            EventListener.calls.Clear();
            GameObject go;
            Animation animation = Animated("events", out go);
            go.AddComponent<EventListener>();
            go.AddComponent<SecondListener>();
            AnimationClip clip = Slide(1, 1);
            var step = new AnimationEvent();
            step.functionName = "Step";
            step.time = 0.25f;
            clip.AddEvent(step);
            var withInt = new AnimationEvent();
            withInt.functionName = "WithInt";
            withInt.intParameter = 7;
            withInt.time = 0.5f;
            clip.AddEvent(withInt);
            var two = new AnimationEvent();
            two.functionName = "WithTwo";
            two.time = 0.5f;
            clip.AddEvent(two);
            animation.AddClip(clip, "evented");
            animation.Play("evented");
            string log = BehaviourHost.Capture(() => BehaviourHost.RunFrames(6, 0.1f));
            Assert.AreEqual("events:Step@0.25 state evented|second|int 7", string.Join("|", EventListener.calls.ToArray()));
            Assert.IsTrue(log.Contains("Failed to call AnimationEvent WithTwo of class"), log);
            Assert.AreEqual(1, Count(log, "Failed to call AnimationEvent"), "once per firing");
            Object.DestroyImmediate(go);
        }

        static AnimationClip Evented(WrapMode mode, params float[] times)
        {
            AnimationClip clip = Slide(1, 1);
            clip.wrapMode = mode;
            foreach (float t in times)
            {
                var e = new AnimationEvent();
                e.functionName = "Step";
                e.time = t;
                clip.AddEvent(e);
            }
            return clip;
        }

        static string Calls()
        {
            string all = string.Join("|", EventListener.calls.ToArray());
            EventListener.calls.Clear();
            return all;
        }

        [Test]
        public void TheEventCursorCrossesTheLoopSeamAndPausesAtAnEvent()
        {
            // Looping from 0.9 to 1.1 fires the event at 1, then the one at 0.
            EventListener.calls.Clear();
            EventListener.onEvent = null;
            GameObject go;
            Animation animation = Animated("cursor", out go);
            go.AddComponent<EventListener>();
            animation.AddClip(Evented(WrapMode.Loop, 0, 1), "loop");
            animation.Play("loop");
            BehaviourHost.RunFrames(1, 0.1f);
            Assert.AreEqual("cursor:Step@0 state loop", Calls(), "an event at 0 fires on the first update");
            animation["loop"].time = 0.9f;
            BehaviourHost.RunFrames(1, 0.2f);
            Assert.AreEqual("cursor:Step@1 state loop|cursor:Step@0 state loop", Calls());
            Object.DestroyImmediate(go);

            // Speed 0 set by an event pauses the cursor there; a negative speed
            // goes on backwards without firing the paused event again.
            Animation paused = Animated("paused", out go);
            go.AddComponent<EventListener>();
            paused.AddClip(Evented(WrapMode.Once, 0.25f, 0.5f, 0.75f), "once");
            EventListener.onEvent = (l, e) => {
                if (e.time == 0.5f && e.animationState.speed > 0)
                    e.animationState.speed = 0;
            };
            paused.Play("once");
            paused["once"].time = 0.2f;
            BehaviourHost.RunFrames(1, 0.3f);
            Assert.AreEqual("paused:Step@0.25 state once|paused:Step@0.5 state once", Calls());
            BehaviourHost.RunFrames(3, 0.1f);
            Assert.AreEqual("", Calls(), "paused at the event");
            paused["once"].speed = -1;
            BehaviourHost.RunFrames(1, 0.3f);
            Assert.AreEqual("paused:Step@0.25 state once", Calls(), "backwards to the next event");
            EventListener.onEvent = null;
            Object.DestroyImmediate(go);
        }

        [Test]
        public void AnEventCoroutineStartsWhileItsEventIsInScope()
        {
            EventListener.calls.Clear();
            GameObject go;
            Animation animation = Animated("spawner", out go);
            go.AddComponent<EventListener>();
            go.AddComponent<SecondListener>();
            AnimationClip clip = Slide(1, 1);
            var spawn = new AnimationEvent();
            spawn.functionName = "Spawn";
            spawn.time = 0.25f;
            clip.AddEvent(spawn);
            animation.AddClip(clip, "spawning");
            animation.Play("spawning");
            string log = BehaviourHost.Capture(() => BehaviourHost.RunFrames(4, 0.1f));
            // The first step runs inside the animation update: destroying at
            // once is still refused there.
            Assert.AreEqual("spawn Spawn state spawning|destroyed False|later out of scope",
                            string.Join("|", EventListener.calls.ToArray()), log);
            Object.DestroyImmediate(go);
        }

        // Event functions that change the component: the update must never
        // touch a state, an event or a clip record that went away.
        [Test]
        public void EventFunctionsMayRemoveClipsAddEventsAndStatesDuringTheUpdate()
        {
            var cases = new Action<EventListener, AnimationEvent>[] {
                (l, e) => l.animation.RemoveClip("evented"),
                (l, e) => { var more = new AnimationEvent(); more.functionName = "Nothing"; more.time = 0.9f;
                            l.animation["evented"].clip.AddEvent(more); },
                (l, e) => l.animation.AddClip(Slide(1, 2), "evented"),
                (l, e) => l.animation.PlayQueued("evented", QueueMode.PlayNow),
                (l, e) => Object.Destroy(l.animation),
                (l, e) => l.gameObject.SetActive(false),
            };
            for (int i = 0; i < cases.Length; i++)
            {
                EventListener.calls.Clear();
                EventListener.onEvent = cases[i];
                GameObject go;
                Animation animation = Animated("changer" + i, out go);
                go.AddComponent<EventListener>();
                AnimationClip clip = Slide(1, 1);
                clip.wrapMode = WrapMode.Loop;
                for (int k = 0; k < 3; k++)
                {
                    var step = new AnimationEvent();
                    step.functionName = "Step";
                    step.time = 0.1f + 0.2f * k;
                    clip.AddEvent(step);
                }
                animation.AddClip(clip, "evented");
                animation.Play("evented");
                BehaviourHost.RunFrames(4, 0.3f);
                Assert.IsTrue(EventListener.calls.Count >= 1, "case " + i);
                Object.DestroyImmediate(go);
            }
            EventListener.onEvent = null;
        }

        [Test]
        public void AnimatePhysicsMovesTheComponentToTheFixedSteps()
        {
            GameObject go;
            Animation animation = Animated("physics", out go);
            animation.wrapMode = WrapMode.Loop;
            animation.AddClip(Slide(10, 10), "slide");
            animation.animatePhysics = true;
            Assert.IsTrue(animation.animatePhysics);
            animation.Play("slide");
            BehaviourHost.RunFrames(1, 0.1f);
            float before = animation["slide"].time;
            BehaviourHost.RunFrames(1, 0.005f);
            Assert.AreEqual(before, animation["slide"].time, "a frame without a fixed step leaves it");
            BehaviourHost.RunFrames(1, 0.1f);
            Assert.IsTrue(animation["slide"].time > before);
            Object.DestroyImmediate(go);
        }

        [Test]
        public void CullingAndBoundsFollowTheirRules()
        {
            GameObject go;
            Animation animation = Animated("culling", out go);
            animation.cullingType = AnimationCullingType.BasedOnClipBounds;
            animation.animateOnlyIfVisible = false;
            Assert.AreEqual(AnimationCullingType.AlwaysAnimate, animation.cullingType);
            animation.localBounds = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 2, 2));
            Assert.AreEqual(AnimationCullingType.BasedOnUserBounds, animation.cullingType);
            Assert.AreEqual(new Vector3(1, 2, 3), animation.localBounds.center);
            animation.animateOnlyIfVisible = true;
            Assert.IsTrue(animation.animateOnlyIfVisible);
            Assert.AreEqual(Vector3.zero, animation.localBounds.center, "only the user bounds type reads them");
            Object.DestroyImmediate(go);
        }

        [Test]
        public void SampleAnimationPosesAGameObjectWithoutAComponent()
        {
            var go = new GameObject("posed");
            AnimationClip clip = Slide(2, 4);
            clip.wrapMode = WrapMode.Loop;
            go.SampleAnimation(clip, 3);
            Near(2f, go.transform.localPosition.x, 1e-4f);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => go.SampleAnimation(null, 0)).Message);
            Object.DestroyImmediate(go);
        }

        [Test]
        public void TheGameObjectsOwnPlayAndStopOnlySayTheyAreGone()
        {
            var go = new GameObject("unplayed");
            AnimationClip clip = Slide(2, 4);
            var errors = new System.Collections.Generic.List<string>();
            Application.SetLogHandler((condition, trace, type) =>
            {
                if (type == LogType.Error)
                    errors.Add(condition);
            });
            try
            {
                go.PlayAnimation(clip);
                BehaviourHost.RunFrames(2, 0.5f);
                go.StopAnimation();
            }
            finally
            {
                Application.SetLogHandler(null);
            }
            Assert.AreEqual(2, errors.Count);
            Assert.IsTrue(errors[0].Contains("animation.Play()"), errors[0]);
            Assert.IsTrue(errors[1].Contains("animation.Stop()"), errors[1]);
            Assert.AreEqual(Vector3.zero, go.transform.localPosition);
            Assert.IsNull(go.animation);
            Object.DestroyImmediate(go);
        }

        [Test]
        public void ClipsAnimateFloatFieldsOfScripts()
        {
            GameObject go;
            Animation animation = Animated("fields", out go);
            EventListener listener = go.AddComponent<EventListener>();
            var clip = new AnimationClip();
            clip.SetCurve("", typeof(EventListener), "animatedField", AnimationCurve.Linear(0, 0, 1, 10));
            animation.AddClip(clip, "field");
            animation.Play("field");
            animation["field"].time = 0.5f;
            animation.Sample();
            Near(5f, listener.animatedField, 1e-4f);
            Object.DestroyImmediate(go);
        }

        [Test]
        public void ClipsAnimateFieldsInsideStructFieldsButNotInsideOtherObjects()
        {
            GameObject go;
            Animation animation = Animated("nested", out go);
            EventListener listener = go.AddComponent<EventListener>();
            listener.tilt.before = 77;
            var clip = new AnimationClip();
            foreach (string path in new[] { "offset.y", "tilt.angle", "tilt.on", "holder.inside", "tilt.missing",
                                            "tilt.before" })
                clip.SetCurve("", typeof(EventListener), path, AnimationCurve.Linear(0, 0, 1, 10));
            animation.AddClip(clip, "nested");
            animation.Play("nested");
            animation["nested"].time = 0.5f;
            animation.Sample();
            Near(5f, listener.offset.y, 1e-4f, "a Vector2's component");
            Near(0f, listener.offset.x, 0f, "its neighbour untouched");
            Near(5f, listener.tilt.angle, 1e-4f, "a float in a struct of the script's own");
            Assert.IsTrue(listener.tilt.on, "a bool in it");
            Assert.AreEqual(77, listener.tilt.before, "an int is not animated and not overwritten");
            Near(0f, listener.holder.inside, 0f, "a class field's object is another object");
            Object.DestroyImmediate(go);
        }

        static void Use(object value)
        {
        }

        static void Near(float expected, float actual, float tolerance, string message = "")
        {
            Assert.IsTrue(Math.Abs(expected - actual) <= tolerance,
                          "expected " + expected + ", got " + actual + " " + message);
        }

        static int Count(string text, string part)
        {
            int count = 0;
            for (int at = text.IndexOf(part); at >= 0; at = text.IndexOf(part, at + part.Length))
                count++;
            return count;
        }
    }
}
