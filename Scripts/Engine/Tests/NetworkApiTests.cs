using System;
using System.Threading;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace NetworkApiTests
{
    /// A script state of every kind BitStream carries; the receiving side
    /// keeps its stream to try it after the pass.
    public class StateScript : MonoBehaviour
    {
        public int number;
        public float real;
        public bool flag;
        public string text = "";
        public Vector3 place;
        public Quaternion turn = Quaternion.identity;
        public NetworkViewID id;
        public NetworkPlayer player;
        public char letter;
        public short small;
        public static BitStream kept;
        public static int reads;

        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
        {
            stream.Serialize(ref number);
            stream.Serialize(ref real);
            stream.Serialize(ref flag);
            stream.Serialize(ref text);
            stream.Serialize(ref place);
            stream.Serialize(ref turn);
            stream.Serialize(ref id);
            stream.Serialize(ref player);
            stream.Serialize(ref letter);
            stream.Serialize(ref small);
            if (stream.isReading)
            {
                reads++;
                kept = stream;
            }
        }
    }

    public class Buffered : MonoBehaviour
    {
        public static int calls;

        [RPC]
        void Mark() { calls++; }
    }

    [TestGroup("NetworkApi")]
    public class NetworkApiTests
    {
        static void PumpUntil(Func<bool> done)
        {
            for (int i = 0; i < 150 && !done(); i++)
                NetworkHost.Pump(20);
        }

        [Test]
        public void ViewIDsAndPlayersAreValues()
        {
            NetworkViewID a = NetworkViewID.SceneID(5);
            NetworkViewID b = NetworkViewID.SceneID(5);
            Assert.IsTrue(a == b);
            Assert.IsTrue(a.Equals(b));
            Assert.AreEqual(a.GetHashCode(), b.GetHashCode());
            Assert.IsFalse(a.Equals(5));
            Assert.IsTrue(a != NetworkViewID.unassigned);
            Assert.AreEqual("SceneID: 5 Level Prefix: 0", a.ToString());
            Assert.AreEqual("AllocatedID: 0", NetworkViewID.unassigned.ToString());
            Assert.AreEqual(new NetworkPlayer(-1), NetworkPlayer.unassigned);
            Assert.AreEqual("3", new NetworkPlayer(3).ToString());
            Assert.IsFalse(new NetworkPlayer(3).Equals(3));
            // Disconnected: this peer is player -1, whose address is the
            // local one; a player without a record has none.
            Assert.AreEqual(-1, Network.player.GetHashCode());
            string local = Network.player.ipAddress;
            Assert.AreEqual(4, local.Split('.').Length, local);
            Assert.AreEqual("", new NetworkPlayer(7).ipAddress);
            Assert.AreEqual(0, new NetworkPlayer(7).port);
            Assert.AreEqual("0", new NetworkPlayer(7).guid);
            Assert.AreEqual(NetworkPeerType.Disconnected, Network.peerType);
            Assert.AreEqual(0, Network.connections.Length);
        }

        [Test]
        public void SettingsKeepTheirValuesAndPortsTheirLow16Bits()
        {
            Assert.IsTrue(NetworkHost.LoadDataManagers(), "the data's multiplayer managers");
            Network.proxyPort = 70000;
            Assert.AreEqual(70000 & 0xFFFF, Network.proxyPort);
            Network.proxyIP = "127.0.0.1";
            Assert.AreEqual("127.0.0.1", Network.proxyIP);
            Network.connectionTesterPort = 12345;
            Assert.AreEqual(12345, Network.connectionTesterPort);
            Network.natFacilitatorIP = "127.0.0.1";
            Network.natFacilitatorPort = 50010;
            Assert.AreEqual("127.0.0.1", Network.natFacilitatorIP);
            Assert.AreEqual(50010, Network.natFacilitatorPort);
            Network.useProxy = true;
            Assert.IsTrue(Network.useProxy);
            Network.useProxy = false;
            Network.proxyPassword = "p";
            Assert.AreEqual("p", Network.proxyPassword);
            Network.proxyPassword = "";
            Network.sendRate = 20;
            Assert.AreEqual(20f, Network.sendRate);
            Network.sendRate = 15;
            Network.minimumAllocatableViewIDs = 120;
            Assert.AreEqual(120, Network.minimumAllocatableViewIDs);
            Network.minimumAllocatableViewIDs = 100;
            Network.logLevel = NetworkLogLevel.Informational;
            Assert.AreEqual(NetworkLogLevel.Informational, Network.logLevel);
            Network.logLevel = NetworkLogLevel.Off;
            MasterServer.updateRate = 3;
            Assert.AreEqual(3, MasterServer.updateRate);
            MasterServer.updateRate = 10;
            MasterServer.dedicatedServer = true;
            Assert.IsTrue(MasterServer.dedicatedServer);
            MasterServer.dedicatedServer = false;
            Assert.IsTrue(Network.time > 0);
            // No answer is expected of these on this machine, only an answer.
            bool hasPublic = Network.HavePublicAddress();
            Console.WriteLine("[ ran ] HavePublicAddress: " + hasPublic);
        }

        [Test]
        public void APingFinishesAndForgetsItsRecordWhenDestroyed()
        {
            Ping ping = new Ping("127.0.0.1");
            Assert.AreEqual("127.0.0.1", ping.ip);
            for (int i = 0; i < 300 && !ping.isDone; i++)
                Thread.Sleep(10);
            Assert.IsTrue(ping.isDone, "a ping always finishes");
            if (ping.time >= 0)
                Console.WriteLine("[ ran ] 127.0.0.1 answered in " + ping.time + " ms");
            else
                Console.WriteLine("[ ran ] the echo socket is not allowed here: the error path");
            ping.DestroyPing();
            Assert.IsFalse(ping.isDone);
            Assert.AreEqual(-1, ping.time);
            Assert.AreEqual("", ping.ip);
            ping.DestroyPing();
        }

        [Test]
        public void ScriptStatesTravelThroughBitStreamAndTheStreamRefusesAfterItsPass()
        {
            Assert.IsTrue(NetworkHost.StartServerAndClient());
            NetworkViewID sceneID = NetworkViewID.SceneID(21);
            NetworkHost.Use(0);
            GameObject source = new GameObject("state");
            StateScript written = source.AddComponent<StateScript>();
            NetworkView sourceView = source.AddComponent<NetworkView>();
            sourceView.observed = written;
            sourceView.viewID = sceneID;
            Assert.IsTrue(sourceView.observed == written);
            Assert.IsTrue(source.networkView == sourceView);
            Assert.IsTrue(written.networkView == sourceView);
            written.number = -42;
            written.real = 2.5f;
            written.flag = true;
            written.text = "h\u00e9llo";
            written.place = new Vector3(1, 2, 3);
            written.turn = new Quaternion(0, 0.6f, 0, 0.8f);
            written.id = NetworkViewID.SceneID(3);
            written.player = new NetworkPlayer(1);
            written.letter = 'Q';
            written.small = -7;

            NetworkHost.Use(1);
            GameObject copy = new GameObject("state");
            StateScript read = copy.AddComponent<StateScript>();
            NetworkView copyView = copy.AddComponent<NetworkView>();
            copyView.observed = read;
            copyView.viewID = sceneID;
            StateScript.reads = 0;
            PumpUntil(() => StateScript.reads > 0);
            NetworkHost.Use(1);
            Assert.IsTrue(StateScript.reads > 0);
            Assert.AreEqual(-42, read.number);
            Assert.AreEqual(2.5f, read.real);
            Assert.IsTrue(read.flag);
            Assert.AreEqual("h\u00e9llo", read.text);
            Assert.AreEqual(new Vector3(1, 2, 3), read.place);
            Assert.AreEqual(0.8f, read.turn.w);
            Assert.IsTrue(read.id == NetworkViewID.SceneID(3));
            Assert.AreEqual(new NetworkPlayer(1), read.player);
            Assert.AreEqual('Q', read.letter);
            Assert.AreEqual((short)-7, read.small);
            BitStream after = StateScript.kept;
            Assert.Throws<NullReferenceException>(() => after.Serialize(ref read.number));
            Assert.Throws<NullReferenceException>(() => Assert.IsTrue(after.isReading));
            NetworkHost.Stop();
            Object.DestroyImmediate(source);
            Object.DestroyImmediate(copy);
        }

        [Test]
        public void NetworkInstantiateOfTheDataPrefabReachesTheClientWithItsViewIDs()
        {
            Assert.IsTrue(NetworkHost.LoadDataManagers(), "the data's multiplayer managers");
            GameObject prefab = NetworkHost.FindPrefab("NetworkPrefab");
            Assert.IsNotNull(prefab, "the data's network prefab");
            Assert.IsTrue(NetworkHost.StartServerAndClient());
            NetworkHost.Use(0);
            Object made = Network.Instantiate(prefab, new Vector3(4, 5, 6), Quaternion.identity, 0);
            GameObject onServer = made as GameObject;
            Assert.IsNotNull(onServer);
            Assert.AreEqual("NetworkPrefab(Clone)", onServer.name);
            NetworkView[] views = onServer.GetComponentsInTree<NetworkView>();
            Assert.AreEqual(4, views.Length);
            NetworkViewID[] ids = new NetworkViewID[views.Length];
            for (int i = 0; i < views.Length; i++)
            {
                ids[i] = views[i].viewID;
                Assert.IsTrue(views[i].isMine);
                Assert.AreEqual(new NetworkPlayer(0), views[i].owner);
            }
            NetworkHost.Use(1);
            PumpUntil(() => { NetworkHost.Use(1); return NetworkViewFound(ids[3]); });
            NetworkHost.Use(1);
            foreach (NetworkViewID id in ids)
            {
                NetworkView there = NetworkView.Find(id);
                Assert.IsNotNull(there, id.ToString());
                Assert.IsFalse(there.isMine);
            }
            Assert.AreEqual("NetworkPrefab(Clone)", NetworkView.Find(ids[0]).gameObject.name);
            Assert.AreEqual(new Vector3(4, 5, 6), NetworkView.Find(ids[0]).transform.position);
            Assert.AreEqual(1, NetworkHost.BufferedRPCCount());

            // Destroyed through its game object's view, on both peers.
            NetworkHost.Use(0);
            Network.Destroy(onServer);
            PumpUntil(() => { NetworkHost.Use(1); return !NetworkViewFound(ids[0]); });
            NetworkHost.Use(1);
            Assert.IsFalse(NetworkViewFound(ids[0]));
            // A game object without a view is refused with an error.
            GameObject bare = new GameObject("bare");
            string log = BehaviourHost.Capture(() => Network.Destroy(bare));
            Assert.IsTrue(log.Contains("no network view"), log);
            Network.Destroy((GameObject)null);
            Object.DestroyImmediate(bare);
            NetworkHost.Stop();
        }

        static bool NetworkViewFound(NetworkViewID id)
        {
            bool found = false;
            BehaviourHost.Capture(() => found = NetworkView.Find(id) != null);
            return found;
        }

        [Test]
        public void RemoveRPCsTakesTheGroupModulo32AndMessageInfoWithoutView()
        {
            Assert.IsTrue(NetworkHost.StartServerAndClient());
            NetworkHost.Use(0);
            GameObject target = new GameObject("buffered");
            NetworkView view = target.AddComponent<NetworkView>();
            target.AddComponent<Buffered>();
            view.viewID = NetworkViewID.SceneID(31);
            view.group = 1;
            view.RPC("Mark", RPCMode.AllBuffered);
            Assert.AreEqual(1, NetworkHost.BufferedRPCCount());
            Network.RemoveRPCs(Network.player, 34);
            Assert.AreEqual(1, NetworkHost.BufferedRPCCount(), "group 34 is group 2");
            Network.RemoveRPCs(Network.player, 33);
            Assert.AreEqual(0, NetworkHost.BufferedRPCCount(), "group 33 is group 1");

            NetworkMessageInfo none = new NetworkMessageInfo();
            NetworkView got = view;
            string log = BehaviourHost.Capture(() => got = none.networkView);
            Assert.IsTrue(got == null);
            Assert.IsTrue(log.Contains("No NetworkView is assigned"), log);
            NetworkHost.Stop();
            Object.DestroyImmediate(target);
        }

        [Test]
        public void MasterServerListsTheRegisteredHostAndConnectByHostUsesItsAddress()
        {
            Assert.IsTrue(NetworkHost.LoadDataManagers(), "the data's multiplayer managers");
            int port = NetworkHost.StartMasterServer();
            Assert.IsTrue(port > 0);
            Assert.IsTrue(NetworkHost.StartServerAndClient());
            NetworkHost.Use(0);
            MasterServer.ipAddress = "127.0.0.1";
            MasterServer.port = port;
            Assert.AreEqual("127.0.0.1", MasterServer.ipAddress);
            Assert.AreEqual(port, MasterServer.port);
            MasterServer.RegisterHost("tavro-managed", "Managed table", "note");
            HostData[] hosts = new HostData[0];
            for (int i = 0; i < 100 && hosts.Length == 0; i++)
            {
                NetworkHost.Pump(30);
                NetworkHost.Use(0);
                if (i % 10 == 0)
                    MasterServer.RequestHostList("tavro-managed");
                hosts = MasterServer.PollHostList();
            }
            Assert.AreEqual(1, hosts.Length);
            HostData host = hosts[0];
            Assert.AreEqual("Managed table", host.gameName);
            Assert.AreEqual("note", host.comment);
            Assert.AreEqual("tavro-managed", host.gameType);
            Assert.AreEqual(NetworkHost.ServerPort(), host.port);
            Assert.IsFalse(host.useNat);
            Assert.IsTrue(host.ip.Length >= 1);
            Assert.IsFalse(string.IsNullOrEmpty(host.guid));
            MasterServer.ClearHostList();
            Assert.AreEqual(0, MasterServer.PollHostList().Length);

            // A host with a GUID but without NAT is reached at its address.
            HostData direct = new HostData();
            direct.ip = new string[] {"127.0.0.1"};
            direct.port = NetworkHost.ServerPort();
            direct.guid = host.guid;
            direct.useNat = false;
            NetworkHost.Use(1);
            Assert.AreEqual(NetworkConnectionError.NoError, Network.Connect(direct));
            PumpUntil(() => { NetworkHost.Use(1); return Network.isClient; });
            NetworkHost.Use(1);
            Assert.IsTrue(Network.isClient);
            Assert.Throws<NullReferenceException>(() => Network.Connect((HostData)null));
            NetworkHost.Use(0);
            MasterServer.UnregisterHost();
            NetworkHost.Stop();
        }
    }
}
