using System;
using System.Collections;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// How DrawTexture fits a texture into its rectangle.
    public enum ScaleMode
    {
        StretchToFill = 0,
        ScaleAndCrop = 1,
        ScaleToFit = 2,
    }

    /// Reads the time the repeat timing of held controls is measured in.
    internal sealed class RepeatClock
    {
        internal static DateTime currentTime
        {
            get { return DateTime.Now; }
        }
    }

    /// The immediate-mode controls scripts draw from OnGUI, and the state
    /// they share: colours, the enabled and changed flags, depth, tooltips,
    /// the GUI matrix and the skin.
    public partial class GUI
    {
        static float s_ScrollbarStepPixels;
        internal static int s_HeldScrollbarId;
        internal static int s_KeyboardTextFieldId;
        static GUISkin s_Skin;
        static Rect s_AuxRect;
        static readonly int s_BoxHint;
        static readonly int s_RepeatButtonHint;
        internal static readonly int s_ToggleHint;
        internal static readonly int s_ButtonGridHint;
        internal static readonly int s_SliderHint;
        internal static readonly int s_GroupHint;
        internal static readonly int s_ScrollViewHint;
        internal static Stack s_ScrollViewStates;
        static DateTime s_RepeatStepDeadline;
        static int s_TroughRepeatSide;

        static GUI()
        {
            s_ScrollbarStepPixels = 10;
            s_KeyboardTextFieldId = -1;
            s_BoxHint = Hint("Box");
            s_RepeatButtonHint = Hint("repeatButton");
            s_ToggleHint = Hint("Toggle");
            s_ButtonGridHint = Hint("ButtonGrid");
            s_SliderHint = Hint("Slider");
            s_GroupHint = Hint("BeginGroup");
            s_ScrollViewHint = Hint("scrollView");
            s_ScrollViewStates = new Stack();
            repeatStepDeadline = RepeatClock.currentTime;
        }

        // h = h * 31 + c over the UTF-16 units: the same on every runtime.
        static int Hint(string name)
        {
            int h = 0;
            foreach (char c in name)
                h = unchecked(h * 31 + c);
            return h;
        }

        internal static float scrollbarStepPixels
        {
            get { return s_ScrollbarStepPixels; }
        }

        internal static DateTime repeatStepDeadline
        {
            get { return s_RepeatStepDeadline; }
            set { s_RepeatStepDeadline = value; }
        }

        internal static int troughRepeatSide
        {
            get { return s_TroughRepeatSide; }
            set { s_TroughRepeatSide = value; }
        }

        public static Rect auxRect
        {
            get { return s_AuxRect; }
            set { s_AuxRect = value; }
        }

        // State

        public static Color color
        {
            get { Color value; INTERNAL_get_color(out value); return value; }
            set { INTERNAL_set_color(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_color(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_color(ref Color value);

        public static Color backgroundColor
        {
            get { Color value; INTERNAL_get_backgroundColor(out value); return value; }
            set { INTERNAL_set_backgroundColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_backgroundColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_backgroundColor(ref Color value);

        public static Color contentColor
        {
            get { Color value; INTERNAL_get_contentColor(out value); return value; }
            set { INTERNAL_set_contentColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_contentColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_contentColor(ref Color value);

        public static extern bool changed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static string tooltip
        {
            get { return Internal_GetTooltip() ?? ""; }
            set { Internal_SetTooltip(value); }
        }

        internal static string mouseTooltip
        {
            get { return Internal_GetMouseTooltip(); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetTooltip();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetTooltip(string value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetMouseTooltip();

        public static Matrix4x4 matrix
        {
            get { return GUIClip.GetMatrix(); }
            set { GUIClip.SetMatrix(value); }
        }

        /// The skin the controls without a style draw with; null selects the
        /// built-in skin.
        public static GUISkin skin
        {
            get
            {
                GUIUtility.RequireGUICallback();
                return s_Skin;
            }
            set
            {
                GUIUtility.RequireGUICallback();
                DoSetSkin(value);
            }
        }

        // Stands in for the built-in skin when the player's data has none.
        static GUISkin s_FallbackSkin;

        internal static void DoSetSkin(GUISkin newSkin)
        {
            if (!newSkin)
                newSkin = GUIUtility.GetBuiltinSkin();
            if (!newSkin)
            {
                if (!s_FallbackSkin)
                {
                    s_FallbackSkin = ScriptableObject.CreateInstance<GUISkin>();
                    s_FallbackSkin.hideFlags = HideFlags.HideAndDontSave;
                    s_FallbackSkin.ApplyChanges();
                }
                newSkin = s_FallbackSkin;
            }
            s_Skin = newSkin;
            if (newSkin != null)
                newSkin.MakeActive();
        }

        // The current skin, or the built-in one when no pass has set any yet.
        internal static GUISkin currentSkin
        {
            get
            {
                if (s_Skin == null)
                    DoSetSkin(null);
                return s_Skin;
            }
        }

        public static extern Material blendMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern Material blitMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InitializeGUIClipTexture();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetNextControlName(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetNameOfFocusedControl();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FocusControl(string name);

        internal static extern bool usePageScrollbars
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Label

        public static void Label(Rect position, string text)
        {
            Label(position, GUIContent.TempContent(text), currentSkin.label);
        }

        public static void Label(Rect position, Texture image)
        {
            Label(position, GUIContent.TempContent(image), currentSkin.label);
        }

        public static void Label(Rect position, GUIContent content)
        {
            Label(position, content, currentSkin.label);
        }

        public static void Label(Rect position, string text, GUIStyle style)
        {
            Label(position, GUIContent.TempContent(text), style);
        }

        public static void Label(Rect position, Texture image, GUIStyle style)
        {
            Label(position, GUIContent.TempContent(image), style);
        }

        public static void Label(Rect position, GUIContent content, GUIStyle style)
        {
            DoLabel(position, content, style.m_Ptr);
        }

        static void DoLabel(Rect position, GUIContent content, IntPtr style)
        {
            INTERNAL_CALL_DoLabel(ref position, content, style);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DoLabel(ref Rect position, GUIContent content, IntPtr style);

        // Box

        public static void Box(Rect position, string text)
        {
            Box(position, GUIContent.TempContent(text), currentSkin.box);
        }

        public static void Box(Rect position, Texture image)
        {
            Box(position, GUIContent.TempContent(image), currentSkin.box);
        }

        public static void Box(Rect position, GUIContent content)
        {
            Box(position, content, currentSkin.box);
        }

        public static void Box(Rect position, string text, GUIStyle style)
        {
            Box(position, GUIContent.TempContent(text), style);
        }

        public static void Box(Rect position, Texture image, GUIStyle style)
        {
            Box(position, GUIContent.TempContent(image), style);
        }

        public static void Box(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.RequireGUICallback();
            int id = GUIUtility.GetControlID(s_BoxHint, FocusType.Passive);
            if (Event.current.type == EventType.Repaint)
                style.Draw(position, content, id);
        }

        // Button

        public static bool Button(Rect position, string text)
        {
            return Button(position, GUIContent.TempContent(text), currentSkin.button);
        }

        public static bool Button(Rect position, Texture image)
        {
            return Button(position, GUIContent.TempContent(image), currentSkin.button);
        }

        public static bool Button(Rect position, GUIContent content)
        {
            return Button(position, content, currentSkin.button);
        }

        public static bool Button(Rect position, string text, GUIStyle style)
        {
            return Button(position, GUIContent.TempContent(text), style);
        }

        public static bool Button(Rect position, Texture image, GUIStyle style)
        {
            return Button(position, GUIContent.TempContent(image), style);
        }

        public static bool Button(Rect position, GUIContent content, GUIStyle style)
        {
            return DoButton(position, content, style.m_Ptr);
        }

        static bool DoButton(Rect position, GUIContent content, IntPtr style)
        {
            return INTERNAL_CALL_DoButton(ref position, content, style);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_DoButton(ref Rect position, GUIContent content, IntPtr style);

        // Repeat button

        public static bool RepeatButton(Rect position, string text)
        {
            return DoRepeatButton(position, GUIContent.TempContent(text), currentSkin.button, FocusType.Native);
        }

        public static bool RepeatButton(Rect position, Texture image)
        {
            return DoRepeatButton(position, GUIContent.TempContent(image), currentSkin.button, FocusType.Native);
        }

        public static bool RepeatButton(Rect position, GUIContent content)
        {
            return DoRepeatButton(position, content, currentSkin.button, FocusType.Native);
        }

        public static bool RepeatButton(Rect position, string text, GUIStyle style)
        {
            return DoRepeatButton(position, GUIContent.TempContent(text), style, FocusType.Native);
        }

        public static bool RepeatButton(Rect position, Texture image, GUIStyle style)
        {
            return DoRepeatButton(position, GUIContent.TempContent(image), style, FocusType.Native);
        }

        public static bool RepeatButton(Rect position, GUIContent content, GUIStyle style)
        {
            return DoRepeatButton(position, content, style, FocusType.Native);
        }

        internal static bool DoRepeatButton(Rect position, GUIContent content, GUIStyle style, FocusType focusType)
        {
            GUIUtility.RequireGUICallback();
            int id = GUIUtility.GetControlID(s_RepeatButtonHint, focusType, position);
            Event e = Event.current;
            switch (e.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                if (position.Contains(e.mousePosition))
                {
                    GUIUtility.hotControl = id;
                    e.Use();
                }
                return false;
            case EventType.MouseUp:
                if (GUIUtility.hotControl != id)
                    return false;
                GUIUtility.hotControl = 0;
                e.Use();
                return position.Contains(e.mousePosition);
            case EventType.Repaint:
                style.Draw(position, content, id);
                return id == GUIUtility.hotControl && position.Contains(e.mousePosition);
            default:
                return false;
            }
        }

        // Textures

        public static void DrawTexture(Rect position, Texture image)
        {
            DrawTexture(position, image, ScaleMode.StretchToFill, true, 0);
        }

        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode)
        {
            DrawTexture(position, image, scaleMode, true, 0);
        }

        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend)
        {
            DrawTexture(position, image, scaleMode, alphaBlend, 0);
        }

        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend,
                                       float imageAspect)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            if (image == null)
            {
                Debug.LogWarning("null texture passed to GUI.DrawTexture");
                return;
            }
            if (imageAspect == 0)
            {
                Vector2 size;
                Internal_GetTextureSize(image, out size);
                imageAspect = size.x / size.y;
            }
            GUIDrawTextureArguments arguments = new GUIDrawTextureArguments();
            arguments.texture = image;
            arguments.color = color;
            arguments.material = alphaBlend ? blendMaterial : blitMaterial;
            float destinationAspect = position.width / position.height;
            switch (scaleMode)
            {
            case ScaleMode.StretchToFill:
                arguments.screenRect = position;
                arguments.sourceRect = new Rect(0, 0, 1, 1);
                break;
            case ScaleMode.ScaleAndCrop:
                arguments.screenRect = position;
                if (imageAspect < destinationAspect)
                {
                    float s = imageAspect / destinationAspect;
                    arguments.sourceRect = new Rect(0, (1 - s) * 0.5f, 1, s);
                }
                else
                {
                    float s = destinationAspect / imageAspect;
                    arguments.sourceRect = new Rect(0.5f - s * 0.5f, 0, s, 1);
                }
                break;
            case ScaleMode.ScaleToFit:
                arguments.sourceRect = new Rect(0, 0, 1, 1);
                if (imageAspect < destinationAspect)
                {
                    float s = imageAspect / destinationAspect;
                    arguments.screenRect = new Rect(position.x + position.width * (1 - s) * 0.5f, position.y,
                                                    s * position.width, position.height);
                }
                else
                {
                    float s = destinationAspect / imageAspect;
                    arguments.screenRect = new Rect(position.x, position.y + position.height * (1 - s) * 0.5f,
                                                    position.width, s * position.height);
                }
                break;
            default:
                return;
            }
            Internal_DrawTexture(ref arguments);
        }

        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords)
        {
            DrawTextureWithTexCoords(position, image, texCoords, true);
        }

        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords, bool alphaBlend)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            GUIDrawTextureArguments arguments = new GUIDrawTextureArguments();
            arguments.screenRect = position;
            arguments.texture = image;
            arguments.sourceRect = texCoords;
            arguments.color = color;
            arguments.material = alphaBlend ? blendMaterial : blitMaterial;
            Internal_DrawTexture(ref arguments);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_DrawTexture(ref GUIDrawTextureArguments arguments);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetTextureSize(Texture texture, out Vector2 size);
    }

    // One textured quad of the GUI: the screen rectangle, the texture, the
    // source rectangle in texture coordinates, the four borders, colour (made
    // 8-bit by the engine, rounded) and material, in this order.
    [StructLayout(LayoutKind.Sequential)]
    internal struct GUIDrawTextureArguments
    {
        public Rect screenRect;
        public Texture texture;
        public Rect sourceRect;
        public int leftBorder;
        public int rightBorder;
        public int topBorder;
        public int bottomBorder;
        public Color color;
        public Material material;
    }
}
