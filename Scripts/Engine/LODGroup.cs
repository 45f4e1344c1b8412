using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// One level of a LOD group: the screen-relative height below which the
    /// next, coarser level takes over, and the renderers drawn at this one.
    public struct LOD
    {
        public float screenRelativeHeight;
        public Renderer[] renderers;

        public LOD(float screenRelativeHeight, Renderer[] renderers)
        {
            this.screenRelativeHeight = screenRelativeHeight;
            this.renderers = renderers;
        }
    }

    /// Switches between groups of renderers by the group's size on screen.
    public class LODGroup : Component
    {
        /// The group's centre in its own space.
        public Vector3 localReferencePoint
        {
            get
            {
                Vector3 value;
                INTERNAL_get_localReferencePoint(out value);
                return value;
            }
            set { INTERNAL_set_localReferencePoint(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localReferencePoint(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localReferencePoint(ref Vector3 value);

        /// The group's size in its own space (its largest side).
        public extern float size
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int lodCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        /// The reference point and size again from the renderers' bounds.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RecalculateBounds();

        /// Replaces the levels (at most eight, heights falling) and
        /// recalculates the bounds.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetLODS(LOD[] lods);

        /// Draws the given level whatever the size on screen; a negative
        /// index ends forcing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ForceLOD(int index);
    }

    /// Light probe positions; this player keeps none, so they read empty.
    public class LightProbeGroup : Component
    {
        public extern Vector3[] probePositions
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
