using System;
using System.Collections.Generic;
using System.Reflection;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// The hub and the objects of one lobby test: screens are built as the
    /// scene builds them, children first, so that a screen finds its parts
    /// when it awakes. Screens registered under their fixed names are
    /// forgotten after the test.
    sealed class LobbyFixture : IDisposable
    {
        public readonly HubFixture Hub;
        public readonly ScreenFixture Objects = new ScreenFixture();
        readonly List<string> fixedNames = new List<string>();

        public LobbyFixture()
        {
            Hub = new HubFixture();
            TextTable.Apply(NumberedTexts());
            GameState.seats[0].userId = 200001;
            GameState.seats[0].Name = "阿明";
        }

        /// The texts with every empty numbered field filled with its number, so
        /// that a test tells one text field from another.
        public static TextRecord NumberedTexts()
        {
            TextRecord texts = new TextRecord();
            for (int n = 1; n <= TextTable.FieldCount; n++)
            {
                if (n >= 95 && n <= 99) continue;
                FieldInfo field = typeof(TextRecord).GetField("text" + n);
                if ((string)field.GetValue(texts) == "") field.SetValue(texts, "<" + n + ">");
            }
            return texts;
        }

        public GameObject Root(string name)
        {
            fixedNames.Add(name);
            ScreenBase.Screens.Remove(name);
            return Objects.Keep(new GameObject(name));
        }

        public GameObject Child(GameObject parent, string path)
        {
            GameObject at = parent;
            foreach (string part in path.Split('/'))
            {
                Transform found = at.transform.Find(part);
                if (found != null)
                {
                    at = found.gameObject;
                    continue;
                }
                GameObject go = Objects.Keep(new GameObject(part));
                go.transform.parent = at.transform;
                at = go;
            }
            return at;
        }

        public T Part<T>(GameObject parent, string path) where T : Component
        {
            return Child(parent, path).AddComponent<T>();
        }

        public TextLabelWidget Label(GameObject parent, string path, string text = "")
        {
            TextLabelWidget label = Part<TextLabelWidget>(parent, path);
            label.text = text;
            return label;
        }

        public static void Click(GameObject button)
        {
            button.SendMessage(UICamera.NotifyClick, SendMessageOptions.RequireReceiver);
        }

        /// Raises one of the hub's events as its parsers and relays do.
        public static void Raise(string name, params object[] arguments)
        {
            FieldInfo field = typeof(MessageLogic).GetField(name, BindingFlags.Static | BindingFlags.NonPublic);
            Delegate handlers = (Delegate)field.GetValue(null);
            if (handlers != null) handlers.DynamicInvoke(arguments);
        }

        /// The body of the server's answer 2/50: key, 1, then seven amounts.
        public static BodyWriter Amounts(int key, params int[] amounts)
        {
            BodyWriter body = new BodyWriter().U8(key).U8(1);
            for (int i = 0; i < 7; i++) body.I32(i < amounts.Length ? amounts[i] : 0);
            return body;
        }

        public static List<string> RequestsOf(ScriptedServer server, int command, int sub)
        {
            List<string> found = new List<string>();
            foreach (WirePacket p in server.Received)
                if (p.Command == command && p.SubCommand == sub) found.Add(BitConverter.ToString(p.Body));
            return found;
        }

        public void Dispose()
        {
            Objects.Dispose();
            foreach (string name in fixedNames) ScreenBase.Screens.Remove(name);
            Hub.Dispose();
            TextTable.Apply(new TextRecord());
        }
    }
}
