using System;

namespace TavroEngine
{
    // Text fields, password fields and text areas. Text comes from the
    // on-screen keyboard, never from key events: touching a field opens the
    // keyboard and the field mirrors its text on every repaint.
    public partial class GUI
    {
        public static string TextField(Rect position, string text)
        {
            return TextEntry(position, text, -1, false, currentSkin.textField);
        }

        public static string TextField(Rect position, string text, int maxLength)
        {
            return TextEntry(position, text, maxLength, false, currentSkin.textField);
        }

        public static string TextField(Rect position, string text, GUIStyle style)
        {
            return TextEntry(position, text, -1, false, style);
        }

        // Multi-line, unlike the other text-field forms: callers rely on it.
        public static string TextField(Rect position, string text, int maxLength, GUIStyle style)
        {
            return TextEntry(position, text, maxLength, true, style);
        }

        public static string TextField(Rect position, GUIContent content, int maxLength, GUIStyle style)
        {
            GUIContent temp = GUIContent.TempContent(content.text, content.image);
            int id = GUIUtility.GetControlID(0, FocusType.Keyboard, position);
            DoTextField(position, id, temp, false, maxLength, style, null, '\0');
            return temp.text;
        }

        public static string TextArea(Rect position, string text)
        {
            return TextEntry(position, text, -1, true, currentSkin.textArea);
        }

        public static string TextArea(Rect position, string text, int maxLength)
        {
            return TextEntry(position, text, maxLength, true, currentSkin.textArea);
        }

        public static string TextArea(Rect position, string text, GUIStyle style)
        {
            return TextEntry(position, text, -1, true, style);
        }

        // Single-line, unlike the other text-area forms: callers rely on it.
        public static string TextArea(Rect position, string text, int maxLength, GUIStyle style)
        {
            return TextEntry(position, text, maxLength, false, style);
        }

        static string TextEntry(Rect position, string text, int maxLength, bool multiLine, GUIStyle style)
        {
            GUIContent content = GUIContent.TempContent(text);
            int id = GUIUtility.GetControlID(0, FocusType.Keyboard, position);
            DoTextField(position, id, content, multiLine, maxLength, style, null, '\0');
            return content.text;
        }

        public static string PasswordField(Rect position, string password, char maskChar)
        {
            return PasswordField(position, password, maskChar, -1, currentSkin.textField);
        }

        public static string PasswordField(Rect position, string password, char maskChar, int maxLength)
        {
            return PasswordField(position, password, maskChar, maxLength, currentSkin.textField);
        }

        public static string PasswordField(Rect position, string password, char maskChar, GUIStyle style)
        {
            return PasswordField(position, password, maskChar, -1, style);
        }

        public static string PasswordField(Rect position, string password, char maskChar, int maxLength,
                                           GUIStyle style)
        {
            password = password ?? "";
            GUIContent content = GUIContent.TempContent(PasswordFieldDisplayText(password, maskChar));
            bool wasChanged = changed;
            changed = false;
            int id = GUIUtility.GetControlID(0, FocusType.Keyboard);
            DoTextField(position, id, content, false, maxLength, style, password, maskChar);
            string result = changed ? content.text : password;
            changed = changed || wasChanged;
            return result;
        }

        internal static string PasswordFieldDisplayText(string password, char maskChar)
        {
            password = password ?? "";
            EventType type = Event.current.type;
            if (type == EventType.Repaint || type == EventType.MouseDown)
                return new string(maskChar, password.Length);
            return password;
        }

        internal static void DoTextField(Rect position, int id, GUIContent content, bool multiline, int maxLength,
                                         GUIStyle style, string secureText, char maskChar)
        {
            if (content.text == null)
                content.text = "";
            if (maxLength >= 0 && content.text.Length > maxLength)
                content.text = content.text.Substring(0, maxLength);
            GUIUtility.RequireGUICallback();
            TextEditor editor = (TextEditor)GUIUtility.GetControlStateObject(typeof(TextEditor), id);
            editor.content.text = content.text;
            editor.StoreBackup();
            editor.position = position;
            editor.style = style;
            editor.multiline = multiline;
            editor.controlID = id;
            editor.SyncFocusAndClamp();
            Event e = Event.current;
            switch (e.type)
            {
            case EventType.MouseDown:
                if (!position.Contains(e.mousePosition))
                    break;
                GUIUtility.hotControl = id;
                if (s_KeyboardTextFieldId != -1 && s_KeyboardTextFieldId != id)
                {
                    TextEditor previous = (TextEditor)GUIUtility.GetControlStateObject(typeof(TextEditor),
                                                                                        s_KeyboardTextFieldId);
                    previous.screenKeyboard = null;
                }
                s_KeyboardTextFieldId = id;
                if (GUIUtility.keyboardControl != id)
                    GUIUtility.keyboardControl = id;
                editor.screenKeyboard = TouchScreenKeyboard.Open(secureText ?? content.text,
                                                                 TouchScreenKeyboardType.Default, true, multiline,
                                                                 secureText != null);
                e.Use();
                break;
            case EventType.Repaint:
                if (editor.screenKeyboard != null)
                {
                    content.text = editor.screenKeyboard.text ?? "";
                    if (maxLength >= 0 && content.text.Length > maxLength)
                        content.text = content.text.Substring(0, maxLength);
                    if (editor.screenKeyboard.done)
                    {
                        editor.screenKeyboard = null;
                        changed = true;
                    }
                }
                if (secureText != null)
                {
                    // A password is drawn masked only, never in clear.
                    string shown = content.text;
                    content.text = new string(maskChar, shown.Length);
                    style.Draw(position, content, id, false);
                    content.text = shown;
                }
                else
                {
                    style.Draw(position, content, id, false);
                }
                break;
            }
        }
    }
}
