using System;

namespace TavroEngine
{
    /// The record behind a layout window: sets up the window's root group
    /// before the script's window function runs.
    internal sealed class GUILayoutWindowHost
    {
        internal GUI.WindowFunction windowFunction;
        internal GUILayoutSetting[] settings;
        internal GUIStyle style;
        internal Rect screenRect;

        internal GUILayoutWindowHost(GUI.WindowFunction windowFunction, Rect screenRect, GUILayoutSetting[] settings,
                                     GUIStyle style)
        {
            this.windowFunction = windowFunction;
            this.screenRect = screenRect;
            this.settings = settings;
            this.style = style;
        }

        internal void RunWindowFunction(int id)
        {
            GUILayoutItemGroup g = GUILayoutUtility.current.topGroup;
            if (Event.current.type == EventType.Layout)
            {
                g.originAtZero = true;
                g.rect = screenRect;
                if (settings != null)
                    g.TakeSettings(settings);
                g.isWindowRoot = true;
                g.windowId = id;
                g.TakeStyle(style);
            }
            else
            {
                g.ResetCursor();
            }
            windowFunction(id);
        }
    }

    /// The immediate-mode controls without a rectangle: each asks the
    /// automatic layout for one, then draws the plain control in it.
    public class GUILayoutControls
    {
        // Measure the thickness of sliders and scrollbars.
        const string kHorizontalSample = "mmmm";
        const string kVerticalSliderSample = "\n\n\n";
        const string kVerticalScrollbarSample = "\n\n\n\n";
        // The bar styles of a scroll view given only its background style.
        const string kVerticalBarSuffix = "VerticalScrollbar";
        const string kHorizontalBarSuffix = "HorizontalScrollbar";

        public GUILayoutControls()
        {
        }

        static GUISkin skin
        {
            get { return GUI.currentSkin; }
        }

        // Labels, boxes and buttons

        public static void LayoutLabel(Texture image, params GUILayoutSetting[] settings)
        {
            LayoutLabel(GUIContent.TempContent(image), skin.label, settings);
        }

        public static void LayoutLabel(string text, params GUILayoutSetting[] settings)
        {
            LayoutLabel(GUIContent.TempContent(text), skin.label, settings);
        }

        public static void LayoutLabel(GUIContent content, params GUILayoutSetting[] settings)
        {
            LayoutLabel(content, skin.label, settings);
        }

        public static void LayoutLabel(Texture image, GUIStyle style, params GUILayoutSetting[] settings)
        {
            LayoutLabel(GUIContent.TempContent(image), style, settings);
        }

        public static void LayoutLabel(string text, GUIStyle style, params GUILayoutSetting[] settings)
        {
            LayoutLabel(GUIContent.TempContent(text), style, settings);
        }

        public static void LayoutLabel(GUIContent content, GUIStyle style, params GUILayoutSetting[] settings)
        {
            GUI.Label(GUILayoutUtility.ReserveContentRect(content, style, settings), content, style);
        }

        public static void LayoutBox(Texture image, params GUILayoutSetting[] settings)
        {
            LayoutBox(GUIContent.TempContent(image), skin.box, settings);
        }

        public static void LayoutBox(string text, params GUILayoutSetting[] settings)
        {
            LayoutBox(GUIContent.TempContent(text), skin.box, settings);
        }

        public static void LayoutBox(GUIContent content, params GUILayoutSetting[] settings)
        {
            LayoutBox(content, skin.box, settings);
        }

        public static void LayoutBox(Texture image, GUIStyle style, params GUILayoutSetting[] settings)
        {
            LayoutBox(GUIContent.TempContent(image), style, settings);
        }

        public static void LayoutBox(string text, GUIStyle style, params GUILayoutSetting[] settings)
        {
            LayoutBox(GUIContent.TempContent(text), style, settings);
        }

        public static void LayoutBox(GUIContent content, GUIStyle style, params GUILayoutSetting[] settings)
        {
            GUI.Box(GUILayoutUtility.ReserveContentRect(content, style, settings), content, style);
        }

        public static bool LayoutButton(Texture image, params GUILayoutSetting[] settings)
        {
            return LayoutButton(GUIContent.TempContent(image), skin.button, settings);
        }

        public static bool LayoutButton(string text, params GUILayoutSetting[] settings)
        {
            return LayoutButton(GUIContent.TempContent(text), skin.button, settings);
        }

