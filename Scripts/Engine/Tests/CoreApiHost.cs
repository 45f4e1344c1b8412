using System;
using System.Runtime.CompilerServices;

namespace TavroTest
{
    /// Internal calls of the engine test host for the application, saved
    /// settings, cursor, system information and asset tests.
    public static class CoreApiHost
    {
        /// Points the saved settings at a file and loads it, as at start-up.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetPlayerPrefsPath(string path);

        /// Makes the first object the default cursor image (hot spot 1, 2)
        /// and the second the current one (hot spot 5, 6).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetNativeCursors(TavroEngine.Object defaultImage, TavroEngine.Object currentImage);

        /// Instance ID of the current cursor image.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int CurrentCursorImage();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float CurrentCursorHotSpotX();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float CurrentCursorHotSpotY();

        /// The shell's system facts, "|"-separated: system, processor,
        /// processor count, memory in megabytes.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string ShellSystemFacts();

        /// Lists the object as a resource under the path (the resource
        /// manager is made on first use).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddResource(string path, TavroEngine.Object asset);

        /// A bundle whose container holds assets[i] under paths[i].
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern TavroEngine.AssetBundle MakeAssetBundle(string[] paths, TavroEngine.Object[] assets);

        // The keyboard driven as a user would: text, composition and keys
        // (0 Return, 1 Escape, 2 Backspace, 3 Left, 4 Delete).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void TypeText(string text);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ComposeText(string text);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PressKey(int key);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetKeyboardViewSize(float width, float height);
        // 0 not in the view, 1 hidden, 2 shown.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int KeyboardBarState();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int KeyboardReturnKeyType();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string KeyboardDisplayText();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string KeyboardComposition();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int KeyboardEditorKeyboardType();
        // The input method's composition text and where it was told to show.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetCompositionString(string text);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float CompositionCursorX();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float CompositionCursorY();
        /// A key of the input manager held (true) or let go.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetInputKey(int key, bool down);
        /// The player loop's input step before a frame (true) or after it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InputFrame(bool begin);
        /// An accelerometer sample of the coming frame, as the shell gives it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddAcceleration(float x, float y, float z, double timestamp);
        /// The input layer counts that many touches and hands none of them
        /// out; -1 gives the platform input's own touches back.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CountUnansweredTouches(int count);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PendingKeyboardRequests();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FreeKeyboardRequests();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RotateKeyboard(bool before);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int VibrationCount();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int RequestedOrientation();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string PlayingMovie();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopPlayingMovie();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasBackupExclusion(string path);
    }
}
