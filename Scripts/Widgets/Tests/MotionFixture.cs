using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// The game paused (time scale 0) on a held real-time clock: each frame
    /// advances the real clock by a given step and the frame's unscaled time
    /// by the same. Objects made through it are destroyed afterwards.
    public sealed class MotionFixture : IDisposable
    {
        readonly List<Object> made = new List<Object>();
        readonly float savedScale;

        public MotionFixture()
        {
            ClockHost.Hold();
            savedScale = Time.timeScale;
            Time.timeScale = 0f;
        }

        public GameObject Make(string name)
        {
            GameObject go = new GameObject(name);
            made.Add(go);
            return go;
        }

        public T Keep<T>(T o) where T : Object
        {
            made.Add(o);
            return o;
        }

        /// One frame after the given real seconds.
        public static void Frame(float realSeconds)
        {
            ClockHost.Advance(realSeconds);
            BehaviourHost.RunFrames(1, realSeconds);
        }

        public static void Frames(int count, float realSeconds)
        {
            for (int i = 0; i < count; i++)
                Frame(realSeconds);
        }

        public void Dispose()
        {
            for (int i = made.Count - 1; i >= 0; --i)
            {
                if (made[i] != null)
                    Object.DestroyImmediate(made[i]);
            }
            made.Clear();
            Time.timeScale = savedScale;
            BehaviourHost.RunFrames(1, 0.02f);
        }
    }

    /// Hands out the real-time base's deltas on request.
    public class DeltaProbe : RealTimeBehaviour
    {
        public float Take() { return TakeRealDelta(); }
    }

    /// Notes the finished messages of tweens and animation players; can
    /// restart a tween backwards the first time it hears from it.
    public class FinishJournal : MonoBehaviour
    {
        public readonly List<string> heard = new List<string>();
        public bool reverseOnce;

        void OnTweenDone(TweenBase tween)
        {
            heard.Add(tween.GetType().Name + "@" + tween.progress);
            if (reverseOnce)
            {
                reverseOnce = false;
                tween.Play(false);
            }
        }

        void OnPlayed() { heard.Add("played"); }
    }
}
