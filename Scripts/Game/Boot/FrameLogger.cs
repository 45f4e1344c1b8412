using TavroEngine;

namespace Tavro.Game.Boot
{
    // The first data set's script: it logs its awakening, its start and its
    // first frame, then a line with the frame count every few seconds of
    // real time, and the count when the player quits. It never quits by
    // itself: the player's frame limit or a quit request ends the run.
    //
    // It logs through the engine, not System.Console, and formats no number
    // before its first frame: the runtime's console and its number formatting
    // each cost more to set up on first use than the engine's own start-up,
    // and the start-up benchmark runs this script.
    public class FrameLogger : MonoBehaviour
    {
        // Seconds of real time between frame lines; stored with the behaviour
        // in the level data.
        public int logEverySeconds = 1;
        // Written in each line; stored with the behaviour too.
        public string label = "";
        int frames;
        float nextLineAt;

        void Awake()
        {
            Debug.Log("FrameLogger: " + label + " awake");
        }

        void Start()
        {
            Debug.Log("FrameLogger: " + label + " start");
        }

        void Update()
        {
            frames++;
            float now = Time.realtimeSinceStartup;
            if (frames == 1)
            {
                Debug.Log("FrameLogger: " + label + " frame 1");
                nextLineAt = now + Interval();
            }
            else if (now >= nextLineAt)
            {
                Debug.Log("FrameLogger: " + label + " frame " + frames);
                // A long frame brings one line, not a burst of them.
                while (nextLineAt <= now)
                    nextLineAt += Interval();
            }
        }

        void OnApplicationQuit()
        {
            Debug.Log("FrameLogger: " + label + " application quit after " + frames + " frames, a line every " +
                      logEverySeconds + " s");
        }

        float Interval()
        {
            return logEverySeconds > 0 ? logEverySeconds : 1;
        }
    }
}
