using TavroEngine;
using Object = TavroEngine.Object;

public static partial class KitTools
{
    const float kColliderDepthStep = 0.25f;

    // The four local corners of a widget's rectangle, in world space.
    static void WidgetCorners(UIWidget w, Vector3[] corners)
    {
        Vector2 s = w.UnitSize();
        Vector2 q = w.PivotShift();
        float cx = (q.x + 0.5f) * s.x, cy = (q.y - 0.5f) * s.y;
        float hx = s.x * 0.5f, hy = s.y * 0.5f;
        Transform t = w.CachedTransform();
        corners[0] = t.TransformPoint(new Vector3(cx - hx, cy - hy, 0f));
        corners[1] = t.TransformPoint(new Vector3(cx - hx, cy + hy, 0f));
        corners[2] = t.TransformPoint(new Vector3(cx + hx, cy - hy, 0f));
        corners[3] = t.TransformPoint(new Vector3(cx + hx, cy + hy, 0f));
    }

    static readonly Vector3[] cornerScratch = new Vector3[4];

    /// The world-space box of every widget below t, t included; a zero-size
    /// box at t's position when there are none.
    public static Bounds WidgetBoundsWorld(Transform t)
    {
        UIWidget[] widgets = t.gameObject.GetComponentsInTree<UIWidget>();
        Bounds b = new Bounds(t.position, Vector3.zero);
        bool first = true;
        for (int i = 0; i < widgets.Length; i++)
        {
            WidgetCorners(widgets[i], cornerScratch);
            for (int j = 0; j < 4; j++)
            {
                if (first)
                {
                    b = new Bounds(cornerScratch[j], Vector3.zero);
                    first = false;
                }
                else
                    b.GrowToInclude(cornerScratch[j]);
            }
        }
        return b;
    }

    public static Bounds GetRelativeWidgetBounds(Transform t) { return GetRelativeWidgetBounds(t, t); }

    /// The box of every widget below content in relativeTo's local space; a
    /// zero-size box at the origin when there are none.
    public static Bounds GetRelativeWidgetBounds(Transform relativeTo, Transform content)
    {
        UIWidget[] widgets = content.gameObject.GetComponentsInTree<UIWidget>();
        Bounds b = new Bounds(Vector3.zero, Vector3.zero);
        if (widgets.Length == 0)
            return b;
        Matrix4x4 toLocal = relativeTo.worldToLocalMatrix;
        bool first = true;
        for (int i = 0; i < widgets.Length; i++)
        {
            WidgetCorners(widgets[i], cornerScratch);
            for (int j = 0; j < 4; j++)
            {
                Vector3 p = toLocal.MultiplyPointAffine(cornerScratch[j]);
                if (first)
                {
                    b = new Bounds(p, Vector3.zero);
                    first = false;
                }
                else
                    b.GrowToInclude(p);
            }
        }
        return b;
    }

    /// The box of a sliced sprite's area inside its borders.
    public static Bounds GetRelativeInnerBounds(Transform relativeTo, SlicedSpriteWidget sprite)
    {
        Vector2 s = sprite.UnitSize();
        Vector2 q = sprite.PivotShift();
        float cx = (q.x + 0.5f) * s.x, cy = (q.y - 0.5f) * s.y;
        float hx = s.x * 0.5f, hy = s.y * 0.5f;
        Transform t = sprite.CachedTransform();
        Vector3 scale = t.localScale;
        Vector4 border = sprite.BorderSize();
        if (scale.x != 0f)
        {
            border.x /= scale.x;
            border.z /= scale.x;
        }
        if (scale.y != 0f)
        {
            border.y /= scale.y;
            border.w /= scale.y;
        }
        float left = cx - hx + border.x, right = cx + hx - border.z;
        // The border's y is the top one and w the bottom one: each edge moves
        // in by its own border, so lopsided sprites get their inner area.
        float bottom = cy - hy + border.w, top = cy + hy - border.y;
        Matrix4x4 m = relativeTo.worldToLocalMatrix * t.localToWorldMatrix;
        Bounds b = new Bounds(m.MultiplyPointAffine(new Vector3(left, bottom, 0f)), Vector3.zero);
        b.GrowToInclude(m.MultiplyPointAffine(new Vector3(left, top, 0f)));
        b.GrowToInclude(m.MultiplyPointAffine(new Vector3(right, bottom, 0f)));
        b.GrowToInclude(m.MultiplyPointAffine(new Vector3(right, top, 0f)));
        return b;
    }

