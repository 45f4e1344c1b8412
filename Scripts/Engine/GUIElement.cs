using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// The base of the screen-space GUI elements drawn by a camera's GUILayer.
    public class GUIElement : Behaviour
    {
        /// Whether the point lies in the element's rectangle for that camera
        /// (the whole window for null); z is ignored.
        public bool HitTest(Vector3 screenPosition, Camera camera)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition, camera);
        }

        public bool HitTest(Vector3 screenPosition)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition, null);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_HitTest(GUIElement self, ref Vector3 screenPosition, Camera camera);

        /// The element's rectangle in screen pixels for that camera (the whole window for null).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Rect GetScreenRect(Camera camera);

        public Rect GetScreenRect()
        {
            return GetScreenRect(null);
        }
    }
}
