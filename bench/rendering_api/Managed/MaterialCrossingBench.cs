using System;
using System.Diagnostics;
using RenderingApiTests;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

/// Prints the cost of one Material.SetColor from C# (the managed copy, the
/// crossing, the property name and the material's sheet) beside an internal
/// call of the same arguments that does nothing.
[TestGroup("MaterialCrossingBench")]
public class MaterialCrossingBench
{
    const int Calls = 1000000;
    const int WarmUpCalls = 10000;
    const int Rounds = 5;

    delegate void Call(Material material, Color color);

    static double NanosecondsPerCall(Material material, Call call)
    {
        Color color = new Color(0.25f, 0.5f, 0.75f, 1.0f);
        for (int i = 0; i < WarmUpCalls; i++)
            call(material, color);
        // The best of a few rounds: the machine is shared.
        double best = double.MaxValue;
        for (int round = 0; round < Rounds; round++)
        {
            Stopwatch clock = Stopwatch.StartNew();
            for (int i = 0; i < Calls; i++)
            {
                color.r = (i & 255) * (1.0f / 255.0f);
                call(material, color);
            }
            best = Math.Min(best, clock.Elapsed.TotalMilliseconds * 1e6 / Calls);
        }
        return best;
    }

    [Test]
    public void SetColorBesideAnEmptyInternalCall()
    {
        var material = new Material(Shaders.Tinted);
        double empty = NanosecondsPerCall(material, (m, c) => RenderingHost.EmptyColorCall(m, "_Color", c));
        double setColor = NanosecondsPerCall(material, (m, c) => m.SetColor("_Color", c));
        Assert.AreNear(1.0, material.GetColor("_Color").a, 1e-6);
        Shader shader = material.shader;
        Object.DestroyImmediate(material);
        Object.DestroyImmediate(shader);
        Console.WriteLine("empty internal call (material, name, ref Color): {0,8:F1} ns", empty);
        Console.WriteLine("Material.SetColor:                               {0,8:F1} ns", setColor);
        Console.WriteLine("SetColor is {0:F2}x the empty crossing", setColor / empty);
    }
}
