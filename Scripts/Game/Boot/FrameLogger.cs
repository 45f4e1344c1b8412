using System;
using TavroEngine;

namespace Tavro.Game.Boot
{
    // The first data set's script: a line per frame, and after a set number
    // of frames it asks the player to quit.
    public class FrameLogger : MonoBehaviour
    {
        // Frames before quitting; 0 runs until the player stops. Stored with
        // the behaviour in the level data.
        public int quitAfterFrames;
        // Written beside each frame line; stored with the behaviour too.
        public string label = "";
        int frames;

        void Awake()
        {
            Console.WriteLine("FrameLogger: awake");
        }

        void Start()
        {
            Console.WriteLine("FrameLogger: start");
            Console.WriteLine("FrameLogger: " + label + " quits after " + quitAfterFrames + " frames");
        }

        void Update()
        {
            frames++;
            Console.WriteLine("FrameLogger: frame " + frames);
            if (frames == quitAfterFrames)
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
