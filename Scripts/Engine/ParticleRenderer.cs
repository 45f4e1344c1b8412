using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// How a legacy particle renderer draws each particle.
    public enum ParticleRenderMode
    {
        Billboard = 0,
        ForwardStretch = 1,
        SortedBillboard = 2,
        Stretch = 3,
        HorizontalBillboard = 4,
        VerticalBillboard = 5,
    }

    /// Draws the particles of the emitter on its game object as quads, with
    /// stretching and texture tiles animated over their life.
    public sealed class ParticleRenderer : Renderer
    {
        public extern ParticleRenderMode particleRenderMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float lengthScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float velocityScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float cameraVelocityScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        /// The largest drawn size, as a share of the viewport's width.
        public extern float maxParticleSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int uvAnimationXTile
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int uvAnimationYTile
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float uvAnimationCycles
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Rect[] uvTiles
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        /// The tile columns under an older name.
        public int uvTileColumns
        {
            get { return uvAnimationXTile; }
            set { uvAnimationXTile = value; }
        }

        /// The size limit under an older name.
        public float maxDrawnParticleSize
        {
            get { return maxParticleSize; }
            set { maxParticleSize = value; }
        }

        /// Editor-only settings of old scenes; nothing in the player uses them.
        public AnimationCurve widthCurve { get { return null; } set { } }
        public float heightScale { get { return 0; } set { } }
        public bool editorPreview { get { return false; } set { } }
    }
}
