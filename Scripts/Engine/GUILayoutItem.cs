using System;
using System.Collections.Generic;
using System.Text;

namespace TavroEngine
{
    /// What a layout setting changes.
    public enum GUILayoutSettingKind
    {
        FixedWidth = 0,
        FixedHeight = 1,
        MinWidth = 2,
        MaxWidth = 3,
        MinHeight = 4,
        MaxHeight = 5,
        StretchWidth = 6,
        StretchHeight = 7,
        Spacing = 13,
    }

    /// One layout setting a script attaches to a control: a float for the
    /// sizes, an int for the stretch weights and the spacing.
    public sealed class GUILayoutSetting
    {
        internal object value;
        internal GUILayoutSettingKind kind;

        public GUILayoutSetting(GUILayoutSettingKind kind, object value)
        {
            this.kind = kind;
            this.value = value;
        }

        internal float floatValue
        {
            get { return value is float ? (float)value : Convert.ToSingle(value); }
        }

        internal int intValue
        {
            get { return value is int ? (int)value : Convert.ToInt32(value); }
        }
    }

    /// A leaf of the layout tree: the rectangle one control asked for.
    internal class GUILayoutItem
    {
        internal GUIStyle style;
        internal float minWidth, maxWidth;
        internal float minHeight, maxHeight;
        internal Rect rect;
        internal int stretchWidth, stretchHeight;

        internal static Rect placeholderRect = new Rect(0, 0, 1, 1);
        internal static int indent;

        internal GUILayoutItem(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            rect = new Rect(0, 0, 0, 0);
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            TakeStyle(style ?? GUIStyle.none);
        }

        internal GUILayoutItem(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                               GUILayoutSetting[] settings)
        {
            rect = new Rect(0, 0, 0, 0);
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            // A null style still gets the shared empty one: the style is never null.
            TakeStyle(style ?? GUIStyle.none);
            TakeSettings(settings);
        }

        internal bool isSpacer
        {
            get { return ReferenceEquals(style, GUILayoutUtility.spacerStyleNoReset); }
        }

        internal virtual void TakeSettings(GUILayoutSetting[] settings)
        {
            if (settings == null)
                return;
            foreach (GUILayoutSetting s in settings)
            {
                if (s == null)
                    continue;
                switch (s.kind)
                {
                case GUILayoutSettingKind.FixedWidth:
                    minWidth = maxWidth = s.floatValue;
                    stretchWidth = 0;
                    break;
                case GUILayoutSettingKind.FixedHeight:
                    minHeight = maxHeight = s.floatValue;
                    stretchHeight = 0;
                    break;
                case GUILayoutSettingKind.MinWidth:
                    minWidth = s.floatValue;
                    if (maxWidth < minWidth)
                        maxWidth = minWidth;
                    break;
                case GUILayoutSettingKind.MaxWidth:
                    maxWidth = s.floatValue;
                    if (maxWidth < minWidth)
                        minWidth = maxWidth;
                    stretchWidth = 0;
                    break;
                case GUILayoutSettingKind.MinHeight:
                    minHeight = s.floatValue;
                    if (maxHeight < minHeight)
                        maxHeight = minHeight;
                    break;
                case GUILayoutSettingKind.MaxHeight:
                    maxHeight = s.floatValue;
                    if (maxHeight < minHeight)
                        minHeight = maxHeight;
                    stretchHeight = 0;
                    break;
                case GUILayoutSettingKind.StretchWidth:
                    stretchWidth = s.intValue;
                    break;
                case GUILayoutSettingKind.StretchHeight:
                    stretchHeight = s.intValue;
                    break;
                }
            }
            if (maxWidth != 0 && maxWidth < minWidth)
                maxWidth = minWidth;
            if (maxHeight != 0 && maxHeight < minHeight)
                maxHeight = minHeight;
        }

        internal virtual void TakeStyle(GUIStyle newStyle)
        {
            stretchWidth = newStyle.fixedWidth == 0 && newStyle.stretchWidth ? 1 : 0;
            stretchHeight = newStyle.fixedHeight == 0 && newStyle.stretchHeight ? 1 : 0;
            style = newStyle;
        }

        internal virtual void PlaceVertically(float y, float height)
        {
            rect.y = y;
            rect.height = height;
        }

