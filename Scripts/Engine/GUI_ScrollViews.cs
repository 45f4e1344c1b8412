using System;

namespace TavroEngine
{
    /// What one scroll view keeps between GUI passes.
    internal sealed class ScrollViewState
    {
        public Rect position;
        public Rect visibleRect;
        public Rect viewRect;
        public Vector2 scrollPosition;
        public bool apply;
        public bool scrollToPending;
        public Rect scrollToRect;

        public ScrollViewState()
        {
        }

        /// Scrolls just enough that the rectangle (absolute GUI space) shows;
        /// taken at the scroll view's next begin.
        internal void BringIntoView(Rect rect)
        {
            if (!scrollToPending)
            {
                scrollToPending = true;
                scrollToRect = rect;
            }
            Rect v = new Rect(visibleRect.x + scrollPosition.x, visibleRect.y + scrollPosition.y, visibleRect.width,
                              visibleRect.height);
            if (scrollToRect.right > v.right)
                scrollPosition.x += scrollToRect.right - v.right;
            if (scrollToRect.left < v.left)
                scrollPosition.x -= v.left - scrollToRect.left;
            if (scrollToRect.bottom > v.bottom)
                scrollPosition.y += scrollToRect.bottom - v.bottom;
            if (scrollToRect.top < v.top)
                scrollPosition.y -= v.top - scrollToRect.top;
            apply = true;
            scrollToPending = false;
        }
    }

    // Groups and scroll views.
    public partial class GUI
    {
        public static void BeginGroup(Rect position)
        {
            BeginGroup(position, GUIContent.emptyContent, GUIStyle.none);
        }

        public static void BeginGroup(Rect position, string text)
        {
            BeginGroup(position, GUIContent.TempContent(text), GUIStyle.none);
        }

        public static void BeginGroup(Rect position, Texture image)
        {
            BeginGroup(position, GUIContent.TempContent(image), GUIStyle.none);
        }

        public static void BeginGroup(Rect position, GUIContent content)
        {
            BeginGroup(position, content, GUIStyle.none);
        }

        public static void BeginGroup(Rect position, GUIStyle style)
        {
            BeginGroup(position, GUIContent.emptyContent, style);
        }

        public static void BeginGroup(Rect position, string text, GUIStyle style)
        {
            BeginGroup(position, GUIContent.TempContent(text), style);
        }

        public static void BeginGroup(Rect position, Texture image, GUIStyle style)
        {
            BeginGroup(position, GUIContent.TempContent(image), style);
        }

        public static void BeginGroup(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.RequireGUICallback();
            int id = GUIUtility.GetControlID(s_GroupHint, FocusType.Passive);
            if (!ReferenceEquals(content, GUIContent.emptyContent) || !ReferenceEquals(style, GUIStyle.none))
            {
                Event e = Event.current;
                if (e.type == EventType.Repaint)
                    style.Draw(position, content, id);
                else if (position.Contains(e.mousePosition))
                    GUIUtility.mouseUsed = true;
            }
            GUIClip.Push(position, Vector2.zero, Vector2.zero, false);
        }

