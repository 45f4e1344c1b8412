using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// How the level's lightmaps were baked; the values are the ones stored.
    public enum LightmapsMode
    {
        Single = 0,
        Dual = 1,
        Directional = 2,
    }

    /// One lightmap: its direct (far) and indirect (near) textures.
    public sealed class LightmapData
    {
        internal Texture2D m_Lightmap;
        internal Texture2D m_IndirectLightmap;

        public Texture2D lightmapFar { get { return m_Lightmap; } set { m_Lightmap = value; } }

        /// The same texture as lightmapFar.
        public Texture2D lightmap { get { return m_Lightmap; } set { m_Lightmap = value; } }

        public Texture2D lightmapNear { get { return m_IndirectLightmap; } set { m_IndirectLightmap = value; } }
    }

    /// The level's lightmaps and light probes.
    public sealed class LightmapSettings : Object
    {
        /// A new array on every read. Setting null empties the list; an
        /// array holding a null element is refused whole.
        public static extern LightmapData[] lightmaps
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern LightmapsMode lightmapsMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        /// The colour space the lightmaps were baked in; it is fixed at bake
        /// time, so a set changes nothing.
        public static extern ColorSpace bakedColorSpace
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern LightProbes lightProbes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
