using System;
using TavroEngine;

namespace Tavro.Game.Boot
{
    // The first data set's script: a line per frame, and after a set number
    // of frames it asks the player to quit.
    public class FrameLogger : MonoBehaviour
    {
        // Frames before quitting. Not a serialized field: the data build writes
        // behaviours without script data.
        const int QuitAfterFrames = 600;
        int frames;

        void Awake()
        {
            Console.WriteLine("FrameLogger: awake");
        }

        void Start()
        {
            Console.WriteLine("FrameLogger: start");
        }

        void Update()
        {
            frames++;
            Console.WriteLine("FrameLogger: frame " + frames);
            if (frames == QuitAfterFrames)
            {
                Console.WriteLine("FrameLogger: quitting after " + frames + " frames");
                Application.Quit();
            }
        }

        void OnApplicationQuit()
        {
            Console.WriteLine("FrameLogger: application quit");
        }
    }
}
