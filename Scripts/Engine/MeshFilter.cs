using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Holds the mesh a game object's mesh renderer draws.
    public sealed class MeshFilter : Component
    {
        /// This filter's own copy of its mesh (made on first read).
        public extern Mesh mesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Mesh sharedMesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