        internal virtual void PlaceHorizontally(float x, float width)
        {
            rect.x = x;
            rect.width = width;
        }

        internal virtual void ComputeHeight()
        {
        }

        internal virtual void ComputeWidth()
        {
        }

        internal virtual RectOffset GetMargin()
        {
            return style.margin;
        }

        protected static string Indentation()
        {
            return new string(' ', Math.Max(indent, 0));
        }

        public override string ToString()
        {
            string name = style != null ? style.name : "(no style)";
            return string.Format("{0}{1}-{2} ({3}, {4}, {5}, {6}) - W: {7}-{8}{9}, H: {10}-{11}{12}",
                                 Indentation(), name, GetType().Name, rect.x, rect.x + rect.width, rect.y,
                                 rect.y + rect.height, minWidth, maxWidth, stretchWidth != 0 ? "+" : "",
                                 minHeight, maxHeight, stretchHeight != 0 ? "+" : "");
        }
    }

    /// A row or column of layout nodes.
    internal class GUILayoutItemGroup : GUILayoutItem
    {
        internal List<GUILayoutItem> items = new List<GUILayoutItem>();
        internal RectOffset margin = new RectOffset();
        internal bool vertical = true;
        internal bool originAtZero;
        internal float spacing;
        internal bool isWindowRoot;
        internal int windowId = -1;
        internal int cursor;
        internal int stretchSumX = 100, stretchSumY = 100;
        internal bool heightSettingGiven;
        internal bool widthSettingGiven;
        internal float contentMinWidth = 100, contentMaxWidth = 100;
        internal float contentMinHeight = 100, contentMaxHeight = 100;

        public GUILayoutItemGroup()
            : base(0, 0, 0, 0, GUIStyle.none)
        {
        }

        internal GUILayoutItemGroup(GUIStyle style, GUILayoutSetting[] settings)
            : base(0, 0, 0, 0, style ?? GUIStyle.none)
        {
            if (settings != null)
                TakeSettings(settings);
            CopyMargin(style ?? GUIStyle.none);
        }

        void CopyMargin(GUIStyle from)
        {
            if (margin == null)
                margin = new RectOffset();
            RectOffset m = from.margin;
            margin.left = m.left;
            margin.right = m.right;
            margin.top = m.top;
            margin.bottom = m.bottom;
        }

        bool usesEmptyStyle
        {
            get { return ReferenceEquals(style, GUIStyle.none); }
        }

        internal override void TakeSettings(GUILayoutSetting[] settings)
        {
            if (settings == null)
                return;
            base.TakeSettings(settings);
            foreach (GUILayoutSetting s in settings)
            {
                if (s == null)
                    continue;
                switch (s.kind)
                {
                case GUILayoutSettingKind.FixedWidth:
                case GUILayoutSettingKind.MinWidth:
                case GUILayoutSettingKind.MaxWidth:
                    widthSettingGiven = true;
                    break;
                case GUILayoutSettingKind.FixedHeight:
                case GUILayoutSettingKind.MinHeight:
                case GUILayoutSettingKind.MaxHeight:
                    heightSettingGiven = true;
                    break;
                case GUILayoutSettingKind.Spacing:
                    spacing = s.intValue;
                    break;
                }
            }
        }

        internal override void TakeStyle(GUIStyle newStyle)
        {
            base.TakeStyle(newStyle);
            CopyMargin(newStyle);
        }

        internal void Add(GUILayoutItem item)
        {
            items.Add(item);
        }

        internal void ResetCursor()
        {
            cursor = 0;
        }

        internal GUILayoutItem GetNext()
        {
            if (cursor < items.Count)
                return items[cursor++];
            throw new ArgumentException("Getting control " + cursor + "'s position in a group with only " +
                                        items.Count + " controls when doing " + CurrentRawType() +
                                        ". The controls drawn in this event differ from those of the layout event.");
        }

        internal Rect PeekNext()
        {
            if (cursor < items.Count)
                return items[cursor].rect;
            throw new ArgumentException("Getting control " + cursor + "'s position in a group with only " +
                                        items.Count + " controls when doing " + CurrentRawType() +
                                        ". The controls drawn in this event differ from those of the layout event.");
        }

