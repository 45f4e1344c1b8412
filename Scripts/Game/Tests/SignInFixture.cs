using System;
using System.Collections.Generic;
using System.Reflection;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// Builds the sign-in road's objects as the scene holds them: inputs,
    /// labels and buttons under a root, then the behaviour on the root (its
    /// Awake finds the children). Numbered texts read "fN" so that a test
    /// can tell them apart; registered screen names are dropped afterwards.
    sealed class SignInFixture : IDisposable
    {
        readonly List<Object> made = new List<Object>();
        readonly List<string> screens = new List<string>();
        readonly TextRecord savedTexts = TextTable.Texts;

        public SignInFixture()
        {
            TextRecord texts = new TextRecord();
            for (int n = 1; n <= TextTable.FieldCount; n++)
            {
                FieldInfo field = typeof(TextRecord).GetField("text" + n);
                if (n < 95 || n > 99) field.SetValue(texts, "f" + n);
            }
            TextTable.Apply(texts);
        }

        public GameObject Root(string name)
        {
            GameObject go = new GameObject(name);
            made.Add(go);
            if (!screens.Contains(name)) screens.Add(name);
            ScreenBase.Screens.Remove(name);
            return go;
        }

        public GameObject Child(GameObject parent, string name)
        {
            GameObject go = new GameObject(name);
            go.transform.parent = parent.transform;
            return go;
        }

        public TextInputField Input(GameObject parent, string name)
        {
            return Child(parent, name).AddComponent<TextInputField>();
        }

        public TextLabelWidget Label(GameObject parent, string name)
        {
            return Child(parent, name).AddComponent<TextLabelWidget>();
        }

        public static string Text(TextLabelWidget label) { return label != null ? label.Text : "<none>"; }

        /// Clicks an object's relay as the event camera does.
        public static void Click(GameObject go) { WidgetEventRelay.ForObject(go).clickHandler(go); }

        /// The player leaves the input.
        public static void Leave(TextInputField input)
        {
            WidgetEventRelay.ForObject(input.gameObject).selectHandler(input.gameObject, false);
        }

        public void Dispose()
        {
            for (int i = made.Count - 1; i >= 0; --i)
                if (made[i] != null) Object.DestroyImmediate(made[i]);
            made.Clear();
            foreach (string name in screens) ScreenBase.Screens.Remove(name);
            TextTable.Apply(savedTexts);
            UICamera.SetSelection(null);
            BehaviourHost.RunFrames(1, 0.02f);
        }
    }
}
