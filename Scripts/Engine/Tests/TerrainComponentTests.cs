using System;
using Object = TavroEngine.Object;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using RenderingHost = RenderingApiTests.RenderingHost;
using CameraRenderers = TavroEngine.Terrain.CameraRenderers;

namespace TavroEngineTests
{
    // Terrains made as scripts make them, drawn by cameras rendered by hand:
    // the engine reaches the component through its cull.
    static class TerrainScene
    {
        public static TerrainData Data(int resolution, Vector3 size)
        {
            var data = new TerrainData();
            data.heightmapResolution = resolution;
            data.size = size;
            return data;
        }

        // A hill in the middle of the height map.
        public static TerrainData Hill(int resolution, Vector3 size)
        {
            TerrainData data = Data(resolution, size);
            var heights = new float[resolution, resolution];
            float half = (resolution - 1) / 2.0f;
            for (int y = 0; y < resolution; y++)
                for (int x = 0; x < resolution; x++)
                {
                    float dx = (x - half) / half, dy = (y - half) / half;
                    heights[y, x] = Mathf.Max(0, 1 - (dx * dx + dy * dy));
                }
            data.SetHeights(0, 0, heights);
            return data;
        }

        public static Terrain Make(TerrainData data, Vector3 position)
        {
            GameObject go = Terrain.CreateTerrainGameObject(data);
            go.transform.position = position;
            return go.GetComponent(typeof(Terrain)) as Terrain;
        }

        // A camera high above (x, z) looking straight down.
        public static Camera Above(string name, float x, float z)
        {
            var camera = new GameObject(name).AddComponent<Camera>();
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0, 0, 1, 1);
            camera.farClipPlane = 2000;
            camera.transform.position = new Vector3(x, 300, z);
            camera.transform.rotation = Quaternion.AngleAxis(90, Vector3.right);
            return camera;
        }

        // The camera's picture, size x size, rendered into the target.
        public static Texture2D Shoot(Camera camera, RenderTexture target, int size)
        {
            camera.targetTexture = target;
            camera.Render();
            RenderTexture.active = target;
            var picture = new Texture2D(size, size, TextureFormat.RGB24, false);
            picture.ReadPixels(new Rect(0, 0, size, size), 0, 0, false);
            picture.Apply();
            RenderTexture.active = null;
            camera.targetTexture = null;
            return picture;
        }

        // The cameras' blue clear colour.
        public static bool IsBackground(Color c)
        {
            return c.r < 0.05f && c.g < 0.05f && c.b > 0.95f;
        }

        public static CameraRenderers RecordOf(Terrain terrain, Camera camera)
        {
            foreach (CameraRenderers r in terrain.cameraRenderers)
                if (r.camera == camera)
                    return r;
            return null;
        }

