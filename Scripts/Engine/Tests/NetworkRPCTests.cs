using System;
using System.Collections;
using TavroEngine;
using Object = TavroEngine.Object;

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

    // A second script with the same method: it runs only when the first
    // script's call fails.
    public class SecondRpcReceiver : MonoBehaviour
    {
        public static int calls;

        [RPC]
        void Hello(int i, float f, string s, Vector3 v, Quaternion q, NetworkViewID id, byte[] b,
                   NetworkMessageInfo messageInfo)
        {
            calls++;
        }
    }

    // An RPC method that returns an enumerator runs as a coroutine.
    public class CoroutineRpcReceiver : MonoBehaviour
    {
        public static int steps;

        [RPC]
        IEnumerator Tick(int value)
        {
            steps += value;
            yield return null;
            steps += value;
        }
    }

    // A method of the RPC's name without the RPC attribute.
    public class PlainReceiver : MonoBehaviour
    {
        public static int calls;

        void Plain()
        {
            calls++;
        }
    }

    // The same name as an RPC: the sender may send it.
    public class PlainRpcReceiver : MonoBehaviour
    {
        [RPC]
        void Plain()
        {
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

        [Test]
        public void AnOverLongTextFailsTheCallInsteadOfShiftingTheParametersAfterIt()
        {
            Assert.IsTrue(NetworkHost.StartServerAndClient());
            NetworkHost.Use(0);
            GameObject onServer = new GameObject("rpc target");
            onServer.AddComponent<NetworkView>().viewID = NetworkViewID.SceneID(10);
            onServer.AddComponent<RpcReceiver>();

            RpcReceiver.calls = 0;
            RpcReceiver.text = null;
            string log = BehaviourHost.Capture(() => {
                NetworkHost.SendHelloWithTextLength(10, 5000);
                NetworkHost.SendHelloWithTextLength(10, 4096);
                // The longest text a sender writes arrives whole.
                NetworkHost.SendHelloWithTextLength(10, 4095);
                for (int i = 0; i < 100 && RpcReceiver.calls == 0; i++)
                    NetworkHost.Pump(20);
                NetworkHost.Pump(50);
            });
            NetworkHost.Stop();
            Object.DestroyImmediate(onServer);
            Assert.AreEqual(1, RpcReceiver.calls, log);
            Assert.AreEqual(4095, RpcReceiver.text.Length);
            Assert.AreEqual(new Vector3(1, 2, 3), RpcReceiver.vector);
            Assert.AreEqual(9, (int)RpcReceiver.bytes[0]);
            Assert.AreEqual(2, Count(log, "Failed to invoke arriving RPC method because the parameters didn't match " +
                                          "the function declaration. 'Hello' of 'RpcReceiver'."), log);
        }

        static int Count(string text, string part)
        {
            int count = 0;
            for (int at = text.IndexOf(part); at >= 0; at = text.IndexOf(part, at + part.Length))
                count++;
            return count;
        }

        static object[] HelloArguments(string text)
        {
            return new object[] {42, 2.5f, text, new Vector3(1, -2, 3), Quaternion.identity, NetworkViewID.SceneID(99),
                                 new byte[] {1}};
        }

        [Test]
        public void TheSenderRefusesArgumentsTheDeclarationDoesNotTake()
        {
            Assert.IsTrue(NetworkHost.StartServerAndClient());
            NetworkHost.Use(0);
            GameObject onServer = new GameObject("rpc target");
            onServer.AddComponent<NetworkView>().viewID = NetworkViewID.SceneID(11);
            onServer.AddComponent<RpcReceiver>();
            NetworkHost.Use(1);
            GameObject onClient = new GameObject("rpc target");
            NetworkView clientView = onClient.AddComponent<NetworkView>();
            onClient.AddComponent<RpcReceiver>();
            clientView.viewID = NetworkViewID.SceneID(11);

            object[] withNull = HelloArguments(null);
            object[] intForFloat = HelloArguments("x");
            intForFloat[1] = 2;
            object[] explicitInfo = new object[8];
            HelloArguments("x").CopyTo(explicitInfo, 0);
            explicitInfo[7] = new NetworkMessageInfo();
            var cases = new[] {
                new { args = withNull, error = "Sending RPC failed because 'Hello' parameter 2 was null" },
                new { args = intForFloat,
                      error = "Sending RPC failed because 'Hello' parameter 1 didn't match the RPC declaration. " +
                              "Expected 'Single' but got 'Int32'" },
                new { args = new object[] {1},
                      error = "Sending RPC 'Hello' failed because the number of supplied parameters doesn't match " +
                              "the rpc declaration. Expected 8 but got 1 parameters." },
                new { args = explicitInfo,
                      error = "Sending RPC failed because 'Hello' parameter 7 (NetworkMessageInfo) is not supported." },
            };
            RpcReceiver.calls = 0;
            foreach (var c in cases)
            {
                string log = BehaviourHost.Capture(() => clientView.RPC("Hello", RPCMode.Server, c.args));
                Assert.IsTrue(log.Contains(c.error), log);
            }
            NetworkHost.Pump(200);
            Assert.AreEqual(0, RpcReceiver.calls, "nothing is sent");

            // Texts of 4095 bytes go whole; longer ones are cut to that, with the error.
            foreach (int length in new int[] {4095, 4096})
            {
                RpcReceiver.calls = 0;
                string log = BehaviourHost.Capture(() =>
                    clientView.RPC("Hello", RPCMode.Server, HelloArguments(new string('b', length))));
                for (int i = 0; i < 100 && RpcReceiver.calls == 0; i++)
                    NetworkHost.Pump(20);
                Assert.AreEqual(1, RpcReceiver.calls, "length " + length);
                Assert.AreEqual(4095, RpcReceiver.text.Length, "length " + length);
                Assert.AreEqual(length > 4095,
                                log.Contains("Strings sent via RPC calls may not be larger than 4096 UTF8 characters"),
                                log);
            }
            NetworkHost.Stop();
            Object.DestroyImmediate(onServer);
            Object.DestroyImmediate(onClient);
        }

        [Test]
        public void OnlyTheFirstScriptRunsACallAndAnEnumeratorRunsAsACoroutine()
        {
            Assert.IsTrue(NetworkHost.StartServerAndClient());
            NetworkHost.Use(0);
            GameObject onServer = new GameObject("rpc target");
            onServer.AddComponent<NetworkView>().viewID = NetworkViewID.SceneID(12);
            onServer.AddComponent<RpcReceiver>();
            onServer.AddComponent<SecondRpcReceiver>();
            GameObject ticker = new GameObject("ticker");
            ticker.AddComponent<NetworkView>().viewID = NetworkViewID.SceneID(13);
            ticker.AddComponent<CoroutineRpcReceiver>();
            NetworkHost.Use(1);
            GameObject onClient = new GameObject("rpc target");
            NetworkView clientView = onClient.AddComponent<NetworkView>();
            onClient.AddComponent<RpcReceiver>();
            onClient.AddComponent<SecondRpcReceiver>();
            clientView.viewID = NetworkViewID.SceneID(12);
            GameObject clientTicker = new GameObject("ticker");
            NetworkView tickerView = clientTicker.AddComponent<NetworkView>();
            clientTicker.AddComponent<CoroutineRpcReceiver>();
            tickerView.viewID = NetworkViewID.SceneID(13);

            RpcReceiver.calls = 0;
            SecondRpcReceiver.calls = 0;
            CoroutineRpcReceiver.steps = 0;
            clientView.RPC("Hello", RPCMode.Server, HelloArguments("two"));
            tickerView.RPC("Tick", RPCMode.Server, 5);
            for (int i = 0; i < 100 && (RpcReceiver.calls == 0 || CoroutineRpcReceiver.steps == 0); i++)
                NetworkHost.Pump(20);
            NetworkHost.Stop();
            Assert.AreEqual(1, RpcReceiver.calls);
            Assert.AreEqual("two", RpcReceiver.text);
            Assert.AreEqual(0, SecondRpcReceiver.calls);
            Assert.AreEqual(5, CoroutineRpcReceiver.steps, "the first step runs on receipt");
            BehaviourHost.RunFrames(2, 0.02f);
            Assert.AreEqual(10, CoroutineRpcReceiver.steps, "the rest as a coroutine");
            Object.DestroyImmediate(onServer);
            Object.DestroyImmediate(ticker);
            Object.DestroyImmediate(onClient);
            Object.DestroyImmediate(clientTicker);
        }

        [Test]
        public void AMethodWithoutTheRPCAttributeIsRefusedInTheNameOfTheNetworkView()
        {
            Assert.IsTrue(NetworkHost.StartServerAndClient());
            NetworkHost.Use(0);
            GameObject onServer = new GameObject("plain target");
            NetworkView serverView = onServer.AddComponent<NetworkView>();
            onServer.AddComponent<PlainReceiver>();
            serverView.viewID = NetworkViewID.SceneID(14);
            NetworkHost.Use(1);
            // The sender's own script lacks the attribute: refused at sending.
            GameObject plainSender = new GameObject("plain sender");
            NetworkView plainView = plainSender.AddComponent<NetworkView>();
            plainSender.AddComponent<PlainReceiver>();
            plainView.viewID = NetworkViewID.SceneID(15);
            // The sender's script has it and the receiver's does not: refused
            // on arrival.
            GameObject rpcSender = new GameObject("rpc sender");
            NetworkView rpcView = rpcSender.AddComponent<NetworkView>();
            rpcSender.AddComponent<PlainRpcReceiver>();
            rpcView.viewID = NetworkViewID.SceneID(14);

            var cases = new[] {
                new { what = "sending", sender = plainView, refusedBy = plainView },
                new { what = "arriving", sender = rpcView, refusedBy = serverView },
            };
            foreach (var c in cases)
            {
                PlainReceiver.calls = 0;
                NetworkHost.BeginContextCapture();
                c.sender.RPC("Plain", RPCMode.Server);
                NetworkHost.Pump(200);
                string reports = NetworkHost.EndContextCapture();
                string refusal = null;
                foreach (string line in reports.Split('\n'))
                    if (line.Contains("does not have the RPC attribute"))
                        refusal = line;
                Assert.IsNotNull(refusal, c.what + ": " + reports);
                Assert.IsTrue(refusal.Contains("the function 'Plain' in '"), refusal);
                Assert.IsTrue(refusal.StartsWith(c.refusedBy.GetInstanceID() + " "),
                              c.what + " names the network view " + c.refusedBy.GetInstanceID() + ": " + refusal);
                Assert.AreEqual(0, PlainReceiver.calls, c.what);
            }
            NetworkHost.Stop();
            Object.DestroyImmediate(onServer);
            Object.DestroyImmediate(plainSender);
            Object.DestroyImmediate(rpcSender);
        }
    }
}
