using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Makes its game object take part in a multiplayer game: its identity
    /// and the address of remote calls to the scripts of the game object.
    public sealed class NetworkView : Behaviour
    {
        public NetworkViewID viewID
        {
            get { NetworkViewID value; INTERNAL_get_viewID(out value); return value; }
            set { INTERNAL_set_viewID(ref value); }
        }

        /// Calls the method of that name on the scripts of this view's game
        /// object on the peers the mode selects.
        public void RPC(string name, RPCMode mode, params object[] args)
        {
            Internal_RPC(name, (int)mode, args);
        }

        /// Calls it on one player.
        public void RPC(string name, NetworkPlayer target, params object[] args)
        {
            Internal_RPCToPlayer(name, target.index, args);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_RPC(string name, int mode, object[] args);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_RPCToPlayer(string name, int player, object[] args);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_viewID(out NetworkViewID value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_viewID(ref NetworkViewID value);
    }
}