        public static void EndGroup()
        {
            GUIClip.Pop();
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
        {
            GUISkin s = currentSkin;
            return BeginScrollView(position, scrollPosition, viewRect, false, false, s.horizontalScrollbar,
                                   s.verticalScrollbar, s.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              bool alwaysShowHorizontal, bool alwaysShowVertical)
        {
            GUISkin s = currentSkin;
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   s.horizontalScrollbar, s.verticalScrollbar, s.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, horizontalScrollbar,
                                   verticalScrollbar, currentSkin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   horizontalScrollbar, verticalScrollbar, null);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                              GUIStyle background)
        {
            GUIUtility.RequireGUICallback();
            int id = GUIUtility.GetControlID(s_ScrollViewHint, FocusType.Passive);
            ScrollViewState state = (ScrollViewState)GUIUtility.GetControlStateObject(typeof(ScrollViewState), id);
            if (state.apply)
            {
                scrollPosition = state.scrollPosition;
                state.apply = false;
            }
            state.position = position;
            state.scrollPosition = scrollPosition;
            state.viewRect = viewRect;
            state.visibleRect = new Rect(viewRect.x, viewRect.y, position.width, position.height);
            s_ScrollViewStates.Push(state);
            Rect clip = position;
            Event e = Event.current;
            EventType type = e.type;
            if (type == EventType.Layout)
            {
                // The same IDs the two scrollbars take in the other events.
                GUIUtility.GetControlID(s_SliderHint, FocusType.Passive);
                GUIUtility.GetControlID(s_RepeatButtonHint, FocusType.Passive);
                GUIUtility.GetControlID(s_RepeatButtonHint, FocusType.Passive);
                GUIUtility.GetControlID(s_SliderHint, FocusType.Passive);
                GUIUtility.GetControlID(s_RepeatButtonHint, FocusType.Passive);
                GUIUtility.GetControlID(s_RepeatButtonHint, FocusType.Passive);
            }
            else if (type != EventType.Used)
            {
                bool needsH = alwaysShowHorizontal, needsV = alwaysShowVertical;
                if (needsH || viewRect.width > clip.width)
                {
                    ShowHorizontalBar(state, position, ref clip, horizontalScrollbar);
                    needsH = true;
                }
                if (needsV || viewRect.height > clip.height)
                {
                    state.visibleRect.width = position.width - verticalScrollbar.fixedWidth +
                                              verticalScrollbar.margin.left;
                    clip.width -= verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
                    needsV = true;
                    if (!needsH && viewRect.width > clip.width)
                    {
                        ShowHorizontalBar(state, position, ref clip, horizontalScrollbar);
                        needsH = true;
                    }
                }
                if (type == EventType.Repaint && background != null && !ReferenceEquals(background, GUIStyle.none))
                    background.Draw(position, position.Contains(e.mousePosition), false, needsH && needsV, false);
                if (needsH && !ReferenceEquals(horizontalScrollbar, GUIStyle.none))
                {
                    scrollPosition.x = HorizontalScrollbar(
                        new Rect(position.x, position.y + position.height - horizontalScrollbar.fixedHeight,
                                 clip.width, horizontalScrollbar.fixedHeight),
                        scrollPosition.x, clip.width, 0, viewRect.width, horizontalScrollbar);
                }
                else
                {
                    TakeScrollbarIds();
                    scrollPosition.x = ReferenceEquals(horizontalScrollbar, GUIStyle.none)
                                           ? Mathf.Clamp(scrollPosition.x, 0,
                                                         Math.Max(viewRect.width - position.width, 0))
                                           : 0;
                }
                if (needsV && !ReferenceEquals(verticalScrollbar, GUIStyle.none))
                {
                    scrollPosition.y = VerticalScrollbar(
                        new Rect(clip.x + clip.width + verticalScrollbar.margin.left, clip.y,
                                 verticalScrollbar.fixedWidth, clip.height),
                        scrollPosition.y, clip.height, 0, viewRect.height, verticalScrollbar);
                }
                else
                {
                    TakeScrollbarIds();
                    scrollPosition.y = ReferenceEquals(verticalScrollbar, GUIStyle.none)
                                           ? Mathf.Clamp(scrollPosition.y, 0,
                                                         Math.Max(viewRect.height - position.height, 0))
                                           : 0;
                }
            }
            GUIClip.Push(clip,
                         new Vector2(Mathf.Round(-scrollPosition.x - viewRect.x),
                                     Mathf.Round(-scrollPosition.y - viewRect.y)),
                         Vector2.zero, false);
            return scrollPosition;
        }

        // The visible height loses the bar but gains its top margin, while
        // the clip loses both: kept so scroll ranges match stored layouts.
        static void ShowHorizontalBar(ScrollViewState state, Rect position, ref Rect clip, GUIStyle bar)
        {
            state.visibleRect.height = position.height - bar.fixedHeight + bar.margin.top;
            clip.height -= bar.fixedHeight + bar.margin.top;
        }

        static void TakeScrollbarIds()
        {
            GUIUtility.GetControlID(s_SliderHint, FocusType.Passive);
            GUIUtility.GetControlID(s_RepeatButtonHint, FocusType.Passive);
            GUIUtility.GetControlID(s_RepeatButtonHint, FocusType.Passive);
        }

        public static void EndScrollView()
        {
            EndScrollView(true);
        }

        public static void EndScrollView(bool handleScrollWheel)
        {
            ScrollViewState state = (ScrollViewState)s_ScrollViewStates.Peek();
            GUIUtility.RequireGUICallback();
            GUIClip.Pop();
            s_ScrollViewStates.Pop();
            Event e = Event.current;
            if (handleScrollWheel && e.type == EventType.ScrollWheel && state.position.Contains(e.mousePosition))
            {
                state.scrollPosition.x = Mathf.Clamp(state.scrollPosition.x + e.mouseDelta.x * 20, 0,
                                                     state.viewRect.width - state.visibleRect.width);
                state.scrollPosition.y = Mathf.Clamp(state.scrollPosition.y + e.mouseDelta.y * 20, 0,
                                                     state.viewRect.height - state.visibleRect.height);
                state.apply = true;
                e.Use();
            }
        }

        public static void ScrollTo(Rect position)
        {
            ScrollViewState state = s_ScrollViewStates.Count != 0 ? (ScrollViewState)s_ScrollViewStates.Peek() : null;
            if (state == null)
                throw new NullReferenceException();
            state.BringIntoView(GUIClip.Unclip(position));
        }
    }
}
