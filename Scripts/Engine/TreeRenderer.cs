using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// What one tree render of a camera draws with, in the order the native
    /// renderer reads it.
    [StructLayout(LayoutKind.Sequential)]
    internal struct RenderArguments
    {
        public float meshTreeDistance;
        public float treeDistance;
        public float crossFadeLength;
        public int maxMeshTrees;
        public int layer;
    }

    /// Draws one terrain's trees for a camera: meshes near it, billboards
    /// farther away, and their shadows. Cleanup frees the native renderer.
    public sealed class TreeRenderer
    {
        internal IntPtr nativeRenderer;

        public TreeRenderer(TerrainData terrainData, Vector3 position, int lightmapIndex)
        {
            INTERNAL_CALL_TreeRenderer(this, terrainData, ref position, lightmapIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_TreeRenderer(TreeRenderer self, TerrainData terrainData, ref Vector3 position,
                                                      int lightmapIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ReloadTrees();

        public void Render(Camera camera, Light[] lights, float billboardStart, float treeDistance,
                           float crossFadeLength, int maxMeshTrees, int layer)
        {
            RenderArguments arguments;
            arguments.meshTreeDistance = billboardStart;
            arguments.treeDistance = treeDistance;
            arguments.crossFadeLength = crossFadeLength;
            arguments.maxMeshTrees = maxMeshTrees;
            arguments.layer = layer;
            Render(camera, lights, ref arguments);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Render(Camera camera, Light[] lights, ref RenderArguments arguments);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RenderShadowCasters(Light light, Camera camera, float treeDistance, int maxMeshTrees,
                                               int layer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InjectTree(ref TreeInstance instance);

        public void RemoveTrees(Vector3 position, float radius, int prototypeIndex)
        {
            INTERNAL_CALL_RemoveTrees(this, ref position, radius, prototypeIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RemoveTrees(TreeRenderer self, ref Vector3 position, float radius,
                                                     int prototypeIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InvalidateImposters();

        public extern int lightmapIndex
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
