using System.Runtime.CompilerServices;

namespace TavroEngine
{
    // The running player: quitting and the loaded level.
    public sealed class Application
    {
        // Honoured at the end of the current frame unless CancelQuit clears it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Quit();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelQuit();

        public static extern int loadedLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
