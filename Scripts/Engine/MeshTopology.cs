namespace TavroEngine
{
    /// Index topologies as meshes store them; other values pass unchanged.
    public enum MeshTopology
    {
        Triangles = 0,
        TriangleStrip = 1,
        Quads = 2,
    }
}