        public static bool LayoutButton(GUIContent content, params GUILayoutSetting[] settings)
        {
            return LayoutButton(content, skin.button, settings);
        }

        public static bool LayoutButton(Texture image, GUIStyle style, params GUILayoutSetting[] settings)
        {
            return LayoutButton(GUIContent.TempContent(image), style, settings);
        }

        public static bool LayoutButton(string text, GUIStyle style, params GUILayoutSetting[] settings)
        {
            return LayoutButton(GUIContent.TempContent(text), style, settings);
        }

        public static bool LayoutButton(GUIContent content, GUIStyle style, params GUILayoutSetting[] settings)
        {
            return GUI.Button(GUILayoutUtility.ReserveContentRect(content, style, settings), content, style);
        }

        public static bool LayoutRepeatButton(Texture image, params GUILayoutSetting[] settings)
        {
            return LayoutRepeatButton(GUIContent.TempContent(image), skin.button, settings);
        }

        public static bool LayoutRepeatButton(string text, params GUILayoutSetting[] settings)
        {
            return LayoutRepeatButton(GUIContent.TempContent(text), skin.button, settings);
        }

        public static bool LayoutRepeatButton(GUIContent content, params GUILayoutSetting[] settings)
        {
            return LayoutRepeatButton(content, skin.button, settings);
        }

        public static bool LayoutRepeatButton(Texture image, GUIStyle style, params GUILayoutSetting[] settings)
        {
            return LayoutRepeatButton(GUIContent.TempContent(image), style, settings);
        }

        public static bool LayoutRepeatButton(string text, GUIStyle style, params GUILayoutSetting[] settings)
        {
            return LayoutRepeatButton(GUIContent.TempContent(text), style, settings);
        }

        public static bool LayoutRepeatButton(GUIContent content, GUIStyle style, params GUILayoutSetting[] settings)
        {
            return GUI.RepeatButton(GUILayoutUtility.ReserveContentRect(content, style, settings), content, style);
        }

        // Text fields

        public static string LayoutTextField(string text, params GUILayoutSetting[] settings)
        {
            return DoTextField(text, -1, false, skin.textField, settings);
        }

        public static string LayoutTextField(string text, int maxLength, params GUILayoutSetting[] settings)
        {
            return DoTextField(text, maxLength, false, skin.textField, settings);
        }

        public static string LayoutTextField(string text, GUIStyle style, params GUILayoutSetting[] settings)
        {
            return DoTextField(text, -1, false, style, settings);
        }

        // Multi-line, unlike the other text-field forms: callers rely on it.
        public static string LayoutTextField(string text, int maxLength, GUIStyle style,
                                             params GUILayoutSetting[] settings)
        {
            return DoTextField(text, maxLength, true, style, settings);
        }

        public static string LayoutPasswordField(string password, char maskChar, params GUILayoutSetting[] settings)
        {
            return LayoutPasswordField(password, maskChar, -1, skin.textField, settings);
        }

        public static string LayoutPasswordField(string password, char maskChar, int maxLength,
                                                 params GUILayoutSetting[] settings)
        {
            return LayoutPasswordField(password, maskChar, maxLength, skin.textField, settings);
        }

        public static string LayoutPasswordField(string password, char maskChar, GUIStyle style,
                                                 params GUILayoutSetting[] settings)
        {
            return LayoutPasswordField(password, maskChar, -1, style, settings);
        }

        public static string LayoutPasswordField(string password, char maskChar, int maxLength, GUIStyle style,
                                                 params GUILayoutSetting[] settings)
        {
            GUIContent content = GUIContent.TempContent(GUI.PasswordFieldDisplayText(password, maskChar));
            Rect rect = GUILayoutUtility.ReserveContentRect(content, skin.textField, settings);
            return GUI.PasswordField(rect, password, maskChar, maxLength, style);
        }

        public static string LayoutTextArea(string text, params GUILayoutSetting[] settings)
        {
            return DoTextField(text, -1, true, skin.textArea, settings);
        }

        public static string LayoutTextArea(string text, int maxLength, params GUILayoutSetting[] settings)
        {
            return DoTextField(text, maxLength, true, skin.textArea, settings);
        }

        public static string LayoutTextArea(string text, GUIStyle style, params GUILayoutSetting[] settings)
        {
            return DoTextField(text, -1, true, style, settings);
        }

