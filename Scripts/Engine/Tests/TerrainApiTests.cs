using System;
using Object = TavroEngine.Object;
using System.Reflection;
using System.Runtime.InteropServices;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using RenderingHost = RenderingApiTests.RenderingHost;

namespace TavroEngineTests
{
    [TestGroup("TerrainApi")]
    public class TerrainDataApiTests
    {
        const string kOutOfBounds = "Trying to access out-of-bounds terrain height information.";
        const string kDetailsOutOfBounds = "Trying to access out-of-bounds terrain detail information.";

        static Exception Inner(Exception e)
        {
            return e is TargetInvocationException && e.InnerException != null ? e.InnerException : e;
        }

        // Calls a private internal call the way the managed API would, but
        // with the arguments a test chooses.
        static Exception CallPrivate(TerrainData data, string name, params object[] arguments)
        {
            MethodInfo method = typeof(TerrainData).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Instance);
            Assert.IsNotNull(method, name);
            try
            {
                method.Invoke(data, arguments);
            }
            catch (Exception e)
            {
                return Inner(e);
            }
            return null;
        }

        [Test]
        public void ANewTerrainHas33SamplesAndAgreeingAlphamapSizes()
        {
            var data = new TerrainData();
            Assert.AreEqual(33, data.heightmapResolution);
            Assert.AreEqual(33, data.heightmapWidth);
            Assert.AreEqual(33, data.heightmapHeight);
            Assert.AreEqual(data.alphamapResolution, data.alphamapWidth);
            Assert.AreEqual(data.alphamapResolution, data.alphamapHeight);
            data.alphamapResolution = 10;
            Assert.AreEqual(16, data.alphamapWidth);
            data.heightmapResolution = 100;
            Assert.AreEqual(129, data.heightmapResolution);
            Assert.AreEqual(129, data.GetAdjustedSize(100));
            Object.DestroyImmediate(data);
        }

