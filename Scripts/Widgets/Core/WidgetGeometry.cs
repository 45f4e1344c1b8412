using TavroEngine;

/// One widget's geometry, twice: as the widget filled it in its own space and
/// transformed into its panel's space. The local copy lets a moved widget be
/// re-transformed without being refilled.
public class WidgetGeometry
{
    public KitList<Vector3> vertices = new KitList<Vector3>();
    public KitList<Vector2> uvs = new KitList<Vector2>();
    public KitList<Color> colors = new KitList<Color>();
    public KitList<Vector3> panelVertices = new KitList<Vector3>();
    public Vector3 normal;
    public Vector4 tangent;

    public bool ContainsVertices() { return vertices.size > 0; }

    public bool PanelVerticesReady() { return panelVertices.size > 0 && panelVertices.size == vertices.size; }

    public void Clear()
    {
        vertices.Clear();
        uvs.Clear();
        colors.Clear();
        panelVertices.Clear();
    }

    public void Offset(Vector3 v)
    {
        Vector3[] local = vertices.buffer;
        for (int i = 0; i < vertices.size; i++)
            local[i] += v;
    }

    public void TransformTo(Matrix4x4 m, bool withNormals)
    {
        panelVertices.Clear();
        int count = vertices.size;
        if (count == 0)
            return;
        Vector3[] local = vertices.buffer;
        for (int i = 0; i < count; i++)
            panelVertices.Add(m.MultiplyPointAffine(local[i]));
        normal = m.MultiplyDirection(Vector3.back).normalized;
        Vector3 t = m.MultiplyDirection(Vector3.right).normalized;
        tangent = new Vector4(t.x, t.y, t.z, -1f);
    }

    /// Appends the panel-space geometry to a batch. Normals and tangents are
    /// appended together or not at all: one list without the other would
    /// leave the batch with streams of different lengths.
    public void AppendTo(KitList<Vector3> outVertices, KitList<Vector2> outUvs, KitList<Color> outColors,
                         KitList<Vector3> outNormals, KitList<Vector4> outTangents)
    {
        int count = panelVertices.size;
        if (count == 0)
            return;
        bool streams = outNormals != null && outTangents != null;
        Vector3[] positions = panelVertices.buffer;
        Vector2[] coords = uvs.buffer;
        Color[] tints = colors.buffer;
        for (int i = 0; i < count; i++)
        {
            outVertices.Add(positions[i]);
            outUvs.Add(coords[i]);
            outColors.Add(tints[i]);
            if (streams)
            {
                outNormals.Add(normal);
                outTangents.Add(tangent);
            }
        }
    }
}