        public static string LayoutTextArea(string text, int maxLength, GUIStyle style,
                                            params GUILayoutSetting[] settings)
        {
            return DoTextField(text, maxLength, true, style, settings);
        }

        static string DoTextField(string text, int maxLength, bool multiLine, GUIStyle style,
                                  GUILayoutSetting[] settings)
        {
            int id = GUIUtility.GetControlID(FocusType.Keyboard);
            GUIContent content = GUIContent.TempContent(text);
            Rect rect;
            if (GUIUtility.keyboardControl == id)
            {
                content.text = text + Input.compositionString;
                rect = GUILayoutUtility.ReserveContentRect(content, style, settings);
                content.text = text;
            }
            else
            {
                rect = GUILayoutUtility.ReserveContentRect(content, style, settings);
            }
            GUI.DoTextField(rect, id, content, multiLine, maxLength, style, null, '\0');
            return content.text;
        }

        // Toggles, toolbars and grids

        public static bool LayoutToggle(bool value, Texture image, params GUILayoutSetting[] settings)
        {
            return LayoutToggle(value, GUIContent.TempContent(image), skin.toggle, settings);
        }

        public static bool LayoutToggle(bool value, string text, params GUILayoutSetting[] settings)
        {
            return LayoutToggle(value, GUIContent.TempContent(text), skin.toggle, settings);
        }

        public static bool LayoutToggle(bool value, GUIContent content, params GUILayoutSetting[] settings)
        {
            return LayoutToggle(value, content, skin.toggle, settings);
        }

        public static bool LayoutToggle(bool value, Texture image, GUIStyle style, params GUILayoutSetting[] settings)
        {
            return LayoutToggle(value, GUIContent.TempContent(image), style, settings);
        }

        public static bool LayoutToggle(bool value, string text, GUIStyle style, params GUILayoutSetting[] settings)
        {
            return LayoutToggle(value, GUIContent.TempContent(text), style, settings);
        }

        public static bool LayoutToggle(bool value, GUIContent content, GUIStyle style,
                                        params GUILayoutSetting[] settings)
        {
            return GUI.Toggle(GUILayoutUtility.ReserveContentRect(content, style, settings), value, content, style);
        }

        public static int LayoutToolbar(int selected, string[] texts, params GUILayoutSetting[] settings)
        {
            return LayoutToolbar(selected, GUIContent.TempContentArray(texts), skin.button, settings);
        }

        public static int LayoutToolbar(int selected, Texture[] images, params GUILayoutSetting[] settings)
        {
            return LayoutToolbar(selected, GUIContent.TempContentArray(images), skin.button, settings);
        }

        public static int LayoutToolbar(int selected, GUIContent[] contents, params GUILayoutSetting[] settings)
        {
            return LayoutToolbar(selected, contents, skin.button, settings);
        }

        public static int LayoutToolbar(int selected, string[] texts, GUIStyle style,
                                        params GUILayoutSetting[] settings)
        {
            return LayoutToolbar(selected, GUIContent.TempContentArray(texts), style, settings);
        }

        public static int LayoutToolbar(int selected, Texture[] images, GUIStyle style,
                                        params GUILayoutSetting[] settings)
        {
            return LayoutToolbar(selected, GUIContent.TempContentArray(images), style, settings);
        }

        public static int LayoutToolbar(int selected, GUIContent[] contents, GUIStyle style,
                                        params GUILayoutSetting[] settings)
        {
            float height;
            float width = ToolbarSize(contents, style, out height);
            Rect rect = GUILayoutUtility.ReserveSizedRect(width, height, style, settings);
            return GUI.Toolbar(rect, selected, contents, style);
        }

        // The width of a toolbar's segments side by side, measured with the
        // segment styles they are drawn with.
        internal static float ToolbarSize(GUIContent[] contents, GUIStyle style, out float maxHeight)
        {
            GUIStyle given = style;
            GUIStyle first, middle, last;
            GUI.FindSegmentStyles(ref given, out first, out middle, out last);
            int n = contents != null ? contents.Length : 0;
            GUIStyle currentStyle = style, nextStyle = style, endStyle = style;
            if (n > 1)
            {
                currentStyle = first;
                nextStyle = middle;
                endStyle = last;
            }
            float margins = currentStyle.margin.left;
            float maxW = 0;
            maxHeight = 0;
            for (int i = 0; i < n; i++)
            {
                if (i == n - 2)
                {
                    currentStyle = nextStyle;
                    nextStyle = endStyle;
                }
                if (i == n - 1)
                    currentStyle = endStyle;
                Vector2 size = currentStyle.CalcSize(contents[i]);
                maxW = Math.Max(maxW, size.x);
                maxHeight = Math.Max(maxHeight, size.y);
                if (i == n - 1)
                    margins += currentStyle.margin.right;
                else
                    margins += Math.Max(currentStyle.margin.right, nextStyle.margin.left);
            }
            return maxW * n + margins;
        }

