using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Text;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// A text label of a fixed-pitch font for the input tests: every
    /// character is one unit wide, and wrapping breaks lines every
    /// floor(maxWidth) characters (no wrapping at 0 or less).
    public class TestLabel : QuadWidget, ITextLabel
    {
        string shown = "";
        public bool hasFont = true;
        bool parse = true, lineBreaks = true, mask, reveal;
        public int wrap;

        public string Text { get { return shown; } }
        public void SetText(string value)
        {
            if (value != null)
                shown = value;
        }
        public bool ParseColorCodes { get { return parse; } set { parse = value; if (value) mask = false; } }
        public bool AllowLineBreaks { get { return lineBreaks; } set { lineBreaks = value; if (value) mask = false; } }
        public bool MaskText { get { return mask; } set { mask = value; parse = false; lineBreaks = false; } }
        public bool RevealLastChar { get { return reveal; } set { reveal = value; } }
        public int WrapWidth { get { return wrap; } }

        public string BreakIntoLines(string value, float maxWidth, bool multiline, bool encoding)
        {
            if (!hasFont)
                return null;
            int width = (int)maxWidth;
            if (width <= 0)
                return value;
            StringBuilder b = new StringBuilder();
            for (int i = 0; i < value.Length; i++)
            {
                if (i > 0 && i % width == 0)
                    b.Append('\n');
                b.Append(value[i]);
            }
            return b.ToString();
        }
    }

    /// A sprite widget for the localized content: it notes its sprite name.
    public class TestSprite : QuadWidget, ISpriteSource
    {
        public string spriteName = "";
        public int snaps;
        public void SetSource(string name) { spriteName = name ?? ""; }
        public override void SnapToPixels() { snaps++; }
    }

    /// Notes the messages a receiver gets from the controls and triggers.
    public class MessageJournal : MonoBehaviour
    {
        public static readonly List<string> Heard = new List<string>();

        void OnToggleChanged(bool state)
        {
            Heard.Add(CheckMarkToggle.lastChanged.name + "=" + state);
        }
        void OnButton(GameObject sender) { Heard.Add(gameObject.name + "<" + sender.name); }
        void OnSubmitted() { Heard.Add("submit:" + TextInputField.submitting.inputText); }
        void OnFinished() { Heard.Add("finished"); }
    }

    /// Widgets on a panel under an event camera, a private saved-settings
    /// file, and the notifications the event camera would send.
    public sealed class ControlFixture : IDisposable
    {
        public readonly WidgetFixture widgets = new WidgetFixture();
        public readonly EventScene events = new EventScene();
        public readonly WidgetPanel panel;
        readonly Material material;
        readonly string folder;
        public const int Layer = 9;

        public ControlFixture()
        {
            folder = Path.Combine(Path.GetTempPath(), "tavro-controls-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            CoreApiHost.SetPlayerPrefsPath(PrefsPath);
            MessageJournal.Heard.Clear();
            events.MakeCamera("eventCamera", 0, Layer, new Rect(0, 0, 1, 1));
            panel = widgets.MakePanel("panel");
            panel.gameObject.layer = Layer;
            material = widgets.MakeMaterial("Controls/Plain");
            ClockHost.Hold();
        }

        public string PrefsPath { get { return Path.Combine(folder, "prefs"); } }

        public GameObject Make(string name)
        {
            GameObject go = widgets.MakeChild(panel.transform, name);
            go.layer = Layer;
            return go;
        }

        public T Widget<T>(GameObject go) where T : QuadWidget
        {
            T w = go.AddComponent<T>();
            w.SetMaterial(material);
            return w;
        }

        public T Widget<T>(string name) where T : QuadWidget { return Widget<T>(Make(name)); }

        public static void Frame() { EventScene.Step(); }

        public static void Frames(int count, float realSeconds)
        {
            for (int i = 0; i < count; i++)
            {
                ClockHost.Advance(realSeconds);
                WidgetHost.BeginInputFrame();
                BehaviourHost.RunFrames(1, realSeconds);
                WidgetHost.EndInputFrame();
            }
        }

        /// A notification as the event camera delivers it.
        public static void Notify(GameObject go, string name, object argument = null)
        {
            go.SendMessage(name, argument, SendMessageOptions.DontRequireReceiver);
        }

        /// Calls a component's handler directly, as code could while its object is inactive.
        public static void Call(Component c, string method, params object[] arguments)
        {
            c.GetType().GetMethod(method, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public)
                .Invoke(c, arguments);
        }

        public void Dispose()
        {
            UICamera.SetSelection(null);
            events.Dispose();
            widgets.Dispose();
            CoreApiHost.SetPlayerPrefsPath("");
            try
            {
                Directory.Delete(folder, true);
            }
            catch (IOException)
            {
            }
            MessageJournal.Heard.Clear();
        }
    }
}
