using System;
using System.Collections.Generic;
using System.Diagnostics;
using TavroEngine;

namespace TavroTest
{
    /// Frame benchmarks on the headless device: each scene frame (its per-frame
    /// step, the scripts' passes, the camera's draw, a one-pixel read-back so
    /// the draw has finished) is followed by a clear-and-present frame of the
    /// same camera and target (nothing culled in, no scripts), so that a change
    /// of the machine's load falls on both. The figures are medians.
    public sealed class PairedFrames
    {
        public double SceneMs;
        public double ClearMs;
        /// The median of the per-pair ratios scene / clear.
        public double Ratio;
        /// Managed bytes the scene frames allocated, per frame.
        public long SceneBytesPerFrame;

        public static PairedFrames Run(Camera camera, Texture2D readBack, int frames, int warmUpFrames, Action perFrame)
        {
            for (int i = 0; i < warmUpFrames; i++)
            {
                SceneFrame(camera, readBack, perFrame);
                ClearFrame(camera, readBack);
            }
            List<double> scene = new List<double>(frames), clear = new List<double>(frames), ratio = new List<double>(frames);
            long sceneBytes = 0;
            Stopwatch clock = new Stopwatch();
            for (int i = 0; i < frames; i++)
            {
                long before = GC.GetAllocatedBytesForCurrentThread();
                clock.Restart();
                SceneFrame(camera, readBack, perFrame);
                double s = clock.Elapsed.TotalMilliseconds;
                sceneBytes += GC.GetAllocatedBytesForCurrentThread() - before;
                clock.Restart();
                ClearFrame(camera, readBack);
                double c = clock.Elapsed.TotalMilliseconds;
                scene.Add(s);
                clear.Add(c);
                ratio.Add(s / Math.Max(c, 1e-6));
            }
            return new PairedFrames
            {
                SceneMs = Median(scene), ClearMs = Median(clear), Ratio = Median(ratio),
                SceneBytesPerFrame = sceneBytes / Math.Max(frames, 1),
            };
        }

        static void SceneFrame(Camera camera, Texture2D readBack, Action perFrame)
        {
            if (perFrame != null) perFrame();
            BehaviourHost.RunFrames(1, 1f / 60f);
            Draw(camera, readBack);
        }

        static void ClearFrame(Camera camera, Texture2D readBack)
        {
            int mask = camera.cullingMask;
            camera.cullingMask = 0;
            Draw(camera, readBack);
            camera.cullingMask = mask;
        }

        static void Draw(Camera camera, Texture2D readBack)
        {
            camera.Render();
            RenderTexture.active = camera.targetTexture;
            readBack.ReadPixels(new Rect(0, 0, 1, 1), 0, 0, false);
            RenderTexture.active = null;
        }

        static double Median(List<double> values)
        {
            values.Sort();
            return values.Count == 0 ? 0 : values[values.Count / 2];
        }
    }
}