        public static int LayoutSelectionGrid(int selected, string[] texts, int columns,
                                              params GUILayoutSetting[] settings)
        {
            return LayoutSelectionGrid(selected, GUIContent.TempContentArray(texts), columns, skin.button, settings);
        }

        public static int LayoutSelectionGrid(int selected, Texture[] images, int columns,
                                              params GUILayoutSetting[] settings)
        {
            return LayoutSelectionGrid(selected, GUIContent.TempContentArray(images), columns, skin.button, settings);
        }

        public static int LayoutSelectionGrid(int selected, GUIContent[] contents, int columns,
                                              params GUILayoutSetting[] settings)
        {
            return LayoutSelectionGrid(selected, contents, columns, skin.button, settings);
        }

        public static int LayoutSelectionGrid(int selected, string[] texts, int columns, GUIStyle style,
                                              params GUILayoutSetting[] settings)
        {
            return LayoutSelectionGrid(selected, GUIContent.TempContentArray(texts), columns, style, settings);
        }

        public static int LayoutSelectionGrid(int selected, Texture[] images, int columns, GUIStyle style,
                                              params GUILayoutSetting[] settings)
        {
            return LayoutSelectionGrid(selected, GUIContent.TempContentArray(images), columns, style, settings);
        }

        public static int LayoutSelectionGrid(int selected, GUIContent[] contents, int columns, GUIStyle style,
                                              params GUILayoutSetting[] settings)
        {
            Rect rect = GUILayoutUtility.ReserveGridRect(contents, columns, style, settings);
            return GUI.SelectionGrid(rect, selected, contents, columns, style);
        }

        // Sliders and scrollbars

        public static float LayoutHorizontalSlider(float value, float leftValue, float rightValue,
                                                   params GUILayoutSetting[] settings)
        {
            return LayoutHorizontalSlider(value, leftValue, rightValue, skin.horizontalSlider,
                                          skin.horizontalSliderThumb, settings);
        }

        public static float LayoutHorizontalSlider(float value, float leftValue, float rightValue,
                                                   GUIStyle slider, GUIStyle thumb, params GUILayoutSetting[] settings)
        {
            Rect rect = GUILayoutUtility.ReserveContentRect(GUIContent.TempContent(kHorizontalSample), slider,
                                                            settings);
            return GUI.HorizontalSlider(rect, value, leftValue, rightValue, slider, thumb);
        }

        public static float LayoutVerticalSlider(float value, float leftValue, float rightValue,
                                                 params GUILayoutSetting[] settings)
        {
            return LayoutVerticalSlider(value, leftValue, rightValue, skin.verticalSlider, skin.verticalSliderThumb,
                                        settings);
        }

        public static float LayoutVerticalSlider(float value, float leftValue, float rightValue, GUIStyle slider,
                                                 GUIStyle thumb, params GUILayoutSetting[] settings)
        {
            Rect rect = GUILayoutUtility.ReserveContentRect(GUIContent.TempContent(kVerticalSliderSample), slider,
                                                            settings);
            return GUI.VerticalSlider(rect, value, leftValue, rightValue, slider, thumb);
        }

        public static float LayoutHorizontalScrollbar(float value, float size, float leftValue, float rightValue,
                                                      params GUILayoutSetting[] settings)
        {
            return LayoutHorizontalScrollbar(value, size, leftValue, rightValue, skin.horizontalScrollbar, settings);
        }

        public static float LayoutHorizontalScrollbar(float value, float size, float leftValue, float rightValue,
                                                      GUIStyle style, params GUILayoutSetting[] settings)
        {
            Rect rect = GUILayoutUtility.ReserveContentRect(GUIContent.TempContent(kHorizontalSample), style,
                                                            settings);
            return GUI.HorizontalScrollbar(rect, value, size, leftValue, rightValue, style);
        }

