using TavroEngine;

/// The simplest drawable widget: the whole primary texture of its own
/// material as one quad. The material is given to the widget directly and
/// stays with it while it is disabled.
public class TextureWidget : UIWidget
{
    public override bool OwnsMaterial() { return true; }

    public override void FillGeometry(KitList<Vector3> vertices, KitList<Vector2> uvs, KitList<Color> colors)
    {
        // Top-right, bottom-right, bottom-left, top-left over the full texture.
        vertices.Add(new Vector3(1f, 0f, 0f));
        vertices.Add(new Vector3(1f, -1f, 0f));
        vertices.Add(new Vector3(0f, -1f, 0f));
        vertices.Add(new Vector3(0f, 0f, 0f));
        uvs.Add(new Vector2(1f, 1f));
        uvs.Add(new Vector2(1f, 0f));
        uvs.Add(new Vector2(0f, 0f));
        uvs.Add(new Vector2(0f, 1f));
        colors.Add(color);
        colors.Add(color);
        colors.Add(color);
        colors.Add(color);
    }

    /// Sizes the widget to its texture in pixels, then lands it on whole units.
    public override void SnapToPixels()
    {
        Texture tex = GetTexture();
        if (tex != null)
            CachedTransform().localScale = new Vector3(tex.width, tex.height, 1f);
        base.SnapToPixels();
    }
}