        internal Rect GetLast()
        {
            if (cursor == 0)
            {
                Debug.LogError("You cannot call GetLast immediately after beginning a group.");
                return placeholderRect;
            }
            if (cursor <= items.Count)
                return items[cursor - 1].rect;
            Debug.LogError("Getting control " + cursor + "'s position in a group with only " + items.Count +
                           " controls when doing " + (Event.current != null ? Event.current.type.ToString() : "no event"));
            return placeholderRect;
        }

        internal override RectOffset GetMargin()
        {
            return margin;
        }

        static string CurrentRawType()
        {
            return Event.current != null ? Event.current.rawType.ToString() : "no event";
        }

        internal override void ComputeWidth()
        {
            RectOffset pad = style.padding;
            if (items.Count == 0)
            {
                minWidth = maxWidth = pad.horizontal;
                return;
            }
            contentMinWidth = contentMaxWidth = 0;
            stretchSumX = 0;
            int edgeLeft = 0, edgeRight = 0;
            if (vertical)
            {
                bool first = true;
                foreach (GUILayoutItem child in items)
                {
                    child.ComputeWidth();
                    RectOffset m = child.GetMargin();
                    if (!child.isSpacer)
                    {
                        if (first)
                        {
                            edgeLeft = m.left;
                            edgeRight = m.right;
                            first = false;
                        }
                        else
                        {
                            edgeLeft = Math.Min(edgeLeft, m.left);
                            edgeRight = Math.Min(edgeRight, m.right);
                        }
                        contentMinWidth = Math.Max(contentMinWidth, child.minWidth + m.horizontal);
                        contentMaxWidth = Math.Max(contentMaxWidth, child.maxWidth + m.horizontal);
                    }
                    stretchSumX += child.stretchWidth;
                }
                contentMinWidth -= edgeLeft + edgeRight;
                contentMaxWidth -= edgeLeft + edgeRight;
            }
            else
            {
                int previousRight = 0;
                bool first = true;
                foreach (GUILayoutItem child in items)
                {
                    child.ComputeWidth();
                    RectOffset m = child.GetMargin();
                    if (!child.isSpacer)
                    {
                        int gap = first ? 0 : Math.Max(previousRight, m.left);
                        first = false;
                        contentMinWidth += child.minWidth + spacing + gap;
                        contentMaxWidth += child.maxWidth + spacing + gap;
                        previousRight = m.right;
                    }
                    else
                    {
                        contentMinWidth += child.minWidth;
                        contentMaxWidth += child.maxWidth;
                    }
                    stretchSumX += child.stretchWidth;
                }
                contentMinWidth -= spacing;
                contentMaxWidth -= spacing;
                edgeLeft = items[0].GetMargin().left;
                edgeRight = previousRight;
            }
            float padLeft, padRight;
            if (!usesEmptyStyle || heightSettingGiven)
            {
                padLeft = Math.Max(pad.left, edgeLeft);
                padRight = Math.Max(pad.right, edgeRight);
            }
            else
            {
                margin.left = edgeLeft;
                margin.right = edgeRight;
                padLeft = padRight = 0;
            }
            minWidth = Math.Max(minWidth, contentMinWidth + padLeft + padRight);
            if (maxWidth == 0)
            {
                stretchWidth += stretchSumX + (style.stretchWidth ? 1 : 0);
                maxWidth = contentMaxWidth + padLeft + padRight;
            }
            else
            {
                stretchWidth = 0;
            }
            maxWidth = Math.Max(maxWidth, minWidth);
            if (style.fixedWidth != 0)
            {
                minWidth = maxWidth = style.fixedWidth;
                stretchWidth = 0;
            }
        }