        public static float LayoutVerticalScrollbar(float value, float size, float topValue, float bottomValue,
                                                    params GUILayoutSetting[] settings)
        {
            return LayoutVerticalScrollbar(value, size, topValue, bottomValue, skin.verticalScrollbar, settings);
        }

        public static float LayoutVerticalScrollbar(float value, float size, float topValue, float bottomValue,
                                                    GUIStyle style, params GUILayoutSetting[] settings)
        {
            Rect rect = GUILayoutUtility.ReserveContentRect(GUIContent.TempContent(kVerticalScrollbarSample), style,
                                                            settings);
            return GUI.VerticalScrollbar(rect, value, size, topValue, bottomValue, style);
        }

        // Spaces

        public static void LayoutSpace(float pixels)
        {
            GUIUtility.RequireGUICallback();
            if (GUILayoutUtility.current.topGroup.vertical)
                GUILayoutUtility.ReserveSizedRect(0, pixels, GUILayoutUtility.spacerStyle,
                                                  new[] { FixedHeight(pixels) });
            else
                GUILayoutUtility.ReserveSizedRect(pixels, 0, GUILayoutUtility.spacerStyle,
                                                  new[] { FixedWidth(pixels) });
        }

        public static void LayoutFlexibleSpace()
        {
            GUIUtility.RequireGUICallback();
            GUILayoutSetting setting = GUILayoutUtility.current.topGroup.vertical ? StretchHeight(true)
                                                                                  : StretchWidth(true);
            setting.value = 10000;
            GUILayoutUtility.ReserveSizedRect(0, 0, GUILayoutUtility.spacerStyle, new[] { setting });
        }

        // Rows and columns

        public static void OpenRow(params GUILayoutSetting[] settings)
        {
            OpenRow(GUIContent.emptyContent, GUIStyle.none, settings);
        }

        public static void OpenRow(GUIStyle style, params GUILayoutSetting[] settings)
        {
            OpenRow(GUIContent.emptyContent, style, settings);
        }

        public static void OpenRow(string text, GUIStyle style, params GUILayoutSetting[] settings)
        {
            OpenRow(GUIContent.TempContent(text), style, settings);
        }

        public static void OpenRow(Texture image, GUIStyle style, params GUILayoutSetting[] settings)
        {
            OpenRow(GUIContent.TempContent(image), style, settings);
        }

        public static void OpenRow(GUIContent content, GUIStyle style, params GUILayoutSetting[] settings)
        {
            GUILayoutItemGroup g = GUILayoutUtility.OpenGroup(style, settings, typeof(GUILayoutItemGroup));
            g.vertical = false;
            if (!ReferenceEquals(style, GUIStyle.none) || !ReferenceEquals(content, GUIContent.emptyContent))
                GUI.Box(g.rect, content, style);
        }

        public static void CloseRow()
        {
            GUILayoutUtility.CloseGroup();
        }

        public static void OpenColumn(params GUILayoutSetting[] settings)
        {
            OpenColumn(GUIContent.emptyContent, GUIStyle.none, settings);
        }

        public static void OpenColumn(GUIStyle style, params GUILayoutSetting[] settings)
        {
            OpenColumn(GUIContent.emptyContent, style, settings);
        }

        public static void OpenColumn(string text, GUIStyle style, params GUILayoutSetting[] settings)
        {
            OpenColumn(GUIContent.TempContent(text), style, settings);
        }

        public static void OpenColumn(Texture image, GUIStyle style, params GUILayoutSetting[] settings)
        {
            OpenColumn(GUIContent.TempContent(image), style, settings);
        }

        public static void OpenColumn(GUIContent content, GUIStyle style, params GUILayoutSetting[] settings)
        {
            GUILayoutItemGroup g = GUILayoutUtility.OpenGroup(style, settings, typeof(GUILayoutItemGroup));
            g.vertical = true;
            if (!ReferenceEquals(style, GUIStyle.none))
                GUI.Box(g.rect, content, style);
        }

        public static void CloseColumn()
        {
            GUILayoutUtility.CloseGroup();
        }

        // Free-standing areas

        public static void OpenFixedArea(Rect screenRect)
        {
            OpenFixedArea(screenRect, GUIContent.emptyContent, GUIStyle.none);
        }

