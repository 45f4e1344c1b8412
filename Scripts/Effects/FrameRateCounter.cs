using System.Globalization;
using TavroEngine;

namespace Tavro.Game.Effects
{
    // Shows the frame time and the frame rate in an on-screen text, once per
    // interval of real time.
    public class FrameRateCounter : MonoBehaviour
    {
        public const string TextObjectName = "Frame Rate";

        GUIText display;
        public float interval = 1.0f;
        float lastUpdate;
        int frames;

        public GUIText Display { get { return display; } }

        void Start()
        {
            lastUpdate = Time.realtimeSinceStartup;
            frames = 0;
        }

        void Update()
        {
            frames++;
            float now = Time.realtimeSinceStartup;
            if (now <= lastUpdate + interval)
                return;
            if (display == null)
            {
                GameObject go = new GameObject(TextObjectName, typeof(GUIText));
                go.hideFlags = HideFlags.HideAndDontSave;
                go.transform.position = Vector3.zero;
                display = go.GetComponent<GUIText>();
                display.pixelOffset = new Vector2(5, 20);
            }
            float fps = frames / (now - lastUpdate);
            float ms = 1000.0f / Mathf.Max(fps, 0.00001f);
            display.text = Format(ms, fps);
            frames = 0;
            lastUpdate = now;
        }

        public static string Format(float milliseconds, float framesPerSecond)
        {
            return milliseconds.ToString("F2", CultureInfo.InvariantCulture) + " ms (" +
                   framesPerSecond.ToString("F0", CultureInfo.InvariantCulture) + " fps)";
        }

        void OnDisable() { DropDisplay(); }

        void OnDestroy() { DropDisplay(); }

        void DropDisplay()
        {
            if (display != null)
                DestroyImmediate(display.gameObject);
            display = null;
        }
    }
}
