using System;
using System.Collections.Generic;
using TavroEngine;
using TavroEngineTests;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace LODGradientApiTests
{
    [TestGroup("LODGradientApi")]
    public class LODGroupTests
    {
        List<Object> made;

        [SetUp]
        public void SetUp() { made = new List<Object>(); }

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
        }

        LODGroup MakeGroup()
        {
            var go = new GameObject("group");
            made.Add(go);
            return go.AddComponent<LODGroup>();
        }

        // A renderer under the group whose mesh spans the given box.
        Renderer MakeRenderer(LODGroup group, Vector3 min, Vector3 max)
        {
            var mesh = new Mesh();
            made.Add(mesh);
            mesh.vertices = new[] { min, new Vector3(max.x, min.y, min.z), max };
            mesh.triangles = new[] { 0, 1, 2 };
            mesh.RecalculateBounds();
            var go = new GameObject("part");
            made.Add(go);
            go.transform.parent = group.transform;
            go.AddComponent<MeshFilter>().mesh = mesh;
            return go.AddComponent<MeshRenderer>();
        }

        static LOD[] Levels(params float[] heights)
        {
            var lods = new LOD[heights.Length];
            for (int i = 0; i < heights.Length; i++)
                lods[i] = new LOD(heights[i], new Renderer[0]);
            return lods;
        }

        [Test]
        public void LevelsAreCheckedBeforeTheyReplaceTheOldOnes()
        {
            const string kOrder = "SetLODs: Attempting to set LOD where the screen relative size is greater then or " +
                                  "equal to a higher detail LOD level.";
            const string kTooMany = "SetLODs: Attempting to set more then the maximum number of LODS (8) clamping";
            LODGroup group = MakeGroup();
            // heights, expected level count afterwards, order errors, clamp warnings
            var cases = new[] {
                new { heights = new[] { 0.6f, 0.3f, 0.1f }, count = 3, order = 0, many = 0 },
                new { heights = new[] { 0.6f, 0.6f }, count = 3, order = 1, many = 0 },
                new { heights = new[] { 0.5f, 0.7f }, count = 3, order = 1, many = 0 },
                new { heights = new[] { 1.5f, 0.5f }, count = 2, order = 0, many = 0 },
                new { heights = new[] { 1.5f, 1.2f }, count = 2, order = 1, many = 0 },
                new { heights = new[] { 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.05f }, count = 8,
                      order = 0, many = 1 },
                new { heights = new float[0], count = 0, order = 0, many = 0 },
            };
            foreach (var c in cases)
            {
                string log = BehaviourHost.Capture(() => group.SetLODS(Levels(c.heights)));
                string name = string.Join(",", Array.ConvertAll(c.heights, h => h.ToString()));
                Assert.AreEqual(c.count, group.lodCount, name);
                Assert.AreEqual(c.order, BehaviourHost.Count(log, kOrder), name + ": " + log);
                Assert.AreEqual(c.many, BehaviourHost.Count(log, kTooMany), name + ": " + log);
                Assert.AreEqual(c.order + c.many,
                                BehaviourHost.Count(log, "Runtime/ExportGenerated/iPhonePlayer-armv7/LODBindings"),
                                name + ", reported under the bindings' path: " + log);
            }
        }

        [Test]
        public void SettingLevelsRecalculatesTheBoundsFromTheirRenderers()
        {
            LODGroup group = MakeGroup();
            group.transform.position = new Vector3(10, 0, 0);
            Renderer near = MakeRenderer(group, new Vector3(9, -1, -1), new Vector3(11, 1, 1));
            Renderer far = MakeRenderer(group, new Vector3(10, -2, -1), new Vector3(14, 1, 1));
            group.SetLODS(new[] { new LOD(0.5f, new[] { near }), new LOD(0.1f, new[] { far, null }) });
            Assert.AreEqual(2, group.lodCount);
            Assert.AreNear(5, group.size, 1e-4, "the largest side of both renderers' bounds");
            Vector3 centre = group.localReferencePoint;
            Assert.AreNear(1.5, centre.x, 1e-4, "the centre in the group's own space");
            Assert.AreNear(-0.5, centre.y, 1e-4);
            Assert.AreNear(0, centre.z, 1e-4);

            group.size = 3;
            group.localReferencePoint = new Vector3(1, 2, 3);
            Assert.AreNear(3, group.size, 0);
            Assert.AreEqual(new Vector3(1, 2, 3), group.localReferencePoint);
            group.RecalculateBounds();
            Assert.AreNear(5, group.size, 1e-4, "recalculated again");
        }

        [Test]
        public void ForcingALevelOutsideTheGroupWarnsAndMinusOneEndsForcing()
        {
            const string kOutside = "SetLODs: Attempting to force a LOD outside the number available LODs";
            LODGroup group = MakeGroup();
            group.SetLODS(Levels(0.6f, 0.3f));
            var cases = new[] { new { index = 1, warnings = 0 }, new { index = -1, warnings = 0 },
                                new { index = 2, warnings = 1 }, new { index = 0, warnings = 0 } };
            foreach (var c in cases)
            {
                string log = BehaviourHost.Capture(() => group.ForceLOD(c.index));
                Assert.AreEqual(c.warnings, BehaviourHost.Count(log, kOutside), "index " + c.index + ": " + log);
                Assert.AreEqual(c.warnings, BehaviourHost.Count(log, "Runtime/Utilities/LODUtility"),
                                "reported under the LOD utility's path: " + log);
            }
            group.enabled = false;
            Assert.IsFalse(group.enabled);
            group.enabled = true;
            Assert.IsTrue(group.enabled);
            group.gameObject.SetActive(false);
            string unregistered = BehaviourHost.Capture(() => group.ForceLOD(0));
            Assert.AreEqual(1, BehaviourHost.Count(unregistered, kOutside), "an inactive group is not registered");
        }

        [Test]
        public void ADestroyedGroupRaisesTheNullReferenceException()
        {
            LODGroup group = MakeGroup();
            Object.DestroyImmediate(group);
            Assert.Throws<NullReferenceException>(() => group.SetLODS(Levels(0.5f)));
            Assert.Throws<NullReferenceException>(() => { float s = group.size; });
            Assert.Throws<NullReferenceException>(() => group.ForceLOD(0));
        }

        [Test]
        public void LightProbePositionsAreNotKept()
        {
            var go = new GameObject("probes");
            made.Add(go);
            LightProbeGroup probes = go.AddComponent<LightProbeGroup>();
            Assert.AreEqual(0, probes.probePositions.Length);
            probes.probePositions = new[] { Vector3.one, Vector3.zero };
            Assert.AreEqual(0, probes.probePositions.Length);
            Assert.IsFalse(ReferenceEquals(probes.probePositions, probes.probePositions), "a new array each time");
        }
    }

    [TestGroup("LODGradientApi")]
    public class GradientTests
    {
        static void AreBytes(int r, int g, int b, int a, Color c, string what)
        {
            Assert.AreNear(r / 255.0, c.r, 1e-6, what + " r");
            Assert.AreNear(g / 255.0, c.g, 1e-6, what + " g");
            Assert.AreNear(b / 255.0, c.b, 1e-6, what + " b");
            Assert.AreNear(a / 255.0, c.a, 1e-6, what + " a");
        }

        static Gradient WhiteToBlack()
        {
            var gradient = new Gradient();
            gradient.SetKeys(new[] { new GradientColorKey(Color.white, 0), new GradientColorKey(Color.black, 1) },
                             new[] { new GradientAlphaKey(1, 0), new GradientAlphaKey(0.2f, 1) });
            return gradient;
        }

        [Test]
        public void ANewGradientIsOpaqueWhiteEverywhere()
        {
            var gradient = new Gradient();
            foreach (float t in new[] { -1f, 0f, 0.3f, 1f, 2f, float.NaN })
                AreBytes(255, 255, 255, 255, gradient.Evaluate(t), "at " + t);
        }

        [Test]
        public void ColourAndAlphaInterpolateInEightBitSteps()
        {
            Gradient gradient = WhiteToBlack();
            // time, r = g = b, a. At 0.5 (step 32768, weight 128 of 256): 255 + floor(-255 * 128 / 256) = 127.
            var cases = new[] {
                new { t = 0.5f, c = 127, a = 153 },
                new { t = 0f, c = 255, a = 255 },
                new { t = -1f, c = 255, a = 255 },
                new { t = 1f, c = 0, a = 51 },
                new { t = 2f, c = 0, a = 51 },
                new { t = float.NaN, c = 255, a = 255 },
            };
            foreach (var c in cases)
                AreBytes(c.c, c.c, c.c, c.a, gradient.Evaluate(c.t), "at " + c.t);
        }

        [Test]
        public void BadKeyArraysAreReportedAndKeepTheOldKeys()
        {
            Gradient gradient = WhiteToBlack();
            var colours = new[] { new GradientColorKey(Color.red, 0), new GradientColorKey(Color.red, 1) };
            var alphas = new[] { new GradientAlphaKey(1, 0), new GradientAlphaKey(1, 1) };
            var nineColours = new GradientColorKey[9];
            var nineAlphas = new GradientAlphaKey[9];
            var cases = new[] {
                new { colours = (GradientColorKey[])null, alphas = alphas, error = "SetKeys: Invalid input ColorKey array" },
                new { colours = colours, alphas = (GradientAlphaKey[])null, error = "SetKeys: Invalid input AlphaKey array" },
                new { colours = nineColours, alphas = alphas, error = "Max number of color keys is 8 (given 9)" },
                new { colours = colours, alphas = nineAlphas, error = "Max number of alpha keys is 8 (given 9)" },
                new { colours = (GradientColorKey[])null, alphas = (GradientAlphaKey[])null,
                      error = "SetKeys: Invalid input ColorKey array" },
            };
            foreach (var c in cases)
            {
                string log = BehaviourHost.Capture(() => gradient.SetKeys(c.colours, c.alphas));
                Assert.AreEqual(1, BehaviourHost.Count(log, c.error), log);
                Assert.AreEqual(1, BehaviourHost.Count(log, "Runtime/ExportGenerated/iPhonePlayer-armv7/GradientBindings"),
                                "reported under the bindings' path: " + log);
                Assert.AreEqual(1, BehaviourHost.Count(log, "SetKeys") + BehaviourHost.Count(log, "Max number"),
                                "one report only: " + log);
                AreBytes(127, 127, 127, 153, gradient.Evaluate(0.5f), "unchanged after " + c.error);
            }
            gradient.SetKeys(colours, alphas);
            AreBytes(255, 0, 0, 255, gradient.Evaluate(0.5f), "good keys replace both lists");
        }

        static void CleanUp(Gradient gradient)
        {
            typeof(Gradient).GetMethod("Cleanup", System.Reflection.BindingFlags.NonPublic |
                                                      System.Reflection.BindingFlags.Instance)
                .Invoke(gradient, null);
        }

        // In a frame of its own, so that no local keeps the gradients alive.
        static void DropGradients(int count)
        {
            for (int i = 0; i < count; i++)
                WhiteToBlack();
        }

        static IntPtr NativeOf(Gradient gradient)
        {
            return (IntPtr)typeof(Gradient)
                .GetField("nativeGradient", System.Reflection.BindingFlags.NonPublic |
                                                System.Reflection.BindingFlags.Instance)
                .GetValue(gradient);
        }

        static void OnOtherThread(Action action)
        {
            var thread = new System.Threading.Thread(() => action());
            thread.Start();
            thread.Join();
        }

        [Test]
        public void CleanupOffTheMainThreadLeavesTheDeleteToItAndLetsGoOnce()
        {
            Gradient gradient = WhiteToBlack();
            IntPtr native = NativeOf(gradient);
            Assert.IsTrue(native != IntPtr.Zero);
            OnOtherThread(() => CleanUp(gradient));
            Assert.AreEqual(IntPtr.Zero, NativeOf(gradient), "the object lets go of its gradient");
            Assert.AreEqual(1, BehaviourHost.PendingReleasesOf(native), "queued for the main thread");
            OnOtherThread(() => CleanUp(gradient));
            CleanUp(gradient);
            Assert.AreEqual(1, BehaviourHost.PendingReleasesOf(native), "a second cleanup finds nothing");
            BehaviourHost.ProcessReleases();
            Assert.AreEqual(0, BehaviourHost.PendingReleasesOf(native), "the main thread deleted it");

            Gradient onMain = WhiteToBlack();
            IntPtr mainNative = NativeOf(onMain);
            CleanUp(onMain);
            Assert.AreEqual(0, BehaviourHost.PendingReleasesOf(mainNative), "deleted at once on the main thread");
        }

        [Test]
        public void FinalizersQueueTheirGradients()
        {
            BehaviourHost.ProcessReleases();
            DropGradients(50);
            GC.Collect();
            GC.WaitForPendingFinalizers();
            Assert.IsTrue(BehaviourHost.PendingGradientReleases() > 0,
                          "the finalizers queue, got " + BehaviourHost.PendingGradientReleases());
            BehaviourHost.ProcessReleases();
        }

        [Test]
        public void AGradientWithoutItsNativePartRaisesTheNullReferenceException()
        {
            Gradient gradient = WhiteToBlack();
            typeof(Gradient).GetMethod("Cleanup", System.Reflection.BindingFlags.NonPublic |
                                                      System.Reflection.BindingFlags.Instance)
                .Invoke(gradient, null);
            Assert.Throws<NullReferenceException>(() => gradient.Evaluate(0.5f));
            Assert.Throws<NullReferenceException>(
                () => gradient.SetKeys(new GradientColorKey[2], new GradientAlphaKey[2]));
            string log = BehaviourHost.Capture(() => gradient.SetKeys(null, new GradientAlphaKey[2]));
            Assert.AreEqual(1, BehaviourHost.Count(log, "SetKeys: Invalid input ColorKey array"),
                            "the arrays are checked before the gradient");
        }
    }
}
