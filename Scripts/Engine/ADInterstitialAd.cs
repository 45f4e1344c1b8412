using System;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// A full-screen ad shown over the game, which pauses until the ad is
    /// gone. One object presents its ad once.
    public sealed class ADInterstitialAd
    {
        // The native record; read and written only by the engine.
#pragma warning disable 169
        IntPtr nativeHandle;
#pragma warning restore 169

        public ADInterstitialAd()
        {
            InitWrapper();
        }

        ~ADInterstitialAd()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitWrapper();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();

        public extern bool loaded { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool actionInProgress { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool visible { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CancelAction();

        /// Shows a loaded ad; false when none is loaded.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool Present();

        public extern ADError error { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
