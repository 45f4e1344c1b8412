using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// The collision surface of a mesh: its triangles, or with convex the
    /// convex hull of its vertices. Unscaled colliders share the mesh's
    /// cooked copy; a scaled or mirrored one cooks its own.
    public sealed class MeshCollider : Collider
    {
        public MeshCollider()
        {
        }

        public extern Mesh sharedMesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        /// The older name of sharedMesh.
        public Mesh meshAlias
        {
            get { return sharedMesh; }
            set { sharedMesh = value; }
        }

        public extern bool convex
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool smoothSphereCollisions
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
