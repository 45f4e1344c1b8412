using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// A scene object that is a tree: its mesh renderer is given the wind of the scene's wind zones each time a
    /// camera draws it.
    public sealed class Tree : Component
    {
        public Tree()
        {
        }

        /// A tree carries no data object: this reads null, and setting it changes nothing.
        public extern ScriptableObject data
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
