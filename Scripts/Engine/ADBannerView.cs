using System;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// An ad banner over the game view. It joins the view with its first
    /// ad; scripts show, hide, size and place it, or let it follow each
    /// rotation. On a platform without ads every member does nothing.
    public sealed class ADBannerView
    {
        // The native record; read and written only by the engine.
#pragma warning disable 169
        IntPtr nativeHandle;
#pragma warning restore 169

        public ADBannerView()
        {
            InitWrapper();
        }

        ~ADBannerView()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitWrapper();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Show();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Hide();

        public extern bool visible { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool loaded { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool actionInProgress { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CancelAction();

        /// The last failure, until the next ad loads; null when none.
        public extern ADError error { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern ADSizeIdentifier currentSizeIdentifier
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern ADSizeIdentifier[] requiredSizeIdentifiers
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        /// Picks the size from the orientation on each rotation.
        public extern bool autoSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        /// Places the banner on each rotation.
        public extern ADPosition autoPosition
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        /// The banner's top-left corner in points from the top left.
        public Vector2 position
        {
            get
            {
                Vector2 value;
                INTERNAL_get_position(out value);
                return value;
            }
            set { INTERNAL_set_position(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_position(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_position(ref Vector2 value);

        /// Width and height in points of a banner of that size.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Vector2 GetSizeFromSizeIdentifier(ADSizeIdentifier identifier);
    }
}
