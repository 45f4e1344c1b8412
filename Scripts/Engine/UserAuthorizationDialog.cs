namespace TavroEngine
{
    /// The engine's question while a camera or microphone request is
    /// pending: a small window whose buttons answer the request. The engine
    /// creates it and runs only its GUI until the request is answered.
    internal sealed class UserAuthorizationDialog : MonoBehaviour
    {
        const int kWidth = 385;
        const int kHeight = 155;
        const string kIconName = "WarningSign.psd";
        const string kBoxName = "GameSkin/box.png";
        const string kButtonName = "GameSkin/button.png";
        const string kButtonHoverName = "GameSkin/button hover.png";
        const string kButtonActiveName = "GameSkin/button active.png";
        const string kWindowName = "GameSkin/window.png";

        Texture2D icon;
        Rect windowRect;
        // Built on the first GUI event and kept: one skin for the dialog's life.
        GUISkin m_Skin;

        void Start()
        {
            icon = Resources.GetBuiltinResource(typeof(Texture2D), kIconName) as Texture2D;
            int width = Screen.width, height = Screen.height;
            if (width < kWidth || height < kHeight)
            {
                Debug.LogError("The screen is too small to ask for user authorization; the request is denied.");
                Application.ReplyToUserAuthorizationRequest(false, false);
            }
            windowRect = new Rect(width / 2 - 192, height / 2 - 77, kWidth, kHeight);
        }

        static Texture2D Background(string name)
        {
            return Resources.GetBuiltinResource(typeof(Texture2D), name) as Texture2D;
        }

        GUISkin DialogSkin()
        {
            if (m_Skin != null)
                return m_Skin;
            Color grey = new Color(0.9f, 0.9f, 0.9f, 1);
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            skin.hideFlags = HideFlags.HideAndDontSave;
            // Fills the empty slots with plain styles to change below.
            skin.ApplyChanges();

            GUIStyle box = skin.box;
            box.normal.background = Background(kBoxName);
            box.normal.textColor = grey;
            box.padding = new RectOffset(6, 6, 4, 4);
            box.border = new RectOffset(6, 6, 6, 6);
            box.margin = new RectOffset(4, 4, 4, 4);

            GUIStyle button = skin.button;
            button.normal.background = Background(kButtonName);
            button.normal.textColor = grey;
            button.hover.background = Background(kButtonHoverName);
            button.hover.textColor = Color.white;
            button.active.background = Background(kButtonActiveName);
            button.active.textColor = grey;
            button.border = new RectOffset(6, 6, 6, 6);
            button.padding = new RectOffset(8, 8, 4, 4);
            button.margin = new RectOffset(4, 4, 4, 4);

            GUIStyle label = skin.label;
            label.normal.textColor = grey;
            label.padding = new RectOffset(6, 6, 4, 4);
            label.margin = new RectOffset(4, 4, 4, 4);
            label.alignment = TextAnchor.UpperLeft;

            GUIStyle window = skin.window;
            window.normal.background = Background(kWindowName);
            window.normal.textColor = Color.white;
            window.border = new RectOffset(8, 8, 18, 8);
            window.padding = new RectOffset(8, 8, 20, 5);
            window.alignment = TextAnchor.UpperCenter;
            window.contentOffset = new Vector2(0, -18);
            m_Skin = skin;
            return skin;
        }

        void OnGUI()
        {
            GUISkin saved = GUI.skin;
            GUI.skin = DialogSkin();
            try
            {
                windowRect = GUI.Window(0, windowRect, DoWindow, "Authorization Request");
            }
            finally
            {
                GUI.skin = saved;
            }
        }

        void OnDestroy()
        {
            if (m_Skin != null)
                Object.DestroyImmediate(m_Skin);
        }

        void DoWindow(int windowID)
        {
            GUILayoutControls.LayoutFlexibleSpace();
            GUI.backgroundColor = new Color(0.9f, 0.9f, 0.9f, 0.7f);
            GUILayoutControls.OpenRow("box");
            GUILayoutControls.LayoutFlexibleSpace();
            GUILayoutControls.OpenColumn();
            GUILayoutControls.LayoutFlexibleSpace();
            GUILayoutControls.LayoutLabel(icon);
            GUILayoutControls.LayoutFlexibleSpace();
            GUILayoutControls.CloseColumn();
            GUILayoutControls.LayoutFlexibleSpace();
            GUILayoutControls.OpenColumn();
            GUILayoutControls.LayoutFlexibleSpace();
            GUILayoutControls.LayoutLabel("This content asks to use the device's camera and " +
                                          "microphone.\nPictures and sound may be recorded.");
            GUILayoutControls.LayoutFlexibleSpace();
            GUILayoutControls.CloseColumn();
            GUILayoutControls.LayoutFlexibleSpace();
            GUILayoutControls.CloseRow();
            GUILayoutControls.LayoutFlexibleSpace();
            GUI.backgroundColor = Color.white;
            GUILayoutControls.OpenRow();
            if (GUILayoutControls.LayoutButton("Deny"))
                Application.ReplyToUserAuthorizationRequest(false, false);
            GUILayoutControls.LayoutFlexibleSpace();
            if (GUILayoutControls.LayoutButton("Always Allow for this Site"))
                Application.ReplyToUserAuthorizationRequest(true, true);
            GUILayoutControls.LayoutSpace(5);
            if (GUILayoutControls.LayoutButton("Allow"))
                Application.ReplyToUserAuthorizationRequest(true, false);
            GUILayoutControls.CloseRow();
            GUILayoutControls.LayoutFlexibleSpace();
        }
    }
}
