using System.Collections;

namespace TavroEngine
{
    /// What changed in a terrain asset, as its users hear it in
    /// "OnTerrainChanged".
    public enum TerrainChangedFlags
    {
        HeightsChanged = 1,
        TreesChanged = 2,
        HeightsChangedLODPending = 4,
        RebuildRenderers = 8,
        DetailPatchesChanged = 16,
        DataDestroyed = 256,
    }

    /// The layers a terrain draws.
    public enum TerrainDrawFlags
    {
        DrawHeightmap = 1,
        DrawTrees = 2,
        DrawDetails = 4,
    }

    /// Draws a terrain asset. Every camera that renders the terrain gets its
    /// own heightmap, tree and detail renderers, made on its first render,
    /// kept in step with the asset's changes and dropped when the terrain
    /// moves or the camera stops rendering it. The engine calls
    /// CullAllTerrains while it culls a camera and CullAllTerrainsShadowCaster
    /// while it gathers a light's shadow casters.
    public sealed class Terrain : MonoBehaviour
    {
        /// One camera's renderers of this terrain; released only through
        /// DisposeRenderers and CollectStaleRenderers.
        internal class CameraRenderers
        {
            internal Camera camera;
            internal TerrainRenderer terrainRenderer;
            internal TreeRenderer treeRenderer;
            internal DetailRenderer detailRenderer;
            internal int lastUsedFrame;
        }

        // Records unused for more rendered frames than this are dropped.
        const int kMaxUnusedFrames = 100;
        const float kMinDrawDistance = 0.001f;

        [SerializeField]
        internal TerrainData m_TerrainData;
        [SerializeField]
        internal Material m_CustomMaterial;
        [SerializeField]
        internal Terrain m_LeftNeighbor;
        [SerializeField]
        internal Terrain m_RightNeighbor;
        [SerializeField]
        internal Terrain m_BottomNeighbor;
        [SerializeField]
        internal Terrain m_TopNeighbor;
        [SerializeField]
        internal float m_TreeDrawDistance = 5000;
        [SerializeField]
        internal float m_BillboardStartDistance = 50;
        [SerializeField]
        internal float m_BillboardCrossFadeLength = 5;
        [SerializeField]
        internal int m_MaxMeshTrees = 50;
        [SerializeField]
        internal float m_DetailDrawDistance = 80;
        [SerializeField]
        internal float m_DetailDensity = 1;
        [SerializeField]
        internal float m_PixelError = 5;
        [SerializeField]
        internal float m_BaseMapDistance = 1000;
        [SerializeField]
        internal int m_MaxLODLevel;
        [SerializeField]
        internal bool m_CastShadows = true;
        [SerializeField]
        internal int m_LightmapIndex = -1;
        [SerializeField]
        internal int m_LightmapSize = 1024;
        [SerializeField]
        internal bool m_DrawTreesAndDetails = true;
        [SerializeField]
        internal TerrainDrawFlags m_DrawFlags = TerrainDrawFlags.DrawHeightmap | TerrainDrawFlags.DrawTrees |
                                                TerrainDrawFlags.DrawDetails;

        internal ArrayList cameraRenderers = new ArrayList();
        // Where the current renderers were made.
        internal Vector3 lastPosition = Vector3.zero;
        // Changes of the asset not yet given to the renderers.
        internal TerrainChangedFlags pendingChanges;

        internal static ArrayList activeTerrains = new ArrayList();
        // Refilled by every CullAllTerrains.
        internal static ArrayList culledTerrains = new ArrayList();
        static Terrain s_ActiveTerrain;

        public TerrainData terrainData { get { return m_TerrainData; } set { m_TerrainData = value; } }
        public Material customMaterial { get { return m_CustomMaterial; } set { m_CustomMaterial = value; } }
        public float treeDrawDistance { get { return m_TreeDrawDistance; } set { m_TreeDrawDistance = value; } }

        public float billboardStartDistance
        {
            get { return m_BillboardStartDistance; }
            set { m_BillboardStartDistance = value; }
        }

