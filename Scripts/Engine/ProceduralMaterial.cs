using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// A material whose textures a procedural generator makes; this player
    /// has no generator.
    public sealed class ProceduralMaterial : Material
    {
        internal ProceduralMaterial() : base("")
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopRebuilds();

        public static extern bool isSupported
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
