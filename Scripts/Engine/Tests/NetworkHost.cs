using System.Runtime.CompilerServices;

namespace TavroTest
{
    /// Internal calls of the engine test host for the multiplayer tests: a
    /// server (the data folder's network manager) and one client peer in
    /// this process, on 127.0.0.1.
    public static class NetworkHost
    {
        /// Starts both and connects the client; false when it did not.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool StartServerAndClient();

        /// Makes peer 0 (the server) or 1 (the client) the current network
        /// manager: network views made now belong to it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Use(int peer);

        /// Runs both peers' network steps for that long.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Pump(int milliseconds);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Stop();

        /// Sends RpcReceiver's "Hello" from the client with every argument
        /// but a byte array whose length the packet does not hold.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SendHelloWithByteLength(int sceneID, int length);
    }
}