        public float billboardCrossFadeLength
        {
            get { return m_BillboardCrossFadeLength; }
            set { m_BillboardCrossFadeLength = value; }
        }

        public int maxMeshTrees { get { return m_MaxMeshTrees; } set { m_MaxMeshTrees = value; } }
        public float detailDrawDistance { get { return m_DetailDrawDistance; } set { m_DetailDrawDistance = value; } }
        public float pixelError { get { return m_PixelError; } set { m_PixelError = value; } }
        public int maxLODLevel { get { return m_MaxLODLevel; } set { m_MaxLODLevel = value; } }
        public float baseMapDistance { get { return m_BaseMapDistance; } set { m_BaseMapDistance = value; } }
        public float basemapDistance { get { return m_BaseMapDistance; } set { m_BaseMapDistance = value; } }
        public bool castShadows { get { return m_CastShadows; } set { m_CastShadows = value; } }

        public bool drawTreesAndDetails
        {
            get { return m_DrawTreesAndDetails; }
            set { m_DrawTreesAndDetails = value; }
        }

        public TerrainDrawFlags drawFlags { get { return m_DrawFlags; } set { m_DrawFlags = value; } }

        /// The most recently enabled terrain; null once it is disabled.
        public static Terrain activeTerrain { get { return s_ActiveTerrain; } }

        /// Clamped to 0..1; a change rebuilds every camera's details.
        public float detailDensity
        {
            get { return m_DetailDensity; }
            set
            {
                float density = Mathf.Clamp(value, 0, 1);
                bool changed = density != m_DetailDensity;
                m_DetailDensity = density;
                if (!changed)
                    return;
                foreach (CameraRenderers r in cameraRenderers)
                    r.detailRenderer.ReloadAllDetails();
            }
        }

        public int lightmapIndex { get { return m_LightmapIndex; } set { SetLightmapIndex(value); } }

        /// At least 1.
        public int lightmapSize
        {
            get { return m_LightmapSize; }
            set
            {
                m_LightmapSize = value > 0 ? value : 1;
                foreach (CameraRenderers r in cameraRenderers)
                    r.terrainRenderer.SetLightmapSize(m_LightmapSize);
            }
        }

        /// Joins terrains edge to edge: left is the -x side, top +z, right +x,
        /// bottom -z. The next camera render matches the shared edges.
        public void SetNeighbors(Terrain left, Terrain top, Terrain right, Terrain bottom)
        {
            m_LeftNeighbor = left;
            m_TopNeighbor = top;
            m_RightNeighbor = right;
            m_BottomNeighbor = bottom;
        }

        void SetLightmapIndex(int index)
        {
            m_LightmapIndex = index;
            foreach (CameraRenderers r in cameraRenderers)
            {
                r.terrainRenderer.lightmapIndex = index;
                r.treeRenderer.lightmapIndex = index;
                r.detailRenderer.lightmapIndex = index;
            }
        }

        // Renderers made from now on take the shifted index; existing ones
        // keep theirs.
        void ShiftLightmapIndex(int offset)
        {
            m_LightmapIndex += offset;
        }

        public static void SetLightmapIndexForAll(int index)
        {
            foreach (Terrain t in activeTerrains)
                t.SetLightmapIndex(index);
        }

        /// The terrain's height under the point, relative to the terrain's
        /// own position.
        public float SampleHeight(Vector3 worldPosition)
        {
            Vector3 local = worldPosition - GetPosition();
            Vector3 size = m_TerrainData.size;
            return m_TerrainData.GetInterpolatedHeight(local.x / size.x, local.z / size.z);
        }

        public Vector3 GetPosition()
        {
            return transform.position;
        }

