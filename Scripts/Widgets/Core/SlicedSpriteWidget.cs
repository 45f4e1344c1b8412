using TavroEngine;

/// A nine-slice sprite: the borders keep their pixel size while the middle
/// stretches with the widget's scale.
public class SlicedSpriteWidget : SpriteWidget
{
    public bool fillCentre = true;
    protected Rect sourceInnerRect;
    protected Rect innerTexRect;
    protected Vector3 lastScale = Vector3.one;

    // The cell edges of one fill, kept so filling allocates nothing.
    readonly float[] columns = new float[4];
    readonly float[] rows = new float[4];
    readonly float[] us = new float[4];
    readonly float[] vs = new float[4];

    public bool FillCentre
    {
        get { return fillCentre; }
        set
        {
            if (fillCentre != value)
            {
                fillCentre = value;
                FlagChanged();
            }
        }
    }

    public Rect InnerTexRect
    {
        get
        {
            RefreshTexRects(false);
            return innerTexRect;
        }
    }

    public override void RefreshTexRects(bool force)
    {
        Vector3 scale = CachedTransform().localScale;
        if (scale != lastScale)
        {
            lastScale = scale;
            isDirty = true;
        }
        AtlasSprite s = Sprite;
        if (s == null)
            return;
        if (!force && sourceInnerRect == s.innerRect && sourceOuterRect == s.frameRect)
            return;
        Texture tex = GetTexture();
        if (tex == null)
            return;
        sourceInnerRect = s.innerRect;
        sourceOuterRect = s.frameRect;
        innerTexRect = sourceInnerRect;
        outerTexRect = sourceOuterRect;
        if (atlas.RectUnits == RectUnits.Pixels)
        {
            innerTexRect = KitUtil.PixelsToTexCoords(innerTexRect, tex.width, tex.height);
            outerTexRect = KitUtil.PixelsToTexCoords(outerTexRect, tex.width, tex.height);
        }
    }

    public override Vector4 BorderSize()
    {
        AtlasSprite s = Sprite;
        if (s == null)
            return Vector4.zero;
        Rect outer = s.frameRect;
        Rect inner = s.innerRect;
        Texture tex = GetTexture();
        if (atlas.RectUnits == RectUnits.Normalized && tex != null)
        {
            outer = KitUtil.TexCoordsToPixels(outer, tex.width, tex.height, true);
            inner = KitUtil.TexCoordsToPixels(inner, tex.width, tex.height, true);
        }
        float p = atlas.PixelScale;
        // Pixel rectangles count y down from the top: y is the top border.
        return new Vector4(inner.x - outer.x, inner.y - outer.y, (outer.x + outer.width) - (inner.x + inner.width),
                           (outer.y + outer.height) - (inner.y + inner.height)) * p;
    }

    public override void SnapToPixels()
    {
        Transform t = CachedTransform();
        Vector3 p = t.localPosition;
        t.localPosition = new Vector3(Mathf.Round(p.x), Mathf.Round(p.y), Mathf.Round(p.z));
        Vector3 s = t.localScale;
        t.localScale = new Vector3(Mathf.RoundToInteger(s.x * 0.5f) * 2, Mathf.RoundToInteger(s.y * 0.5f) * 2, 1f);
    }

    public override void FillGeometry(KitList<Vector3> vertices, KitList<Vector2> uvs, KitList<Color> colors)
    {
        if (outerTexRect == innerTexRect)
        {
            FillPlain(vertices, uvs, colors);
            return;
        }
        float[] x = columns, y = rows, u = us, v = vs;
        x[0] = 0f; x[1] = 0f; x[2] = 1f; x[3] = 1f;
        y[0] = 0f; y[1] = 0f; y[2] = -1f; y[3] = -1f;
        for (int i = 0; i < 4; i++)
        {
            u[i] = 0f;
            v[i] = 0f;
        }
        Texture tex = GetTexture();
        if (tex != null)
        {
            Vector3 scale = CachedTransform().localScale;
            // A zero (or negative) size has no room for borders: the border
            // fractions would be infinite and the vertices not numbers.
            if (scale.x <= 0f || scale.y <= 0f)
                return;
            float s = atlas != null ? atlas.PixelScale : 1f;
            float w = scale.x / tex.width;
            float h = scale.y / tex.height;
            Rect o = outerTexRect, n = innerTexRect;
            float left = (n.x - o.x) * s / w;
            float right = ((o.x + o.width) - (n.x + n.width)) * s / w;
            float top = ((n.y + n.height) - (o.y + o.height)) * s / h;
            float bottom = (o.y - n.y) * s / h;

            bool rightColumn = pivot == WidgetPivot.TopRight || pivot == WidgetPivot.Right || pivot == WidgetPivot.BottomRight;
            float x0 = rightColumn ? Mathf.Min(0f, 1f - (right + left)) : 0f;
            x[0] = x0;
            x[1] = x0 + left;
            x[2] = x0 + Mathf.Max(left, 1f - right);
            x[3] = x0 + Mathf.Max(left + right, 1f);

            bool bottomRow = pivot == WidgetPivot.BottomLeft || pivot == WidgetPivot.Bottom || pivot == WidgetPivot.BottomRight;
            float y0 = bottomRow ? Mathf.Max(0f, -1f - (bottom + top)) : 0f;
            y[0] = y0;
            y[1] = y0 + top;
            y[2] = y0 + Mathf.Min(top, -1f - bottom);
            y[3] = y0 + Mathf.Min(top + bottom, -1f);

            u[0] = o.x; v[0] = o.y + o.height;
            u[1] = n.x; v[1] = n.y + n.height;
            u[2] = n.x + n.width; v[2] = n.y;
            u[3] = o.x + o.width; v[3] = o.y;
        }
        for (int c = 0; c < 3; c++)
        {
            for (int r = 0; r < 3; r++)
            {
                if (c == 1 && r == 1 && !fillCentre)
                    continue;
                AddQuad(vertices, uvs, colors, color, x[c], y[r], x[c + 1], y[r + 1], u[c], v[r], u[c + 1], v[r + 1]);
            }
        }
    }
}
