using TavroEngine;

namespace SceneApiBench
{
    /// A script's frustum test of many boxes: GeometryUtility.TestPlanesAABB
    /// once per box.
    public static class PlaneTests
    {
        public static int CountInside(Plane[] planes, Bounds[] boxes)
        {
            int inside = 0;
            for (int i = 0; i < boxes.Length; i++)
                if (GeometryUtility.TestPlanesAABB(planes, boxes[i]))
                    inside++;
            return inside;
        }
    }
}