        /// A static game object that draws the asset and collides with it.
        public static GameObject CreateTerrainGameObject(TerrainData assignTerrain)
        {
            var go = new GameObject("Terrain", typeof(Terrain), typeof(TerrainCollider));
            go.isStatic = true;
            var terrain = go.GetComponent(typeof(Terrain)) as Terrain;
            var collider = go.GetComponent(typeof(TerrainCollider)) as TerrainCollider;
            collider.terrainData = assignTerrain;
            terrain.m_TerrainData = assignTerrain;
            // Registers with the asset at once, not at the next enable.
            terrain.OnEnable();
            return go;
        }

        /// Terrains whose asset is gone are disabled; terrains their asset
        /// forgot (it was reloaded) register again.
        public static void ReconnectTerrainData()
        {
            var terrains = new ArrayList(activeTerrains);
            foreach (Terrain t in terrains)
            {
                if (t.m_TerrainData == null)
                {
                    t.OnDisable();
                    continue;
                }
                if (!t.m_TerrainData.HasUser(t.gameObject))
                {
                    t.OnDisable();
                    t.OnEnable();
                }
            }
        }

        /// Finishes the heights written by SetHeightsDelayLOD: their patch
        /// errors, the tree heights and the renderers that depend on them.
        public void ApplyDelayedHeightmapChanges()
        {
            int[] patches = m_TerrainData.ComputeDelayedLod();
            if (patches.Length == 0)
                return;
            m_TerrainData.RecalculateTreePositions();
            foreach (CameraRenderers r in cameraRenderers)
            {
                r.terrainRenderer.ReloadPrecomputedError();
                r.terrainRenderer.ReloadBounds();
                r.detailRenderer.ReloadAllDetails();
            }
        }

        public void AddTreeInstance(TreeInstance instance)
        {
            bool hadTrees = m_TerrainData.HasTreeInstances();
            m_TerrainData.AddTree(ref instance);
            foreach (CameraRenderers r in cameraRenderers)
            {
                if (hadTrees)
                {
                    r.treeRenderer.InjectTree(ref instance);
                    continue;
                }
                // The first tree of a terrain: its renderer is made anew.
                r.treeRenderer.Cleanup();
                r.treeRenderer = new TreeRenderer(m_TerrainData, GetPosition(), m_LightmapIndex);
            }
        }

        internal void RemoveTrees(Vector2 position, float radius, int prototypeIndex)
        {
            int removed = m_TerrainData.RemoveTrees(position, radius, prototypeIndex);
            if (removed == 0)
                return;
            foreach (CameraRenderers r in cameraRenderers)
                r.treeRenderer.RemoveTrees(new Vector3(position.x, position.y, 0), radius, prototypeIndex);
        }

        void OnTerrainChanged(TerrainChangedFlags flags)
        {
            if ((flags & TerrainChangedFlags.DetailPatchesChanged) != 0)
            {
                foreach (CameraRenderers r in cameraRenderers)
                    r.detailRenderer.ReloadDirtyDetails();
            }
            if ((flags & TerrainChangedFlags.RebuildRenderers) != 0)
                DisposeRenderers();
            else
                pendingChanges |= flags;
        }

        internal void FlushPendingChanges()
        {
            TerrainChangedFlags f = pendingChanges;
            bool heights = (f & TerrainChangedFlags.HeightsChanged) != 0;
            if ((f & TerrainChangedFlags.HeightsChangedLODPending) != 0)
            {
                foreach (CameraRenderers r in cameraRenderers)
                    r.terrainRenderer.ReloadPrecomputedError();
            }
            if (heights || (f & TerrainChangedFlags.TreesChanged) != 0)
            {
                foreach (CameraRenderers r in cameraRenderers)
                    r.treeRenderer.ReloadTrees();
            }
            if (heights)
            {
                foreach (CameraRenderers r in cameraRenderers)
                    r.detailRenderer.ReloadAllDetails();
                foreach (CameraRenderers r in cameraRenderers)
                    r.terrainRenderer.ReloadAll();
            }
            pendingChanges = 0;
        }

        void OnEnable()
        {
            if (m_TerrainData != null)
                m_TerrainData.AddUser(gameObject);
            s_ActiveTerrain = this;
            if (!activeTerrains.Contains(this))
                activeTerrains.Add(this);
        }

