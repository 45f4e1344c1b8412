using System;
using System.Diagnostics;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

/// 100 labels and 100 buttons in one OnGUI.
public class ControlsPanel : MonoBehaviour
{
    public const int Rows = 100;
    static readonly GUIContent[] s_Labels = MakeLabels();

    static GUIContent[] MakeLabels()
    {
        var labels = new GUIContent[Rows];
        for (int i = 0; i < Rows; i++)
            labels[i] = new GUIContent("row " + i);
        return labels;
    }

    void OnGUI()
    {
        for (int i = 0; i < Rows; i++)
        {
            GUI.Label(new Rect(10, 10 + i * 4, 120, 20), s_Labels[i]);
            GUI.Button(new Rect(140, 10 + i * 4, 80, 20), "go");
        }
    }
}

/// An OnGUI that does nothing.
public class EmptyPanel : MonoBehaviour
{
    void OnGUI()
    {
    }
}

/// Prints the cost of one GUI frame (a mouse-down with its layout pass, then
/// a layout and repaint) of 200 controls, per control, beside a frame of one
/// empty OnGUI, on the recording device.
[TestGroup("GUIControlsBench")]
public class GUIControlsBench
{
    const int Frames = 400;
    const int WarmUpFrames = 20;

    static double FrameMicroseconds(MonoBehaviour panel)
    {
        for (int f = 0; f < WarmUpFrames; f++)
            Frame();
        Stopwatch clock = Stopwatch.StartNew();
        for (int f = 0; f < Frames; f++)
            Frame();
        return clock.Elapsed.TotalMilliseconds * 1000.0 / Frames;
    }

    static void Frame()
    {
        BehaviourHost.QueueGUIEvent((int)EventType.MouseDown, 500, 500, 0, 0);
        BehaviourHost.ProcessGUIEvents();
        BehaviourHost.RepaintGUI();
    }

    [Test]
    public void ControlsBesideAnEmptyOnGUI()
    {
        var go = new GameObject("panel");
        EmptyPanel empty = go.AddComponent<EmptyPanel>();
        double emptyFrame = FrameMicroseconds(empty);
        Object.DestroyImmediate(empty);
        ControlsPanel controls = go.AddComponent<ControlsPanel>();
        double controlsFrame = FrameMicroseconds(controls);
        Object.DestroyImmediate(go);
        int count = 2 * ControlsPanel.Rows;
        double perControl = (controlsFrame - emptyFrame) / count;
        Console.WriteLine("GUI frame (mouse-down, layout, repaint) of one empty OnGUI: {0,10:F2} us", emptyFrame);
        Console.WriteLine("GUI frame of {0} labels and buttons: {1,10:F2} us", count, controlsFrame);
        Console.WriteLine("cost per control: {0:F3} us, {1:F2}x the empty OnGUI frame", perControl,
                          perControl / emptyFrame);
    }
}
