using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// A screen that records what its base did to it.
    public class RecordingScreen : ScreenBase
    {
        public int inits;
        public readonly List<string> calls = new List<string>();

        protected override void OnScreenInit() { inits++; }

        public override void ApplyVisibility(bool show, bool companion)
        {
            calls.Add(show ? "show" : "hide");
            base.ApplyVisibility(show, companion);
        }
    }

    /// Objects a test made, destroyed after it; names unique to the test, as
    /// the screen registry outlives every scene.
    public sealed class ScreenFixture : IDisposable
    {
        readonly List<Object> made = new List<Object>();
        readonly string suffix = "-" + Guid.NewGuid().ToString("N").Substring(0, 8);

        public string Name(string name) { return name + suffix; }

        public T Keep<T>(T o) where T : TavroEngine.Object
        {
            made.Add(o);
            return o;
        }

        public GameObject Object(string name, Transform parent = null)
        {
            GameObject go = Keep(new GameObject(Name(name)));
            if (parent != null) go.transform.parent = parent;
            return go;
        }

        public T Screen<T>(string name, GameObject group = null) where T : ScreenBase
        {
            T screen = Object(name).AddComponent<T>();
            screen.group = group;
            return screen;
        }

        public static void Frames(int count) { BehaviourHost.RunFrames(count, 0.02f); }

        public void Dispose()
        {
            for (int i = made.Count - 1; i >= 0; --i)
                if (made[i] != null) TavroEngine.Object.DestroyImmediate(made[i]);
            made.Clear();
            Frames(1);
        }
    }
}
