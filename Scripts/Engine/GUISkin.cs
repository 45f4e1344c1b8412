using System;
using System.Collections;
using System.Collections.Generic;

namespace TavroEngine
{
    /// The styles the GUI controls draw with when a script passes none: twenty
    /// slots with fixed names, additional styles found by name, a font and the
    /// text-editing settings. Names are looked up without regard to case.
    [Serializable]
    public sealed class GUISkin : ScriptableObject, IEnumerable
    {
        [SerializeField] Font m_Font;
        [SerializeField] GUIStyle m_box;
        [SerializeField] GUIStyle m_button;
        [SerializeField] GUIStyle m_toggle;
        [SerializeField] GUIStyle m_label;
        [SerializeField] GUIStyle m_textField;
        [SerializeField] GUIStyle m_textArea;
        [SerializeField] GUIStyle m_window;
        [SerializeField] GUIStyle m_horizontalSlider;
        [SerializeField] GUIStyle m_horizontalSliderThumb;
        [SerializeField] GUIStyle m_verticalSlider;
        [SerializeField] GUIStyle m_verticalSliderThumb;
        [SerializeField] GUIStyle m_horizontalScrollbar;
        [SerializeField] GUIStyle m_horizontalScrollbarThumb;
        [SerializeField] GUIStyle m_horizontalScrollbarLeftButton;
        [SerializeField] GUIStyle m_horizontalScrollbarRightButton;
        [SerializeField] GUIStyle m_verticalScrollbar;
        [SerializeField] GUIStyle m_verticalScrollbarThumb;
        [SerializeField] GUIStyle m_verticalScrollbarUpButton;
        [SerializeField] GUIStyle m_verticalScrollbarDownButton;
        [SerializeField] GUIStyle m_scrollView;
        [SerializeField] GUIStyle[] m_AdditionalStyles;
        [SerializeField] GUISettings m_Settings = new GUISettings();

        Dictionary<string, GUIStyle> m_Styles;

        static GUISkin s_Current;
        static GUIStyle s_Error;

        /// The fixed names of the slots, in the order the style table is built.
        internal static readonly string[] slotNames = new string[]
        {
                "box",
                "button",
                "toggle",
                "label",
                "window",
                "textfield",
                "textarea",
                "horizontalslider",
                "horizontalsliderthumb",
                "verticalslider",
                "verticalsliderthumb",
                "horizontalscrollbar",
                "horizontalscrollbarthumb",
                "horizontalscrollbarleftbutton",
                "horizontalscrollbarrightbutton",
                "verticalscrollbar",
                "verticalscrollbarthumb",
                "verticalscrollbarupbutton",
                "verticalscrollbardownbutton",
                "scrollview",
        };

        public GUISkin()
        {
            m_AdditionalStyles = new GUIStyle[1];
        }

        /// The skin made active last.
        internal static GUISkin activeSkin
        {
            get { return s_Current; }
        }

        /// What names no style has give: red text that stretches vertically.
        internal static GUIStyle missingStyle
        {
            get
            {
                if (s_Error == null)
                    s_Error = new GUIStyle();
                return s_Error;
            }
        }

        public Font font
        {
            get { return m_Font; }
            set
            {
                m_Font = value;
                if (s_Current == this)
                    GUIStyle.SetDefaultFont(m_Font);
                ApplyChanges();
            }
        }

        public GUIStyle box
        {
            get { return m_box; }
            set { m_box = value; ApplyChanges(); }
        }

        public GUIStyle button
        {
            get { return m_button; }
            set { m_button = value; ApplyChanges(); }
        }

        public GUIStyle toggle
        {
            get { return m_toggle; }
            set { m_toggle = value; ApplyChanges(); }
        }

        public GUIStyle label
        {
            get { return m_label; }
            set { m_label = value; ApplyChanges(); }
        }

        public GUIStyle textField
        {
            get { return m_textField; }
            set { m_textField = value; ApplyChanges(); }
        }

        public GUIStyle textArea
        {
            get { return m_textArea; }
            set { m_textArea = value; ApplyChanges(); }
        }

        public GUIStyle window
        {
            get { return m_window; }
            set { m_window = value; ApplyChanges(); }
        }

        public GUIStyle horizontalSlider
        {
            get { return m_horizontalSlider; }
            set { m_horizontalSlider = value; ApplyChanges(); }
        }

        public GUIStyle horizontalSliderThumb
        {
            get { return m_horizontalSliderThumb; }
            set { m_horizontalSliderThumb = value; ApplyChanges(); }
        }

        public GUIStyle verticalSlider
        {
            get { return m_verticalSlider; }
            set { m_verticalSlider = value; ApplyChanges(); }
        }

        public GUIStyle verticalSliderThumb
        {
            get { return m_verticalSliderThumb; }
            set { m_verticalSliderThumb = value; ApplyChanges(); }
        }

        public GUIStyle horizontalScrollbar
        {
            get { return m_horizontalScrollbar; }
            set { m_horizontalScrollbar = value; ApplyChanges(); }
        }

        public GUIStyle horizontalScrollbarThumb
        {
            get { return m_horizontalScrollbarThumb; }
            set { m_horizontalScrollbarThumb = value; ApplyChanges(); }
        }

        public GUIStyle horizontalScrollbarLeftButton
        {
            get { return m_horizontalScrollbarLeftButton; }
            set { m_horizontalScrollbarLeftButton = value; ApplyChanges(); }
        }

