using TavroEngine;

/// Which point of a widget's unit rectangle sits on its transform's origin:
/// three rows of three, top row first.
public enum WidgetPivot
{
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
}

/// Base of everything the toolkit draws. A widget keeps its geometry in its
/// own space, moves it into its panel's space and hands it to the panel's
/// batch of its material; the panel decides once per frame which widgets are
/// visible and which must rebuild.
public class UIWidget : MonoBehaviour
{
    public Material material;
    protected Transform cachedTransform;
    GameObject cachedGameObject;
    protected Texture texture;
    protected WidgetPanel panel;
    protected WidgetGeometry geometry;
    public Color color = Color.white;
    public WidgetPivot pivot = WidgetPivot.Center;
    public int depth;
    protected bool isDirty = true;
    int visibility = -1;

    public UIWidget()
    {
        geometry = new WidgetGeometry();
    }

    // ---- what subclasses fill ---------------------------------------------

    public virtual void FillGeometry(KitList<Vector3> vertices, KitList<Vector2> uvs, KitList<Color> colors) { }

    public virtual bool WantsRebuild() { return false; }

    public virtual void PrepareStart() { }

    public virtual bool OwnsMaterial() { return false; }

    public virtual Vector2 UnitSize() { return Vector2.one; }

    public virtual Vector2 PivotShift()
    {
        Vector2 shift = Vector2.zero;
        switch (pivot)
        {
            case WidgetPivot.Top:
            case WidgetPivot.Center:
            case WidgetPivot.Bottom:
                shift.x = -0.5f;
                break;
            case WidgetPivot.TopRight:
            case WidgetPivot.Right:
            case WidgetPivot.BottomRight:
                shift.x = -1f;
                break;
        }
        switch (pivot)
        {
            case WidgetPivot.Left:
            case WidgetPivot.Center:
            case WidgetPivot.Right:
                shift.y = 0.5f;
                break;
            case WidgetPivot.BottomLeft:
            case WidgetPivot.Bottom:
            case WidgetPivot.BottomRight:
                shift.y = 1f;
                break;
        }
        return shift;
    }

    /// Lands the widget on whole units; odd sizes centred on a pivot's middle
    /// sit on half units so their edges stay on whole ones.
    public virtual void SnapToPixels()
    {
        Transform t = CachedTransform();
        Vector3 s = t.localScale;
        int sx = Mathf.RoundToInteger(s.x);
        int sy = Mathf.RoundToInteger(s.y);
        Vector3 p = t.localPosition;
        p.z = Mathf.RoundToInteger(p.z);
        bool centredX = pivot == WidgetPivot.Top || pivot == WidgetPivot.Center || pivot == WidgetPivot.Bottom;
        bool centredY = pivot == WidgetPivot.Left || pivot == WidgetPivot.Center || pivot == WidgetPivot.Right;
        if (sx % 2 == 1 && centredX)
            p.x = Mathf.Floor(p.x) + 0.5f;
        else
            p.x = Mathf.Round(p.x);
        if (sy % 2 == 1 && centredY)
            p.y = Mathf.Ceiling(p.y) - 0.5f;
        else
            p.y = Mathf.Round(p.y);
        t.localPosition = p;
        t.localScale = new Vector3(sx, sy, 1f);
    }

    public virtual void FlagChanged()
    {
        isDirty = true;
        if (!Application.isPlaying && panel != null && enabled && gameObject.activeInHierarchy && GetMaterial() != null)
        {
            panel.AddWidget(this);
            SyncLayerWithPanel();
        }
    }

    public virtual void SetMaterial(Material m)
    {
        if (m == material)
            return;
        if (material != null && panel != null)
            panel.RemoveWidget(this);
        panel = null;
        material = m;
        texture = null;
        if (m != null)
            AttachToPanel();
    }

    public virtual Material GetMaterial() { return material; }

    // ---- accessors ------------------------------------------------------------

    public Color GetColor() { return color; }

    public void SetColor(Color c)
    {
        if (color != c)
        {
            color = c;
            isDirty = true;
        }
    }

    public float GetAlpha() { return color.a; }

    public void SetAlpha(float a)
    {
        Color c = color;
        c.a = a;
        SetColor(c);
    }

    public WidgetPivot GetPivot() { return pivot; }

    public void SetPivot(WidgetPivot p)
    {
        if (pivot != p)
        {
            pivot = p;
            isDirty = true;
        }
    }

    public int GetDepth() { return depth; }

    /// Only the batch order changes: the geometry stays as it is.
    public void SetDepth(int d)
    {
        if (depth != d)
        {
            depth = d;
            if (panel != null)
                panel.MarkMaterialDirty(GetMaterial(), true);
        }
    }

    public bool IsDirty() { return isDirty; }

    public WidgetGeometry Geometry { get { return geometry; } }

