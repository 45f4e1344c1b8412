using System;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Questions asked of the level's navigation mesh, and the global
    /// navigation layer costs.
    public sealed class NavMesh
    {
        NavMesh() {}

        public static bool Raycast(Vector3 source, Vector3 target, out NavMeshHit hit, int mask)
        {
            hit = new NavMeshHit();
            return INTERNAL_CALL_Raycast(ref source, ref target, out hit, mask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Raycast(ref Vector3 sourcePosition, ref Vector3 targetPosition, out NavMeshHit hit,
                                                 int passableMask);

        public static bool CalculatePath(Vector3 source, Vector3 target, int mask, NavMeshPath path)
        {
            if (path == null)
                throw new NullReferenceException();
            path.ClearCorners();
            return INTERNAL_CALL_CalculatePathInternal(ref source, ref target, mask, path);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_CalculatePathInternal(ref Vector3 sourcePosition, ref Vector3 targetPosition,
                                                               int passableMask, NavMeshPath path);

        public static bool FindClosestEdge(Vector3 position, out NavMeshHit hit, int mask)
        {
            hit = new NavMeshHit();
            return INTERNAL_CALL_FindClosestEdge(ref position, out hit, mask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_FindClosestEdge(ref Vector3 sourcePosition, out NavMeshHit hit, int passableMask);

        public static bool SamplePosition(Vector3 position, out NavMeshHit hit, float maxDistance, int mask)
        {
            hit = new NavMeshHit();
            return INTERNAL_CALL_SamplePosition(ref position, out hit, maxDistance, mask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_SamplePosition(ref Vector3 sourcePosition, out NavMeshHit hit, float maxDistance,
                                                        int allowedMask);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetLayerCost(int layer, float cost);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetLayerCost(int layer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetNavMeshLayerFromName(string layerName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Triangulate(out Vector3[] vertices, out int[] indices);
    }
}