        void OnDisable()
        {
            activeTerrains.Remove(this);
            if (s_ActiveTerrain == this)
                s_ActiveTerrain = null;
            if (m_TerrainData != null)
                m_TerrainData.RemoveUser(gameObject);
            DisposeRenderers();
        }

        static void Release(CameraRenderers r)
        {
            r.treeRenderer.Cleanup();
            r.terrainRenderer.Dispose();
            r.detailRenderer.Dispose();
        }

        internal void DisposeRenderers()
        {
            foreach (CameraRenderers r in cameraRenderers)
                Release(r);
            cameraRenderers = new ArrayList();
        }

        // Records of destroyed cameras, and of cameras that have not rendered
        // this terrain for more than kMaxUnusedFrames frames.
        internal void CollectStaleRenderers()
        {
            int frame = Time.renderedFrameCount;
            for (int i = cameraRenderers.Count - 1; i >= 0; i--)
            {
                var r = (CameraRenderers)cameraRenderers[i];
                int age = frame - r.lastUsedFrame;
                if (age > kMaxUnusedFrames || age < 0 || r.camera == null)
                {
                    Release(r);
                    cameraRenderers.RemoveAt(i);
                }
            }
        }

        // The current camera sees the terrain's layer.
        bool CurrentCameraSeesLayer(Camera camera)
        {
            return camera != null && (camera.cullingMask & (1 << (gameObject.layer & 31))) != 0;
        }

        internal TerrainRenderer GetTerrainRendererIfExists()
        {
            Camera camera = Camera.current;
            if (!CurrentCameraSeesLayer(camera))
                return null;
            foreach (CameraRenderers r in cameraRenderers)
            {
                if (r.camera == camera)
                    return r.terrainRenderer;
            }
            return null;
        }

        internal CameraRenderers GetOrCreateCameraRenderers()
        {
            Camera camera = Camera.current;
            if (!CurrentCameraSeesLayer(camera) || !camera.IsFiltered(gameObject))
                return null;
            int frame = Time.renderedFrameCount;
            foreach (CameraRenderers r in cameraRenderers)
            {
                if (r.camera != camera)
                    continue;
                // The asset it drew is gone: every record is made anew.
                if (r.terrainRenderer.terrainData == null)
                {
                    DisposeRenderers();
                    break;
                }
                r.lastUsedFrame = frame;
                return r;
            }
            if (m_TerrainData == null)
                return null;
            Vector3 position = GetPosition();
            var made = new CameraRenderers();
            made.camera = camera;
            made.terrainRenderer = new TerrainRenderer(gameObject.GetInstanceID(), m_TerrainData, position,
                                                       m_LightmapIndex);
            made.terrainRenderer.SetLightmapSize(m_LightmapSize);
            made.treeRenderer = new TreeRenderer(m_TerrainData, position, m_LightmapIndex);
            made.detailRenderer = new DetailRenderer(m_TerrainData, position, m_LightmapIndex);
            made.lastUsedFrame = frame;
            cameraRenderers.Add(made);
            return made;
        }

        static TerrainRenderer NeighborRenderer(Terrain neighbor)
        {
            return neighbor != null ? neighbor.GetTerrainRendererIfExists() : null;
        }

        bool DrawsHeightmap { get { return (m_DrawFlags & TerrainDrawFlags.DrawHeightmap) != 0; } }

        bool DrawsTrees
        {
            get
            {
                return (m_DrawFlags & TerrainDrawFlags.DrawTrees) != 0 && m_DrawTreesAndDetails &&
                       m_TreeDrawDistance > kMinDrawDistance;
            }
        }

