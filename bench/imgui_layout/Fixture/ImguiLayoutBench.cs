using System;
using System.Diagnostics;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace ImguiLayoutBench
{
    /// 500 controls: 20 rows of 10 buttons, a column of 100 labels, and a
    /// scroll view holding 200 more buttons; laid out or placed by hand.
    public class LayoutFrame : MonoBehaviour
    {
        public bool automatic = true;
        Vector2 m_Scroll;

        void OnGUI()
        {
            if (automatic)
                Automatic();
            else
                ByHand();
        }

        void Automatic()
        {
            GUILayoutControls.OpenColumn();
            for (int r = 0; r < 20; r++)
            {
                GUILayoutControls.OpenRow();
                for (int c = 0; c < 10; c++)
                    GUILayoutControls.LayoutButton("b");
                GUILayoutControls.CloseRow();
            }
            for (int i = 0; i < 100; i++)
                GUILayoutControls.LayoutLabel("label");
            m_Scroll = GUILayoutControls.OpenScrollView(m_Scroll, GUILayoutControls.FixedHeight(200));
            for (int i = 0; i < 200; i++)
                GUILayoutControls.LayoutButton("s");
            GUILayoutControls.CloseScrollView();
            GUILayoutControls.CloseColumn();
        }

        void ByHand()
        {
            for (int r = 0; r < 20; r++)
                for (int c = 0; c < 10; c++)
                    GUI.Button(new Rect(c * 30, r * 24, 28, 22), "b");
            for (int i = 0; i < 100; i++)
                GUI.Label(new Rect(0, 480 + i * 20, 100, 20), "label");
            m_Scroll = GUI.BeginScrollView(new Rect(0, 2480, 300, 200), m_Scroll, new Rect(0, 0, 280, 200 * 24));
            for (int i = 0; i < 200; i++)
                GUI.Button(new Rect(0, i * 24, 280, 22), "s");
            GUI.EndScrollView();
        }
    }

    [TestGroup("ImguiLayoutBench")]
    public class LayoutBench
    {
        const int kFrames = 200;

        static double MillisecondsPerFrame(bool automatic)
        {
            GameObject go = new GameObject("bench");
            LayoutFrame frame = go.AddComponent<LayoutFrame>();
            frame.automatic = automatic;
            frame.useGUILayout = automatic;
            for (int i = 0; i < 10; i++)
                BehaviourHost.RepaintGUI();
            Stopwatch watch = Stopwatch.StartNew();
            for (int i = 0; i < kFrames; i++)
                BehaviourHost.RepaintGUI();
            watch.Stop();
            Object.DestroyImmediate(go);
            return watch.Elapsed.TotalMilliseconds / kFrames;
        }

        [Test]
        public void LayoutOverheadOfOneFrame()
        {
            double byHand = MillisecondsPerFrame(false);
            double automatic = MillisecondsPerFrame(true);
            Console.WriteLine("imgui_layout: 500 controls, by hand {0:F3} ms/frame, automatic layout {1:F3} ms/frame, " +
                              "overhead ratio {2:F2}", byHand, automatic, automatic / byHand);
        }
    }
}