        [Test]
        public void HeightsGoInAndComeOutByBlock()
        {
            var data = new TerrainData();
            data.size = new Vector3(64, 10, 32);
            Assert.AreEqual(new Vector3(64, 10, 32), data.size);
            Assert.AreEqual(new Vector3(2, 10, 1), data.heightmapScale);
            // heights[y, x]: y is the height map's z.
            var block = new float[2, 3] {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 1.5f}};
            data.SetHeights(4, 5, block);
            float[,] back = data.GetHeights(4, 5, 3, 2);
            Assert.AreEqual(2, back.GetLength(0));
            Assert.AreEqual(3, back.GetLength(1));
            Assert.AreNear(0.2f, back[0, 1], 1e-4);
            Assert.AreNear(1.0f, back[1, 2], 1e-6, "written heights are clamped");
            Assert.AreNear(5.0f, data.GetHeight(5, 6), 1e-3);
            Assert.AreNear(data.GetHeight(4, 5) * 0.5f + data.GetHeight(5, 5) * 0.5f,
                           data.GetInterpolatedHeight(4.5f / 32, 5.0f / 32), 1e-4);
            float[,] all = data.GetHeights(0, 0, 33, 33);
            Assert.AreEqual(33 * 33, all.Length);
            Assert.AreNear(0.5f, all[6, 5], 1e-4);
            Object.DestroyImmediate(data);
        }

        [Test]
        public void BlocksOutsideTheGridAreRefusedAndNothingIsTouched()
        {
            var data = new TerrainData();
            data.SetHeights(0, 0, new float[,] {{0.5f}});
            int[][] blocks = {new[] {1, 0, 33, 1}, new[] {-1, 0, 1, 1}, new[] {0, 30, 1, 4}, new[] {0, 0, -1, 1}};
            foreach (int[] b in blocks)
            {
                var e = Assert.Throws<TavroException>(() => data.GetHeights(b[0], b[1], b[2], b[3]));
                Assert.AreEqual(kOutOfBounds, e.Message);
            }
            // The delayed write is checked as SetHeights is, and the native side
            // refuses such a block on its own too.
            var delayed = Assert.Throws<ArgumentException>(() => data.SetHeightsDelayLOD(32, 0, new float[1, 2]));
            Assert.AreEqual("X or Y base out of bounds. Setting up to 34x1 while map size is 33x33", delayed.Message);
            Exception native = CallPrivate(data, "Internal_SetHeightsDelayLOD", 32, 0, 2, 1, new float[1, 2]);
            Assert.IsTrue(native is TavroException && native.Message == kOutOfBounds, "" + native);
            // An array whose size is not the block's is refused as well.
            Exception wrong = CallPrivate(data, "Internal_SetHeights", 0, 0, 3, 3, new float[2, 2]);
            Assert.IsTrue(wrong is TavroException, "" + wrong);
            Assert.AreNear(0.5f, data.GetHeights(0, 0, 1, 1)[0, 0], 1e-4, "nothing was written");
            Exception flat = CallPrivate(data, "Internal_SetHeights", 0, 0, 2, 2, new float[4, 1]);
            Assert.IsTrue(flat is TavroException, "" + flat);
            Exception missing = CallPrivate(data, "Internal_SetHeights", 0, 0, 1, 1, null);
            Assert.IsTrue(missing is NullReferenceException, "" + missing);
            Object.DestroyImmediate(data);
        }

        [Test]
        public void HeightBlocksUpToTheLastSampleAreWrittenByBothSetters()
        {
            var data = new TerrainData();
            string kPastTheMap = "X or Y base out of bounds. Setting up to {0}x{1} while map size is 33x33";
            // x, y, columns, rows; whether the block fits.
            int[][] blocks = {new[] {0, 0, 0, 0, 1}, new[] {31, 0, 2, 1, 1}, new[] {32, 32, 1, 1, 1},
                              new[] {32, 0, 2, 1, 0}, new[] {0, 31, 1, 3, 0}, new[] {-1, 0, 1, 1, 0},
                              new[] {0, -2, 1, 1, 0}};
            var setters = new Action<int, int, float[,]>[] {data.SetHeights, data.SetHeightsDelayLOD};
            foreach (Action<int, int, float[,]> set in setters)
            {
                foreach (int[] b in blocks)
                {
                    string what = set.Method.Name + " " + string.Join(",", b);
                    var block = new float[b[3], b[2]];
                    for (int y = 0; y < b[3]; y++)
                        for (int x = 0; x < b[2]; x++)
                            block[y, x] = 0.5f;
                    if (b[4] == 1)
                    {
                        set(b[0], b[1], block);
                        if (b[2] > 0)
                            Assert.AreNear(0.5f, data.GetHeights(b[0] + b[2] - 1, b[1] + b[3] - 1, 1, 1)[0, 0], 1e-4,
                                           what);
                        continue;
                    }
                    float[,] before = data.GetHeights(0, 0, 33, 33);
                    var e = Assert.Throws<ArgumentException>(() => set(b[0], b[1], block), what);
                    Assert.AreEqual(string.Format(kPastTheMap, b[0] + b[2], b[1] + b[3]), e.Message, what);
                    Assert.AreSequenceEqual(before, data.GetHeights(0, 0, 33, 33), what + ": nothing written");
                }
                Assert.Throws<NullReferenceException>(() => set(0, 0, null));
            }
            Object.DestroyImmediate(data);
        }

        [Test]
        public void AlphamapBlocksOutsideTheMapTouchNothing()
        {
            var data = new TerrainData();
            data.alphamapResolution = 16;
            data.splatPrototypes = new[] {new SplatPrototype(), new SplatPrototype()};
            float[,,] before = data.GetAlphamaps(0, 0, 16, 16);
            var full = new float[2, 2, 2];
            for (int y = 0; y < 2; y++)
                for (int x = 0; x < 2; x++)
                    full[y, x, 1] = 1;
            // x, y, columns, rows, all reaching past the 16 x 16 map.
            int[][] blocks = {new[] {15, 0, 2, 2}, new[] {0, 15, 2, 2}, new[] {-1, 0, 2, 2}, new[] {0, -1, 2, 2}};
            foreach (int[] b in blocks)
            {
                string what = string.Join(",", b);
                var read = Assert.Throws<TavroException>(() => data.GetAlphamaps(b[0], b[1], b[2], b[3]), what);
                Assert.AreEqual(kOutOfBounds, read.Message, what);
                var write = Assert.Throws<TavroException>(() => data.SetAlphamaps(b[0], b[1], full), what);
                Assert.AreEqual(kOutOfBounds, write.Message, what);
            }
            Assert.AreSequenceEqual(before, data.GetAlphamaps(0, 0, 16, 16), "nothing written");
            // A layer too many is refused before the native side is reached.
            var layers = Assert.Throws<ArgumentException>(() => data.SetAlphamaps(0, 0, new float[1, 1, 3]));
            Assert.AreEqual("Float array size wrong (layers should be 2)", layers.Message);
            Assert.Throws<NullReferenceException>(() => data.SetAlphamaps(0, 0, null));

            Texture2D[] textures = data.alphamapTextures;
            Assert.AreEqual(1, textures.Length);
            Assert.AreEqual(data.GetAlphamapTexture(0), textures[0]);
            var bare = new TerrainData();
            Assert.AreEqual(0, bare.alphamapTextures.Length);
            Object.DestroyImmediate(bare);
            Object.DestroyImmediate(data);
        }

        [Test]
        public void NewPrototypesHaveTheirDefaults()
        {
            var detail = new DetailPrototype();
            var tree = new TreePrototype();
            var splat = new SplatPrototype();
            object[][] defaults = {
                new object[] {"detail mesh", detail.usePrototypeMesh, false},
                new object[] {"detail mode", detail.renderMode, DetailRenderMode.Grass},
                new object[] {"detail healthy", detail.healthyColor, new Color(67 / 255f, 249 / 255f, 42 / 255f, 1)},
                new object[] {"detail dry", detail.dryColor, new Color(205 / 255f, 188 / 255f, 26 / 255f, 1)},
                new object[] {"detail min width", detail.minWidth, 1.0f},
                new object[] {"detail max width", detail.maxWidth, 2.0f},
                new object[] {"detail min height", detail.minHeight, 1.0f},
                new object[] {"detail max height", detail.maxHeight, 2.0f},
                new object[] {"detail noise", detail.noiseSpread, 0.1f},
                new object[] {"detail bend", detail.bendFactor, 0.1f},
                new object[] {"tree bend", tree.bendFactor, 0.0f},
                new object[] {"tree prefab", tree.prefab, null},
                new object[] {"splat tile", splat.tileSize, new Vector2(15, 15)},
                new object[] {"splat offset", splat.tileOffset, Vector2.zero},
            };
            foreach (object[] d in defaults)
                Assert.AreEqual(d[2], d[1], (string)d[0]);
        }

        [Test]
        public void DelayedHeightsWaitForTheirErrors()
        {
            var data = new TerrainData();
            data.SetHeightsDelayLOD(10, 10, new float[,] {{1, 1}, {1, 1}});
            int[] computed = data.ComputeDelayedLod();
            Assert.IsTrue(computed.Length > 0);
            Assert.AreEqual(0, data.ComputeDelayedLod().Length);
            Assert.IsTrue(data.GetSteepness(10.5f / 32, 9.0f / 32) > 0);
            Vector3 up = data.GetInterpolatedNormal(0.9f, 0.9f);
            Assert.AreNear(1.0f, up.y, 1e-5);
            Object.DestroyImmediate(data);
        }

        [Test]
        public void SplatLayersAndAlphamapsRoundTrip()
        {
            var data = new TerrainData();
            data.alphamapResolution = 16;
            var texture = new Texture2D(2, 2);
            var layer = new SplatPrototype();
            layer.texture = texture;
            layer.tileSize = new Vector2(10, 20);
            data.splatPrototypes = new[] {layer, new SplatPrototype()};
            Assert.AreEqual(2, data.alphamapLayers);
            Assert.AreEqual(1, data.alphamapTextureCount);
            SplatPrototype[] back = data.splatPrototypes;
            Assert.AreEqual(texture, back[0].texture);
            Assert.AreEqual(new Vector2(10, 20), back[0].tileSize);
            Assert.IsNull(back[1].texture);

            float[,,] maps = data.GetAlphamaps(2, 3, 2, 1);
            Assert.AreEqual(1.0f, maps[0, 0, 0]);
            Assert.AreEqual(0.0f, maps[0, 1, 1]);
            maps[0, 1, 0] = 0;
            maps[0, 1, 1] = 1;
            data.SetAlphamaps(2, 3, maps);
            float[,,] again = data.GetAlphamaps(3, 3, 1, 1);
            Assert.AreEqual(1.0f, again[0, 0, 1]);
            Assert.IsNotNull(data.GetAlphamapTexture(0));

            Assert.Throws<TavroException>(() => data.GetAlphamaps(15, 0, 2, 1));
            Assert.Throws<TavroException>(() => data.SetAlphamaps(15, 15, new float[2, 2, 2]));
            Exception layers = CallPrivate(data, "Internal_SetAlphamaps", 0, 0, 1, 1, new float[1, 1, 3]);
            Assert.IsTrue(layers is TavroException, "" + layers);
            var nullElement = Assert.Throws<NullReferenceException>(() => data.splatPrototypes = new SplatPrototype[1]);
            Assert.AreEqual("(null)", nullElement.Message);
            Assert.AreEqual(2, data.alphamapLayers);
            Object.DestroyImmediate(data);
            Object.DestroyImmediate(texture);
        }

        [Test]
        public void TreesAndDetailPrototypesConvert()
        {
            Assert.AreEqual(36, Marshal.SizeOf(typeof(TreeInstance)));
            var data = new TerrainData();
            var prefab = new GameObject("tree");
            data.treePrototypes = new[] {new TreePrototype {prefab = prefab, bendFactor = 3}};
            Assert.AreEqual(prefab, data.treePrototypes[0].prefab);
            Assert.AreEqual(3.0f, data.treePrototypes[0].bendFactor);
            var tree = new TreeInstance();
            tree.position = new Vector3(0.5f, 0, 2);
            tree.widthScale = 1;
            tree.heightScale = 1;
            tree.color = new Color32(1, 2, 3, 4);
            tree.index = 5;
            data.treeInstances = new[] {tree};
            TreeInstance back = data.treeInstances[0];
            Assert.AreEqual(1.0f, back.position.z, "positions are clamped");
            Assert.AreEqual(0, back.index, "indices are clamped");
            Assert.AreEqual(3 / 255f, back.color.b);
            // Colours are stored as bytes: clamped, times 255, truncated.
            tree.color = new Color(1.5f, -1, 0.5f, 1);
            tree.lightmapColor = new Color(0.25f, 1, 2, 0);
            data.treeInstances = new[] {tree};
            back = data.treeInstances[0];
            Assert.AreEqual(new Color(1, 0, 127 / 255f, 1), back.color);
            Assert.AreEqual(new Color(63 / 255f, 1, 1, 0), back.lightmapColor);
            var e = Assert.Throws<NullReferenceException>(() => data.treeInstances = null);
            Assert.AreEqual("(null)", e.Message);
            Assert.AreEqual(1, data.treeInstances.Length);
            Assert.AreEqual(1, data.RemoveTrees(new Vector2(0.5f, 1), 0.1f, -1));
            Assert.IsFalse(data.HasTreeInstances());

            var detail = new DetailPrototype();
            detail.minWidth = 3;
            detail.dryColor = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            detail.renderMode = DetailRenderMode.VertexLit;
            detail.usePrototypeMesh = true;
            data.detailPrototypes = new[] {detail};
            DetailPrototype d = data.detailPrototypes[0];
            Assert.AreEqual(3.0f, d.minWidth);
            Assert.AreEqual(2.0f, d.maxWidth);
            Assert.AreEqual(new Color(0.1f, 0.2f, 0.3f, 0.4f), d.dryColor);
            Assert.AreEqual(DetailRenderMode.VertexLit, d.renderMode);
            Assert.IsTrue(d.usePrototypeMesh);
            data.wavingGrassTint = new Color(1, 0, 0, 1);
            Assert.AreEqual(new Color(1, 0, 0, 1), data.wavingGrassTint);
            Object.DestroyImmediate(data);
            Object.DestroyImmediate(prefab);
        }

        [Test]
        public void RaysFromAboveHitTheTerrainColliderAtItsHeight()
        {
            var data = new TerrainData();
            data.size = new Vector3(64, 20, 64);
            var heights = new float[33, 33];
            for (int y = 0; y < 33; y++)
                for (int x = 0; x < 33; x++)
                    heights[y, x] = ((x * 3 + y * 5) % 7) / 7.0f;
            data.SetHeights(0, 0, heights);
            var go = new GameObject("terrain");
            go.transform.position = new Vector3(-10, 2, 5);
            TerrainCollider collider = go.AddComponent<TerrainCollider>();
            collider.terrainData = data;
            Assert.AreEqual(data, collider.terrainData);
            float[][] points = {new[] {0.25f, 0.5f}, new[] {0.7f, 0.13f}, new[] {0.01f, 0.99f}};
            foreach (float[] p in points)
            {
                RaycastHit hit;
                Vector3 above = new Vector3(-10 + p[0] * 64, 100, 5 + p[1] * 64);
                Assert.IsTrue(Physics.Raycast(above, Vector3.down, out hit, 500), p[0] + ", " + p[1]);
                Assert.AreEqual(collider, hit.collider);
                Assert.AreNear(2 + data.GetInterpolatedHeight(p[0], p[1]), hit.point.y, 2e-3);
                Vector2 uv = hit.textureCoord;
                Assert.AreNear(p[0], uv.x, 1e-4);
                Assert.AreNear(p[1], uv.y, 1e-4);
            }
            collider.terrainData = null;
            RaycastHit none;
            Assert.IsFalse(Physics.Raycast(new Vector3(0, 100, 20), Vector3.down, out none, 500));
            Object.DestroyImmediate(go);
            Object.DestroyImmediate(data);
        }

        [Test]
        public void ADisposedRendererAndANullCameraAreRefused()
        {
            var data = new TerrainData();
            var renderer = new TerrainRenderer(0, data, Vector3.zero, -1);
            Assert.AreEqual(data, renderer.terrainData);
            renderer.lightmapIndex = 3;
            Assert.AreEqual(3, renderer.lightmapIndex);
            renderer.SetLightmapSize(1024);
            Assert.Throws<NullReferenceException>(() => renderer.RenderStep1(null, 0, 5, 100));
            Assert.Throws<NullReferenceException>(() => renderer.RenderStep3(null, 0, false, null));
            renderer.SetNeighbors(null, null, null, null);
            renderer.Dispose();
            Assert.Throws<NullReferenceException>(() => renderer.RenderStep2());
            Assert.Throws<NullReferenceException>(() => renderer.ReloadAll());
            Assert.Throws<NullReferenceException>(() => renderer.Dispose());
            Object.DestroyImmediate(data);
        }

        [Test]
        public void DetailLayersGoInAndComeOutByBlockAndBlocksOutsideAreRefused()
        {
            var data = new TerrainData();
            data.SetDetailResolution(32, 8);
            Assert.AreEqual(32, data.detailResolution);
            Assert.AreEqual(8, data.detailResolutionPerPatch);
            var texture = new Texture2D(4, 4);
            var grass = new DetailPrototype {prototypeTexture = texture};
            var rocks = new DetailPrototype {prototypeTexture = texture, renderMode = DetailRenderMode.VertexLit};
            data.detailPrototypes = new[] {grass, rocks};
            // details[y, x]
            data.SetDetailLayer(6, 9, 1, new int[,] {{300, 2, 0}, {-4, 5, 6}});
            int[,] back = data.GetDetailLayer(6, 9, 3, 2, 1);
            Assert.AreEqual(2, back.GetLength(0));
            Assert.AreEqual(3, back.GetLength(1));
            Assert.AreEqual(255, back[0, 0], "counts are clamped");
            Assert.AreEqual(0, back[1, 0]);
            Assert.AreEqual(6, back[1, 2]);
            Assert.AreEqual(0, data.GetDetailLayer(6, 9, 3, 2, 0)[0, 1]);
            int[] layers = data.GetSupportedLayers(0, 0, 32, 32);
            Assert.AreEqual(1, layers.Length);
            Assert.AreEqual(1, layers[0]);
            data.SetDetailLayer(0, 0, 0, new int[,] {{1}});
            Assert.AreEqual(2, data.GetSupportedLayers(0, 0, 32, 32).Length);

            // Blocks outside the detail map raise and touch nothing.
            int[][] blocks = {new[] {31, 0, 2, 1}, new[] {-1, 0, 1, 1}, new[] {0, 30, 1, 3}, new[] {0, 0, -1, 1}};
            foreach (int[] b in blocks)
            {
                var e = Assert.Throws<TavroException>(() => data.GetDetailLayer(b[0], b[1], b[2], b[3], 1));
                Assert.AreEqual(kDetailsOutOfBounds, e.Message);
            }
            var write = Assert.Throws<TavroException>(() => data.SetDetailLayer(31, 31, 1, new int[2, 2]));
            Assert.AreEqual(kDetailsOutOfBounds, write.Message);
            Exception wrong = CallPrivate(data, "Internal_SetDetailLayer", 6, 9, 3, 2, 1, new int[1, 3]);
            Assert.IsTrue(wrong is TavroException, "" + wrong);
            Exception missing = CallPrivate(data, "Internal_SetDetailLayer", 6, 9, 3, 2, 1, null);
            Assert.IsTrue(missing is NullReferenceException, "" + missing);
            Assert.AreEqual(255, data.GetDetailLayer(6, 9, 1, 1, 1)[0, 0], "nothing was written");

            // A patch size below 1 is refused; the old resolution stays.
            BehaviourHost.BeginLogCapture();
            data.SetDetailResolution(64, 0);
            string log = BehaviourHost.EndLogCapture();
            Assert.IsTrue(log.Contains("Detail resolution per patch must be at least 1"), log);
            Assert.AreEqual(32, data.detailResolution);
            Assert.AreEqual(6, data.GetDetailLayer(6, 9, 3, 2, 1)[1, 2]);
            // Prototypes are removed only by setting a new array here.
            BehaviourHost.BeginLogCapture();
            Assert.IsNull(CallPrivate(data, "RemoveDetailPrototype", 0));
            log = BehaviourHost.EndLogCapture();
            Assert.IsTrue(log.Contains("only implemented in editor"), log);
            Assert.AreEqual(2, data.detailPrototypes.Length);
            Assert.IsNull(CallPrivate(data, "ResetDirtyDetails"));
            data.SetDetailResolution(1024, 4);
            Assert.AreEqual(2048, data.detailResolution);
            Assert.AreEqual(0, data.GetSupportedLayers(0, 0, 2048, 2048).Length, "counts are lost");
            Object.DestroyImmediate(data);
            Object.DestroyImmediate(texture);
        }

        [Test]
        public void ADetailRendererKeepsItsLightmapIndexInOneByteAndRefusesUseAfterDispose()
        {
            var data = new TerrainData();
            var renderer = new DetailRenderer(data, new Vector3(1, 2, 3), 4);
            Assert.AreEqual(4, renderer.lightmapIndex);
            renderer.lightmapIndex = -1;
            Assert.AreEqual(255, renderer.lightmapIndex);
            Assert.Throws<NullReferenceException>(() => renderer.Render(null, 100, 0, 1));
            renderer.ReloadAllDetails();
            renderer.ReloadDirtyDetails();
            renderer.Dispose();
            Assert.Throws<NullReferenceException>(() => renderer.ReloadAllDetails());
            Assert.Throws<NullReferenceException>(() => { int index = renderer.lightmapIndex; });
            Assert.Throws<NullReferenceException>(() => renderer.Dispose());
            Object.DestroyImmediate(data);
        }

        [Test]
        public void ATreeRendererRefusesMissingArgumentsAndEveryCallAfterCleanup()
        {
            var data = new TerrainData();
            var prefab = new GameObject("tree");
            data.treePrototypes = new[] {new TreePrototype {prefab = prefab}};
            var camera = new GameObject("eye").AddComponent<Camera>();
            var light = new GameObject("sun").AddComponent<Light>();
            Assert.Throws<NullReferenceException>(() => new TreeRenderer(null, Vector3.zero, -1));
            var renderer = new TreeRenderer(data, new Vector3(1, 2, 3), 6);
            Assert.AreEqual(6, renderer.lightmapIndex);
            renderer.lightmapIndex = -1;
            Assert.AreEqual(-1, renderer.lightmapIndex);
            // More lights than the renderer takes, some of them missing.
            var lights = new Light[20];
            lights[0] = light;
            lights[19] = light;
            renderer.Render(camera, lights, 50, 500, 5, 50, 0);
            renderer.Render(camera, null, 50, 500, 5, 50, 0);
            renderer.RenderShadowCasters(light, camera, 50, 10, 0);
            var tree = new TreeInstance {position = new Vector3(0.5f, 0, 0.5f), widthScale = 1, heightScale = 1};
            renderer.InjectTree(ref tree);
            renderer.RemoveTrees(Vector3.zero, 1, -1);
            renderer.ReloadTrees();
            renderer.InvalidateImposters();
            Assert.Throws<NullReferenceException>(() => renderer.Render(null, lights, 50, 500, 5, 50, 0));
            Assert.Throws<NullReferenceException>(() => renderer.RenderShadowCasters(null, camera, 50, 10, 0));
            Assert.Throws<NullReferenceException>(() => renderer.RenderShadowCasters(light, null, 50, 10, 0));
            renderer.Cleanup();
            Assert.AreEqual(IntPtr.Zero, renderer.nativeRenderer);
            var calls = new Action[] {
                () => renderer.Cleanup(),
                () => renderer.Render(camera, lights, 50, 500, 5, 50, 0),
                () => renderer.RenderShadowCasters(light, camera, 50, 10, 0),
                () => renderer.ReloadTrees(),
                () => renderer.InjectTree(ref tree),
                () => renderer.RemoveTrees(Vector3.zero, 1, -1),
                () => renderer.InvalidateImposters(),
                () => { int i = renderer.lightmapIndex; },
                () => renderer.lightmapIndex = 2,
            };
            for (int i = 0; i < calls.Length; i++)
                Assert.Throws<NullReferenceException>(calls[i], "call " + i);
            Object.DestroyImmediate(camera.gameObject);
            Object.DestroyImmediate(light.gameObject);
            Object.DestroyImmediate(prefab);
            Object.DestroyImmediate(data);
        }

        [Test]
        public void EveryCallOnADisposedRendererRaises()
        {
            var data = new TerrainData();
            var camera = new GameObject("eye").AddComponent<Camera>();
            var renderer = new TerrainRenderer(0, data, Vector3.zero, -1);
            Assert.AreEqual(-1, renderer.lightmapIndex, "a full int");
            var neighbor = new TerrainRenderer(0, data, new Vector3(32, 0, 0), -1);
            renderer.SetNeighbors(null, null, neighbor, null);
            renderer.SetNeighbors(null, null, null, null);
            neighbor.Dispose();
            renderer.Dispose();
            Assert.AreEqual(IntPtr.Zero, renderer.nativeRenderer);
            var calls = new Action[] {
                () => renderer.Dispose(),
                () => renderer.ReloadPrecomputedError(),
                () => renderer.ReloadBounds(),
                () => renderer.ReloadAll(),
                () => renderer.RenderStep1(camera, 0, 5, 1000),
                () => renderer.RenderStep2(),
                () => renderer.RenderStep3(camera, 0, true, null),
                () => renderer.SetNeighbors(null, null, null, null),
                () => { TerrainData d = renderer.terrainData; },
                () => renderer.terrainData = data,
                () => { int i = renderer.lightmapIndex; },
                () => renderer.lightmapIndex = 2,
                () => renderer.SetLightmapSize(512),
            };
            for (int i = 0; i < calls.Length; i++)
                Assert.Throws<NullReferenceException>(calls[i], "call " + i);
            Object.DestroyImmediate(camera.gameObject);
            Object.DestroyImmediate(data);
        }
    }

    [TestGroup("TerrainImage")]
    public class TerrainImageTests
    {
        const int kSize = 64;

        // A camera's picture of what the renderer queued for it.
        static Texture2D Picture(Camera camera, TerrainRenderer renderer, RenderTexture target)
        {
            renderer.RenderStep1(camera, 0, 5, 1000);
            renderer.SetNeighbors(null, null, null, null);
            renderer.RenderStep2();
            renderer.RenderStep3(camera, 0, false, null);
            return TerrainScene.Shoot(camera, target, kSize);
        }

        static bool IsBackground(Color c)
        {
            return TerrainScene.IsBackground(c);
        }

        [Test]
        public void A257TerrainSeenFromTwoCameras()
        {
            Assert.IsTrue(RenderingHost.HasRealDevice());
            var data = new TerrainData();
            data.heightmapResolution = 257;
            Assert.AreEqual(257, data.heightmapResolution);
            data.size = new Vector3(256, 40, 256);
            // A hill in the middle.
            var heights = new float[257, 257];
            for (int y = 0; y < 257; y++)
                for (int x = 0; x < 257; x++)
                {
                    float dx = (x - 128) / 64.0f, dy = (y - 128) / 64.0f;
                    heights[y, x] = Mathf.Max(0, 1 - (dx * dx + dy * dy));
                }
            data.SetHeights(0, 0, heights);
            data.RecalculateBasemapIfDirty();
            var renderer = new TerrainRenderer(0, data, Vector3.zero, -1);
            var target = new RenderTexture(kSize, kSize, 16);

            var above = new GameObject("above").AddComponent<Camera>();
            above.clearFlags = CameraClearFlags.SolidColor;
            above.backgroundColor = new Color(0, 0, 1, 1);
            above.farClipPlane = 2000;
            above.transform.position = new Vector3(128, 300, 128);
            above.transform.rotation = Quaternion.AngleAxis(90, Vector3.right);
            Texture2D top = Picture(above, renderer, target);
            // The terrain fills the middle; past its edges the background shows.
            Assert.IsFalse(IsBackground(top.GetPixel(kSize / 2, kSize / 2)), "centre " + top.GetPixel(32, 32));
            Assert.IsFalse(IsBackground(top.GetPixel(kSize / 2 + 8, kSize / 2 - 8)));
            Assert.IsTrue(IsBackground(top.GetPixel(1, 1)), "corner " + top.GetPixel(1, 1));
            Assert.IsTrue(IsBackground(top.GetPixel(kSize - 2, kSize - 2)));

            var side = new GameObject("side").AddComponent<Camera>();
            side.clearFlags = CameraClearFlags.SolidColor;
            side.backgroundColor = new Color(0, 0, 1, 1);
            side.farClipPlane = 2000;
            side.transform.position = new Vector3(128, 30, -20);
            side.transform.rotation = Quaternion.AngleAxis(10, Vector3.right);
            Texture2D front = Picture(side, renderer, target);
            // Sky above the horizon, ground below it.
            Assert.IsTrue(IsBackground(front.GetPixel(kSize / 2, kSize - 2)), "sky " + front.GetPixel(32, 62));
            Assert.IsFalse(IsBackground(front.GetPixel(kSize / 2, 12)), "ground " + front.GetPixel(32, 12));

            renderer.Dispose();
            Object.DestroyImmediate(above.gameObject);
            Object.DestroyImmediate(side.gameObject);
            Object.DestroyImmediate(target);
            Object.DestroyImmediate(top);
            Object.DestroyImmediate(front);
            Object.DestroyImmediate(data);
        }

        // A camera at grass height looking across a terrain of red grass,
        // before and after the detail renderer queued its patches: quads
        // standing on the terrain, and quads whose corners the billboard
        // shader spreads from their roots to face the camera.
        [Test]
        public void GrassDrawnThroughTheDetailRenderer()
        {
            DrawGrass(DetailRenderMode.Grass);
        }

        [Test]
        public void BillboardGrassDrawnThroughTheDetailRenderer()
        {
            DrawGrass(DetailRenderMode.GrassBillboard);
        }

        static void DrawGrass(DetailRenderMode mode)
        {
            Assert.IsTrue(RenderingHost.HasRealDevice());
            var data = new TerrainData();
            data.size = new Vector3(64, 10, 64);
            var red = new Texture2D(8, 8, TextureFormat.ARGB32, false);
            var pixels = new Color[64];
            for (int i = 0; i < pixels.Length; i++)
                pixels[i] = new Color(1, 0, 0, 1);
            red.SetPixels(pixels);
            red.Apply();
            var grass = new DetailPrototype();
            grass.prototypeTexture = red;
            grass.healthyColor = Color.white;
            grass.dryColor = Color.white;
            grass.renderMode = mode;
            data.detailPrototypes = new[] {grass};
            data.SetDetailResolution(64, 8);
            var counts = new int[64, 64];
            for (int y = 0; y < 64; y++)
                for (int x = 0; x < 64; x++)
                    counts[y, x] = 4;
            data.SetDetailLayer(0, 0, 0, counts);

            var camera = new GameObject("across").AddComponent<Camera>();
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0, 0, 1, 1);
            camera.farClipPlane = 500;
            camera.transform.position = new Vector3(32, 1.2f, -4);
            var target = new RenderTexture(kSize, kSize, 16);
            Texture2D empty = Shoot(camera, target);
            Assert.IsTrue(IsBackground(empty.GetPixel(kSize / 2, kSize / 2 - 6)), "nothing queued yet");

            // The detail shaders of the data, found by name as in the player.
            foreach (int id in new[] {8710, 8711, 8712})
            {
                var shader = WidgetTests.WidgetHost.LoadDataAsset("widgets.assets", id) as Shader;
                Assert.IsNotNull(shader, "shader " + id);
                WidgetTests.WidgetHost.RegisterShader(shader);
            }
            Assert.IsTrue(Shader.Find("Hidden/TerrainEngine/Details/WavingDoublePass").isSupported);
            Assert.IsTrue(Shader.Find("Hidden/TerrainEngine/Details/BillboardWavingDoublePass").isSupported);
            var details = new DetailRenderer(data, Vector3.zero, -1);
            details.Render(camera, 200, 0, 1);
            Texture2D picture = Shoot(camera, target);
            // Grass below and just above the horizon; sky at the top.
            int redPixels = 0;
            for (int y = 0; y < kSize / 2; y++)
                for (int x = 0; x < kSize; x++)
                {
                    Color c = picture.GetPixel(x, y);
                    if (c.r > 0.8f && c.g < 0.2f && c.b < 0.2f)
                        redPixels++;
                }
            string column = "";
            for (int y = 0; y < kSize; y += 8)
                column += picture.GetPixel(kSize / 2, y) + " ";
            Assert.IsTrue(redPixels > kSize * kSize / 8, "red pixels " + redPixels + ": " + column);
            Assert.IsTrue(IsBackground(picture.GetPixel(kSize / 2, kSize - 2)), "sky " + picture.GetPixel(32, 62));

            // Drawn only in the frame it was queued for.
            Texture2D after = Shoot(camera, target);
            Assert.IsTrue(IsBackground(after.GetPixel(kSize / 2, kSize / 2 - 6)));

            details.Dispose();
            Object.DestroyImmediate(camera.gameObject);
            Object.DestroyImmediate(target);
            Object.DestroyImmediate(empty);
            Object.DestroyImmediate(picture);
            Object.DestroyImmediate(after);
            Object.DestroyImmediate(red);
            Object.DestroyImmediate(data);
        }

        static Texture2D Shoot(Camera camera, RenderTexture target)
        {
            return TerrainScene.Shoot(camera, target, kSize);
        }
    }
}
