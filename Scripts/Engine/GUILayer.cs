using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Draws the GUI elements for the camera it sits on and finds the topmost one under a point.
    public sealed class GUILayer : Behaviour
    {
        /// The element under the screen position (x and y used), or null.
        public GUIElement HitTest(Vector3 screenPosition)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GUIElement INTERNAL_CALL_HitTest(GUILayer self, ref Vector3 screenPosition);
    }
}
