using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// How the cursor image is drawn; this player always draws it itself.
    public enum CursorMode
    {
        Auto = 0,
        ForceSoftware = 1,
    }

    /// The image of the mouse cursor, which the player draws over each frame.
    public sealed class Cursor
    {
        public Cursor() { }

        public static void SetCursor(Texture2D texture, CursorMode mode)
        {
            SetCursor(texture, Vector2.zero, mode);
        }

        /// A null texture brings back the player's default cursor image.
        public static void SetCursor(Texture2D texture, Vector2 hotspot, CursorMode mode)
        {
            INTERNAL_CALL_SetCursor(texture, ref hotspot, mode);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetCursor(Texture2D texture, ref Vector2 hotspot, CursorMode mode);
    }
}
