using System;
using System.Diagnostics;
using TavroEngine;
using TavroTest;
using WidgetTests;

/// A behaviour that does nothing every frame: the cost of the frame loop itself.
public class EmptyUpdate : MonoBehaviour
{
    void Update() { }
}

/// Prints the time of one frame of 1,000 playing tweens of mixed kinds and of
/// one frame of 1,000 empty behaviours, and their ratio.
[TestGroup("TweensBench")]
public class TweensBench
{
    const int Count = 1000;
    const int Frames = 300;
    const int WarmUpFrames = 30;
    const float FrameSeconds = 0.016f;

    static double FrameMicroseconds()
    {
        MotionFixture.Frames(WarmUpFrames, FrameSeconds);
        Stopwatch clock = Stopwatch.StartNew();
        MotionFixture.Frames(Frames, FrameSeconds);
        return clock.Elapsed.TotalMilliseconds * 1000.0 / Frames;
    }

    static void Tween(MotionFixture fixture, int i, Transform a, Transform b)
    {
        GameObject go = fixture.Make("T" + i);
        TweenBase tween;
        switch (i % 5)
        {
            case 0:
                go.AddComponent<Light>();
                tween = ColourTween.StartOn(go, 1f, new Color(0.2f, 0.4f, 0.6f, 1f));
                break;
            case 1: tween = PositionTween.StartOn(go, 1f, new Vector3(10, 5, 0)); break;
            case 2: tween = RotationTween.StartOn(go, 1f, Quaternion.FromEulerDegrees(0, 0, 90)); break;
            case 3: tween = ScaleTween.StartOn(go, 1f, new Vector3(2, 2, 1)); break;
            default: tween = TransformTween.StartOn(go, 1f, a, b); break;
        }
        tween.style = i % 2 == 0 ? TweenStyle.Loop : TweenStyle.PingPong;
        tween.easing = (TweenEasing)(i % 4);
    }

    [Test]
    public void TweenFramesBesideEmptyBehaviours()
    {
        double empty, tweens;
        using (MotionFixture fixture = new MotionFixture())
        {
            for (int i = 0; i < Count; i++)
                fixture.Make("E" + i).AddComponent<EmptyUpdate>();
            empty = FrameMicroseconds();
        }
        using (MotionFixture fixture = new MotionFixture())
        {
            Transform a = fixture.Make("from").transform;
            Transform b = fixture.Make("to").transform;
            b.position = new Vector3(5, 5, 0);
            for (int i = 0; i < Count; i++)
                Tween(fixture, i, a, b);
            tweens = FrameMicroseconds();
            int playing = 0;
            foreach (TweenBase t in AllTweens())
            {
                if (t.enabled)
                    playing++;
            }
            if (playing != Count)
                throw new Exception("only " + playing + " of " + Count + " tweens kept playing");
        }
        Console.WriteLine("1000 empty behaviours: {0:F1} us per frame", empty);
        Console.WriteLine("1000 playing tweens: {0:F1} us per frame", tweens);
        Console.WriteLine("ratio tweens / empty behaviours: {0:F2}", tweens / empty);
    }

    static TweenBase[] AllTweens()
    {
        return KitTools.FindAllOfType<TweenBase>();
    }
}
