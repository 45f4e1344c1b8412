using System;

namespace TavroEngine
{
    // Toggles, toolbars and selection grids.
    public partial class GUI
    {
        // Toggle

        public static bool Toggle(Rect position, bool value, string text)
        {
            return Toggle(position, value, GUIContent.TempContent(text), currentSkin.toggle);
        }

        public static bool Toggle(Rect position, bool value, Texture image)
        {
            return Toggle(position, value, GUIContent.TempContent(image), currentSkin.toggle);
        }

        public static bool Toggle(Rect position, bool value, GUIContent content)
        {
            return Toggle(position, value, content, currentSkin.toggle);
        }

        public static bool Toggle(Rect position, bool value, string text, GUIStyle style)
        {
            return Toggle(position, value, GUIContent.TempContent(text), style);
        }

        public static bool Toggle(Rect position, bool value, Texture image, GUIStyle style)
        {
            return Toggle(position, value, GUIContent.TempContent(image), style);
        }

        public static bool Toggle(Rect position, bool value, GUIContent content, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(s_ToggleHint, FocusType.Native, position);
            return DoToggle(position, id, value, content, style.m_Ptr);
        }

        internal static bool DoToggle(Rect position, int id, bool value, GUIContent content, IntPtr style)
        {
            return INTERNAL_CALL_DoToggle(ref position, id, value, content, style);
        }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_DoToggle(ref Rect position, int id, bool value, GUIContent content, IntPtr style);

        // Toolbar

        public static int Toolbar(Rect position, int selected, string[] texts)
        {
            return Toolbar(position, selected, GUIContent.TempContentArray(texts), currentSkin.button);
        }

        public static int Toolbar(Rect position, int selected, Texture[] images)
        {
            return Toolbar(position, selected, GUIContent.TempContentArray(images), currentSkin.button);
        }

        public static int Toolbar(Rect position, int selected, GUIContent[] contents)
        {
            return Toolbar(position, selected, contents, currentSkin.button);
        }

        public static int Toolbar(Rect position, int selected, string[] texts, GUIStyle style)
        {
            return Toolbar(position, selected, GUIContent.TempContentArray(texts), style);
        }

        public static int Toolbar(Rect position, int selected, Texture[] images, GUIStyle style)
        {
            return Toolbar(position, selected, GUIContent.TempContentArray(images), style);
        }

        public static int Toolbar(Rect position, int selected, GUIContent[] contents, GUIStyle style)
        {
            GUIStyle first, middle, last;
            FindSegmentStyles(ref style, out first, out middle, out last);
            return DoButtonGrid(position, selected, contents, contents != null ? contents.Length : 0, style, first,
                                middle, last);
        }

        // The segment styles of a toolbar: the style's name with these
        // suffixes in the current skin, else the style itself.
        internal const string kFirstSegmentSuffix = "left";
        internal const string kMiddleSegmentSuffix = "mid";
        internal const string kLastSegmentSuffix = "right";

        internal static void FindSegmentStyles(ref GUIStyle style, out GUIStyle first, out GUIStyle middle,
                                               out GUIStyle last)
        {
            if (style == null)
                style = currentSkin.button;
            GUISkin skin = currentSkin;
            string name = style.name;
            middle = skin.FindStyleByName(name + kMiddleSegmentSuffix) ?? style;
            first = skin.FindStyleByName(name + kFirstSegmentSuffix) ?? middle;
            last = skin.FindStyleByName(name + kLastSegmentSuffix) ?? middle;
        }

