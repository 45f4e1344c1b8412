using TavroEngine;

/// Repeats its sprite's inner rectangle across the widget, cutting the last
/// row and column to fit.
public class TiledSpriteWidget : SlicedSpriteWidget
{
    const float kMinTile = 0.01f;

    public override Vector4 BorderSize() { return Vector4.zero; }

    public override void SnapToPixels()
    {
        Transform t = CachedTransform();
        Vector3 p = t.localPosition;
        t.localPosition = new Vector3(Mathf.Round(p.x), Mathf.Round(p.y), Mathf.Round(p.z));
        Vector3 s = t.localScale;
        t.localScale = new Vector3(Mathf.Round(s.x), Mathf.Round(s.y), 1f);
    }

    public override void FillGeometry(KitList<Vector3> vertices, KitList<Vector2> uvs, KitList<Color> colors)
    {
        Material m = GetMaterial();
        Texture tex = m != null ? m.GetPrimaryTexture() : null;
        if (tex == null || atlas == null)
            return;
        Vector3 scale = CachedTransform().localScale;
        if (scale.x == 0f || scale.y == 0f)
            return;
        Rect rect = sourceInnerRect;
        if (atlas.RectUnits == RectUnits.Normalized)
            rect = KitUtil.TexCoordsToPixels(rect, tex.width, tex.height, true);
        float s = atlas.PixelScale;
        float tw = Mathf.Abs(rect.width / scale.x) * s;
        float th = Mathf.Abs(rect.height / scale.y) * s;
        if (tw < kMinTile || th < kMinTile)
        {
            Debug.LogWarning("The tiles of " + KitTools.HierarchyPath(gameObject) +
                             " are smaller than a hundredth of the widget: drawn at that size");
            tw = kMinTile;
            th = kMinTile;
        }
        float uMin = rect.x / tex.width;
        float vMin = rect.y / tex.height;
        float uMaxFull = (rect.x + rect.width) / tex.width;
        float vMaxFull = (rect.y + rect.height) / tex.height;
        for (float y = 0f; y < 1f; y += th)
        {
            float y2 = y + th;
            float vMax = vMaxFull;
            if (y2 > 1f)
            {
                vMax = vMin + (vMax - vMin) * (1f - y) / (y2 - y);
                y2 = 1f;
            }
            for (float x = 0f; x < 1f; x += tw)
            {
                float x2 = x + tw;
                float uMax = uMaxFull;
                if (x2 > 1f)
                {
                    uMax = uMin + (uMax - uMin) * (1f - x) / (x2 - x);
                    x2 = 1f;
                }
                AddQuad(vertices, uvs, colors, color, x, -y, x2, -y2, uMin, 1f - vMin, uMax, 1f - vMax);
            }
        }
    }
}
