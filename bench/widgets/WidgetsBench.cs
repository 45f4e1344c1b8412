using System;
using System.Diagnostics;
using TavroEngine;
using TavroTest;
using WidgetTests;

/// Prints the time of a frame of a 700-widget panel (unchanged, one colour
/// changed, every widget moved) as a ratio to copying the batch's vertex
/// bytes, and the collections that unchanged frames cause.
[TestGroup("WidgetsBench")]
public class WidgetsBench
{
    const int Widgets = 700;
    const int Frames = 200;
    const int WarmUpFrames = 20;

    static double FrameMicroseconds(Action change)
    {
        for (int i = 0; i < WarmUpFrames; i++)
        {
            change();
            WidgetFixture.Frame();
        }
        Stopwatch clock = Stopwatch.StartNew();
        for (int i = 0; i < Frames; i++)
        {
            change();
            WidgetFixture.Frame();
        }
        return clock.Elapsed.TotalMilliseconds * 1000.0 / Frames;
    }

    static double CopyMicroseconds(int bytes)
    {
        byte[] from = new byte[bytes];
        byte[] to = new byte[bytes];
        const int copies = 2000;
        for (int i = 0; i < 50; i++)
            Buffer.BlockCopy(from, 0, to, 0, bytes);
        Stopwatch clock = Stopwatch.StartNew();
        for (int i = 0; i < copies; i++)
            Buffer.BlockCopy(from, 0, to, 0, bytes);
        return clock.Elapsed.TotalMilliseconds * 1000.0 / copies;
    }

    [Test]
    public void PanelFramesBesideVertexCopies()
    {
        using (var kit = new WidgetFixture())
        {
            WidgetPanel panel = kit.MakePanel("Bench Panel");
            Material material = kit.MakeMaterial("Kit/Bench");
            GameObject content = kit.MakeChild(panel.transform, "Content");
            QuadWidget[] quads = new QuadWidget[Widgets];
            for (int i = 0; i < Widgets; i++)
            {
                quads[i] = kit.MakeQuad(content.transform, "W" + i, material, i % 7, 10);
                quads[i].transform.localPosition = new Vector3((i % 35) * 12, (i / 35) * 12, 0);
            }
            WidgetFixture.Frames(2);
            DrawCallBuilder batch = panel.GetDrawCall(material, false);
            int vertices = batch.Mesh.vertexCount;
            // Positions, texture coordinates and colours of the batch.
            int vertexBytes = vertices * (12 + 8 + 16);
            double copy = CopyMicroseconds(vertexBytes);

            double idle = FrameMicroseconds(() => { });
            int builds = batch.BuildCount;
            int flip = 0;
            Color[] tints = { new Color(1, 0.5f, 0.5f, 1), new Color(0.5f, 1, 0.5f, 1) };
            double oneColour = FrameMicroseconds(() => quads[350].SetColor(tints[flip++ & 1]));
            float x = 0;
            double moved = FrameMicroseconds(() => content.transform.localPosition = new Vector3(x += 1, 0, 0));

            int collections = GC.CollectionCount(0);
            long memory = GC.GetTotalMemory(false);
            for (int i = 0; i < 1000; i++)
                WidgetFixture.Frame();
            long grown = GC.GetTotalMemory(false) - memory;
            collections = GC.CollectionCount(0) - collections;

            Console.WriteLine("widgets bench: {0} widgets, {1} vertices ({2} bytes), copy {3:F2} us", Widgets, vertices,
                              vertexBytes, copy);
            Console.WriteLine("  unchanged frame   {0,9:F1} us  {1,7:F1} x copy", idle, idle / copy);
            Console.WriteLine("  one colour change {0,9:F1} us  {1,7:F1} x copy", oneColour, oneColour / copy);
            Console.WriteLine("  all widgets moved {0,9:F1} us  {1,7:F1} x copy", moved, moved / copy);
            Console.WriteLine("  1000 unchanged frames: {0} collections, {1} bytes more on the heap", collections, grown);
            Assert.IsTrue(batch.BuildCount > builds, "the changing frames rebuilt the batch");
        }
    }
}
