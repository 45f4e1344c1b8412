using System;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Draws one terrain's patches for a camera. Per camera render the owner
    /// calls RenderStep1, SetNeighbors, RenderStep2 and RenderStep3 in that
    /// order; Dispose frees the native renderer, after which every call
    /// raises a NullReferenceException.
    public sealed class TerrainRenderer : IDisposable
    {
        internal IntPtr nativeRenderer;

        public TerrainRenderer(int instanceID, TerrainData terrainData, Vector3 position, int lightmapIndex)
        {
            INTERNAL_CALL_TerrainRenderer(this, instanceID, terrainData, ref position, lightmapIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_TerrainRenderer(TerrainRenderer self, int instanceID, TerrainData terrainData,
                                                         ref Vector3 position, int lightmapIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ReloadPrecomputedError();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ReloadBounds();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ReloadAll();

        public void RenderStep1(Camera camera, int maxLODLevel, float pixelError, float baseMapDistance)
        {
            Internal_RenderStep1(camera, maxLODLevel, pixelError, baseMapDistance);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_RenderStep1(Camera camera, int maxLodLevel, float pixelError, float basemapDistance);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RenderStep2();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RenderStep3(Camera camera, int layer, bool castShadows, Material material);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetNeighbors(TerrainRenderer left, TerrainRenderer top, TerrainRenderer right,
                                        TerrainRenderer bottom);

        public extern TerrainData terrainData
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int lightmapIndex
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetLightmapSize(int size);
    }
}
