using System;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Control IDs, the hot and keyboard controls, and the begin and end of
    /// every GUI callback (called by the engine around each OnGUI).
    public class GUIUtility
    {
        internal static int skinMode;
        internal static int ownerID;
        internal static Vector2 screenOffset = Vector2.zero;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetControlID(int hint, FocusType focus);

        public static int GetControlID(FocusType focus)
        {
            return GetControlID(0, focus);
        }

        /// A control known by what it shows: its content's hash is the hint.
        public static int GetControlID(GUIContent contents, FocusType focus)
        {
            return GetControlID(ContentHint(contents), focus);
        }

        public static int GetControlID(GUIContent contents, FocusType focus, Rect position)
        {
            return Internal_GetNextControlID2(ContentHint(contents), focus, position);
        }

        static int ContentHint(GUIContent contents)
        {
            if (contents == null)
                throw new ArgumentNullException("contents");
            return contents.contentHash;
        }

        public static int GetControlID(FocusType focus, Rect position)
        {
            return Internal_GetNextControlID2(0, focus, position);
        }

        public static int GetControlID(int hint, FocusType focus, Rect position)
        {
            return Internal_GetNextControlID2(hint, focus, position);
        }

        static int Internal_GetNextControlID2(int hint, FocusType focusType, Rect rect)
        {
            return INTERNAL_CALL_Internal_GetNextControlID2(hint, focusType, ref rect);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetNextControlID2(int hint, FocusType focusType, ref Rect rect);

        /// The state object of a control, made with the type's parameterless
        /// constructor when the control has none of exactly that type.
        public static object GetStateObject(Type t, int controlID)
        {
            return GuiStateObjectCache.GetOrCreateStateObject(t, controlID);
        }

        public static object QueryStateObject(Type t, int controlID)
        {
            return GuiStateObjectCache.FindStateObject(t, controlID);
        }

        internal static object GetControlStateObject(Type t, int controlID)
        {
            return GuiStateObjectCache.GetOrCreateStateObject(t, controlID);
        }

        internal static object FindControlStateObject(Type t, int controlID)
        {
            return GuiStateObjectCache.FindStateObject(t, controlID);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetPermanentControlID();

        public static int hotControl
        {
            get { return Internal_GetHotControl(); }
            set { Internal_SetHotControl(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetHotControl();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetHotControl(int value);

        public static extern int keyboardControl
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        internal static extern bool mouseUsed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        internal static extern bool textFieldInput
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern string systemCopyBuffer
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDidGUIWindowsEatLastEvent(bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int Internal_GetGUIDepth();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ExitGUI();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void UpdateUndoName();

        /// Leaves the running GUI callback at once; the engine ends it quietly.
        public static void ExitGUI()
        {
            throw new GUIExitException();
        }

        internal static void AbortGUI()
        {
            throw new GUIExitException();
        }

        internal static void RequireGUICallback()
        {
            if (Internal_GetGUIDepth() <= 0)
                throw new ArgumentException("You can only call GUI functions from inside OnGUI.");
        }

        // Before every GUI callback.
        internal static void BeginGUI(int skinNumber, int instanceID, int useGUILayout)
        {
            skinMode = skinNumber;
            ownerID = instanceID;
            GUI.DoSetSkin(null);
            if (useGUILayout != 0)
            {
                GUILayoutUtility.SelectOwner(instanceID, false);
                GUILayoutUtility.BeginPass(instanceID);
            }
            GUI.changed = false;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object Internal_LoadSkin(int skinNo, Type type);

        /// The built-in skin of that number, or null.
        internal static GUISkin LoadBuiltinSkin(int skin)
        {
            Object loaded = Internal_LoadSkin(skin, typeof(GUISkin));
            return loaded != null && loaded.GetType() == typeof(GUISkin) ? (GUISkin)loaded : null;
        }

        internal static GUISkin GetBuiltinSkin()
        {
            return LoadBuiltinSkin(skinMode);
        }

        // After a GUI callback that returned normally.
        internal static void EndGUI(int layoutType)
        {
            try
            {
                if (Event.current != null && Event.current.type == EventType.Layout)
                {
                    if (layoutType == 1)
                        GUILayoutUtility.LayoutScreen();
                    else if (layoutType == 2)
                        GUILayoutUtility.LayoutFullScreen();
                }
                GUILayoutUtility.SelectOwner(ownerID, false);
            }
            finally
            {
                Internal_ExitGUI();
            }
        }

        // After a GUI callback that threw: true when it left through ExitGUI.
        internal static bool EndGUIFromException(Exception exception)
        {
            if (exception == null)
                return false;
            if (!(exception is GUIExitException) && !(exception.InnerException is GUIExitException))
                return false;
            Internal_ExitGUI();
            return true;
        }

        public static Vector2 ConvertGUIPointToScreen(Vector2 guiPoint)
        {
            return GUIClip.Unclip(guiPoint) + screenOffset;
        }

        public static Rect ConvertGUIRectToScreen(Rect guiRect)
        {
            Vector2 corner = ConvertGUIPointToScreen(new Vector2(guiRect.x, guiRect.y));
            return new Rect(corner.x, corner.y, guiRect.width, guiRect.height);
        }

        public static Vector2 ConvertScreenPointToGUI(Vector2 screenPoint)
        {
            return GUIClip.Clip(screenPoint) - screenOffset;
        }

        public static void RotateGUIAroundPivot(float angle, Vector2 pivotPoint)
        {
            Matrix4x4 matrix = GUIClip.GetMatrix();
            GUIClip.SetMatrix(Matrix4x4.identity);
            Vector2 p = GUIClip.Unclip(pivotPoint);
            Matrix4x4 rotated = Matrix4x4.TRS(new Vector3(p.x, p.y, 0), Quaternion.AngleAxis(angle, new Vector3(0, 0, 1)), Vector3.one) *
                                Matrix4x4.TRS(new Vector3(-p.x, -p.y, 0), Quaternion.identity, Vector3.one) * matrix;
            GUIClip.SetMatrix(rotated);
        }

        public static void ScaleGUIAroundPivot(Vector2 scale, Vector2 pivotPoint)
        {
            Matrix4x4 matrix = GUIClip.GetMatrix();
            Vector2 p = GUIClip.Unclip(pivotPoint);
            Matrix4x4 scaled = Matrix4x4.TRS(new Vector3(p.x, p.y, 0), Quaternion.identity,
                                             new Vector3(scale.x, scale.y, 1)) *
                               Matrix4x4.TRS(new Vector3(-p.x, -p.y, 0), Quaternion.identity, Vector3.one) * matrix;
            GUIClip.SetMatrix(scaled);
        }
    }
}
