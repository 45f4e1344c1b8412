using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    // Windows: declared every pass, kept by the engine's window list.
    public partial class GUI
    {
        public delegate void WindowFunction(int id);

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text)
        {
            return DoWindow(id, clientRect, func, GUIContent.TempContent(text), currentSkin.window, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image)
        {
            return DoWindow(id, clientRect, func, GUIContent.TempContent(image), currentSkin.window, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent content)
        {
            return DoWindow(id, clientRect, func, content, currentSkin.window, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, GUIContent.TempContent(text), style, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, GUIContent.TempContent(image), style, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, content, style, true);
        }

        static Rect DoWindow(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style,
                             bool forceRectOnLayout)
        {
            Rect result;
            INTERNAL_CALL_DoWindow(id, ref clientRect, func, title, style, currentSkin, forceRectOnLayout,
                                   out result);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DoWindow(int id, ref Rect clientRect, WindowFunction func, GUIContent title,
                                                  GUIStyle style, GUISkin skin, bool forceRectOnLayout,
                                                  out Rect result);

        public static void DragWindow(Rect position)
        {
            INTERNAL_CALL_DragWindow(ref position);
        }

        public static void DragWindow()
        {
            DragWindow(new Rect(0, 0, 10000, 10000));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DragWindow(ref Rect position);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BringWindowToFront(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BringWindowToBack(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FocusWindow(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnfocusWindow();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_BeginWindows();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_EndWindows();

        internal static void BeginWindowsPreservingLayout(int skinMode, int editorWindowInstanceID)
        {
            GUILayoutOwnerState saved = new GUILayoutOwnerState(GUILayoutUtility.current);
            Matrix4x4 savedMatrix = matrix;
            Internal_BeginWindows();
            matrix = savedMatrix;
            GUILayoutUtility.current.TakeFrom(saved);
        }

        internal static void EndWindowsPreservingLayout()
        {
            GUILayoutOwnerState saved = new GUILayoutOwnerState(GUILayoutUtility.current);
            Internal_EndWindows();
            GUILayoutUtility.current.TakeFrom(saved);
        }

        // Run by the engine's window list for each window function call.
        internal static void CallWindowDelegate(WindowFunction func, int id, GUISkin skin, int forceRect, float width,
                                                float height, GUIStyle style)
        {
            GUILayoutUtility.SelectOwner(id, true);
            GUISkin saved = s_Skin;
            if (Event.current.type == EventType.Layout)
            {
                GUILayoutSetting[] settings = forceRect != 0
                                                  ? new[] { GUILayoutControls.FixedWidth(width),
                                                            GUILayoutControls.FixedHeight(height) }
                                                  : null;
                GUILayoutUtility.BeginWindowPass(id, style, settings);
            }
            // The caller's skin comes back even when the function throws.
            try
            {
                DoSetSkin(skin);
                if (func != null)
                    func(id);
                if (Event.current.type == EventType.Layout)
                    GUILayoutUtility.LayoutScreen();
            }
            finally
            {
                DoSetSkin(saved);
            }
        }
    }
}
