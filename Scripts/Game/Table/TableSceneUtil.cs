using TavroEngine;

/// Moves a tile and everything under it between the two rendering layers of
/// the table; the layers are looked up once by name, so the project's layer
/// settings decide their numbers.
public static class TableSceneUtil
{
    public const string HandLayerName = "TableHand";
    public const string TableLayerName = "TableTop";

    static readonly int handLayer = LayerMask.NameToLayer(HandLayerName);
    static readonly int tableLayer = LayerMask.NameToLayer(TableLayerName);

    public static int HandLayer { get { return handLayer; } }
    public static int TableLayer { get { return tableLayer; } }

    /// Depth first, parent before children. An undefined layer (-1) is
    /// refused by the engine object by object; the walk goes on.
    public static void SetLayerRecursively(Transform root, bool toHandLayer)
    {
        SetLayerRecursively(root, toHandLayer ? handLayer : tableLayer);
    }

    public static void SetLayerRecursively(Transform root, int layer)
    {
        root.gameObject.layer = layer;
        int n = root.GetChildCount();
        for (int i = 0; i < n; i++)
            SetLayerRecursively(root.GetChild(i), layer);
    }

    /// Linear interpolation with t clamped to 0..1.
    public static Vector3 Lerp(Vector3 a, Vector3 b, float t)
    {
        if (!(t > 0f)) t = 0f;
        else if (t > 1f) t = 1f;
        return new Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    }
}