        public static void Destroy(params Object[] objects)
        {
            foreach (Object o in objects)
            {
                var component = o as Component;
                Object.DestroyImmediate(component != null ? component.gameObject : o);
            }
        }
    }

    [TestGroup("TerrainComponent")]
    public class TerrainComponentTests
    {
        [Test]
        public void ANewTerrainObjectCollidesAndUsesItsData()
        {
            TerrainData data = TerrainScene.Data(33, new Vector3(32, 10, 32));
            GameObject go = Terrain.CreateTerrainGameObject(data);
            var terrain = go.GetComponent(typeof(Terrain)) as Terrain;
            Assert.IsNotNull(terrain);
            Assert.AreEqual("Terrain", go.name);
            Assert.AreEqual(data, (go.GetComponent(typeof(TerrainCollider)) as TerrainCollider).terrainData);
            Assert.AreEqual(data, terrain.terrainData);
            Assert.IsTrue(data.HasUser(go), "registered at once");
            Assert.AreEqual(terrain, Terrain.activeTerrain);
            Assert.AreEqual(1, Terrain.activeTerrains.Count);

            object[][] defaults = {
                new object[] {"treeDrawDistance", terrain.treeDrawDistance, 5000.0f},
                new object[] {"billboardStartDistance", terrain.billboardStartDistance, 50.0f},
                new object[] {"billboardCrossFadeLength", terrain.billboardCrossFadeLength, 5.0f},
                new object[] {"maxMeshTrees", terrain.maxMeshTrees, 50},
                new object[] {"detailDrawDistance", terrain.detailDrawDistance, 80.0f},
                new object[] {"detailDensity", terrain.detailDensity, 1.0f},
                new object[] {"pixelError", terrain.pixelError, 5.0f},
                new object[] {"baseMapDistance", terrain.baseMapDistance, 1000.0f},
                new object[] {"maxLODLevel", terrain.maxLODLevel, 0},
                new object[] {"castShadows", terrain.castShadows, true},
                new object[] {"lightmapIndex", terrain.lightmapIndex, -1},
                new object[] {"lightmapSize", terrain.lightmapSize, 1024},
                new object[] {"drawTreesAndDetails", terrain.drawTreesAndDetails, true},
                new object[] {"drawFlags", (int)terrain.drawFlags, 7},
                new object[] {"customMaterial", terrain.customMaterial, null},
                new object[] {"pendingChanges", (int)terrain.pendingChanges, 0},
                new object[] {"records", terrain.cameraRenderers.Count, 0},
            };
            foreach (object[] d in defaults)
                Assert.AreEqual(d[2], d[1], (string)d[0]);

            // Disabling takes it out of the culled terrains and off its data.
            terrain.enabled = false;
            Assert.AreEqual(0, Terrain.activeTerrains.Count);
            Assert.IsNull(Terrain.activeTerrain);
            Assert.IsFalse(data.HasUser(go));
            terrain.enabled = true;
            Assert.AreEqual(1, Terrain.activeTerrains.Count);
            Assert.IsTrue(data.HasUser(go));
            Object.DestroyImmediate(go);
            Assert.AreEqual(0, Terrain.activeTerrains.Count);
            Assert.IsNull(Terrain.activeTerrain);
            Object.DestroyImmediate(data);
        }

        [Test]
        public void SettingsClampAndShareTheirFields()
        {
            Terrain terrain = TerrainScene.Make(null, Vector3.zero);
            float[][] densities = {new[] {1.5f, 1}, new[] {-0.5f, 0}, new[] {0.25f, 0.25f}};
            foreach (float[] d in densities)
            {
                terrain.detailDensity = d[0];
                Assert.AreEqual(d[1], terrain.detailDensity, "density " + d[0]);
            }
            int[][] sizes = {new[] {0, 1}, new[] {-3, 1}, new[] {512, 512}};
            foreach (int[] s in sizes)
            {
                terrain.lightmapSize = s[0];
                Assert.AreEqual(s[1], terrain.lightmapSize, "lightmap size " + s[0]);
            }
            terrain.basemapDistance = 12;
            Assert.AreEqual(12.0f, terrain.baseMapDistance);
            terrain.lightmapIndex = 4;
            Assert.AreEqual(4, terrain.lightmapIndex);
            // The engine's lightmap messages.
            terrain.gameObject.SendMessage("ShiftLightmapIndex", 3);
            Assert.AreEqual(7, terrain.lightmapIndex);
            terrain.gameObject.SendMessage("SetLightmapIndex", 2);
            Assert.AreEqual(2, terrain.lightmapIndex);
            // An additive level's terrain moves behind the scene's three
            // lightmaps.
            Assert.IsTrue(RenderingHost.UseLevelManagers());
            RenderingHost.ShiftLoadedLevelLightmaps(terrain, 3);
            Assert.AreEqual(5, terrain.lightmapIndex);
            terrain.lightmapIndex = 2;
            Terrain other = TerrainScene.Make(null, Vector3.zero);
            Terrain.SetLightmapIndexForAll(9);
            Assert.AreEqual(9, terrain.lightmapIndex);
            Assert.AreEqual(9, other.lightmapIndex);

            Terrain left = TerrainScene.Make(null, Vector3.zero), top = TerrainScene.Make(null, Vector3.zero);
            terrain.SetNeighbors(left, top, other, null);
            Assert.AreEqual(left, terrain.m_LeftNeighbor);
            Assert.AreEqual(top, terrain.m_TopNeighbor);
            Assert.AreEqual(other, terrain.m_RightNeighbor);
            Assert.IsNull(terrain.m_BottomNeighbor);
            TerrainScene.Destroy(terrain, other, left, top);
        }

        [Test]
        public void ChangesOfTheDataWaitAsPendingFlags()
        {
            TerrainData data = TerrainScene.Data(33, new Vector3(32, 10, 32));
            Terrain terrain = TerrainScene.Make(data, Vector3.zero);
            var cases = new object[][] {
                // New heights also move the trees onto them.
                new object[] {"heights", (Action)(() => data.SetHeights(1, 1, new float[2, 2])), 3},
                new object[] {"delayed heights", (Action)(() => data.SetHeightsDelayLOD(1, 1, new float[2, 2])), 4},
                new object[] {"size", (Action)(() => data.size = new Vector3(64, 10, 64)), 1},
                new object[] {"resolution", (Action)(() => data.heightmapResolution = 65), 1},
                new object[] {"trees", (Action)(() => data.treeInstances = new TreeInstance[0]), 2},
                // Rebuilding drops the records and keeps the flags.
                new object[] {"prototypes", (Action)(() => data.RefreshPrototypes()), 0},
                new object[] {"detail prototypes", (Action)(() => data.detailPrototypes = new DetailPrototype[0]), 0},
            };
            foreach (object[] c in cases)
            {
                terrain.pendingChanges = 0;
                ((Action)c[1])();
                Assert.AreEqual(c[2], (int)terrain.pendingChanges, (string)c[0]);
            }
            terrain.pendingChanges = TerrainChangedFlags.TreesChanged;
            terrain.gameObject.SendMessage("OnTerrainChanged",
                                           TerrainChangedFlags.RebuildRenderers | TerrainChangedFlags.DetailPatchesChanged);
            Assert.AreEqual(TerrainChangedFlags.TreesChanged, terrain.pendingChanges);
            terrain.pendingChanges = 0;
            Object.DestroyImmediate(data);
            Assert.AreEqual(TerrainChangedFlags.DataDestroyed, terrain.pendingChanges);
            // Flushing clears bits that drive nothing as well.
            terrain.FlushPendingChanges();
            Assert.AreEqual(0, (int)terrain.pendingChanges);
            TerrainScene.Destroy(terrain);
        }

        [Test]
        public void SampledHeightsAreRelativeToTheTerrain()
        {
            TerrainData data = TerrainScene.Hill(33, new Vector3(64, 10, 32));
            var position = new Vector3(10, 5, 20);
            Terrain terrain = TerrainScene.Make(data, position);
            float[][] points = {new[] {0, 0, 0f}, new[] {16, 8, 100f}, new[] {32, 16, -3f}, new[] {48.5f, 30, 0}};
            foreach (float[] p in points)
            {
                float expected = data.GetInterpolatedHeight(p[0] / 64, p[1] / 32);
                Assert.AreNear(expected, terrain.SampleHeight(position + new Vector3(p[0], p[2], p[1])), 1e-5,
                               p[0] + ", " + p[1]);
            }
            Assert.IsTrue(terrain.SampleHeight(position + new Vector3(32, 0, 16)) > 9, "the hill's top");
            TerrainScene.Destroy(terrain, data);
        }

        [Test]
        public void ReconnectingRegistersForgottenTerrainsAndDisablesEmptyOnes()
        {
            TerrainData data = TerrainScene.Data(33, new Vector3(32, 10, 32));
            Terrain kept = TerrainScene.Make(data, Vector3.zero);
            Terrain emptied = TerrainScene.Make(data, Vector3.zero);
            data.RemoveUser(kept.gameObject);
            emptied.terrainData = null;
            Terrain.ReconnectTerrainData();
            Assert.IsTrue(data.HasUser(kept.gameObject));
            Assert.IsTrue(Terrain.activeTerrains.Contains(kept));
            Assert.IsFalse(Terrain.activeTerrains.Contains(emptied));
            Assert.AreEqual(1, Terrain.activeTerrains.Count);
            TerrainScene.Destroy(kept, emptied, data);
        }

        [Test]
        public void ACameraCullsTheTerrainsOfItsLayersOnly()
        {
            // Without data no renderer is made: only the cull's bookkeeping shows.
            Terrain seen = TerrainScene.Make(null, Vector3.zero);
            Terrain hidden = TerrainScene.Make(null, Vector3.zero);
            hidden.gameObject.layer = 9;
            Camera camera = TerrainScene.Above("eye", 0, 0);
            camera.cullingMask = ~(1 << 9);
            seen.transform.position = new Vector3(5, 0, 0);
            hidden.transform.position = new Vector3(6, 0, 0);
            camera.Render();
            Assert.AreEqual(new Vector3(5, 0, 0), seen.lastPosition);
            Assert.AreEqual(Vector3.zero, hidden.lastPosition);
            Assert.AreEqual(1, Terrain.culledTerrains.Count);
            Assert.AreEqual(0, seen.cameraRenderers.Count);
            // A camera that sees nothing does not cull terrains at all.
            camera.cullingMask = 0;
            seen.transform.position = new Vector3(7, 0, 0);
            camera.Render();
            Assert.AreEqual(new Vector3(5, 0, 0), seen.lastPosition);
            TerrainScene.Destroy(seen, hidden, camera);
        }

        // The tests below make renderers: they need the tree and detail
        // renderers' native side.

        [Test]
        public void EveryCameraGetsItsOwnRecordsWhichAMoveDrops()
        {
            TerrainData data = TerrainScene.Hill(33, new Vector3(32, 10, 32));
            Terrain terrain = TerrainScene.Make(data, Vector3.zero);
            Camera a = TerrainScene.Above("a", 16, 16), b = TerrainScene.Above("b", 10, 10);
            a.Render();
            Assert.AreEqual(1, terrain.cameraRenderers.Count);
            CameraRenderers first = TerrainScene.RecordOf(terrain, a);
            Assert.IsNotNull(first);
            Assert.AreEqual(data, first.terrainRenderer.terrainData);
            Assert.AreEqual(Time.renderedFrameCount, first.lastUsedFrame);
            a.Render();
            Assert.AreEqual(1, terrain.cameraRenderers.Count);
            Assert.IsTrue(ReferenceEquals(first, TerrainScene.RecordOf(terrain, a)), "reused");
            b.Render();
            Assert.AreEqual(2, terrain.cameraRenderers.Count);

            terrain.transform.position = new Vector3(3, 0, 0);
            a.Render();
            Assert.AreEqual(new Vector3(3, 0, 0), terrain.lastPosition);
            Assert.AreEqual(1, terrain.cameraRenderers.Count, "every record went; the camera's was made anew");
            CameraRenderers moved = TerrainScene.RecordOf(terrain, a);
            Assert.IsFalse(ReferenceEquals(first, moved));
            Assert.AreEqual(IntPtr.Zero, first.terrainRenderer.nativeRenderer, "released");

            // Only the records of cameras that see the terrain's layer and
            // whose record exists are found.
            Camera.SetupCurrent(a);
            Assert.IsTrue(ReferenceEquals(moved.terrainRenderer, terrain.GetTerrainRendererIfExists()));
            Camera.SetupCurrent(b);
            Assert.IsNull(terrain.GetTerrainRendererIfExists());
            a.cullingMask = ~(1 << terrain.gameObject.layer);
            Camera.SetupCurrent(a);
            Assert.IsNull(terrain.GetTerrainRendererIfExists());
            Camera.SetupCurrent(null);
            TerrainScene.Destroy(terrain, a, b, data);
        }

        [Test]
        public void NeighboursAreLinkedThroughTheCurrentCamerasRecords()
        {
            TerrainData data = TerrainScene.Hill(33, new Vector3(32, 10, 32));
            Terrain centre = TerrainScene.Make(data, Vector3.zero);
            Terrain right = TerrainScene.Make(data, new Vector3(32, 0, 0));
            Terrain top = TerrainScene.Make(data, new Vector3(0, 0, 32));
            Terrain bottom = TerrainScene.Make(data, new Vector3(0, 0, -32));
            bottom.gameObject.layer = 9;
            centre.SetNeighbors(null, top, right, bottom);
            Camera camera = TerrainScene.Above("eye", 16, 16);
            camera.cullingMask = ~(1 << 9);
            camera.Render();
            TerrainRenderer c = TerrainScene.RecordOf(centre, camera).terrainRenderer;
            TerrainRenderer r = TerrainScene.RecordOf(right, camera).terrainRenderer;
            TerrainRenderer t = TerrainScene.RecordOf(top, camera).terrainRenderer;
            Assert.IsNull(TerrainScene.RecordOf(bottom, camera), "its layer is not seen");
            // Sides of the native links: 0 top, 1 right, 2 bottom, 3 left.
            object[][] links = {
                new object[] {"centre's top", c, 0, t}, new object[] {"centre's right", c, 1, r},
                new object[] {"centre's bottom, not seen", c, 2, null}, new object[] {"centre's left", c, 3, null},
                new object[] {"right's left, not joined", r, 3, null},
            };
            foreach (object[] l in links)
                Assert.IsTrue(RenderingHost.TerrainNeighborIs((TerrainRenderer)l[1], (int)l[2], (TerrainRenderer)l[3]),
                              (string)l[0]);
            // A destroyed neighbour is passed as none.
            Object.DestroyImmediate(top.gameObject);
            camera.Render();
            Assert.IsTrue(RenderingHost.TerrainNeighborIs(c, 0, null));
            Assert.IsTrue(RenderingHost.TerrainNeighborIs(c, 1, r));
            TerrainScene.Destroy(centre, right, bottom, camera, data);
        }

        [Test]
        public void RecordsUnusedForMoreThanAHundredFramesGo()
        {
            TerrainData data = TerrainScene.Hill(33, new Vector3(32, 10, 32));
            Terrain terrain = TerrainScene.Make(data, Vector3.zero);
            Camera a = TerrainScene.Above("a", 16, 16), b = TerrainScene.Above("b", 10, 10);
            // Frames since a's last use, and whether its record outlives b's cull.
            int[][] cases = {new[] {100, 1}, new[] {101, 0}, new[] {-1, 0}, new[] {0, 1}};
            foreach (int[] c in cases)
            {
                a.Render();
                CameraRenderers r = TerrainScene.RecordOf(terrain, a);
                r.lastUsedFrame = Time.renderedFrameCount - c[0];
                b.Render();
                Assert.AreEqual(c[1] == 1, TerrainScene.RecordOf(terrain, a) != null, "age " + c[0]);
                Assert.IsNotNull(TerrainScene.RecordOf(terrain, b));
                terrain.DisposeRenderers();
            }
            // A destroyed camera's record goes at the next cull.
            a.Render();
            Object.DestroyImmediate(a.gameObject);
            b.Render();
            Assert.AreEqual(1, terrain.cameraRenderers.Count);
            Assert.IsNotNull(TerrainScene.RecordOf(terrain, b));
            TerrainScene.Destroy(terrain, b, data);
        }

        [Test]
        public void RebuildsDropRecordsAndOtherChangesReachThemAtTheNextRender()
        {
            TerrainData data = TerrainScene.Hill(33, new Vector3(32, 10, 32));
            Terrain terrain = TerrainScene.Make(data, Vector3.zero);
            Camera a = TerrainScene.Above("a", 16, 16);
            a.Render();
            CameraRenderers r = TerrainScene.RecordOf(terrain, a);
            data.SetHeights(0, 0, new float[3, 3]);
            data.SetHeightsDelayLOD(5, 5, new float[3, 3]);
            data.treeInstances = new TreeInstance[0];
            Assert.AreEqual(7, (int)terrain.pendingChanges);
            a.Render();
            Assert.AreEqual(0, (int)terrain.pendingChanges);
            Assert.IsTrue(ReferenceEquals(r, TerrainScene.RecordOf(terrain, a)), "kept over the reloads");

            data.RefreshPrototypes();
            Assert.AreEqual(0, terrain.cameraRenderers.Count, "a rebuild drops every record");
            a.Render();
            r = TerrainScene.RecordOf(terrain, a);
            Assert.IsNotNull(r);
            // The data goes: the record drawing it goes, and none is made.
            Object.DestroyImmediate(data);
            a.Render();
            Assert.AreEqual(0, terrain.cameraRenderers.Count);
            Assert.AreEqual(IntPtr.Zero, r.terrainRenderer.nativeRenderer);
            TerrainScene.Destroy(terrain, a);
        }

        [Test]
        public void TheFirstTreeRebuildsTheTreeRenderersAndLaterOnesAreInjected()
        {
            TerrainData data = TerrainScene.Hill(33, new Vector3(32, 10, 32));
            var prefab = new GameObject("tree");
            data.treePrototypes = new[] {new TreePrototype {prefab = prefab}};
            Terrain terrain = TerrainScene.Make(data, Vector3.zero);
            Camera a = TerrainScene.Above("a", 16, 16);
            a.Render();
            CameraRenderers r = TerrainScene.RecordOf(terrain, a);
            TreeRenderer before = r.treeRenderer;
            var tree = new TreeInstance();
            tree.position = new Vector3(0.5f, 0, 0.5f);
            tree.widthScale = 1;
            tree.heightScale = 1;
            terrain.AddTreeInstance(tree);
            Assert.IsFalse(ReferenceEquals(before, r.treeRenderer), "the first tree rebuilds");
            Assert.Throws<NullReferenceException>(() => before.lightmapIndex = 0, "cleaned up");
            TreeRenderer rebuilt = r.treeRenderer;
            tree.position = new Vector3(0.25f, 0, 0.25f);
            terrain.AddTreeInstance(tree);
            Assert.IsTrue(ReferenceEquals(rebuilt, r.treeRenderer), "later trees are injected");
            Assert.AreEqual(2, data.treeInstances.Length);
            terrain.RemoveTrees(new Vector2(0.25f, 0.25f), 0.01f, -1);
            Assert.AreEqual(1, data.treeInstances.Length);
            TerrainScene.Destroy(terrain, a, data, prefab);
        }

        [Test]
        public void LightmapIndicesReachEveryRenderer()
        {
            TerrainData data = TerrainScene.Hill(33, new Vector3(32, 10, 32));
            Terrain terrain = TerrainScene.Make(data, Vector3.zero);
            Camera a = TerrainScene.Above("a", 16, 16);
            a.Render();
            CameraRenderers r = TerrainScene.RecordOf(terrain, a);
            Assert.AreEqual(-1, r.terrainRenderer.lightmapIndex);
            terrain.lightmapIndex = 3;
            Assert.AreEqual(3, r.terrainRenderer.lightmapIndex);
            Assert.AreEqual(3, r.treeRenderer.lightmapIndex);
            Assert.AreEqual(3, r.detailRenderer.lightmapIndex);
            // A shift is for renderers made later.
            terrain.gameObject.SendMessage("ShiftLightmapIndex", 2);
            Assert.AreEqual(3, r.terrainRenderer.lightmapIndex);
            terrain.DisposeRenderers();
            a.Render();
            Assert.AreEqual(5, TerrainScene.RecordOf(terrain, a).terrainRenderer.lightmapIndex);
            TerrainScene.Destroy(terrain, a, data);
        }
    }

    [TestGroup("TerrainImage")]
    public class TerrainComponentImageTests
    {
        const int kSize = 64;

        static Texture2D Picture(Camera camera, RenderTexture target)
        {
            return TerrainScene.Shoot(camera, target, kSize);
        }

        static bool IsBackground(Color c)
        {
            return TerrainScene.IsBackground(c);
        }

        // Needs the tree and detail renderers' native side: the component makes
        // all three renderers for a camera.
        [Test]
        public void ATerrainObjectIsDrawnByTheCameraAndFollowsItsMoves()
        {
            Assert.IsTrue(RenderingHost.HasRealDevice());
            TerrainData data = TerrainScene.Hill(65, new Vector3(128, 20, 128));
            Terrain terrain = TerrainScene.Make(data, Vector3.zero);
            terrain.drawTreesAndDetails = false;
            var target = new RenderTexture(kSize, kSize, 16);
            // Looking down at the middle from high enough to see past the edges.
            Camera camera = TerrainScene.Above("eye", 64, 64);
            Texture2D before = Picture(camera, target);
            Assert.IsFalse(IsBackground(before.GetPixel(kSize / 2, kSize / 2)), "centre " + before.GetPixel(32, 32));
            Assert.IsTrue(IsBackground(before.GetPixel(1, 1)), "corner " + before.GetPixel(1, 1));
            Assert.IsTrue(IsBackground(before.GetPixel(kSize - 2, kSize - 2)));
            // The terrain's left edge in the picture.
            int edge = 0;
            while (edge < kSize && IsBackground(before.GetPixel(edge, kSize / 2)))
                edge++;
            Assert.IsTrue(edge > 2 && edge < kSize / 2, "left edge at " + edge);

            // Moved by a quarter of its width along +x, it is drawn there.
            terrain.transform.position = new Vector3(32, 0, 0);
            Texture2D after = Picture(camera, target);
            Assert.AreEqual(1, terrain.cameraRenderers.Count);
            Assert.IsTrue(IsBackground(after.GetPixel(edge + 1, kSize / 2)), "uncovered " + after.GetPixel(edge + 1, 32));
            // Past its old right edge (the picture is symmetric about the middle).
            Assert.IsTrue(IsBackground(before.GetPixel(kSize - edge + 2, kSize / 2)));
            Assert.IsFalse(IsBackground(after.GetPixel(kSize - edge + 2, kSize / 2)), "covered");

            // Hidden from the camera's layers, nothing is drawn.
            camera.cullingMask = ~(1 << terrain.gameObject.layer);
            Texture2D hidden = Picture(camera, target);
            Assert.IsTrue(IsBackground(hidden.GetPixel(kSize / 2, kSize / 2)));

            TerrainScene.Destroy(terrain, camera, target, before, after, hidden, data);
        }

        // Two crossed quads, 4 wide and 8 tall, standing on their root.
        static Mesh CrossedQuads()
        {
            var mesh = new Mesh();
            mesh.vertices = new[] {
                new Vector3(-2, 0, 0), new Vector3(2, 0, 0), new Vector3(-2, 8, 0), new Vector3(2, 8, 0),
                new Vector3(0, 0, -2), new Vector3(0, 0, 2), new Vector3(0, 8, -2), new Vector3(0, 8, 2),
            };
            mesh.uv = new[] {
                new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1),
                new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1),
            };
            mesh.triangles = new[] {0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5};
            mesh.RecalculateBounds();
            return mesh;
        }

        static Texture2D Plain(Color color)
        {
            var texture = new Texture2D(8, 8, TextureFormat.ARGB32, false);
            var pixels = new Color[64];
            for (int i = 0; i < pixels.Length; i++)
                pixels[i] = color;
            texture.SetPixels(pixels);
            texture.Apply();
            return texture;
        }

        static GameObject TreePrefab(string name, Mesh mesh, Texture2D leaves, Color color)
        {
            var prefab = new GameObject(name);
            prefab.AddComponent<MeshFilter>().sharedMesh = mesh;
            var material = new Material(Shader.Find("Nature/Tree Soft Occlusion Leaves"));
            material.color = color;
            material.mainTexture = leaves;
            prefab.AddComponent<MeshRenderer>().sharedMaterial = material;
            // The terrain draws it; the prefab itself stays out of the picture.
            prefab.SetActive(false);
            return prefab;
        }

        static int CountPixels(Texture2D picture, Func<Color, bool> test)
        {
            int count = 0;
            for (int y = 0; y < kSize; y++)
                for (int x = 0; x < kSize; x++)
                    if (test(picture.GetPixel(x, y)))
                        count++;
            return count;
        }

        static bool IsGreen(Color c)
        {
            return c.g > 0.4f && c.r < 0.2f && c.b < 0.2f;
        }

        static bool IsYellow(Color c)
        {
            return c.r > 0.4f && c.g > 0.4f && c.b < 0.2f;
        }

        // A flat terrain with red grass and 2,000 trees, green and yellow ones
        // side by side, seen from inside the forest (meshes near,
        // billboards behind them) and from far away (billboards only).
        [Test]
        public void GrassAndTwoThousandTreesOfTwoKindsSeenNearAndFar()
        {
            Assert.IsTrue(RenderingHost.HasRealDevice());
            foreach (int id in new[] {8710, 8711, 8712, 8720, 8721, 8722, 8723, 8724})
            {
                var shader = WidgetTests.WidgetHost.LoadDataAsset("widgets.assets", id) as Shader;
                Assert.IsNotNull(shader, "shader " + id);
                WidgetTests.WidgetHost.RegisterShader(shader);
            }
            foreach (string name in new[] {"Hidden/TerrainEngine/BillboardTree", "Nature/Tree Soft Occlusion Leaves",
                                           "Hidden/Nature/Tree Soft Occlusion Leaves Rendertex",
                                           "Nature/Tree Soft Occlusion Bark",
                                           "Hidden/Nature/Tree Soft Occlusion Bark Rendertex"})
                Assert.IsTrue(Shader.Find(name).isSupported, name);

            TerrainData data = TerrainScene.Data(65, new Vector3(256, 20, 256));
            Texture2D red = Plain(new Color(1, 0, 0, 1));
            var grass = new DetailPrototype {prototypeTexture = red, healthyColor = Color.white, dryColor = Color.white};
            data.detailPrototypes = new[] {grass};
            data.SetDetailResolution(64, 8);
            var counts = new int[64, 64];
            for (int y = 0; y < 64; y++)
                for (int x = 0; x < 64; x++)
                    counts[y, x] = 2;
            data.SetDetailLayer(0, 0, 0, counts);

            Mesh mesh = CrossedQuads();
            Texture2D white = Plain(Color.white);
            GameObject green = TreePrefab("green tree", mesh, white, new Color(0, 1, 0, 1));
            GameObject yellow = TreePrefab("yellow tree", mesh, white, new Color(1, 1, 0, 1));
            data.treePrototypes = new[] {new TreePrototype {prefab = green}, new TreePrototype {prefab = yellow}};
            // 40 rows of 50 between z = 96 and 252, x = 28 to 228.
            var trees = new TreeInstance[2000];
            for (int i = 0; i < trees.Length; i++)
            {
                int row = i / 50, column = i % 50;
                trees[i].position = new Vector3((28 + column * 4) / 256.0f, 0, (96 + row * 4) / 256.0f);
                trees[i].widthScale = 1;
                trees[i].heightScale = 1;
                trees[i].color = Color.white;
                trees[i].lightmapColor = Color.white;
                trees[i].index = column % 2;
            }
            data.treeInstances = trees;
            Assert.AreEqual(2000, data.treeInstances.Length);

            Terrain terrain = TerrainScene.Make(data, Vector3.zero);
            var target = new RenderTexture(kSize, kSize, 16);
            // Standing in the grass before the forest, looking into it.
            var camera = new GameObject("walker").AddComponent<Camera>();
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0, 0, 1, 1);
            camera.farClipPlane = 2000;
            camera.transform.position = new Vector3(128, 3, 80);
            camera.transform.rotation = Quaternion.AngleAxis(5, Vector3.right);
            Texture2D near = Picture(camera, target);
            CameraRenderers record = TerrainScene.RecordOf(terrain, camera);
            Assert.IsNotNull(record);
            int nearGreen = CountPixels(near, IsGreen), nearYellow = CountPixels(near, IsYellow);
            int nearRed = CountPixels(near, c => c.r > 0.6f && c.g < 0.2f && c.b < 0.2f);
            string summary = "green " + nearGreen + ", yellow " + nearYellow + ", red " + nearRed;
            for (int y = 0; y < kSize; y += 4)
                summary += " " + near.GetPixel(kSize / 2, y);
            Assert.IsTrue(nearGreen > 40, summary);
            Assert.IsTrue(nearYellow > 40, summary);
            Assert.IsTrue(nearRed > 20, "grass: " + summary);

            // From 900 units away every tree is a billboard showing its picture.
            camera.transform.position = new Vector3(128, 60, -800);
            camera.transform.rotation = Quaternion.AngleAxis(3, Vector3.right);
            camera.fieldOfView = 10;
            Texture2D far = Picture(camera, target);
            int farGreen = CountPixels(far, IsGreen), farYellow = CountPixels(far, IsYellow);
            summary = "green " + farGreen + ", yellow " + farYellow;
            Assert.IsTrue(farGreen > 10, summary);
            Assert.IsTrue(farYellow > 10, summary);
            Assert.IsTrue(IsBackground(far.GetPixel(kSize / 2, kSize - 2)), "sky " + far.GetPixel(kSize / 2, kSize - 2));

            TerrainScene.Destroy(terrain, camera, target, near, far, data, green, yellow, mesh, red, white);
        }
    }
}
