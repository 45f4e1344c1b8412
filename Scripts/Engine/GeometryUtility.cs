using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Frustum planes and the test of a box against a set of planes.
    public sealed class GeometryUtility
    {
        /// The six planes of the camera's frustum, pointing inwards.
        public static Plane[] GetFrustumPlanes(Camera camera)
        {
            return GetFrustumPlanes(camera.projectionMatrix * camera.worldToCameraMatrix);
        }

        /// Left, right, bottom, top, near and far, with unit normals
        /// pointing inwards.
        public static Plane[] GetFrustumPlanes(Matrix4x4 worldToProjectionMatrix)
        {
            Plane[] planes = new Plane[6];
            Internal_ExtractPlanes(planes, worldToProjectionMatrix);
            return planes;
        }

        static void Internal_ExtractPlanes(Plane[] planes, Matrix4x4 worldToProjectionMatrix)
        {
            INTERNAL_CALL_Internal_ExtractPlanes(planes, ref worldToProjectionMatrix);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_ExtractPlanes(Plane[] planes, ref Matrix4x4 worldToProjectionMatrix);

        /// Whether the box lies at least partly on the positive side of
        /// every plane; only the first 32 planes take part.
        public static bool TestPlanesAABB(Plane[] planes, Bounds bounds)
        {
            return INTERNAL_CALL_TestPlanesAABB(planes, ref bounds);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_TestPlanesAABB(Plane[] planes, ref Bounds bounds);
    }
}
