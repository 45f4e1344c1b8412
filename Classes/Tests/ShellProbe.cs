using System;
using TavroEngine;
using TavroEngine.SocialPlatforms;

namespace Tavro.ShellTests
{
    // The shell tests' behaviour: prints what the scripts see of the screen
    // and of the touches, and asks for a new resolution when the test says
    // so ("SHELL_PROBE_RESIZE" = "frame WxH"); with "SHELL_PROBE_FRAMES" set
    // every frame is printed. "SHELL_PROBE_KEYBOARD" = "frame text" opens the
    // keyboard on that frame (text "-" for an empty one) and prints when its
    // edit ends. "SHELL_PROBE_GAMECENTER" set: the active social platform (Game
    // Center on the device player) is printed, its local user authenticates
    // at start, and the answer is printed.
    public class ShellProbe : MonoBehaviour
    {
        int frame;
        int resizeFrame = -1;
        int resizeWidth, resizeHeight;
        int lastWidth, lastHeight;
        bool logFrames;
        int keyboardFrame = -1;
        string keyboardText;
        TouchScreenKeyboard keyboard;
        // "SHELL_PROBE_SENSORS" set: the allowed orientations are printed at
        // start and the acceleration with its sample count every frame.
        bool logSensors;
        // "SHELL_PROBE_QUIT" = "frame": the probe asks to quit on that frame.
        int quitFrame = -1;

        void Start()
        {
            lastWidth = Screen.width;
            lastHeight = Screen.height;
            Console.WriteLine("ShellProbe: screen " + Screen.width + "x" + Screen.height + " orientation " +
                              (int)Screen.orientation + " refresh " + Screen.currentResolution.refreshRate);
            logFrames = Environment.GetEnvironmentVariable("SHELL_PROBE_FRAMES") != null;
            if (Environment.GetEnvironmentVariable("SHELL_PROBE_GAMECENTER") != null)
            {
                ISocialPlatform platform = SocialApi.Active;
                Console.WriteLine("ShellProbe: social platform " + platform.GetType().Name);
                platform.localUser.Authenticate(ok => Console.WriteLine(
                    "ShellProbe: frame " + frame + " authenticated " + ok + " as " + platform.localUser.userName));
            }
            string opening = Environment.GetEnvironmentVariable("SHELL_PROBE_KEYBOARD");
            if (opening != null && opening.IndexOf(' ') > 0)
            {
                keyboardFrame = int.Parse(opening.Substring(0, opening.IndexOf(' ')));
                keyboardText = opening.Substring(opening.IndexOf(' ') + 1);
                if (keyboardText == "-")
                    keyboardText = "";
            }
            string resize = Environment.GetEnvironmentVariable("SHELL_PROBE_RESIZE");
            if (resize != null)
            {
                string[] parts = resize.Split(' ', 'x');
                if (parts.Length == 3)
                {
                    resizeFrame = int.Parse(parts[0]);
                    resizeWidth = int.Parse(parts[1]);
                    resizeHeight = int.Parse(parts[2]);
                }
            }
            logSensors = Environment.GetEnvironmentVariable("SHELL_PROBE_SENSORS") != null;
            string quit = Environment.GetEnvironmentVariable("SHELL_PROBE_QUIT");
            if (quit != null)
                quitFrame = int.Parse(quit);
            if (logSensors)
            {
                Console.WriteLine("ShellProbe: autorotate portrait " + Screen.autorotateToPortrait + " upside down " +
                                  Screen.autorotateToPortraitUpsideDown + " landscape left " +
                                  Screen.autorotateToLandscapeLeft + " landscape right " +
                                  Screen.autorotateToLandscapeRight);
                Console.WriteLine("ShellProbe: device orientation " + (int)Input.deviceOrientation + " dpi " +
                                  Screen.dpi + " vibration " + SystemInfo.supportsVibration);
            }
        }

        // The frame's typed text with its control characters spelled out.
        static string Spelled(string typed)
        {
            return typed.Replace("\b", "\\b").Replace("\n", "\\n").Replace("\r", "\\r");
        }

        void OnApplicationPause(bool paused)
        {
            Console.WriteLine("ShellProbe: frame " + frame + " pause " + paused);
        }

        void OnApplicationQuit()
        {
            Console.WriteLine("ShellProbe: frame " + frame + " quit");
        }

        void Update()
        {
            frame++;
            if (logFrames)
                Console.WriteLine("ShellProbe: frame " + frame);
            if (logSensors)
            {
                Vector3 a = Input.acceleration;
                Console.WriteLine("ShellProbe: frame " + frame + " acceleration " + a.x.ToString("F2") + "," +
                                  a.y.ToString("F2") + "," + a.z.ToString("F2") + " samples " +
                                  Input.accelerationEventCount);
            }
            for (int i = 0; i < Input.touchCount; i++)
            {
                Touch touch = Input.GetTouch(i);
                Console.WriteLine("ShellProbe: frame " + frame + " touch " + touch.fingerId + " " + touch.phase + " at " +
                                  (int)touch.position.x + "," + (int)touch.position.y + " taps " + touch.tapCount);
            }
            if (Input.inputString.Length > 0)
                Console.WriteLine("ShellProbe: frame " + frame + " typed " + Spelled(Input.inputString));
            foreach (KeyCode key in new[] {KeyCode.Backspace, KeyCode.Return, KeyCode.Delete, KeyCode.LeftArrow})
            {
                if (Input.GetKeyDown(key))
                    Console.WriteLine("ShellProbe: frame " + frame + " key down " + key);
                if (Input.GetKeyUp(key))
                    Console.WriteLine("ShellProbe: frame " + frame + " key up " + key);
            }
            if (Input.GetMouseButtonDown(0))
                Console.WriteLine("ShellProbe: frame " + frame + " mouse down at " + (int)Input.mousePosition.x + "," +
                                  (int)Input.mousePosition.y);
            if (Input.GetMouseButtonUp(0))
                Console.WriteLine("ShellProbe: frame " + frame + " mouse up");
            if (Screen.width != lastWidth || Screen.height != lastHeight)
            {
                lastWidth = Screen.width;
                lastHeight = Screen.height;
                Console.WriteLine("ShellProbe: frame " + frame + " screen " + lastWidth + "x" + lastHeight);
            }
            if (frame == keyboardFrame)
                keyboard = TouchScreenKeyboard.Open(keyboardText, TouchScreenKeyboardType.Default, false, false, false,
                                                    false, "Your name");
            if (keyboard != null && keyboard.done)
            {
                Console.WriteLine("ShellProbe: frame " + frame + " keyboard done, canceled " + keyboard.wasCanceled +
                                  ", text " + keyboard.text);
                keyboard = null;
            }
            if (frame == quitFrame)
                Application.Quit();
            if (frame == resizeFrame)
            {
                Console.WriteLine("ShellProbe: frame " + frame + " asks for " + resizeWidth + "x" + resizeHeight);
                Screen.SetResolution(resizeWidth, resizeHeight, true);
            }
        }
    }
}
