namespace TavroEngine
{
    /// The system keyboard's layouts, by their older name.
    public enum iPhoneKeyboardType
    {
        Default = 0,
        ASCIICapable = 1,
        NumbersAndPunctuation = 2,
        URL = 3,
        NumberPad = 4,
        PhonePad = 5,
        NamePhonePad = 6,
        EmailAddress = 7
    }

    /// The older name of TouchScreenKeyboard: every member is the newer
    /// class's, over a keyboard object of its own (it only lacks
    /// wasCanceled).
    public sealed class iPhoneKeyboard
    {
        readonly TouchScreenKeyboard m_Keyboard;

        public iPhoneKeyboard(string text, iPhoneKeyboardType keyboardType, bool autocorrection, bool multiline, bool secure,
                              bool alert, string textPlaceholder)
        {
            m_Keyboard = new TouchScreenKeyboard(text, (TouchScreenKeyboardType)keyboardType, autocorrection, multiline,
                                                 secure, alert, textPlaceholder);
        }

        /// Frees the native request; the keyboard stays on screen.
        public void Destroy() { m_Keyboard.Destroy(); }

        public static iPhoneKeyboard Open(string text, iPhoneKeyboardType keyboardType, bool autocorrection, bool multiline,
                                          bool secure, bool alert, string textPlaceholder)
        {
            return new iPhoneKeyboard(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
        }

        public static iPhoneKeyboard Open(string text, iPhoneKeyboardType keyboardType, bool autocorrection, bool multiline,
                                          bool secure, bool alert)
        {
            return Open(text, keyboardType, autocorrection, multiline, secure, alert, "");
        }

        public static iPhoneKeyboard Open(string text, iPhoneKeyboardType keyboardType, bool autocorrection, bool multiline,
                                          bool secure)
        {
            return Open(text, keyboardType, autocorrection, multiline, secure, false, "");
        }

        public static iPhoneKeyboard Open(string text, iPhoneKeyboardType keyboardType, bool autocorrection, bool multiline)
        {
            return Open(text, keyboardType, autocorrection, multiline, false, false, "");
        }

        public static iPhoneKeyboard Open(string text, iPhoneKeyboardType keyboardType, bool autocorrection)
        {
            return Open(text, keyboardType, autocorrection, false, false, false, "");
        }

        public static iPhoneKeyboard Open(string text, iPhoneKeyboardType keyboardType)
        {
            return Open(text, keyboardType, true, false, false, false, "");
        }

        public static iPhoneKeyboard Open(string text)
        {
            return Open(text, iPhoneKeyboardType.Default, true, false, false, false, "");
        }

        public static iPhoneKeyboard Show(string text, iPhoneKeyboardType keyboardType, bool autocorrection, bool multiline,
                                          bool secure, bool alert, string textPlaceholder)
        {
            return Open(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
        }

        public static iPhoneKeyboard Show(string text, iPhoneKeyboardType keyboardType, bool autocorrection, bool multiline,
                                          bool secure, bool alert)
        {
            return Open(text, keyboardType, autocorrection, multiline, secure, alert);
        }

        public static iPhoneKeyboard Show(string text, iPhoneKeyboardType keyboardType, bool autocorrection, bool multiline,
                                          bool secure)
        {
            return Open(text, keyboardType, autocorrection, multiline, secure);
        }

        public static iPhoneKeyboard Show(string text, iPhoneKeyboardType keyboardType, bool autocorrection, bool multiline)
        {
            return Open(text, keyboardType, autocorrection, multiline);
        }

        public static iPhoneKeyboard Show(string text, iPhoneKeyboardType keyboardType, bool autocorrection)
        {
            return Open(text, keyboardType, autocorrection);
        }

        public static iPhoneKeyboard Show(string text, iPhoneKeyboardType keyboardType)
        {
            return Open(text, keyboardType);
        }

        public static iPhoneKeyboard Show(string text)
        {
            return Open(text);
        }

        public string text
        {
            get { return m_Keyboard.text; }
            set { m_Keyboard.text = value; }
        }

        public bool active
        {
            get { return m_Keyboard.active; }
            set { m_Keyboard.active = value; }
        }

        public bool done { get { return m_Keyboard.done; } }

        public static bool hideInput
        {
            get { return TouchScreenKeyboard.hideInput; }
            set { TouchScreenKeyboard.hideInput = value; }
        }

        public static bool autorotateToPortrait
        {
            get { return TouchScreenKeyboard.autorotateToPortrait; }
            set { TouchScreenKeyboard.autorotateToPortrait = value; }
        }

        public static bool autorotateToPortraitUpsideDown
        {
            get { return TouchScreenKeyboard.autorotateToPortraitUpsideDown; }
            set { TouchScreenKeyboard.autorotateToPortraitUpsideDown = value; }
        }

        public static bool autorotateToLandscapeLeft
        {
            get { return TouchScreenKeyboard.autorotateToLandscapeLeft; }
            set { TouchScreenKeyboard.autorotateToLandscapeLeft = value; }
        }

        public static bool autorotateToLandscapeRight
        {
            get { return TouchScreenKeyboard.autorotateToLandscapeRight; }
            set { TouchScreenKeyboard.autorotateToLandscapeRight = value; }
        }

        /// The keyboard's frame in view points; all zero while none is shown.
        public static Rect area { get { return TouchScreenKeyboard.area; } }

        public static bool visible { get { return TouchScreenKeyboard.visible; } }
    }
}
