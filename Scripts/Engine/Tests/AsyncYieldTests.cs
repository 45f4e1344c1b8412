using System;
using System.Collections;
using System.Collections.Generic;
using System.Threading;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace AsyncYieldTests
{
    public class Waiter : MonoBehaviour
    {
        public static List<string> Steps = new List<string>();

        public IEnumerator WaitFor(AsyncOperation operation, string name)
        {
            Steps.Add(name + " waits");
            yield return operation;
            Steps.Add(name + " resumed done=" + operation.isDone + " frame=" + BehaviourHost.FrameCount());
        }

        public IEnumerator WaitTwice(AsyncOperation first, AsyncOperation second)
        {
            yield return first;
            Steps.Add("first done=" + first.isDone);
            yield return second;
            Steps.Add("second done=" + second.isDone);
        }
    }

    [TestGroup("AsyncYield")]
    public class AsyncYieldTests
    {
        GameObject go;
        Waiter waiter;

        [SetUp]
        public void SetUp()
        {
            go = new GameObject("waiter");
            waiter = go.AddComponent<Waiter>();
            Waiter.Steps.Clear();
        }

        [TearDown]
        public void TearDown()
        {
            if (go != null)
                Object.DestroyImmediate(go);
            Waiter.Steps.Clear();
        }

        // Frames of the player loop until the condition holds; the loading
        // thread runs beside them.
        static bool Pump(Func<bool> condition)
        {
            for (int i = 0; i < 500 && !condition(); i++)
            {
                BehaviourHost.RunFrames(1, 0.02f);
                Thread.Sleep(2);
            }
            return condition();
        }

        [Test]
        public void APendingOperationResumesItsCoroutineWhenItFinishes()
        {
            AsyncOperation operation = Resources.UnloadUnusedAssets();
            Assert.IsFalse(operation.isDone);
            Assert.IsNotNull(waiter.StartCoroutine(waiter.WaitFor(operation, "a")));
            // Frames pass while the operation is still pending, without a
            // resume; the loading thread may finish it within the first frame.
            for (int i = 0; i < 500 && Waiter.Steps.Count < 2; i++)
            {
                BehaviourHost.RunFrames(1, 0.02f);
                if (!operation.isDone)
                    Assert.AreEqual("a waits", string.Join("|", Waiter.Steps.ToArray()));
                if (Waiter.Steps.Count < 2)
                    Thread.Sleep(2);
            }
            Assert.AreEqual(2, Waiter.Steps.Count, string.Join("|", Waiter.Steps.ToArray()));
            // Resumed in the frame's preload step that handed it over, not one frame late.
            Assert.AreEqual("a resumed done=True frame=" + BehaviourHost.FrameCount(), Waiter.Steps[1]);
        }

        [Test]
        public void ADoneOperationResumesInTheNextFrame()
        {
            AsyncOperation operation = Resources.UnloadUnusedAssets();
            Assert.IsTrue(Pump(() => operation.isDone));
            waiter.StartCoroutine(waiter.WaitFor(operation, "done"));
            Assert.AreEqual(1, Waiter.Steps.Count);
            int frame = BehaviourHost.FrameCount();
            BehaviourHost.RunFrames(1, 0.02f);
            Assert.AreEqual("done resumed done=True frame=" + (frame + 1), Waiter.Steps[1]);
        }

        [Test]
        public void ASecondCoroutineOnTheSameOperationIsRefusedAndGoesOnNextFrame()
        {
            AsyncOperation operation = Resources.UnloadUnusedAssets();
            waiter.StartCoroutine(waiter.WaitFor(operation, "first"));
            string log = BehaviourHost.Capture(() => waiter.StartCoroutine(waiter.WaitFor(operation, "second")));
            Assert.IsTrue(log.Contains("This asynchronous operation is already being yielded from another coroutine. " +
                                       "An asynchronous operation can only be yielded once."), log);
            BehaviourHost.RunFrames(1, 0.02f);
            Assert.IsTrue(Waiter.Steps.Exists(step => step.StartsWith("second resumed")),
                          string.Join("|", Waiter.Steps.ToArray()));
            Assert.IsTrue(Pump(() => Waiter.Steps.Count == 4));
            Assert.IsTrue(Waiter.Steps.Exists(step => step.StartsWith("first resumed done=True")),
                          string.Join("|", Waiter.Steps.ToArray()));
        }

        [Test]
        public void OneCoroutineWaitsForTwoOperationsInTurn()
        {
            AsyncOperation first = Resources.UnloadUnusedAssets();
            AsyncOperation second = Resources.UnloadUnusedAssets();
            waiter.StartCoroutine(waiter.WaitTwice(first, second));
            Assert.IsTrue(Pump(() => Waiter.Steps.Count == 2));
            Assert.AreEqual("first done=True|second done=True", string.Join("|", Waiter.Steps.ToArray()));
        }

        [Test]
        public void AStoppedWaitIsNeverResumed()
        {
            AsyncOperation operation = Resources.UnloadUnusedAssets();
            waiter.StartCoroutine(waiter.WaitFor(operation, "stopped"));
            waiter.StopAllCoroutines();
            string log = BehaviourHost.Capture(() => Pump(() => operation.isDone));
            Assert.IsTrue(operation.isDone);
            Assert.IsFalse(log.Contains("Coroutine continue failure"), log);
            Assert.AreEqual("stopped waits", string.Join("|", Waiter.Steps.ToArray()));
        }

        [Test]
        public void DestroyingTheWaitingBehaviourDropsTheWait()
        {
            AsyncOperation operation = Resources.UnloadUnusedAssets();
            waiter.StartCoroutine(waiter.WaitFor(operation, "destroyed"));
            Object.DestroyImmediate(go);
            go = null;
            string log = BehaviourHost.Capture(() => Pump(() => operation.isDone));
            Assert.IsTrue(operation.isDone);
            Assert.IsFalse(log.Contains("Coroutine continue failure"), log);
            Assert.AreEqual("destroyed waits", string.Join("|", Waiter.Steps.ToArray()));
        }
    }
}