        public static void OpenFixedArea(Rect screenRect, string text)
        {
            OpenFixedArea(screenRect, GUIContent.TempContent(text), GUIStyle.none);
        }

        public static void OpenFixedArea(Rect screenRect, Texture image)
        {
            OpenFixedArea(screenRect, GUIContent.TempContent(image), GUIStyle.none);
        }

        public static void OpenFixedArea(Rect screenRect, GUIContent content)
        {
            OpenFixedArea(screenRect, content, GUIStyle.none);
        }

        public static void OpenFixedArea(Rect screenRect, GUIStyle style)
        {
            OpenFixedArea(screenRect, GUIContent.emptyContent, style);
        }

        public static void OpenFixedArea(Rect screenRect, string text, GUIStyle style)
        {
            OpenFixedArea(screenRect, GUIContent.TempContent(text), style);
        }

        public static void OpenFixedArea(Rect screenRect, Texture image, GUIStyle style)
        {
            OpenFixedArea(screenRect, GUIContent.TempContent(image), style);
        }

        public static void OpenFixedArea(Rect screenRect, GUIContent content, GUIStyle style)
        {
            GUIUtility.RequireGUICallback();
            GUILayoutItemGroup g = GUILayoutUtility.OpenArea(style, typeof(GUILayoutItemGroup));
            if (Event.current.type == EventType.Layout)
            {
                g.originAtZero = true;
                g.minWidth = g.maxWidth = screenRect.width;
                g.minHeight = g.maxHeight = screenRect.height;
                g.rect = Rect.FromMinMax(screenRect.x, screenRect.y, g.rect.x + g.rect.width,
                                         g.rect.y + g.rect.height);
            }
            GUI.BeginGroup(g.rect, content, style);
        }

        public static void CloseFixedArea()
        {
            GUIUtility.RequireGUICallback();
            if (Event.current.type == EventType.Used)
                return;
            GUILayoutUtility.current.openGroups.Pop();
            GUILayoutUtility.current.topGroup = GUILayoutUtility.current.openGroups.Peek();
            GUI.EndGroup();
        }

        // Scroll views

        public static Vector2 OpenScrollView(Vector2 position, params GUILayoutSetting[] settings)
        {
            return OpenScrollView(position, false, false, skin.horizontalScrollbar, skin.verticalScrollbar,
                                  skin.scrollView, settings);
        }

        public static Vector2 OpenScrollView(Vector2 position, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                             params GUILayoutSetting[] settings)
        {
            return OpenScrollView(position, alwaysShowHorizontal, alwaysShowVertical, skin.horizontalScrollbar,
                                  skin.verticalScrollbar, skin.scrollView, settings);
        }

        public static Vector2 OpenScrollView(Vector2 position, GUIStyle horizontalBarStyle, GUIStyle verticalBarStyle,
                                             params GUILayoutSetting[] settings)
        {
            return OpenScrollView(position, false, false, horizontalBarStyle, verticalBarStyle, skin.scrollView,
                                  settings);
        }

        public static Vector2 OpenScrollView(Vector2 position, GUIStyle style)
        {
            return OpenScrollView(position, style, null);
        }

        public static Vector2 OpenScrollView(Vector2 position, GUIStyle style, params GUILayoutSetting[] settings)
        {
            string name = style.name;
            GUIStyle vertical = skin.FindStyleByName(name + kVerticalBarSuffix) ?? skin.verticalScrollbar;
            GUIStyle horizontal = skin.FindStyleByName(name + kHorizontalBarSuffix) ?? skin.horizontalScrollbar;
            return OpenScrollView(position, false, false, horizontal, vertical, style, settings);
        }

        public static Vector2 OpenScrollView(Vector2 position, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                             GUIStyle horizontalBarStyle, GUIStyle verticalBarStyle,
                                             params GUILayoutSetting[] settings)
        {
            return OpenScrollView(position, alwaysShowHorizontal, alwaysShowVertical, horizontalBarStyle,
                                  verticalBarStyle, skin.scrollView, settings);
        }

