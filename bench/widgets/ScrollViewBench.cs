using System;
using System.Diagnostics;
using TavroEngine;
using TavroTest;
using WidgetTests;

/// Prints the cost of a frame of a 500-item scroll view dragged by a touch
/// every frame as a ratio to the same view's frame at rest, in one run, and
/// the heap growth of the dragged frames.
[TestGroup("WidgetsBench")]
public class ScrollViewBench
{
    const int Items = 500;
    const int Frames = 300;
    const int WarmUpFrames = 30;

    static double FrameMicroseconds(Action step)
    {
        for (int i = 0; i < WarmUpFrames; i++)
            step();
        Stopwatch clock = Stopwatch.StartNew();
        for (int i = 0; i < Frames; i++)
            step();
        return clock.Elapsed.TotalMilliseconds * 1000.0 / Frames;
    }

    [Test]
    public void DraggedFramesBesideFramesAtRest()
    {
        ScrollScene scene = new ScrollScene(Items, 3);
        try
        {
            scene.view.releaseMotion = DragRelease.KeepMomentum;
            EventScene.Step();
            double rest = FrameMicroseconds(EventScene.Step);

            Vector2 from = ValueKit.Screen(0, 0);
            WidgetHost.Touch(0, 0, from.x, from.y);
            EventScene.Step();
            int n = 0;
            float highest = 0f;
            Action drag = () =>
            {
                // A pixel up and back (four units of content), so it stays in the window.
                float dy = (n++ & 1) == 0 ? 1f : 0f;
                WidgetHost.Touch(0, 1, from.x, from.y + dy);
                EventScene.Step();
                highest = Mathf.Max(highest, scene.Y);
            };
            double dragged = FrameMicroseconds(drag);
            int collections = GC.CollectionCount(0);
            long memory = GC.GetTotalMemory(false);
            for (int i = 0; i < Frames; i++)
                drag();
            long grown = GC.GetTotalMemory(false) - memory;
            collections = GC.CollectionCount(0) - collections;
            WidgetHost.Touch(0, 3, from.x, from.y);
            EventScene.Step();

            Console.WriteLine("scroll view bench: {0} items", Items);
            Console.WriteLine("  frame at rest  {0,9:F1} us", rest);
            Console.WriteLine("  dragged frame  {0,9:F1} us  {1,7:F2} x at rest", dragged, dragged / rest);
            Console.WriteLine("  {0} dragged frames: {1} collections, {2} bytes more on the heap", Frames, collections, grown);
            Assert.AreNear(4, highest, 1e-3, "the drag moved the content");
        }
        finally
        {
            scene.Dispose();
        }
    }
}