        internal override void ComputeHeight()
        {
            RectOffset pad = style.padding;
            if (items.Count == 0)
            {
                minHeight = maxHeight = pad.vertical;
                return;
            }
            contentMinHeight = contentMaxHeight = 0;
            stretchSumY = 0;
            int edgeTop = 0, edgeBottom = 0;
            if (!vertical)
            {
                bool first = true;
                foreach (GUILayoutItem child in items)
                {
                    child.ComputeHeight();
                    RectOffset m = child.GetMargin();
                    if (!child.isSpacer)
                    {
                        if (first)
                        {
                            edgeTop = m.top;
                            edgeBottom = m.bottom;
                            first = false;
                        }
                        else
                        {
                            edgeTop = Math.Min(edgeTop, m.top);
                            edgeBottom = Math.Min(edgeBottom, m.bottom);
                        }
                        contentMinHeight = Math.Max(contentMinHeight, child.minHeight);
                        contentMaxHeight = Math.Max(contentMaxHeight, child.maxHeight);
                    }
                    stretchSumY += child.stretchHeight;
                }
            }
            else
            {
                int previousBottom = 0;
                bool first = true;
                foreach (GUILayoutItem child in items)
                {
                    child.ComputeHeight();
                    RectOffset m = child.GetMargin();
                    if (!child.isSpacer)
                    {
                        int gap = first ? 0 : Math.Max(previousBottom, m.top);
                        first = false;
                        contentMinHeight += child.minHeight + spacing + gap;
                        contentMaxHeight += child.maxHeight + spacing + gap;
                        previousBottom = m.bottom;
                    }
                    else
                    {
                        contentMinHeight += child.minHeight;
                        contentMaxHeight += child.maxHeight;
                    }
                    stretchSumY += child.stretchHeight;
                }
                contentMinHeight -= spacing;
                contentMaxHeight -= spacing;
                edgeTop = items[0].GetMargin().top;
                edgeBottom = previousBottom;
            }
            float padTop, padBottom;
            if (!usesEmptyStyle || widthSettingGiven)
            {
                padTop = Math.Max(pad.top, edgeTop);
                padBottom = Math.Max(pad.bottom, edgeBottom);
            }
            else
            {
                margin.top = edgeTop;
                margin.bottom = edgeBottom;
                padTop = padBottom = 0;
            }
            minHeight = Math.Max(minHeight, contentMinHeight + padTop + padBottom);
            if (maxHeight == 0)
            {
                stretchHeight += stretchSumY + (style.stretchHeight ? 1 : 0);
                maxHeight = contentMaxHeight + padTop + padBottom;
            }
            else
            {
                stretchHeight = 0;
            }
            maxHeight = Math.Max(maxHeight, minHeight);
            if (style.fixedHeight != 0)
            {
                minHeight = maxHeight = style.fixedHeight;
                stretchHeight = 0;
            }
        }

        internal override void PlaceHorizontally(float x, float width)
        {
            base.PlaceHorizontally(x, width);
            if (originAtZero)
                x = 0;
            RectOffset pad = style.padding;
            int count = items.Count;
            if (vertical)
            {
                if (!usesEmptyStyle)
                {
                    foreach (GUILayoutItem child in items)
                    {
                        RectOffset m = child.GetMargin();
                        float left = Math.Max(m.left, pad.left);
                        float childX = x + left;
                        float childWidth = width - Math.Max(m.right, pad.right) - left;
                        child.PlaceHorizontally(childX, child.stretchWidth != 0
                                                            ? childWidth
                                                            : Mathf.Clamp(childWidth, child.minWidth, child.maxWidth));
                    }
                }
                else
                {
                    float x0 = x - margin.left;
                    float w0 = width + margin.horizontal;
                    foreach (GUILayoutItem child in items)
                    {
                        RectOffset m = child.GetMargin();
                        float childWidth = w0 - m.horizontal;
                        child.PlaceHorizontally(x0 + m.left, child.stretchWidth != 0
                                                                 ? childWidth
                                                                 : Mathf.Clamp(childWidth, child.minWidth, child.maxWidth));
                    }
                }
                return;
            }
            if (!usesEmptyStyle)
            {
                float padLeft = pad.left, padRight = pad.right;
                if (count != 0)
                {
                    padLeft = Math.Max(padLeft, items[0].GetMargin().left);
                    padRight = Math.Max(padRight, items[count - 1].GetMargin().right);
                }
                x += padLeft;
                width -= padRight + padLeft;
            }
            float available = width - spacing * (count - 1);
            float t = 0;
            if (contentMinWidth != contentMaxWidth)
                t = Mathf.Clamp((available - contentMinWidth) / (contentMaxWidth - contentMinWidth), 0, 1);
            float extraPerShare = 0;
            if (available > contentMaxWidth && stretchSumX > 0)
                extraPerShare = (available - contentMaxWidth) / stretchSumX;
            int previousRight = 0;
            bool first = true;
            foreach (GUILayoutItem child in items)
            {
                float childWidth = Mathf.Lerp(child.minWidth, child.maxWidth, t) + extraPerShare * child.stretchWidth;
                if (!child.isSpacer)
                {
                    RectOffset m = child.GetMargin();
                    int left = first ? 0 : m.left;
                    first = false;
                    x += Math.Max(previousRight, left);
                    previousRight = m.right;
                }
                child.PlaceHorizontally(Mathf.Round(x), Mathf.Round(childWidth));
                x += childWidth + spacing;
            }
        }

