using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Makes a terrain solid: a height field over its terrain data at the
    /// game object's position, and capsules for its trees.
    public sealed class TerrainCollider : Collider
    {
        public TerrainCollider()
        {
        }

        public extern TerrainData terrainData
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
