using System;
using TavroEngine;

/// A widget that draws one named sprite of an atlas as one quad; the base of
/// the sliced, tiled and filled sprites.
public class SpriteWidget : UIWidget, ISpriteSource
{
    public SpriteAtlas atlas;
    public string spriteName;
    protected AtlasSprite sprite;
    protected string appliedSpriteName = "";
    protected Rect sourceOuterRect;
    protected Rect outerTexRect;
    protected bool spriteResolved;

    public SpriteAtlas Atlas
    {
        get { return atlas; }
        set { SetAtlas(value); }
    }

    public string SpriteName
    {
        get { return spriteName; }
        set { SetSource(value); }
    }

    public Rect OuterTexRect
    {
        get
        {
            RefreshTexRects(false);
            return outerTexRect;
        }
    }

    public void SetAtlas(SpriteAtlas value)
    {
        if (atlas == value)
            return;
        atlas = value;
        spriteResolved = false;
        sprite = null;
        SetMaterial(atlas != null ? atlas.AtlasMaterial : null);
        if (string.IsNullOrEmpty(spriteName) && atlas != null && atlas.SpriteRecords.Count > 0)
        {
            StoreSprite(atlas.SpriteRecords[0]);
            spriteName = sprite != null ? sprite.spriteName : null;
        }
        if (!string.IsNullOrEmpty(spriteName))
        {
            string name = spriteName;
            spriteName = "";
            SetSource(name);
            isDirty = true;
            RefreshTexRects(true);
        }
    }

    public void SetSource(string name)
    {
        if (string.IsNullOrEmpty(name))
        {
            if (!string.IsNullOrEmpty(spriteName))
            {
                spriteName = "";
                sprite = null;
                isDirty = true;
            }
            return;
        }
        if (spriteName != name)
        {
            spriteName = name;
            sprite = null;
            isDirty = true;
        }
    }

    void StoreSprite(AtlasSprite s)
    {
        sprite = s;
        spriteResolved = true;
        SetMaterial(sprite != null && atlas != null ? atlas.AtlasMaterial : null);
    }

    /// The sprite record drawn, resolved on demand. A widget without a name,
    /// or with a name the atlas does not hold, quietly takes the atlas's first
    /// record and that record's name. The game's sprite names are checked
    /// against its atlases by a test of the data sources (DataBuild.InterfaceArt).
    public AtlasSprite Sprite
    {
        get
        {
            if (!spriteResolved)
                sprite = null;
            if (sprite == null && atlas != null)
            {
                if (!string.IsNullOrEmpty(spriteName))
                {
                    StoreSprite(atlas.FindSprite(spriteName));
                    if (sprite == null && atlas.SpriteRecords.Count > 0)
                    {
                        StoreSprite(atlas.SpriteRecords[0]);
                        spriteName = sprite != null ? sprite.spriteName : spriteName;
                    }
                }
                else if (atlas.SpriteRecords.Count > 0)
                {
                    StoreSprite(atlas.SpriteRecords[0]);
                    spriteName = sprite != null ? sprite.spriteName : null;
                }
                if (sprite != null)
                    SetMaterial(atlas.AtlasMaterial);
            }
            return sprite;
        }
    }

    public override Material GetMaterial()
    {
        if (material != null)
            return material;
        Material m = atlas != null ? atlas.AtlasMaterial : null;
        sprite = null;
        SetMaterial(m);
        if (m != null)
            RefreshTexRects(true);
        return material;
    }

    public override bool WantsRebuild()
    {
        if (appliedSpriteName != spriteName)
        {
            sprite = null;
            isDirty = true;
            appliedSpriteName = spriteName;
            RefreshTexRects(false);
            return true;
        }
        RefreshTexRects(false);
        return false;
    }

    public override void PrepareStart()
    {
        if (atlas != null)
            RefreshTexRects(true);
    }

    public virtual void RefreshTexRects(bool force)
    {
        AtlasSprite s = Sprite;
        if (s == null)
            return;
        if (!force && sourceOuterRect == s.frameRect)
            return;
        Texture tex = GetTexture();
        if (tex == null)
            return;
        sourceOuterRect = s.frameRect;
        outerTexRect = s.frameRect;
        if (atlas.RectUnits == RectUnits.Pixels)
            outerTexRect = KitUtil.PixelsToTexCoords(outerTexRect, tex.width, tex.height);
        isDirty = true;
    }

    /// The left, top, right and bottom border in pixels.
    public virtual Vector4 BorderSize() { return Vector4.zero; }

    public override Vector2 PivotShift()
    {
        AtlasSprite s = Sprite;
        if (s == null)
            return Vector2.zero;
        Vector2 shift = Vector2.zero;
        switch (pivot)
        {
            case WidgetPivot.Top:
            case WidgetPivot.Center:
            case WidgetPivot.Bottom:
                shift.x = (-1f - s.marginRight + s.marginLeft) * 0.5f;
                break;
            case WidgetPivot.TopRight:
            case WidgetPivot.Right:
            case WidgetPivot.BottomRight:
                shift.x = -1f - s.marginRight;
                break;
            default:
                shift.x = s.marginLeft;
                break;
        }
        switch (pivot)
        {
            case WidgetPivot.Left:
            case WidgetPivot.Center:
            case WidgetPivot.Right:
                shift.y = (1f + s.marginBottom - s.marginTop) * 0.5f;
                break;
            case WidgetPivot.BottomLeft:
            case WidgetPivot.Bottom:
            case WidgetPivot.BottomRight:
                shift.y = 1f + s.marginBottom;
                break;
            default:
                shift.y = -s.marginTop;
                break;
        }
        return shift;
    }

    public override void SnapToPixels()
    {
        Texture tex = GetTexture();
        if (tex != null && atlas != null)
        {
            Rect r = KitUtil.TexCoordsToPixels(OuterTexRect, tex.width, tex.height, true);
            float s = atlas.PixelScale;
            CachedTransform().localScale = new Vector3(r.width * s, r.height * s, 1f);
        }
        base.SnapToPixels();
    }

    protected static void AddQuad(KitList<Vector3> v, KitList<Vector2> uv, KitList<Color> c, Color tint,
                                  float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1)
    {
        // Top-right, bottom-right, bottom-left, top-left: y0 is the top edge.
        v.Add(new Vector3(x1, y0, 0f));
        v.Add(new Vector3(x1, y1, 0f));
        v.Add(new Vector3(x0, y1, 0f));
        v.Add(new Vector3(x0, y0, 0f));
        uv.Add(new Vector2(u1, v0));
        uv.Add(new Vector2(u1, v1));
        uv.Add(new Vector2(u0, v1));
        uv.Add(new Vector2(u0, v0));
        c.Add(tint);
        c.Add(tint);
        c.Add(tint);
        c.Add(tint);
    }

    protected void FillPlain(KitList<Vector3> vertices, KitList<Vector2> uvs, KitList<Color> colors)
    {
        Rect r = outerTexRect;
        AddQuad(vertices, uvs, colors, color, 0f, 0f, 1f, -1f, r.x, r.y + r.height, r.x + r.width, r.y);
    }

    public override void FillGeometry(KitList<Vector3> vertices, KitList<Vector2> uvs, KitList<Color> colors)
    {
        FillPlain(vertices, uvs, colors);
    }
}