        // Selection grid

        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount)
        {
            return SelectionGrid(position, selected, GUIContent.TempContentArray(texts), xCount, null);
        }

        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount)
        {
            return SelectionGrid(position, selected, GUIContent.TempContentArray(images), xCount, null);
        }

        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int xCount)
        {
            return SelectionGrid(position, selected, contents, xCount, null);
        }

        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount, GUIStyle style)
        {
            return SelectionGrid(position, selected, GUIContent.TempContentArray(texts), xCount, style);
        }

        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount, GUIStyle style)
        {
            return SelectionGrid(position, selected, GUIContent.TempContentArray(images), xCount, style);
        }

        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int xCount,
                                        GUIStyle style)
        {
            if (style == null)
                style = currentSkin.button;
            return DoButtonGrid(position, selected, contents, xCount, style, style, style, style);
        }

        internal static int DoButtonGrid(Rect position, int selected, GUIContent[] contents, int columns,
                                         GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            GUIUtility.RequireGUICallback();
            int count = contents != null ? contents.Length : 0;
            if (count == 0)
                return selected;
            // A grid needs at least one column: with none there is no cell to
            // size and the row count would divide by zero.
            if (columns < 1)
            {
                Debug.LogError("A selection grid needs at least one column, not " + columns + ".");
                return selected;
            }
            int id = GUIUtility.GetControlID(s_ButtonGridHint, FocusType.Native, position);
            int rows = count / columns + (count % columns != 0 ? 1 : 0);
            float spacingX = CalcGridHorizontalSpacing(columns, style, first, middle, last);
            float spacingY = Math.Max(style.margin.top, style.margin.bottom) * (rows - 1);
            float cellWidth = (position.width - spacingX) / columns;
            float cellHeight = (position.height - spacingY) / rows;
            if (style.fixedWidth != 0)
                cellWidth = style.fixedWidth;
            if (style.fixedHeight != 0)
                cellHeight = style.fixedHeight;
            Event e = Event.current;
            switch (e.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                if (position.Contains(e.mousePosition))
                {
                    Rect[] cells = CalcCellRects(position, count, columns, cellWidth, cellHeight, style, first,
                                                 middle, last, false);
                    if (FindCellUnderMouse(cells, e.mousePosition, true) != -1)
                    {
                        GUIUtility.hotControl = id;
                        e.Use();
                    }
                }
                return selected;
            case EventType.MouseDrag:
                if (GUIUtility.hotControl == id)
                    e.Use();
                return selected;
            case EventType.MouseUp:
                if (GUIUtility.hotControl != id)
                    return selected;
                {
                    GUIUtility.hotControl = 0;
                    e.Use();
                    Rect[] cells = CalcCellRects(position, count, columns, cellWidth, cellHeight, style, first,
                                                 middle, last, false);
                    int index = FindCellUnderMouse(cells, e.mousePosition, true);
                    changed = true;
                    return index;
                }
            case EventType.Repaint:
                DrawButtonGrid(position, selected, contents, columns, id, cellWidth, cellHeight, style, first,
                               middle, last);
                return selected;
            default:
                return selected;
            }
        }

        static void DrawButtonGrid(Rect position, int selected, GUIContent[] contents, int columns, int id,
                                   float cellWidth, float cellHeight, GUIStyle style, GUIStyle first,
                                   GUIStyle middle, GUIStyle last)
        {
            int count = contents.Length;
            GUIClip.Push(position, Vector2.zero, Vector2.zero, false);
            try
            {
                Rect local = new Rect(0, 0, position.width, position.height);
                Rect[] cells = CalcCellRects(local, count, columns, cellWidth, cellHeight, style, first, middle,
                                             last, false);
                int hot = GUIUtility.hotControl;
                Vector2 mouse = Event.current.mousePosition;
                int hover = FindCellUnderMouse(cells, mouse, hot == id);
                GUIUtility.mouseUsed = GUIUtility.mouseUsed || local.Contains(mouse);
                bool isEnabled = enabled;
                GUIStyle selectedStyle = null;
                for (int i = 0; i < count; i++)
                {
                    GUIStyle segment = SegmentStyle(i, count, style, first, middle, last);
                    if (i == selected)
                    {
                        selectedStyle = segment;
                        continue;
                    }
                    bool isHover = i == hover && (isEnabled || hot == id) && (hot == id || hot == 0);
                    segment.Draw(cells[i], contents[i], isHover, hot == id && isEnabled, false, false);
                }
                if (selected >= 0 && selected < count)
                {
                    bool isHover = selected == hover && (isEnabled || hot == id) && (hot == id || hot == 0);
                    bool isActive = hot == id || (selected == hover && hot == 0);
                    selectedStyle.Draw(cells[selected], contents[selected], isHover, isActive, true, false);
                }
            }
            finally
            {
                GUIClip.Pop();
            }
        }

        static GUIStyle SegmentStyle(int i, int count, GUIStyle style, GUIStyle first, GUIStyle middle,
                                     GUIStyle last)
        {
            if (count == 1)
                return style;
            if (i == count - 1)
                return last;
            return i == 0 ? first : middle;
        }

        internal static int CalcGridHorizontalSpacing(int columns, GUIStyle style, GUIStyle first, GUIStyle middle,
                                                      GUIStyle last)
        {
            if (columns < 2)
                return 0;
            if (columns == 2)
                return Math.Max(first.margin.right, last.margin.left);
            int inner = Math.Max(middle.margin.left, middle.margin.right);
            return Math.Max(first.margin.right, middle.margin.left) + Math.Max(middle.margin.right, last.margin.left) +
                   inner * (columns - 3);
        }

        internal static Rect[] CalcCellRects(Rect rect, int count, int columns, float cellWidth, float cellHeight,
                                             GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last,
                                             bool addMargins)
        {
            Rect[] cells = new Rect[count];
            float x = rect.x, y = rect.y;
            int column = 0;
            GUIStyle current = count > 1 ? first : style;
            for (int i = 0; i < count; i++)
            {
                Rect cell = new Rect(x, y, cellWidth, cellHeight);
                if (addMargins)
                    cell = current.margin.Add(cell);
                float left = Mathf.Round(cell.x);
                cell.width = Mathf.Round(cell.x + cell.width) - left;
                cell.x = left;
                cells[i] = cell;
                GUIStyle next = i == count - 2 ? last : middle;
                x += cellWidth + Math.Max(current.margin.right, next.margin.left);
                current = next;
                column++;
                if (column >= columns)
                {
                    column = 0;
                    y += cellHeight + Math.Max(style.margin.top, style.margin.bottom);
                    x = rect.x;
                }
            }
            return cells;
        }

        internal static int FindCellUnderMouse(Rect[] cells, Vector2 point, bool nearest)
        {
            for (int i = 0; i < cells.Length; i++)
                if (cells[i].Contains(point))
                    return i;
            if (!nearest)
                return -1;
            float best = 10000000;
            int found = -1;
            for (int i = 0; i < cells.Length; i++)
            {
                Rect r = cells[i];
                float cx = Mathf.Clamp(point.x, r.x, r.x + r.width);
                float cy = Mathf.Clamp(point.y, r.y, r.y + r.height);
                float dx = point.x - cx, dy = point.y - cy;
                float d = dx * dx + dy * dy;
                if (d < best)
                {
                    best = d;
                    found = i;
                }
            }
            return found;
        }
    }
}
