using System;
using System.Diagnostics;
using TavroEngine;
using TavroTest;
using WidgetTests;

/// 200 labels of twenty glyphs whose texts change every frame: the frame's
/// time as a ratio to copying their vertex bytes, and glyph quads built per
/// second by the font alone.
[TestGroup("WidgetsBench")]
public class LabelsBench
{
    const int Labels = 200;
    const int Glyphs = 20;
    const int Frames = 100;
    const int WarmUpFrames = 10;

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
    public void ChangingLabelsBesideVertexCopies()
    {
        using (var kit = new WidgetFixture())
        {
            WidgetPanel panel = kit.MakePanel("Label Panel");
            BitmapFont font = FontKit.MakeFont(kit, "Bench Font", 20);
            // Twenty-glyph texts, different every frame.
            string[][] texts = new string[2][];
            for (int k = 0; k < 2; k++)
            {
                texts[k] = new string[Labels];
                for (int i = 0; i < Labels; i++)
                {
                    char[] chars = new char[Glyphs];
                    for (int c = 0; c < Glyphs; c++)
                        chars[c] = (char)('A' + (i + c * 7 + k * 3) % 26);
                    texts[k][i] = new string(chars);
                }
            }
            TextLabelWidget[] labels = new TextLabelWidget[Labels];
            for (int i = 0; i < Labels; i++)
            {
                GameObject go = kit.MakeChild(panel.transform, "L" + i);
                go.transform.localPosition = new Vector3((i % 4) * 220, (i / 4) * -22, 0);
                go.transform.localScale = new Vector3(20, 20, 1);
                labels[i] = go.AddComponent<TextLabelWidget>();
                labels[i].Font = font;
                labels[i].SetText(texts[0][i]);
            }
            WidgetFixture.Frames(2);
            DrawCallBuilder batch = panel.GetDrawCall(font.FontMaterial, false);
            int vertices = batch.Mesh.vertexCount;
            int vertexBytes = vertices * (12 + 8 + 16);
            double copy = CopyMicroseconds(vertexBytes);

            int flip = 0;
            Action change = () =>
            {
                string[] next = texts[++flip & 1];
                for (int i = 0; i < Labels; i++)
                    labels[i].SetText(next[i]);
            };
            for (int i = 0; i < WarmUpFrames; i++)
            {
                change();
                WidgetFixture.Frame();
            }
            int builds = batch.BuildCount;
            Stopwatch clock = Stopwatch.StartNew();
            for (int i = 0; i < Frames; i++)
            {
                change();
                WidgetFixture.Frame();
            }
            double frame = clock.Elapsed.TotalMilliseconds * 1000.0 / Frames;

            var v = new KitList<Vector3>();
            var uv = new KitList<Vector2>();
            var col = new KitList<Color>();
            const int runs = 20000;
            clock = Stopwatch.StartNew();
            for (int i = 0; i < runs; i++)
            {
                v.Clear();
                uv.Clear();
                col.Clear();
                font.BuildGlyphQuads(texts[i & 1][i % Labels], Color.white, v, uv, col, false, 0, 0);
            }
            double quadsPerSecond = runs * (double)Glyphs / clock.Elapsed.TotalSeconds;

            Console.WriteLine("labels bench: {0} labels of {1} glyphs, {2} vertices ({3} bytes), copy {4:F2} us", Labels,
                              Glyphs, vertices, vertexBytes, copy);
            Console.WriteLine("  all texts changed {0,9:F1} us  {1,7:F1} x copy", frame, frame / copy);
            Console.WriteLine("  glyph quads built {0,12:F0} per second", quadsPerSecond);
            Assert.AreEqual(Labels * Glyphs * 4, vertices, "every glyph drawn");
            Assert.IsTrue(batch.BuildCount > builds, "the changing texts rebuilt the batch");
        }
    }
}
