using System;
using System.Collections;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;
using Random = TavroEngine.Random;

namespace BehaviourTests
{
    public class Runner : MonoBehaviour
    {
        public static List<string> Steps = new List<string>();

        internal static void Note(string text)
        {
            Steps.Add(text + "@" + BehaviourHost.FrameCount());
        }

        public IEnumerator YieldNullTwice()
        {
            Note("a");
            yield return null;
            Note("b");
            yield return null;
            Note("c");
        }

        public IEnumerator WaitHalfSecond()
        {
            Note("before");
            yield return new WaitForSeconds(0.5f);
            Note("after");
        }

        public IEnumerator Outer()
        {
            Note("outer start");
            yield return StartCoroutine(Inner());
            Note("outer end");
        }

        IEnumerator Inner()
        {
            Note("inner 1");
            yield return null;
            Note("inner 2");
        }

        public IEnumerator Forever(string name)
        {
            while (true)
            {
                Note(name);
                yield return null;
            }
        }

        public IEnumerator Named()
        {
            while (true)
            {
                Note("named");
                yield return null;
            }
        }

        public IEnumerator Immediate()
        {
            Note("immediate");
            yield break;
        }

        public IEnumerator Throws()
        {
            Note("throws");
            yield return null;
            throw new InvalidOperationException("step failed");
        }

        public IEnumerator WaitFor(Coroutine other, string name)
        {
            yield return other;
            Note(name + " resumed");
        }

        IEnumerator Start()
        {
            Note("Start");
            yield return null;
            Note("Start again");
        }

        public Coroutine self;

        public IEnumerator YieldsItself()
        {
            Note("self 1");
            yield return null;
            yield return self;
            Note("self 2");
        }

        public IEnumerator StopsItselfMidStep()
        {
            Note("stopping");
            StopAllCoroutines();
            yield return null;
            Note("never");
        }

        public int invoked;
        public int repeated;
        void Tick() { invoked++; }
        void Repeat() { repeated++; }
    }

    // Notes its frame passes while Record is set, beside the steps of its
    // coroutines; starts a coroutine from its next Update when asked to.
    public class YieldProbe : MonoBehaviour
    {
        public static bool Record;
        public Func<IEnumerator> startInUpdate;

        void Update()
        {
            if (Record)
                Runner.Note("update");
            Func<IEnumerator> start = startInUpdate;
            startInUpdate = null;
            if (start != null)
                StartCoroutine(start());
        }

        void LateUpdate()
        {
            if (Record)
                Runner.Note("late");
        }

        public IEnumerator Yield(Func<object> instruction, string name)
        {
            Runner.Note(name + " yields");
            yield return instruction();
            Runner.Note(name + " resumed");
        }
    }

    [TestGroup("Coroutines")]
    public class CoroutineTests
    {
        GameObject go;
        Runner runner;

        [SetUp]
        public void SetUp()
        {
            go = new GameObject("runner");
            runner = go.AddComponent<Runner>();
            BehaviourHost.RunFrames(3, 0.125f);
            Runner.Steps.Clear();
        }

        [TearDown]
        public void TearDown()
        {
            if (go != null)
                Object.DestroyImmediate(go);
            Runner.Steps.Clear();
        }

        static string Steps()
        {
            int frame = BehaviourHost.FrameCount();
            var relative = new List<string>();
            foreach (string step in Runner.Steps)
            {
                int at = step.LastIndexOf('@');
                relative.Add(step.Substring(0, at) + "@" + (int.Parse(step.Substring(at + 1)) - frame));
            }
            Runner.Steps.Clear();
            return string.Join(",", relative.ToArray());
        }

        [Test]
        public void StartMayBeACoroutine()
        {
            GameObject other = new GameObject("start coroutine");
            other.AddComponent<Runner>();
            BehaviourHost.RunFrames(1, 0.125f);
            BehaviourHost.RunFrames(1, 0.125f);
            Assert.AreEqual("Start@-1,Start again@0", Steps());
            Object.DestroyImmediate(other);
        }

        [Test]
        public void YieldNullContinuesInTheNextFrame()
        {
            runner.StartCoroutine(runner.YieldNullTwice());
            BehaviourHost.RunFrames(2, 0.125f);
            Assert.AreEqual("a@-2,b@-1,c@0", Steps());
        }