        internal override void PlaceVertically(float y, float height)
        {
            base.PlaceVertically(y, height);
            int count = items.Count;
            if (count == 0)
                return;
            if (originAtZero)
                y = 0;
            RectOffset pad = style.padding;
            if (!vertical)
            {
                if (!usesEmptyStyle)
                {
                    foreach (GUILayoutItem child in items)
                    {
                        RectOffset m = child.GetMargin();
                        float top = Math.Max(m.top, pad.top);
                        float childY = y + top;
                        float childHeight = height - Math.Max(m.bottom, pad.bottom) - top;
                        child.PlaceVertically(childY, child.stretchHeight != 0
                                                          ? childHeight
                                                          : Mathf.Clamp(childHeight, child.minHeight, child.maxHeight));
                    }
                }
                else
                {
                    float y0 = y - margin.top;
                    float h0 = height + margin.vertical;
                    foreach (GUILayoutItem child in items)
                    {
                        RectOffset m = child.GetMargin();
                        float childHeight = h0 - m.vertical;
                        child.PlaceVertically(y0 + m.top, child.stretchHeight != 0
                                                              ? childHeight
                                                              : Mathf.Clamp(childHeight, child.minHeight, child.maxHeight));
                    }
                }
                return;
            }
            if (!usesEmptyStyle)
            {
                float padTop = pad.top, padBottom = pad.bottom;
                padTop = Math.Max(padTop, items[0].GetMargin().top);
                padBottom = Math.Max(padBottom, items[count - 1].GetMargin().bottom);
                y += padTop;
                height -= padBottom + padTop;
            }
            float available = height - spacing * (count - 1);
            float t = 0;
            if (contentMinHeight != contentMaxHeight)
                t = Mathf.Clamp((available - contentMinHeight) / (contentMaxHeight - contentMinHeight), 0, 1);
            float extraPerShare = 0;
            if (available > contentMaxHeight && stretchSumY > 0)
                extraPerShare = (available - contentMaxHeight) / stretchSumY;
            int previousBottom = 0;
            bool first = true;
            foreach (GUILayoutItem child in items)
            {
                float childHeight = Mathf.Lerp(child.minHeight, child.maxHeight, t) + extraPerShare * child.stretchHeight;
                if (!child.isSpacer)
                {
                    RectOffset m = child.GetMargin();
                    int top = first ? 0 : m.top;
                    first = false;
                    y += Math.Max(previousBottom, top);
                    previousBottom = m.bottom;
                }
                child.PlaceVertically(Mathf.Round(y), Mathf.Round(childHeight));
                y += childHeight + spacing;
            }
        }

        public override string ToString()
        {
            StringBuilder text = new StringBuilder();
            text.Append(base.ToString()).Append(" {").Append(contentMinHeight).Append("}\n");
            indent += 4;
            foreach (GUILayoutItem child in items)
                text.Append(child.ToString()).Append('\n');
            indent -= 4;
            text.Append(Indentation()).Append(']');
            return text.ToString();
        }
    }

    /// A group whose content may be larger than its own rectangle.
    internal sealed class GUILayoutScrollGroup : GUILayoutItemGroup
    {
        internal GUIStyle horizontalBarStyle, verticalBarStyle;
        internal float innerMinWidth, innerMaxWidth, innerMinHeight, innerMaxHeight;
        internal float viewWidth, viewHeight;
        internal bool scrollsHorizontally = true, scrollsVertically = true;
        internal bool showsHorizontalBar, showsVerticalBar;