    public static Bounds GetRelativeBoundsOf(Transform relativeTo, UIWidget w)
    {
        SlicedSpriteWidget sliced = w as SlicedSpriteWidget;
        if (sliced != null)
            return GetRelativeInnerBounds(relativeTo, sliced);
        return GetRelativeWidgetBounds(relativeTo, w.CachedTransform());
    }

    /// 1 + the highest depth of the widgets below go (go included); 0 without any.
    public static int NextDepth(GameObject go)
    {
        UIWidget[] widgets = go.GetComponentsInTree<UIWidget>();
        if (widgets.Length == 0)
            return 0;
        int highest = int.MinValue;
        for (int i = 0; i < widgets.Length; i++)
        {
            if (widgets[i].depth > highest)
                highest = widgets[i].depth;
        }
        // A depth of int.MaxValue from scene data wrapped to the lowest depth.
        return highest == int.MaxValue ? highest : highest + 1;
    }

    /// A new widget under go, above every widget there, 100 units square.
    public static T CreateWidget<T>(GameObject go) where T : UIWidget
    {
        int depth = NextDepth(go);
        T w = CreateChildWith<T>(go);
        w.SetDepth(depth);
        Transform t = w.CachedTransform();
        t.localPosition = Vector3.zero;
        t.localRotation = Quaternion.identity;
        t.localScale = new Vector3(100f, 100f, 1f);
        w.gameObject.layer = go.layer;
        return w;
    }

    /// A sprite of the atlas under go: sliced when the sprite has borders.
    public static SpriteWidget CreateSprite(GameObject go, SpriteAtlas atlas, string spriteName)
    {
        AtlasSprite s = atlas != null ? atlas.FindSprite(spriteName) : null;
        SpriteWidget w = s == null || s.innerRect == s.frameRect ? CreateWidget<SpriteWidget>(go)
                                                                 : CreateWidget<SlicedSpriteWidget>(go);
        w.Atlas = atlas;
        w.SetSource(spriteName);
        return w;
    }

    /// A trigger box over go's widgets, a little in front by their depth, so
    /// the event camera's rays find them.
    public static BoxCollider FitBoxCollider(GameObject go)
    {
        if (go == null)
            return null;
        Collider c = go.collider;
        BoxCollider box = c as BoxCollider;
        if (box == null)
        {
            if (c != null)
            {
                if (Application.isPlaying)
                    Object.Destroy(c);
                else
                    Object.DestroyImmediate(c);
            }
            box = go.AddComponent<BoxCollider>();
        }
        int depth = NextDepth(go);
        Bounds b = GetRelativeWidgetBounds(go.transform);
        box.isTrigger = true;
        box.center = b.center + new Vector3(0f, 0f, -1f) * (depth * kColliderDepthStep);
        box.size = new Vector3(b.size.x, b.size.y, 0f);
        return box;
    }

    public static void SwapAtlas(SpriteAtlas from, SpriteAtlas to)
    {
        SpriteWidget[] sprites = FindAllOfType<SpriteWidget>();
        for (int i = 0; i < sprites.Length; i++)
        {
            if (sprites[i] != null && sprites[i].Atlas == from)
                sprites[i].Atlas = to;
        }
        TextLabelWidget[] labels = FindAllOfType<TextLabelWidget>();
        for (int i = 0; i < labels.Length; i++)
        {
            BitmapFont f = labels[i] != null ? labels[i].Font : null;
            if (f != null && f.FontAtlas == from)
                f.FontAtlas = to;
        }
    }

    public static void SwapFont(BitmapFont from, BitmapFont to)
    {
        TextLabelWidget[] labels = FindAllOfType<TextLabelWidget>();
        for (int i = 0; i < labels.Length; i++)
        {
            if (labels[i] != null && labels[i].Font == from)
                labels[i].Font = to;
        }
    }
}
