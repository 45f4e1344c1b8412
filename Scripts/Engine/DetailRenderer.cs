using System;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Draws one terrain's grass and detail meshes for a camera. Dispose
    /// frees the native renderer.
    public sealed class DetailRenderer
    {
        internal IntPtr nativeRenderer;

        public DetailRenderer(TerrainData terrainData, Vector3 position, int lightmapIndex)
        {
            INTERNAL_CALL_DetailRenderer(this, terrainData, ref position, lightmapIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DetailRenderer(DetailRenderer self, TerrainData terrainData,
                                                        ref Vector3 position, int lightmapIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Render(Camera camera, float viewDistance, int layer, float detailDensity);

        /// Kept in one byte: -1 reads back as 255.
        public extern int lightmapIndex
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ReloadAllDetails();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ReloadDirtyDetails();
    }
}