        internal override void ComputeWidth()
        {
            float savedMin = minWidth, savedMax = maxWidth;
            if (scrollsHorizontally)
                minWidth = maxWidth = 0;
            base.ComputeWidth();
            innerMinWidth = minWidth;
            innerMaxWidth = maxWidth;
            if (scrollsHorizontally)
            {
                minWidth = Math.Min(minWidth, 32);
                if (savedMin != 0)
                    minWidth = savedMin;
                if (savedMax != 0)
                {
                    maxWidth = savedMax;
                    stretchWidth = 0;
                }
            }
        }

        internal override void PlaceHorizontally(float x, float width)
        {
            float contentWidth = width;
            if (showsVerticalBar && verticalBarStyle != null)
                contentWidth -= verticalBarStyle.fixedWidth + verticalBarStyle.margin.left;
            if (scrollsHorizontally && contentWidth < innerMinWidth)
            {
                showsHorizontalBar = true;
                minWidth = innerMinWidth;
                maxWidth = innerMaxWidth;
                base.PlaceHorizontally(x, innerMinWidth);
                rect.width = width;
                viewWidth = innerMinWidth;
            }
            else
            {
                showsHorizontalBar = false;
                if (scrollsHorizontally)
                {
                    minWidth = innerMinWidth;
                    maxWidth = innerMaxWidth;
                }
                base.PlaceHorizontally(x, contentWidth);
                rect.width = width;
                viewWidth = contentWidth;
            }
        }

        internal override void ComputeHeight()
        {
            float savedMin = minHeight, savedMax = maxHeight;
            if (scrollsVertically)
                minHeight = maxHeight = 0;
            base.ComputeHeight();
            innerMinHeight = minHeight;
            innerMaxHeight = maxHeight;
            if (showsHorizontalBar && horizontalBarStyle != null)
            {
                float bar = horizontalBarStyle.fixedHeight + horizontalBarStyle.margin.top;
                minHeight += bar;
                maxHeight += bar;
            }
            if (scrollsVertically)
            {
                minHeight = Math.Min(minHeight, 32);
                if (savedMin != 0)
                    minHeight = savedMin;
                if (savedMax != 0)
                {
                    maxHeight = savedMax;
                    stretchHeight = 0;
                }
            }
        }

        internal override void PlaceVertically(float y, float height)
        {
            float contentHeight = height;
            if (showsHorizontalBar && horizontalBarStyle != null)
                contentHeight -= horizontalBarStyle.fixedHeight + horizontalBarStyle.margin.top;
            if (scrollsVertically && contentHeight < innerMinHeight)
            {
                if (!showsHorizontalBar && !showsVerticalBar && verticalBarStyle != null)
                {
                    viewWidth = rect.width - verticalBarStyle.fixedWidth - verticalBarStyle.margin.left;
                    if (viewWidth < innerMinWidth)
                        viewWidth = innerMinWidth;
                    float width = rect.width;
                    PlaceHorizontally(rect.x, viewWidth);
                    ComputeHeight();
                    rect.width = width;
                }
                float oldMin = minHeight, oldMax = maxHeight;
                minHeight = innerMinHeight;
                maxHeight = innerMaxHeight;
                base.PlaceVertically(y, innerMinHeight);
                minHeight = oldMin;
                maxHeight = oldMax;
                rect.height = height;
                viewHeight = innerMinHeight;
            }
            else
            {
                if (scrollsVertically)
                {
                    minHeight = innerMinHeight;
                    maxHeight = innerMaxHeight;
                }
                base.PlaceVertically(y, contentHeight);
                rect.height = height;
                viewHeight = contentHeight;
            }
        }
    }

    /// A box of fixed width-to-height ratio.
    internal sealed class GUILayoutAspectItem : GUILayoutItem
    {
        internal float aspect;

        internal GUILayoutAspectItem(float aspect, GUILayoutSetting[] settings)
            : base(0, 0, 0, 0, GUIStyle.none)
        {
            this.aspect = aspect;
            TakeSettings(settings);
        }

        internal override void ComputeHeight()
        {
            minHeight = maxHeight = rect.width / aspect;
        }
    }

