using System.Runtime.CompilerServices;
using TavroEngine;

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

        /// Records the context object of every report until
        /// EndContextCapture, which returns one line per report: the
        /// object's instance ID, a space, the message.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginContextCapture();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndContextCapture();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ServerPort();

        /// The network manager and master-server client of the data's
        /// "mainData" in their slots; false when the data has none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool LoadDataManagers();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int BufferedRPCCount();

        /// A prefab of the data's network manager, by name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject FindPrefab(string name);

        /// Starts our master server on 127.0.0.1 (stopped by Stop); its port.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StartMasterServer();

        /// Sends RpcReceiver's "Hello" from the client with every argument
        /// but a byte array whose length the packet does not hold.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SendHelloWithByteLength(int sceneID, int length);

        /// Sends RpcReceiver's "Hello" from the client with a text field of
        /// that declared length and as many bytes, the rest well formed.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SendHelloWithTextLength(int sceneID, int length);
    }
}