        /// Called by the engine while it culls Camera.current with that
        /// camera's culling mask. Every terrain chooses its patches before any
        /// edge is matched to a neighbour, and all matching is done before
        /// anything is queued for drawing.
        internal static void CullAllTerrains(int cullingMask)
        {
            // Indexed loops: a foreach over an ArrayList allocates its
            // enumerator, three times a camera each frame, with no terrain.
            culledTerrains.Clear();
            for (int i = 0; i < activeTerrains.Count; i++)
            {
                var t = (Terrain)activeTerrains[i];
                if ((cullingMask & (1 << (t.gameObject.layer & 31))) == 0)
                    continue;
                culledTerrains.Add(t);
                Vector3 position = t.GetPosition();
                if (position != t.lastPosition)
                {
                    t.lastPosition = position;
                    t.DisposeRenderers();
                }
                t.CollectStaleRenderers();
                t.FlushPendingChanges();
                CameraRenderers r = t.GetOrCreateCameraRenderers();
                if (r == null)
                    continue;
                // A script may have cleared the field while the records live.
                if (t.m_TerrainData != null)
                    t.m_TerrainData.RecalculateBasemapIfDirty();
                if (t.DrawsHeightmap)
                {
                    // With nothing but the heightmap drawn there is no base map
                    // distance: every patch is drawn with its splats.
                    float baseMap = t.m_DrawFlags == TerrainDrawFlags.DrawHeightmap ? float.PositiveInfinity
                                                                                     : t.m_BaseMapDistance;
                    r.terrainRenderer.RenderStep1(r.camera, t.m_MaxLODLevel, t.m_PixelError, baseMap);
                }
            }

            for (int i = 0; i < culledTerrains.Count; i++)
            {
                var t = (Terrain)culledTerrains[i];
                TerrainRenderer tr = t.GetTerrainRendererIfExists();
                if (tr == null || !t.DrawsHeightmap)
                    continue;
                tr.SetNeighbors(NeighborRenderer(t.m_LeftNeighbor), NeighborRenderer(t.m_TopNeighbor),
                                NeighborRenderer(t.m_RightNeighbor), NeighborRenderer(t.m_BottomNeighbor));
            }

            for (int i = 0; i < culledTerrains.Count; i++)
            {
                var t = (Terrain)culledTerrains[i];
                TerrainRenderer tr = t.GetTerrainRendererIfExists();
                if (tr != null && t.DrawsHeightmap)
                    tr.RenderStep2();
            }

            for (int i = 0; i < culledTerrains.Count; i++)
            {
                var t = (Terrain)culledTerrains[i];
                CameraRenderers r = t.GetOrCreateCameraRenderers();
                if (r == null)
                    continue;
                int layer = t.gameObject.layer;
                if (t.DrawsHeightmap)
                    r.terrainRenderer.RenderStep3(r.camera, layer, t.m_CastShadows, t.m_CustomMaterial);
                if ((t.m_DrawFlags & TerrainDrawFlags.DrawDetails) != 0 && t.m_DrawTreesAndDetails &&
                    t.m_DetailDrawDistance > kMinDrawDistance)
                    r.detailRenderer.Render(r.camera, t.m_DetailDrawDistance, layer, t.m_DetailDensity);
                if (t.DrawsTrees)
                    r.treeRenderer.Render(r.camera, Light.GetLights(LightType.Directional, layer),
                                          t.m_BillboardStartDistance, t.m_TreeDrawDistance,
                                          t.m_BillboardCrossFadeLength, t.m_MaxMeshTrees, layer);
            }
        }

        /// Called by the engine while it gathers the shadow casters of the
        /// light for Camera.current: only trees cast through here.
        internal static void CullAllTerrainsShadowCaster(Light light)
        {
            for (int i = 0; i < activeTerrains.Count; i++)
            {
                var t = (Terrain)activeTerrains[i];
                CameraRenderers r = t.GetOrCreateCameraRenderers();
                if (r == null || !t.DrawsTrees)
                    continue;
                r.treeRenderer.RenderShadowCasters(light, r.camera,
                                                   Mathf.Min(t.m_BillboardStartDistance, t.m_TreeDrawDistance),
                                                   t.m_MaxMeshTrees, t.gameObject.layer);
            }
        }
    }
}
