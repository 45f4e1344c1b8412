using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// The layout tree of one owner (a behaviour's OnGUI or a window).
    internal sealed class GUILayoutOwnerState
    {
        internal GUILayoutItemGroup topGroup;
        internal Stack<GUILayoutItemGroup> openGroups;
        internal GUILayoutItemGroup freeGroups;

        internal GUILayoutOwnerState()
        {
            topGroup = new GUILayoutItemGroup();
            openGroups = new Stack<GUILayoutItemGroup>();
            freeGroups = new GUILayoutItemGroup();
            openGroups.Push(topGroup);
        }

        internal GUILayoutOwnerState(GUILayoutOwnerState other)
        {
            topGroup = other.topGroup;
            openGroups = other.openGroups;
            freeGroups = other.freeGroups;
        }

        internal void TakeFrom(GUILayoutOwnerState other)
        {
            topGroup = other.topGroup;
            openGroups = other.openGroups;
            freeGroups = other.freeGroups;
        }
    }

    /// Runs the automatic layout over one owner's GUI code: the layout event
    /// builds a tree of the declared controls, every later event takes its
    /// rectangles from that tree in the same order.
    public class GUILayoutUtility
    {
        static readonly Dictionary<int, GUILayoutOwnerState> s_OwnerStates = new Dictionary<int, GUILayoutOwnerState>();
        static readonly Dictionary<int, GUILayoutOwnerState> s_WindowStates = new Dictionary<int, GUILayoutOwnerState>();
        internal static GUILayoutOwnerState current = new GUILayoutOwnerState();
        internal static readonly Rect placeholderRect = new Rect(0, 0, 1, 1);
        static GUIStyle s_SpacerStyle;

        internal static GUIStyle spacerStyle
        {
            get
            {
                if (s_SpacerStyle == null)
                    s_SpacerStyle = new GUIStyle();
                s_SpacerStyle.stretchWidth = false;
                return s_SpacerStyle;
            }
        }

        // For identity tests only: does not touch the style.
        internal static GUIStyle spacerStyleNoReset
        {
            get { return s_SpacerStyle; }
        }

        static EventType currentType
        {
            get { return Event.current.type; }
        }

        internal static GUILayoutOwnerState SelectOwner(int id, bool isWindow)
        {
            Dictionary<int, GUILayoutOwnerState> states = isWindow ? s_WindowStates : s_OwnerStates;
            GUILayoutOwnerState state;
            if (!states.TryGetValue(id, out state))
            {
                state = new GUILayoutOwnerState();
                states[id] = state;
            }
            current.TakeFrom(state);
            return state;
        }

        internal static void BeginPass(int id)
        {
            GUILayoutOwnerState state = SelectOwner(id, false);
            if (currentType == EventType.Layout)
                StartTree(state);
            else
                current.TakeFrom(state);
        }

        internal static void BeginWindowPass(int id, GUIStyle style, GUILayoutSetting[] settings)
        {
            GUILayoutOwnerState state = SelectOwner(id, true);
            if (currentType == EventType.Layout)
            {
                StartTree(state);
                GUILayoutItemGroup root = state.topGroup;
                root.TakeStyle(style ?? GUIStyle.none);
                root.windowId = id;
                if (settings != null)
                    root.TakeSettings(settings);
            }
            else
            {
                current.TakeFrom(state);
            }
        }

        static void StartTree(GUILayoutOwnerState state)
        {
            GUILayoutItemGroup root = new GUILayoutItemGroup();
            state.topGroup = root;
            current.topGroup = root;
            state.openGroups.Clear();
            state.openGroups.Push(root);
            current.openGroups = state.openGroups;
            GUILayoutItemGroup holder = new GUILayoutItemGroup();
            state.freeGroups = holder;
            current.freeGroups = holder;
        }

        internal static void LayoutScreen()
        {
            GUILayoutItemGroup t = current.topGroup;
            if (t.windowId == -1)
            {
                t.ComputeWidth();
                t.PlaceHorizontally(0, Math.Min(Screen.width, t.maxWidth));
                t.ComputeHeight();
                t.PlaceVertically(0, Math.Min(Screen.height, t.maxHeight));
            }
            else
            {
                LayoutOneGroup(t);
            }
            LayoutFreeGroups(current.freeGroups);
        }

        internal static void LayoutFullScreen()
        {
            GUILayoutItemGroup t = current.topGroup;
            t.ComputeWidth();
            t.PlaceHorizontally(0, Screen.width);
            t.ComputeHeight();
            t.PlaceVertically(0, Screen.height);
            LayoutFreeGroups(current.freeGroups);
        }

        internal static float LayoutForWidth(float width)
        {
            GUILayoutItemGroup t = current.topGroup;
            if (t == null)
                return 0;
            // Only a layout window's root takes its size from the window; the
            // root of a plain window is laid out like a behaviour's.
            if (!t.isWindowRoot)
            {
                t.ComputeWidth();
                t.PlaceHorizontally(0, width);
                t.ComputeHeight();
                t.PlaceVertically(0, Math.Min(Screen.height, t.maxHeight));
                float height = t.minHeight;
                LayoutFreeGroups(current.freeGroups);
                return height;
            }
            LayoutOneGroup(t);
            return 0;
        }

        internal static void LayoutFreeGroups(GUILayoutItemGroup holder)
        {
            foreach (GUILayoutItem item in holder.items)
                LayoutOneGroup((GUILayoutItemGroup)item);
            holder.ResetCursor();
        }

        internal static void LayoutOneGroup(GUILayoutItemGroup group)
        {
            if (!group.isWindowRoot)
            {
                float min = group.minWidth, max = group.maxWidth;
                group.ComputeWidth();
                group.PlaceHorizontally(group.rect.x, Mathf.Clamp(group.maxWidth, min, max));
                min = group.minHeight;
                max = group.maxHeight;
                group.ComputeHeight();
                group.PlaceVertically(group.rect.y, Mathf.Clamp(group.maxHeight, min, max));
                return;
            }
            group.ComputeWidth();
            Rect r = Internal_GetWindowRect(group.windowId);
            group.PlaceHorizontally(r.x, Mathf.Clamp(r.width, group.minWidth, group.maxWidth));
            group.ComputeHeight();
            group.PlaceVertically(r.y, Mathf.Clamp(r.height, group.minHeight, group.maxHeight));
            Internal_MoveWindow(group.windowId, group.rect);
        }

        // Window rectangles, kept by the native window list.

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Rect Internal_GetWindowRect(int id);

        internal static void Internal_MoveWindow(int id, Rect rect)
        {
            INTERNAL_CALL_Internal_MoveWindow(id, ref rect);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_MoveWindow(int id, ref Rect rect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Rect GetWindowsBounds();

        // Groups and areas

        internal static GUILayoutItemGroup CreateGroupOfKind(Type kind)
        {
            if (kind == typeof(GUILayoutItemGroup))
                return new GUILayoutItemGroup();
            if (kind == typeof(GUILayoutScrollGroup))
                return new GUILayoutScrollGroup();
            throw new ArgumentException("A layout group must be a GUILayoutItemGroup or derive from it.");
        }

        internal static GUILayoutItemGroup OpenGroup(GUIStyle style, GUILayoutSetting[] settings, Type kind)
        {
            GUILayoutItemGroup g;
            EventType type = currentType;
            if (type == EventType.Layout || type == EventType.Used)
            {
                g = CreateGroupOfKind(kind);
                g.TakeStyle(style ?? GUIStyle.none);
                if (settings != null)
                    g.TakeSettings(settings);
                current.topGroup.Add(g);
            }
            else
            {
                g = current.topGroup.GetNext() as GUILayoutItemGroup;
                if (g == null)
                    throw new ArgumentException("A layout group was opened where the layout event had a control. " +
                                                "The controls drawn in " + type + " differ from those of the layout event.");
                g.ResetCursor();
            }
            current.openGroups.Push(g);
            current.topGroup = g;
            return g;
        }

        internal static void CloseGroup()
        {
            current.openGroups.Pop();
            current.topGroup = current.openGroups.Peek();
        }

        internal static GUILayoutItemGroup OpenArea(GUIStyle style, Type kind)
        {
            GUILayoutItemGroup g;
            EventType type = currentType;
            if (type == EventType.Layout || type == EventType.Used)
            {
                g = CreateGroupOfKind(kind);
                g.TakeStyle(style ?? GUIStyle.none);
                current.freeGroups.Add(g);
            }
            else
            {
                g = current.freeGroups.GetNext() as GUILayoutItemGroup;
                if (g == null)
                    throw new ArgumentException("A layout area was opened where the layout event had a control. " +
                                                "The controls drawn in " + type + " differ from those of the layout event.");
                g.ResetCursor();
            }
            current.openGroups.Push(g);
            current.topGroup = g;
            return g;
        }

        internal static GUILayoutItemGroup RootGroup()
        {
            return current.topGroup;
        }

        // Rectangle requests

        static Rect Request(GUILayoutItem itemForLayout)
        {
            switch (currentType)
            {
            case EventType.Layout:
                current.topGroup.Add(itemForLayout);
                return placeholderRect;
            case EventType.Used:
                return placeholderRect;
            default:
                return current.topGroup.GetNext().rect;
            }
        }

        static bool building
        {
            get
            {
                EventType type = currentType;
                return type == EventType.Layout;
            }
        }

        internal static Rect ReserveContentRect(GUIContent content, GUIStyle style)
        {
            return ReserveContentRect(content, style, null);
        }

        internal static Rect ReserveContentRect(GUIContent content, GUIStyle style, GUILayoutSetting[] settings)
        {
            GUIUtility.RequireGUICallback();
            if (!building)
                return Request(null);
            if (style.heightDependsOnWidth)
                return Request(new GUILayoutWrappedTextItem(style, content, settings));
            Vector2 size = style.CalcSize(content);
            return Request(new GUILayoutItem(size.x, size.x, size.y, size.y, style, settings));
        }

        internal static Rect ReserveSizedRect(float width, float height)
        {
            return ReserveSizedRect(width, width, height, height, GUIStyle.none, null);
        }

        internal static Rect ReserveSizedRect(float width, float height, GUIStyle style)
        {
            return ReserveSizedRect(width, width, height, height, style, null);
        }

        internal static Rect ReserveSizedRect(float width, float height, GUILayoutSetting[] settings)
        {
            return ReserveSizedRect(width, width, height, height, GUIStyle.none, settings);
        }

        internal static Rect ReserveSizedRect(float width, float height, GUIStyle style, GUILayoutSetting[] settings)
        {
            return ReserveSizedRect(width, width, height, height, style, settings);
        }

        internal static Rect ReserveSizedRect(float minWidth, float maxWidth, float minHeight, float maxHeight)
        {
            return ReserveSizedRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, null);
        }

        internal static Rect ReserveSizedRect(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                              GUIStyle style)
        {
            return ReserveSizedRect(minWidth, maxWidth, minHeight, maxHeight, style, null);
        }

        internal static Rect ReserveSizedRect(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                              GUILayoutSetting[] settings)
        {
            return ReserveSizedRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, settings);
        }

        internal static Rect ReserveSizedRect(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                              GUIStyle style, GUILayoutSetting[] settings)
        {
            if (!building)
                return Request(null);
            return Request(new GUILayoutItem(minWidth, maxWidth, minHeight, maxHeight, style, settings));
        }

        internal static Rect ReserveAspectRect(float aspect)
        {
            return ReserveAspectRect(aspect, null, null);
        }

        internal static Rect ReserveAspectRect(float aspect, GUIStyle style)
        {
            return ReserveAspectRect(aspect, style, null);
        }

        internal static Rect ReserveAspectRect(float aspect, GUILayoutSetting[] settings)
        {
            return ReserveAspectRect(aspect, null, settings);
        }

        // The style is not used: an aspect box has no look of its own.
        internal static Rect ReserveAspectRect(float aspect, GUIStyle style, GUILayoutSetting[] settings)
        {
            if (!building)
                return Request(null);
            return Request(new GUILayoutAspectItem(aspect, settings));
        }

        internal static Rect ReserveGridRect(GUIContent[] contents, int columns, GUIStyle style,
                                             GUILayoutSetting[] settings)
        {
            if (!building)
                return Request(null);
            current.topGroup.Add(new GUILayoutGridItem(contents, columns, style, settings));
            return new Rect(0, 0, 0, 0);
        }

        internal static Rect LastReservedRect()
        {
            EventType type = currentType;
            if (type == EventType.Layout || type == EventType.Used)
                return placeholderRect;
            return current.topGroup.GetLast();
        }
    }
}