        public GUIStyle horizontalScrollbarRightButton
        {
            get { return m_horizontalScrollbarRightButton; }
            set { m_horizontalScrollbarRightButton = value; ApplyChanges(); }
        }

        public GUIStyle verticalScrollbar
        {
            get { return m_verticalScrollbar; }
            set { m_verticalScrollbar = value; ApplyChanges(); }
        }

        public GUIStyle verticalScrollbarThumb
        {
            get { return m_verticalScrollbarThumb; }
            set { m_verticalScrollbarThumb = value; ApplyChanges(); }
        }

        public GUIStyle verticalScrollbarUpButton
        {
            get { return m_verticalScrollbarUpButton; }
            set { m_verticalScrollbarUpButton = value; ApplyChanges(); }
        }

        public GUIStyle verticalScrollbarDownButton
        {
            get { return m_verticalScrollbarDownButton; }
            set { m_verticalScrollbarDownButton = value; ApplyChanges(); }
        }

        public GUIStyle scrollView
        {
            get { return m_scrollView; }
            set { m_scrollView = value; ApplyChanges(); }
        }

        public GUIStyle[] additionalStyles
        {
            get { return m_AdditionalStyles; }
            set { m_AdditionalStyles = value; ApplyChanges(); }
        }

        public GUISettings settings
        {
            get { return m_Settings; }
        }

        GUIStyle Slot(int index)
        {
            switch (index)
            {
            case 0: return m_box;
            case 1: return m_button;
            case 2: return m_toggle;
            case 3: return m_label;
            case 4: return m_window;
            case 5: return m_textField;
            case 6: return m_textArea;
            case 7: return m_horizontalSlider;
            case 8: return m_horizontalSliderThumb;
            case 9: return m_verticalSlider;
            case 10: return m_verticalSliderThumb;
            case 11: return m_horizontalScrollbar;
            case 12: return m_horizontalScrollbarThumb;
            case 13: return m_horizontalScrollbarLeftButton;
            case 14: return m_horizontalScrollbarRightButton;
            case 15: return m_verticalScrollbar;
            case 16: return m_verticalScrollbarThumb;
            case 17: return m_verticalScrollbarUpButton;
            case 18: return m_verticalScrollbarDownButton;
            case 19: return m_scrollView;
            default: return null;
            }
        }

        void SetSlot(int index, GUIStyle style)
        {
            switch (index)
            {
            case 0: m_box = style; break;
            case 1: m_button = style; break;
            case 2: m_toggle = style; break;
            case 3: m_label = style; break;
            case 4: m_window = style; break;
            case 5: m_textField = style; break;
            case 6: m_textArea = style; break;
            case 7: m_horizontalSlider = style; break;
            case 8: m_horizontalSliderThumb = style; break;
            case 9: m_verticalSlider = style; break;
            case 10: m_verticalSliderThumb = style; break;
            case 11: m_horizontalScrollbar = style; break;
            case 12: m_horizontalScrollbarThumb = style; break;
            case 13: m_horizontalScrollbarLeftButton = style; break;
            case 14: m_horizontalScrollbarRightButton = style; break;
            case 15: m_verticalScrollbar = style; break;
            case 16: m_verticalScrollbarThumb = style; break;
            case 17: m_verticalScrollbarUpButton = style; break;
            case 18: m_verticalScrollbarDownButton = style; break;
            case 19: m_scrollView = style; break;
            }
        }

        internal void ApplyChanges()
        {
            if (m_AdditionalStyles == null)
                Debug.Log("The skin's additional styles are null.");
            BuildStyleTable();
        }

        void BuildStyleTable()
        {
            for (int i = 0; i < slotNames.Length; i++)
                if (Slot(i) == null)
                    SetSlot(i, new GUIStyle());
            m_Styles = new Dictionary<string, GUIStyle>(StringComparer.OrdinalIgnoreCase);
            for (int i = 0; i < slotNames.Length; i++)
            {
                GUIStyle style = Slot(i);
                m_Styles[slotNames[i]] = style;
                style.name = slotNames[i];
            }
            if (m_AdditionalStyles != null)
                foreach (GUIStyle style in m_AdditionalStyles)
                    if (style != null)
                        m_Styles[style.name] = style;
            missingStyle.stretchHeight = true;
            missingStyle.normal.textColor = Color.red;
        }

        /// Drops the style table and builds it again.
        public void RebuildStyleTable()
        {
            m_Styles = null;
            BuildStyleTable();
        }

        public GUIStyle GetStyleByName(string styleName)
        {
            GUIStyle style = FindStyleByName(styleName);
            if (style != null)
                return style;
            Event e = Event.current;
            Debug.LogWarning("Unable to find style '" + styleName + "' in skin '" + name + "' " +
                             (e != null ? e.type.ToString() : "<called outside OnGUI>"));
            return missingStyle;
        }

        public GUIStyle FindStyleByName(string styleName)
        {
            if (this == null)
            {
                Debug.LogError("GUISkin is NULL");
                return null;
            }
            if (m_Styles == null)
                BuildStyleTable();
            GUIStyle style;
            if (styleName != null && m_Styles.TryGetValue(styleName, out style))
                return style;
            return null;
        }

        /// Makes this the active skin; its font becomes every style's default.
        internal void MakeActive()
        {
            s_Current = this;
            GUIStyle.SetDefaultFont(m_Font);
        }

        public IEnumerator GetEnumerator()
        {
            if (m_Styles == null)
                BuildStyleTable();
            return m_Styles.Values.GetEnumerator();
        }
    }
}