    // A component keeps its transform and its object for as long as it
    // lives, so a reference test is enough (the engine's null test is a call
    // into it, made by every widget in every frame).
    public Transform CachedTransform()
    {
        if ((object)cachedTransform == null)
            cachedTransform = transform;
        return cachedTransform;
    }

    GameObject CachedGameObject()
    {
        if ((object)cachedGameObject == null)
            cachedGameObject = gameObject;
        return cachedGameObject;
    }

    public Texture GetTexture()
    {
        if (texture == null)
        {
            Material m = GetMaterial();
            if (m != null)
                texture = m.GetPrimaryTexture();
        }
        return texture;
    }

    public WidgetPanel GetPanel()
    {
        if (panel == null)
            AttachToPanel();
        return panel;
    }

    public void SetPanel(WidgetPanel p) { panel = p; }

    public int GetVisibility() { return visibility; }

    public void SetVisibility(int v) { visibility = v; }

    public Vector2 GetUnitSize() { return UnitSize(); }

    public static int CompareByDepth(UIWidget a, UIWidget b)
    {
        if (a.depth > b.depth)
            return 1;
        if (a.depth < b.depth)
            return -1;
        return 0;
    }

    // ---- geometry, called by the panel ----------------------------------------

    public bool RebuildGeometry(ref Matrix4x4 worldToPanel, bool moved, bool withNormals)
    {
        if (GetMaterial() == null)
            return false;
        if (WantsRebuild() || isDirty)
        {
            isDirty = false;
            geometry.Clear();
            FillGeometry(geometry.vertices, geometry.uvs, geometry.colors);
            if (geometry.ContainsVertices())
            {
                Vector2 q = PivotShift();
                Vector2 u = UnitSize();
                geometry.Offset(new Vector3(q.x * u.x, q.y * u.y, 0f));
                geometry.TransformTo(worldToPanel * CachedTransform().localToWorldMatrix, withNormals);
            }
            return true;
        }
        if (moved && geometry.ContainsVertices())
            geometry.TransformTo(worldToPanel * CachedTransform().localToWorldMatrix, withNormals);
        return false;
    }

    public void AppendGeometry(KitList<Vector3> vertices, KitList<Vector2> uvs, KitList<Color> colors,
                               KitList<Vector3> normals, KitList<Vector4> tangents)
    {
        geometry.AppendTo(vertices, uvs, colors, normals, tangents);
    }

    // ---- panel registration ---------------------------------------------------

    public void AttachToPanel()
    {
        if (panel != null || !enabled || !gameObject.activeInHierarchy || GetMaterial() == null)
            return;
        panel = WidgetPanel.FindFor(CachedTransform());
        if (panel != null)
        {
            SyncLayerWithPanel();
            panel.AddWidget(this);
            isDirty = true;
        }
    }

    public void SyncLayerWithPanel()
    {
        if (panel == null)
            return;
        SyncLayerWithLivePanel();
    }

    void SyncLayerWithLivePanel()
    {
        int layer = panel.CachedGameObject().layer;
        GameObject go = CachedGameObject();
        if (layer != go.layer)
        {
            Debug.LogWarning("A widget must be on its panel's layer: moved to layer " + layer, this);
            go.layer = layer;
        }
    }

    public void VerifyPanelParent()
    {
        if (panel == null)
            return;
        bool valid = false;
        Transform panelTransform = panel.OwnTransform();
        for (Transform t = CachedTransform().parent; t != null; t = t.parent)
        {
            if (t == panelTransform)
            {
                valid = true;
                break;
            }
            if (!panel.Tracks(t))
                break;
        }
        if (!valid)
        {
            if (!OwnsMaterial())
                SetMaterial(null);
            panel = null;
            AttachToPanel();
        }
    }

    // ---- engine notifications ---------------------------------------------------

    protected virtual void Awake()
    {
        if (GetComponents<UIWidget>().Length > 1)
        {
            Debug.LogError("A game object can carry only one widget: this one is removed", this);
            KitTools.DestroyObject(this);
        }
    }

    protected virtual void OnEnable()
    {
        isDirty = true;
        if (!OwnsMaterial())
        {
            material = null;
            texture = null;
        }
        if (panel != null && GetMaterial() != null)
            panel.MarkMaterialDirty(material, false);
    }

    protected virtual void Start()
    {
        PrepareStart();
        AttachToPanel();
    }

    protected virtual void Update()
    {
        // Attaching syncs the layer of a panel it finds.
        if (panel == null)
            AttachToPanel();
        else
            SyncLayerWithLivePanel();
        Transform t = CachedTransform();
        Vector3 scale = t.localScale;
        if (scale.z != 1f)
        {
            scale.z = 1f;
            t.localScale = scale;
        }
    }

    protected virtual void OnDisable()
    {
        if (!OwnsMaterial())
            SetMaterial(null);
        else if (panel != null)
            panel.RemoveWidget(this);
        panel = null;
    }

    protected virtual void OnDestroy()
    {
        if (panel != null)
            panel.RemoveWidget(this);
        panel = null;
    }
}