        // Where in the frame each yielded value resumes: the fixed-step pass,
        // the update pass of the next frame (a wait of 0 seconds too, though
        // due at once), the end of the same frame, or at once for a
        // coroutine that has already finished.
        [Test]
        public void EachYieldResumesInItsPassOfTheFrame()
        {
            YieldProbe probe = go.AddComponent<YieldProbe>();
            Coroutine finished = probe.StartCoroutine(probe.Yield(() => null, "first"));
            Assert.IsNotNull(finished);
            BehaviourHost.RunFrames(1, 0.125f);
            Runner.Steps.Clear();
            var cases = new[] {
                new { name = "null", instruction = (Func<object>)(() => null), inUpdate = false,
                      steps = "null yields@-2,update@-1,null resumed@-1,late@-1,update@0,late@0" },
                new { name = "fixed", instruction = (Func<object>)(() => new WaitForFixedUpdate()), inUpdate = false,
                      steps = "fixed yields@-2,fixed resumed@-1,update@-1,late@-1,update@0,late@0" },
                new { name = "zero", instruction = (Func<object>)(() => new WaitForSeconds(0f)), inUpdate = true,
                      steps = "update@-1,zero yields@-1,late@-1,update@0,zero resumed@0,late@0" },
                new { name = "end", instruction = (Func<object>)(() => new WaitForEndOfFrame()), inUpdate = true,
                      steps = "update@-1,end yields@-1,late@-1,end resumed@-1,update@0,late@0" },
                new { name = "done", instruction = (Func<object>)(() => finished), inUpdate = false,
                      steps = "done yields@-2,done resumed@-2,update@-1,late@-1,update@0,late@0" },
            };
            try
            {
                foreach (var c in cases)
                {
                    YieldProbe.Record = true;
                    var yielded = c;
                    if (c.inUpdate)
                        probe.startInUpdate = () => probe.Yield(yielded.instruction, yielded.name);
                    else
                        probe.StartCoroutine(probe.Yield(c.instruction, c.name));
                    BehaviourHost.RunFrames(2, 0.125f);
                    YieldProbe.Record = false;
                    Assert.AreEqual(c.steps, Steps(), c.name);
                }
            }
            finally
            {
                YieldProbe.Record = false;
            }
        }

        [Test]
        public void WaitForSecondsWaitsForGameTime()
        {
            runner.StartCoroutine(runner.WaitHalfSecond());
            BehaviourHost.RunFrames(3, 0.125f);
            Assert.AreEqual("before@-3", Steps(), "0.375 s passed");
            BehaviourHost.RunFrames(1, 0.125f);
            Assert.AreEqual("after@0", Steps(), "due at 0.5 s");
        }

        [Test]
        public void NestedCoroutineResumesItsCallerWhenItEnds()
        {
            runner.StartCoroutine(runner.Outer());
            BehaviourHost.RunFrames(2, 0.125f);
            Assert.AreEqual("outer start@-2,inner 1@-2,inner 2@-1,outer end@-1", Steps());
        }

        [Test]
        public void StopCoroutineStopsOnlyCoroutinesStartedByThatName()
        {
            runner.StartCoroutine("Named");
            runner.StartCoroutine(runner.Forever("enumerator"));
            runner.StopCoroutine("Named");
            runner.StopCoroutine("Forever");
            BehaviourHost.RunFrames(1, 0.125f);
            Assert.AreEqual("named@-1,enumerator@-1,enumerator@0", Steps());
            runner.StopAllCoroutines();
            BehaviourHost.RunFrames(1, 0.125f);
            Assert.AreEqual("", Steps());
        }

        [Test]
        public void DeactivatingTheGameObjectStopsItsCoroutines()
        {
            runner.StartCoroutine(runner.Forever("loop"));
            go.SetActive(false);
            go.SetActive(true);
            BehaviourHost.RunFrames(2, 0.125f);
            Assert.AreEqual("loop@-2", Steps());
        }

        [Test]
        public void RecordsAreFreedOnceNobodyHoldsThem()
        {
            int before = BehaviourHost.LiveCoroutines();
            Coroutine none = runner.StartCoroutine(runner.Immediate());
            Assert.IsNull(none, "a coroutine that ends in its first step gives no handle");
            Assert.AreEqual(before, BehaviourHost.LiveCoroutines());

            StartAndDrop();
            BehaviourHost.RunFrames(3, 0.125f);
            GC.Collect();
            GC.WaitForPendingFinalizers();
            BehaviourHost.ProcessReleases();
            Assert.AreEqual(0, BehaviourHost.LiveCoroutines(), "the handles' release freed every finished record");
        }

