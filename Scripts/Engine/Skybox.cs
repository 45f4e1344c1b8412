using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// A camera's own skybox, drawn instead of the level's.
    public sealed class Skybox : Behaviour
    {
        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