    /// The rectangle of a grid of equal cells.
    internal sealed class GUILayoutGridItem : GUILayoutItem
    {
        internal int count;
        internal int columns;
        internal float minCellWidth = -1, maxCellWidth = -1, minCellHeight = -1, maxCellHeight = -1;

        internal GUILayoutGridItem(GUIContent[] contents, int columns, GUIStyle style, GUILayoutSetting[] settings)
            : base(0, 0, 0, 0, GUIStyle.none)
        {
            count = contents != null ? contents.Length : 0;
            this.columns = columns;
            TakeStyle(style ?? GUIStyle.none);
            TakeSettings(settings);
            // A grid with fewer than one column has no cells to size: its
            // settings alone give its size, as with no contents.
            if (columns < 1 || count == 0)
                return;
            int rows = count / columns + (count % columns != 0 ? 1 : 0);
            RectOffset m = this.style.margin;
            float gapsX = Math.Max(m.left, m.right) * (columns - 1);
            float gapsY = Math.Max(m.top, m.bottom) * (rows - 1);
            if (this.style.fixedWidth != 0)
                minCellWidth = maxCellWidth = this.style.fixedWidth;
            if (this.style.fixedHeight != 0)
                minCellHeight = maxCellHeight = this.style.fixedHeight;
            if (minCellWidth == -1)
            {
                if (minWidth != 0)
                    minCellWidth = (minWidth - gapsX) / columns;
                if (maxWidth != 0)
                    maxCellWidth = (maxWidth - gapsX) / columns;
            }
            if (minCellHeight == -1)
            {
                if (minHeight != 0)
                    minCellHeight = (minHeight - gapsY) / rows;
                if (maxHeight != 0)
                    maxCellHeight = (maxHeight - gapsY) / rows;
            }
            if (minCellWidth == -1 || maxCellWidth == -1 || minCellHeight == -1 || maxCellHeight == -1)
            {
                float largestW = 0, largestH = 0;
                foreach (GUIContent content in contents)
                {
                    Vector2 size = this.style.CalcSize(content);
                    largestW = Math.Max(largestW, size.x);
                    largestH = Math.Max(largestH, size.y);
                }
                if (minCellWidth == -1)
                    minCellWidth = maxCellWidth != -1 ? Math.Min(largestW, maxCellWidth) : largestW;
                if (maxCellWidth == -1)
                    maxCellWidth = minCellWidth != -1 ? Math.Max(largestW, minCellWidth) : largestW;
                if (minCellHeight == -1)
                    minCellHeight = maxCellHeight != -1 ? Math.Min(largestH, maxCellHeight) : largestH;
                if (maxCellHeight == -1)
                    maxCellHeight = minCellHeight != -1 ? Math.Max(largestH, minCellHeight) : largestH;
            }
            minWidth = minCellWidth * columns + gapsX;
            maxWidth = maxCellWidth * columns + gapsX;
            minHeight = minCellHeight * rows + gapsY;
            maxHeight = maxCellHeight * rows + gapsY;
        }
    }

    /// An item whose height follows the width it was given (wrapped text).
    internal sealed class GUILayoutWrappedTextItem : GUILayoutItem
    {
        internal GUIContent content;
        internal float presetMinHeight, presetMaxHeight;

        internal GUILayoutWrappedTextItem(GUIStyle style, GUIContent content, GUILayoutSetting[] settings)
            : base(0, 0, 0, 0, style)
        {
            this.content = new GUIContent(content);
            TakeSettings(settings);
            presetMinHeight = minHeight;
            presetMaxHeight = maxHeight;
        }

        internal override void ComputeWidth()
        {
            if (minWidth != 0 && maxWidth != 0)
                return;
            float min, max;
            style.CalcMinMaxWidth(content, out min, out max);
            if (minWidth == 0)
                minWidth = min;
            if (maxWidth == 0)
                maxWidth = max;
        }

        internal override void ComputeHeight()
        {
            float h = 0;
            if (presetMinHeight == 0 || presetMaxHeight == 0)
                h = style.CalcHeight(content, rect.width);
            minHeight = presetMinHeight != 0 ? presetMinHeight : h;
            maxHeight = presetMaxHeight != 0 ? presetMaxHeight : h;
        }
    }
}