        public static Vector2 OpenScrollView(Vector2 position, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                             GUIStyle horizontalBarStyle, GUIStyle verticalBarStyle,
                                             GUIStyle background, params GUILayoutSetting[] settings)
        {
            GUIUtility.RequireGUICallback();
            GUILayoutScrollGroup g = (GUILayoutScrollGroup)GUILayoutUtility.OpenGroup(background, null,
                                                                                      typeof(GUILayoutScrollGroup));
            if (Event.current.type == EventType.Layout)
            {
                g.originAtZero = true;
                g.vertical = true;
                g.stretchWidth = 1;
                g.stretchHeight = 1;
                g.verticalBarStyle = verticalBarStyle;
                g.horizontalBarStyle = horizontalBarStyle;
                g.showsVerticalBar = alwaysShowVertical;
                g.showsHorizontalBar = alwaysShowHorizontal;
                g.TakeSettings(settings);
            }
            return GUI.BeginScrollView(g.rect, position, new Rect(0, 0, g.viewWidth, g.viewHeight),
                                       alwaysShowHorizontal, alwaysShowVertical, horizontalBarStyle, verticalBarStyle,
                                       background);
        }

        public static void CloseScrollView()
        {
            CloseScrollView(true);
        }

        public static void CloseScrollView(bool handleScrollWheel)
        {
            GUILayoutUtility.CloseGroup();
            GUI.EndScrollView(handleScrollWheel);
        }

        // Windows

        public static Rect LayoutWindow(int id, Rect screenRect, GUI.WindowFunction function, string text,
                                        params GUILayoutSetting[] settings)
        {
            return LayoutWindow(id, screenRect, function, GUIContent.TempContent(text), skin.window, settings);
        }

        public static Rect LayoutWindow(int id, Rect screenRect, GUI.WindowFunction function, Texture image,
                                        params GUILayoutSetting[] settings)
        {
            return LayoutWindow(id, screenRect, function, GUIContent.TempContent(image), skin.window, settings);
        }

        public static Rect LayoutWindow(int id, Rect screenRect, GUI.WindowFunction function, GUIContent content,
                                        params GUILayoutSetting[] settings)
        {
            return LayoutWindow(id, screenRect, function, content, skin.window, settings);
        }

        public static Rect LayoutWindow(int id, Rect screenRect, GUI.WindowFunction function, string text,
                                        GUIStyle style, params GUILayoutSetting[] settings)
        {
            return LayoutWindow(id, screenRect, function, GUIContent.TempContent(text), style, settings);
        }

        public static Rect LayoutWindow(int id, Rect screenRect, GUI.WindowFunction function, Texture image,
                                        GUIStyle style, params GUILayoutSetting[] settings)
        {
            return LayoutWindow(id, screenRect, function, GUIContent.TempContent(image), style, settings);
        }

        public static Rect LayoutWindow(int id, Rect screenRect, GUI.WindowFunction function, GUIContent content,
                                        GUIStyle style, params GUILayoutSetting[] settings)
        {
            GUIUtility.RequireGUICallback();
            GUILayoutWindowHost host = new GUILayoutWindowHost(function, screenRect, settings, style);
            return GUI.Window(id, screenRect, host.RunWindowFunction, content, style);
        }

        // Settings

        public static GUILayoutSetting FixedWidth(float width)
        {
            return new GUILayoutSetting(GUILayoutSettingKind.FixedWidth, width);
        }

        public static GUILayoutSetting FixedHeight(float height)
        {
            return new GUILayoutSetting(GUILayoutSettingKind.FixedHeight, height);
        }

        public static GUILayoutSetting MinWidth(float minWidth)
        {
            return new GUILayoutSetting(GUILayoutSettingKind.MinWidth, minWidth);
        }

        public static GUILayoutSetting MaxWidth(float maxWidth)
        {
            return new GUILayoutSetting(GUILayoutSettingKind.MaxWidth, maxWidth);
        }

        public static GUILayoutSetting MinHeight(float minHeight)
        {
            return new GUILayoutSetting(GUILayoutSettingKind.MinHeight, minHeight);
        }

        public static GUILayoutSetting MaxHeight(float maxHeight)
        {
            return new GUILayoutSetting(GUILayoutSettingKind.MaxHeight, maxHeight);
        }

        public static GUILayoutSetting StretchWidth(bool expand)
        {
            return new GUILayoutSetting(GUILayoutSettingKind.StretchWidth, expand ? 1 : 0);
        }

        public static GUILayoutSetting StretchHeight(bool expand)
        {
            return new GUILayoutSetting(GUILayoutSettingKind.StretchHeight, expand ? 1 : 0);
        }
    }
}
