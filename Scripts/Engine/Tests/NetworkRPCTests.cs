using TavroEngine;

namespace TavroTest
{
    public class RpcReceiver : MonoBehaviour
    {
        public static int calls;
        public static int intValue;
        public static float floatValue;
        public static string text;
        public static Vector3 vector;
        public static Quaternion rotation;
        public static NetworkViewID viewIDValue;
        public static byte[] bytes;
        public static NetworkMessageInfo info;

        [RPC]
        void Hello(int i, float f, string s, Vector3 v, Quaternion q, NetworkViewID id, byte[] b,
                   NetworkMessageInfo messageInfo)
        {
            calls++;
            intValue = i;
            floatValue = f;
            text = s;
            vector = v;
            rotation = q;
            viewIDValue = id;
            bytes = b;
            info = messageInfo;
        }
    }

    [TestGroup("NetworkRPC")]
    public class NetworkRPCTests
    {
        [Test]
        public void ScriptRPCReachesTheServersMethodWithItsMessageInfo()
        {
            Assert.IsTrue(NetworkHost.StartServerAndClient());
            NetworkViewID sceneID = NetworkViewID.SceneID(7);

            NetworkHost.Use(0);
            GameObject onServer = new GameObject("rpc target");
            NetworkView serverView = onServer.AddComponent<NetworkView>();
            onServer.AddComponent<RpcReceiver>();
            serverView.viewID = sceneID;

            NetworkHost.Use(1);
            GameObject onClient = new GameObject("rpc target");
            NetworkView clientView = onClient.AddComponent<NetworkView>();
            onClient.AddComponent<RpcReceiver>();
            clientView.viewID = sceneID;

            RpcReceiver.calls = 0;
            clientView.RPC("Hello", RPCMode.Server, 42, 2.5f, "h\u00e9llo", new Vector3(1, -2, 3),
                           new Quaternion(0.5f, 0.5f, 0.5f, 0.5f), NetworkViewID.SceneID(99), new byte[] {1, 2, 250});
            for (int i = 0; i < 100 && RpcReceiver.calls == 0; i++)
                NetworkHost.Pump(20);
            NetworkHost.Stop();

            Assert.AreEqual(1, RpcReceiver.calls);
            Assert.AreEqual(42, RpcReceiver.intValue);
            Assert.AreEqual(2.5f, RpcReceiver.floatValue);
            Assert.AreEqual("h\u00e9llo", RpcReceiver.text);
            Assert.AreEqual(new Vector3(1, -2, 3), RpcReceiver.vector);
            Assert.AreEqual(0.5f, RpcReceiver.rotation.w);
            Assert.IsTrue(RpcReceiver.viewIDValue == NetworkViewID.SceneID(99));
            Assert.AreEqual(3, RpcReceiver.bytes.Length);
            Assert.AreEqual(250, (int)RpcReceiver.bytes[2]);
            Assert.AreEqual(new NetworkPlayer(1), RpcReceiver.info.sender);
            Assert.IsTrue(RpcReceiver.info.viewID == sceneID);
            Assert.IsTrue(RpcReceiver.info.timestamp > 0);
        }

        [Test]
        public void ByteArrayLengthsBeyondThePacketFailTheCall()
        {
            Assert.IsTrue(NetworkHost.StartServerAndClient());
            NetworkHost.Use(0);
            GameObject onServer = new GameObject("rpc target");
            onServer.AddComponent<NetworkView>().viewID = NetworkViewID.SceneID(8);
            onServer.AddComponent<RpcReceiver>();

            RpcReceiver.calls = 0;
            foreach (int length in new int[] {-1, 2, 1000000, int.MaxValue})
                NetworkHost.SendHelloWithByteLength(8, length);
            // A well-formed one after them still arrives.
            NetworkHost.SendHelloWithByteLength(8, 1);
            for (int i = 0; i < 100 && RpcReceiver.calls == 0; i++)
                NetworkHost.Pump(20);
            NetworkHost.Pump(50);
            NetworkHost.Stop();
            Object.DestroyImmediate(onServer);
            Assert.AreEqual(1, RpcReceiver.calls);
            Assert.AreEqual(1, RpcReceiver.bytes.Length);
            Assert.AreEqual(9, (int)RpcReceiver.bytes[0]);
        }
    }
}
