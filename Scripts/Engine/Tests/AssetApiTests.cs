using System;
using System.IO;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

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
    }
}
