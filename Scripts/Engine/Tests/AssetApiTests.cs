using System;
using System.IO;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace TavroEngineTests
{
    [TestGroup("AssetApi")]
    public class AssetApiTests
    {
        static string WriteTemporaryFile(byte[] bytes)
        {
            string path = Path.GetTempFileName();
            File.WriteAllBytes(path, bytes);
            return path;
        }

        [Test]
        public void BundleFilesThatAreNotBundlesGiveNullWithTheirError()
        {
            Assert.IsNull(AssetBundle.CreateFromFile("/no/such/bundle.tavro3d"));
            var cases = new[] {
                new { bytes = new byte[10], error = "Error while reading asset bundle header!" },
                new { bytes = System.Text.Encoding.ASCII.GetBytes("TavroWeb\0" + new string('\u0001', 60)),
                      error = "expected id 'TavroRaw', got 'TavroWeb'" },
            };
            foreach (var c in cases)
            {
                string path = WriteTemporaryFile(c.bytes);
                AssetBundle bundle = null;
                string log = BehaviourHost.Capture(() => bundle = AssetBundle.CreateFromFile(path));
                File.Delete(path);
                Assert.IsNull(bundle, c.error);
                Assert.IsTrue(log.Contains(c.error), log);
            }
        }

        [Test]
        public void BytesThatAreNoBundleFinishAtOnceWithoutOne()
        {
            Assert.IsNull(AssetBundle.CreateFromMemory(null));
            AssetBundleCreateRequest request = null;
            string log = BehaviourHost.Capture(() => request = AssetBundle.CreateFromMemory(new byte[] { 1, 2, 3 }));
            Assert.IsNotNull(request);
            Assert.IsTrue(request.isDone);
            Assert.AreEqual(1.0f, request.progress);
            Assert.IsNull(request.assetBundle);
            Assert.IsTrue(log.Contains("Asset bundle is incomplete"), log);
        }

        [Test]
        public void ResourceCallsCheckTheirArguments()
        {
            Assert.Throws<NullReferenceException>(() => Resources.Load("a", null));
            Assert.Throws<NullReferenceException>(() => Resources.LoadAll("a", null));
            Assert.Throws<NullReferenceException>(() => Resources.GetBuiltinResource(null, "Arial.ttf"));
            Assert.Throws<ArgumentException>(() => Resources.GetBuiltinResource(typeof(TavroEngine.Object), ""));
            Assert.IsNull(Resources.LoadAssetAtPath("Assets/anything", typeof(TavroEngine.Object)));
        }

        [Test]
        public void ResourcesLoadByPathAndTypeAndLoadAllByFolder()
        {
            GameObject red = new GameObject("red"), blue = new GameObject("blue"), other = new GameObject("other");
            CoreApiHost.AddResource("Tiles/Red", red);
            CoreApiHost.AddResource("Tiles/Blue", blue);
            CoreApiHost.AddResource("Tilesets/Other", other);
            try
            {
                // Paths match without regard to case; a game object stands
                // for its components of the type asked for.
                Assert.AreEqual(red, Resources.Load("tiles/RED", typeof(GameObject)));
                Assert.AreEqual(red.transform, Resources.Load("Tiles/Red", typeof(Transform)));
                Assert.IsNull(Resources.Load("Tiles/Green", typeof(GameObject)));
                Assert.IsNull(Resources.Load("Tiles", typeof(GameObject)));

                var cases = new[] {
                    new { folder = "Tiles", names = "blue,red" },
                    new { folder = "tiles/red", names = "red" },
                    new { folder = "", names = "blue,other,red" },
                    new { folder = "Til", names = "" },
                };
                foreach (var c in cases)
                {
                    Object[] found = Resources.LoadAll(c.folder, typeof(GameObject));
                    var names = new System.Collections.Generic.List<string>();
                    foreach (Object o in found)
                        names.Add(o.name);
                    names.Sort(string.CompareOrdinal);
                    Assert.AreEqual(c.names, string.Join(",", names.ToArray()), "folder '" + c.folder + "'");
                }
                Object[] transforms = Resources.LoadAll("Tiles", typeof(Transform));
                Assert.AreEqual(2, transforms.Length);
                Assert.IsTrue(transforms[0] is Transform && transforms[1] is Transform);
            }
            finally
            {
                Object.DestroyImmediate(red);
                Object.DestroyImmediate(blue);
                Object.DestroyImmediate(other);
            }
        }

        [Test]
        public void BundleContainsTheAssetsOfItsContainer()
        {
            GameObject rooms = new GameObject("rooms");
            AssetBundle bundle = CoreApiHost.MakeAssetBundle(new[] { "Tables/Rooms", "Tables/Awards" },
                                                             new Object[] { rooms, rooms });
            Assert.IsNotNull(bundle);
            try
            {
                var cases = new[] {
                    new { name = "Tables/Rooms", contained = true },
                    new { name = "tables/AWARDS", contained = true },
                    new { name = "Tables", contained = false },
                    new { name = "Tables/Rooms/", contained = false },
                    new { name = "", contained = false },
                };
                foreach (var c in cases)
                    Assert.AreEqual(c.contained, bundle.Contains(c.name), "'" + c.name + "'");
                Assert.AreEqual(rooms, bundle.Load("Tables/Rooms", typeof(GameObject)));
            }
            finally
            {
                Object.DestroyImmediate(bundle);
                Object.DestroyImmediate(rooms);
            }
        }

        [Test]
        public void AnAsynchronousBundleLoadAnswersItsAssetBeforeItFinishes()
        {
            GameObject rooms = new GameObject("rooms");
            AssetBundle bundle = CoreApiHost.MakeAssetBundle(new[] { "Tables/Rooms" }, new Object[] { rooms });
            Assert.IsNotNull(bundle);
            try
            {
                AssetBundleLoadRequest request = bundle.LoadAsync("Tables/Rooms", typeof(GameObject));
                Assert.IsNotNull(request);
                Assert.AreEqual(rooms, request.GetAsset());
                AssetBundleRequest named = bundle.LoadAsync("Tables/Rooms", typeof(GameObject));
                Assert.AreEqual(rooms, named.asset);
                Assert.IsNull(bundle.LoadAsync("Tables/Awards", typeof(GameObject)).GetAsset());
            }
            finally
            {
                Object.DestroyImmediate(bundle);
                Object.DestroyImmediate(rooms);
            }
        }

        [Test]
        public void OperationPrioritiesAreNeverNegative()
        {
            AsyncOperation operation = Resources.UnloadUnusedAssets();
            Assert.IsNotNull(operation);
            operation.priority = 3;
            Assert.AreEqual(3, operation.priority);
            string log = BehaviourHost.Capture(() => operation.priority = -1);
            Assert.AreEqual(0, operation.priority);
            Assert.IsTrue(log.Contains("Priority can't be set to negative value"), log);
            Assert.IsTrue(operation.allowSceneActivation);
        }

        [Test]
        public void AnOperationWithoutItsNativeSideRaisesNullReference()
        {
            // Made by a script, the handle holds no native operation.
            AsyncOperation empty = new AsyncOperation();
            var calls = new[] {
                new { name = "isDone", call = (Action)(() => { bool done = empty.isDone; }) },
                new { name = "progress", call = (Action)(() => { float progress = empty.progress; }) },
                new { name = "priority", call = (Action)(() => { int priority = empty.priority; }) },
                new { name = "priority =", call = (Action)(() => empty.priority = 2) },
                new { name = "allowSceneActivation", call = (Action)(() => { bool allow = empty.allowSceneActivation; }) },
                new { name = "allowSceneActivation =", call = (Action)(() => empty.allowSceneActivation = false) },
            };
            foreach (var c in calls)
            {
                NullReferenceException raised = Assert.Throws<NullReferenceException>(c.call, c.name);
                Assert.AreEqual("", raised.Message, c.name);
            }
            // A negative priority is still reported before the missing operation.
            string log = BehaviourHost.Capture(() => Assert.Throws<NullReferenceException>(() => empty.priority = -5));
            Assert.IsTrue(log.Contains("Priority can't be set to negative value"), log);
        }
    }
}