        // In a frame of its own, so that no local keeps the handle alive.
        void StartAndDrop()
        {
            Assert.IsNotNull(runner.StartCoroutine(runner.YieldNullTwice()));
        }

        [Test]
        public void OnlyOneCoroutineMayWaitForAnother()
        {
            Coroutine target = runner.StartCoroutine(runner.Forever("target"));
            runner.StartCoroutine(runner.WaitFor(target, "first"));
            string log = BehaviourHost.Capture(() => runner.StartCoroutine(runner.WaitFor(target, "second")));
            Assert.IsTrue(log.Contains("Another coroutine is already waiting for this coroutine!"), log);
            runner.StopAllCoroutines();
            BehaviourHost.RunFrames(1, 0.125f);
            Assert.AreEqual("target@-1", Steps(), "stopping ends the waiter without resuming it");
        }

        [Test]
        public void AnExceptionEndsOnlyThatCoroutine()
        {
            runner.StartCoroutine(runner.Throws());
            runner.StartCoroutine(runner.Forever("other"));
            string log = BehaviourHost.Capture(() => BehaviourHost.RunFrames(2, 0.1f));
            Assert.AreEqual(1, BehaviourHost.Count(log, "step failed"), log);
            Assert.AreEqual("throws@-2,other@-2,other@-1,other@0", Steps());
        }

        [Test]
        public void ACoroutineNeverResumesInsideItsOwnStep()
        {
            GameObject other = new GameObject("stopper");
            Runner stopper = other.AddComponent<Runner>();
            BehaviourHost.RunFrames(2, 0.125f);
            Runner.Steps.Clear();
            StartSelfWaiting(stopper);
            BehaviourHost.RunFrames(3, 0.125f);
            Assert.AreEqual("self 1@-3,stopping@-3,self 2@-1", Steps(),
                            "waiting on itself continues a frame later; a stopped coroutine ends");
            runner.self = null;
            Object.DestroyImmediate(other);
            GC.Collect();
            GC.WaitForPendingFinalizers();
            BehaviourHost.ProcessReleases();
            Assert.AreEqual(0, BehaviourHost.LiveCoroutines(), "each record freed once");
        }

        // In a frame of its own, so that no local keeps the handle alive.
        void StartSelfWaiting(Runner stopper)
        {
            runner.self = runner.StartCoroutine(runner.YieldsItself());
            stopper.StartCoroutine(stopper.StopsItselfMidStep());
        }

        [Test]
        public void StartingOnAnInactiveGameObjectIsRefused()
        {
            go.SetActive(false);
            Coroutine started = null;
            string log = BehaviourHost.Capture(() => started = runner.StartCoroutine(runner.YieldNullTwice()));
            Assert.IsNull(started);
            Assert.IsTrue(log.Contains("Coroutine couldn't be started because the the game object 'runner' is inactive!"), log);
            Assert.AreEqual("", Steps());
        }

        [Test]
        public void InvokeRunsAfterItsDelayAndRepeats()
        {
            runner.Invoke("Tick", 0.3f);
            runner.InvokeRepeating("Repeat", 0.1f, 0.25f);
            Assert.IsTrue(runner.IsInvoking("Tick"));
            Assert.IsTrue(runner.IsInvoking());
            BehaviourHost.RunFrames(2, 0.125f);
            Assert.AreEqual(0, runner.invoked, "0.25 s passed");
            Assert.AreEqual(1, runner.repeated, "due at 0.1 s");
            BehaviourHost.RunFrames(1, 0.125f);
            Assert.AreEqual(1, runner.invoked);
            Assert.AreEqual(2, runner.repeated, "due at 0.35 s");
            Assert.IsFalse(runner.IsInvoking("Tick"));
            BehaviourHost.RunFrames(2, 0.125f);
            Assert.AreEqual(3, runner.repeated, "due at 0.6 s");
            runner.CancelInvoke("Repeat");
            BehaviourHost.RunFrames(3, 0.125f);
            Assert.AreEqual(3, runner.repeated);
            Assert.IsFalse(runner.IsInvoking());
        }

        [Test]
        public void InvokeOfAMissingMethodDoesNothing()
        {
            runner.Invoke("NoSuchMethod", 0.0f);
            string log = BehaviourHost.Capture(() => BehaviourHost.RunFrames(1, 0.1f));
            Assert.AreEqual("", log);
            Assert.Throws<TavroException>(() => runner.InvokeRepeating("Repeat", 0.0f, -1.0f));
            Assert.IsFalse(runner.IsInvoking("Repeat"));
        }
    }
}
