using System.Collections.Generic;
using TavroEngine;

/// Owns the drawing of every widget below it: tracks the transforms between
/// itself and its widgets, finds once per frame what moved, appeared, vanished
/// or changed visibility, lets changed widgets rebuild, and rebuilds one
/// batched mesh per changed material (one draw call per material).
public partial class WidgetPanel : MonoBehaviour
{
    const string kDrawCallPrefix = "_Batch [";
    const string kDrawCallSuffix = "]";

    // Nodes by transform instance, and in insertion order for the scans.
    readonly Dictionary<int, PanelNode> nodeByTransform = new Dictionary<int, PanelNode>();
    readonly List<PanelNode> nodes = new List<PanelNode>();
    readonly List<UIWidget> widgets = new List<UIWidget>();
    readonly List<Material> dirtyMaterials = new List<Material>();
    readonly List<DrawCallBuilder> drawCalls = new List<DrawCallBuilder>();
    readonly KitList<Vector3> vertexBuffer = new KitList<Vector3>();
    readonly KitList<Vector3> normalBuffer = new KitList<Vector3>();
    readonly KitList<Vector4> tangentBuffer = new KitList<Vector4>();
    readonly KitList<Vector2> uvBuffer = new KitList<Vector2>();
    readonly KitList<Color> colorBuffer = new KitList<Color>();
    readonly List<Transform> deadTransforms = new List<Transform>();
    Transform ownTransform;
    GameObject ownGameObject;

    public bool withNormals;
    public bool secondPass;
    public int drawCallObjectMode = 1;
    public int clipMode;
    public Vector4 clipRect;
    public Vector2 softEdge = new Vector2(40f, 40f);

    int lastLayer = -1;
    bool sortPending;
    bool fullRefreshPending;
    float matrixStamp;
    Matrix4x4 worldToPanel = Matrix4x4.identity;
    Vector2 clipMin;
    Vector2 clipMax;
    bool settingsChanged;

    static readonly float[] cornerScratch = new float[4];
    static readonly List<PanelNode> pendingNodes = new List<PanelNode>();
    static readonly System.Comparison<UIWidget> byDepth = UIWidget.CompareByDepth;

    // ---- settings -------------------------------------------------------------

    public int ClipMode
    {
        get { return clipMode; }
        set
        {
            if (clipMode != value)
            {
                clipMode = value;
                settingsChanged = true;
                PushDrawCallSettings();
            }
        }
    }

    public Vector4 ClipRect
    {
        get { return clipRect; }
        set
        {
            if (clipRect != value)
            {
                clipRect = value;
                settingsChanged = true;
                PushDrawCallSettings();
            }
        }
    }

    public Vector2 SoftEdge
    {
        get { return softEdge; }
        set
        {
            if (softEdge != value)
            {
                softEdge = value;
                settingsChanged = true;
                PushDrawCallSettings();
            }
        }
    }

    public int DrawCallObjectMode
    {
        get { return drawCallObjectMode; }
        set
        {
            if (drawCallObjectMode == value)
                return;
            drawCallObjectMode = value;
            List<DrawCallBuilder> live = DrawCalls;
            for (int i = 0; i < live.Count; i++)
            {
                GameObject go = live[i].gameObject;
                go.active = false;
                Object.DontDestroyOnLoad(go);
                go.active = true;
            }
        }
    }

    public bool WithNormals { get { return withNormals; } set { withNormals = value; } }
    public bool SecondPass { get { return secondPass; } set { secondPass = value; } }

    // ---- queries ----------------------------------------------------------------

    // The panel's transform and object stay its own while it lives: a
    // reference test spares the engine's null test.
    public Transform OwnTransform()
    {
        if ((object)ownTransform == null)
            ownTransform = transform;
        return ownTransform;
    }

    public GameObject CachedGameObject()
    {
        if ((object)ownGameObject == null)
            ownGameObject = gameObject;
        return ownGameObject;
    }

    public List<UIWidget> Widgets { get { return widgets; } }

    public List<DrawCallBuilder> DrawCalls
    {
        get
        {
            for (int i = drawCalls.Count - 1; i >= 0; --i)
            {
                if (drawCalls[i] == null)
                    drawCalls.RemoveAt(i);
            }
            return drawCalls;
        }
    }

    public int NodeCount { get { return nodes.Count; } }

    public PanelNode FindNode(Transform t)
    {
        PanelNode node;
        if (t is object && nodeByTransform.TryGetValue(t.GetInstanceID(), out node))
            return node;
        return null;
    }

    public bool Tracks(Transform t)
    {
        return t == OwnTransform() || FindNode(t) != null;
    }

    // ---- registry -----------------------------------------------------------------

    public void AddWidget(UIWidget w)
    {
        if (w == null)
            return;
        PanelNode node = TrackTransform(w.CachedTransform());
        if (node == null)
        {
            Debug.LogError("A widget cannot sit on its panel's own object: " + KitTools.HierarchyPath(w.gameObject) +
                           " is not drawn", w.gameObject);
            return;
        }
        node.widget = w;
        if (!widgets.Contains(w))
        {
            widgets.Add(w);
            MarkMaterialDirty(w.GetMaterial(), false);
            sortPending = true;
        }
    }

    public void RemoveWidget(UIWidget w)
    {
        if (w == null)
            return;
        PanelNode node = FindNode(w.CachedTransform());
        if (node != null)
        {
            if (node.visibility == 1)
                MarkMaterialDirty(w.GetMaterial(), false);
            UntrackTransform(w.CachedTransform());
        }
        widgets.Remove(w);
    }

    public void MarkMaterialDirty(Material m, bool resort)
    {
        if (m == null)
            return;
        if (resort)
            sortPending = true;
        if (!dirtyMaterials.Contains(m))
            dirtyMaterials.Add(m);
    }

    // ---- transform tracking ---------------------------------------------------------

    PanelNode TrackTransform(Transform t)
    {
        PanelNode result = null;
        bool created = false;
        Transform own = OwnTransform();
        while (t != null && t != own)
        {
            PanelNode existing = FindNode(t);
            if (existing != null)
            {
                if (!created)
                    result = existing;
                break;
            }
            PanelNode node = new PanelNode(t);
            if (!created)
            {
                result = node;
                created = true;
            }
            nodeByTransform.Add(t.GetInstanceID(), node);
            nodes.Add(node);
            t = t.parent;
        }
        return result;
    }

    void RemoveNode(Transform t)
    {
        PanelNode node;
        int id = t.GetInstanceID();
        if (nodeByTransform.TryGetValue(id, out node))
        {
            nodeByTransform.Remove(id);
            nodes.Remove(node);
        }
    }

    void UntrackTransform(Transform t)
    {
        Transform own = OwnTransform();
        while (FindNode(t) != null)
        {
            RemoveNode(t);
            t = t.parent;
            if (t == null || t == own || t.childCount > 1)
                break;
        }
    }

    int ResolveChangeState(PanelNode node)
    {
        int state = 0;
        for (Transform t = node.transform.parent; t != null; t = t.parent)
        {
            PanelNode parent = FindNode(t);
            if (parent == null)
            {
                state = 0;
                break;
            }
            if (parent.changeState == -1)
            {
                pendingNodes.Add(parent);
                continue;
            }
            state = parent.changeState;
            break;
        }
        for (int i = 0; i < pendingNodes.Count; i++)
            pendingNodes[i].changeState = state;
        pendingNodes.Clear();
        return state;
    }

    // ---- visibility ---------------------------------------------------------------------

    void RefreshPanelMatrix()
    {
        float now = Time.realtimeSinceStartup;
        if (now == matrixStamp && now != 0f)
            return;
        matrixStamp = now;
        worldToPanel = OwnTransform().worldToLocalMatrix;
        if (clipMode != 0)
        {
            Vector2 half = new Vector2(clipRect.z, clipRect.w);
            if (half.x == 0f)
                half.x = RenderPixelWidth();
            if (half.y == 0f)
                half.y = RenderPixelHeight();
            half *= 0.5f;
            Vector2 centre = new Vector2(clipRect.x, clipRect.y);
            clipMin = centre - half;
            clipMax = centre + half;
        }
    }

    public bool AreCornersVisible(Vector3 a, Vector3 b, Vector3 c, Vector3 d)
    {
        RefreshPanelMatrix();
        a = worldToPanel.MultiplyPointAffine(a);
        b = worldToPanel.MultiplyPointAffine(b);
        c = worldToPanel.MultiplyPointAffine(c);
        d = worldToPanel.MultiplyPointAffine(d);
        cornerScratch[0] = a.x;
        cornerScratch[1] = b.x;
        cornerScratch[2] = c.x;
        cornerScratch[3] = d.x;
        float minX = Mathf.Min(cornerScratch);
        float maxX = Mathf.Max(cornerScratch);
        cornerScratch[0] = a.y;
        cornerScratch[1] = b.y;
        cornerScratch[2] = c.y;
        cornerScratch[3] = d.y;
        float minY = Mathf.Min(cornerScratch);
        float maxY = Mathf.Max(cornerScratch);
        if (maxX < clipMin.x || maxY < clipMin.y || minX > clipMax.x || minY > clipMax.y)
            return false;
        return true;
    }

    public bool IsWidgetVisible(UIWidget w)
    {
        if (!w.enabled || !w.gameObject.activeInHierarchy || w.color.a < 0.001f)
            return false;
        if (clipMode == 0)
            return true;
        Vector2 size = w.UnitSize();
        Vector2 p = w.PivotShift();
        Vector2 o = new Vector2(p.x * size.x, p.y * size.y);
        Transform t = w.CachedTransform();
        Vector3 a = t.TransformPoint(new Vector3(o.x + size.x, o.y - size.y, 0f));
        Vector3 b = t.TransformPoint(new Vector3(o.x + size.x, o.y, 0f));
        Vector3 c = t.TransformPoint(new Vector3(o.x, o.y - size.y, 0f));
        Vector3 d = t.TransformPoint(new Vector3(o.x, o.y, 0f));
        return AreCornersVisible(a, b, c, d);
    }

    // ---- the frame -------------------------------------------------------------------------

    void ScanTransforms()
    {
        bool anyChange = settingsChanged;
        for (int i = 0; i < nodes.Count; i++)
        {
            PanelNode node = nodes[i];
            if (node.transform == null)
                deadTransforms.Add(node.transform);
            else if (node.HasChanged())
            {
                node.changeState = 1;
                anyChange = true;
            }
            else
                node.changeState = -1;
        }
        if (deadTransforms.Count > 0)
        {
            for (int i = 0; i < deadTransforms.Count; i++)
                RemoveNode(deadTransforms[i]);
            deadTransforms.Clear();
        }
        if (anyChange || fullRefreshPending)
        {
            for (int i = 0; i < nodes.Count; i++)
            {
                PanelNode node = nodes[i];
                UIWidget w = node.widget;
                if ((object)w == null)
                    continue;
                if (node.changeState == -1)
                    node.changeState = ResolveChangeState(node);
                int v = settingsChanged || node.changeState == 1 ? (IsWidgetVisible(w) ? 1 : 0) : node.visibility;
                if (node.visibility != v)
                    node.changeState = 1;
                // A widget that was hidden and stays hidden costs no rebuild.
                if (node.changeState == 1 && (v == 1 || node.visibility != 0))
                {
                    node.visibility = v;
                    MarkMaterialDirty(w.GetMaterial(), false);
                }
            }
        }
        settingsChanged = false;
    }

    void RefreshWidgetGeometry()
    {
        for (int i = 0; i < nodes.Count; i++)
        {
            PanelNode node = nodes[i];
            UIWidget w = node.widget;
            if ((object)w == null || w.GetVisibility() != 1)
                continue;
            if (w.RebuildGeometry(ref worldToPanel, node.changeState == 1, withNormals))
                MarkMaterialDirty(w.GetMaterial(), false);
        }
    }

    void RebuildMaterial(Material m)
    {
        for (int i = widgets.Count - 1; i >= 0; --i)
        {
            if (widgets[i] == null)
                widgets.RemoveAt(i);
        }
        for (int i = 0; i < widgets.Count; i++)
        {
            UIWidget w = widgets[i];
            if (w.GetVisibility() != 1 || w.GetMaterial() != m)
                continue;
            if (FindNode(w.CachedTransform()) != null)
            {
                if (withNormals)
                    w.AppendGeometry(vertexBuffer, uvBuffer, colorBuffer, normalBuffer, tangentBuffer);
                else
                    w.AppendGeometry(vertexBuffer, uvBuffer, colorBuffer, null, null);
            }
            else
                Debug.LogError("A visible widget has no node in its panel: " + KitTools.HierarchyPath(w.gameObject), this);
        }
        if (vertexBuffer.size > 0)
        {
            DrawCallBuilder dc = GetDrawCall(m, true);
            dc.SecondPass = secondPass;
            if (withNormals)
                dc.SetGeometry(vertexBuffer, normalBuffer, tangentBuffer, uvBuffer, colorBuffer);
            else
                dc.SetGeometry(vertexBuffer, null, null, uvBuffer, colorBuffer);
        }
        else
        {
            DrawCallBuilder dc = GetDrawCall(m, false);
            if (dc != null)
            {
                drawCalls.Remove(dc);
                KitTools.DestroyObject(dc.gameObject);
            }
        }
        vertexBuffer.Clear();
        normalBuffer.Clear();
        tangentBuffer.Clear();
        uvBuffer.Clear();
        colorBuffer.Clear();
    }

    public DrawCallBuilder GetDrawCall(Material m, bool create)
    {
        List<DrawCallBuilder> live = DrawCalls;
        for (int i = 0; i < live.Count; i++)
        {
            if (live[i].Material == m)
                return live[i];
        }
        if (!create)
            return null;
        GameObject go = new GameObject(kDrawCallPrefix + (m != null ? m.name : "") + kDrawCallSuffix);
        Object.DontDestroyOnLoad(go);
        go.layer = gameObject.layer;
        DrawCallBuilder dc = go.AddComponent<DrawCallBuilder>();
        dc.Material = m;
        drawCalls.Add(dc);
        return dc;
    }

    void PushDrawCallSettings()
    {
        Vector4 r = Vector4.zero;
        if (clipMode != 0)
            r = new Vector4(clipRect.x, clipRect.y, clipRect.z * 0.5f, clipRect.w * 0.5f);
        if (r.z == 0f)
            r.z = Screen.width * 0.5f;
        if (r.w == 0f)
            r.w = Screen.height * 0.5f;
        int platform = (int)Application.platform;
        if (platform == 2 || platform == 5 || platform == 7)
        {
            r.x -= 0.5f;
            r.y += 0.5f;
        }
        Transform own = OwnTransform();
        for (int i = 0; i < drawCalls.Count; i++)
        {
            DrawCallBuilder dc = drawCalls[i];
            if (dc == null)
                continue;
            dc.ClipMode = clipMode;
            dc.ClipArea = r;
            dc.SoftEdge = softEdge;
            dc.SecondPass = secondPass;
            Transform t = dc.CachedTransform();
            t.position = own.position;
            t.rotation = own.rotation;
            t.localScale = own.lossyScale;
        }
    }

    void LateUpdate()
    {
        RefreshPanelMatrix();
        ScanTransforms();
        int layer = gameObject.layer;
        if (layer != lastLayer)
        {
            lastLayer = layer;
            FindRenderCamera();
            SetLayerBelow(OwnTransform(), layer);
            List<DrawCallBuilder> live = DrawCalls;
            for (int i = 0; i < live.Count; i++)
                live[i].gameObject.layer = layer;
        }
        RefreshWidgetGeometry();
        if (sortPending)
        {
            sortPending = false;
            widgets.Sort(byDepth);
        }
        for (int i = 0; i < dirtyMaterials.Count; i++)
            RebuildMaterial(dirtyMaterials[i]);
        PushDrawCallSettings();
        dirtyMaterials.Clear();
        fullRefreshPending = false;
    }

    void Start()
    {
        lastLayer = gameObject.layer;
        FindRenderCamera();
    }

    void OnEnable()
    {
        int count = widgets.Count;
        for (int i = 0; i < count; i++)
            AddWidget(widgets[i]);
        fullRefreshPending = true;
    }

    void OnDisable()
    {
        for (int i = drawCalls.Count - 1; i >= 0; --i)
        {
            DrawCallBuilder dc = drawCalls[i];
            if (dc != null)
                KitTools.DestroyObject(dc.gameObject);
        }
        drawCalls.Clear();
        dirtyMaterials.Clear();
        nodes.Clear();
        nodeByTransform.Clear();
    }

    // ---- clipping helpers --------------------------------------------------------------------

    public Vector3 OffsetIntoClipArea(Vector2 min, Vector2 max)
    {
        Vector2 half = new Vector2(clipRect.z * 0.5f, clipRect.w * 0.5f);
        Vector2 centre = new Vector2(clipRect.x, clipRect.y);
        Vector2 areaMin = centre - half;
        Vector2 areaMax = centre + half;
        if (clipMode == 3)
        {
            areaMin += softEdge;
            areaMax -= softEdge;
        }
        Vector2 offset = KitUtil.FitRectOffset(min, max, areaMin, areaMax);
        return new Vector3(offset.x, offset.y, 0f);
    }

    /// Moves target so that the bounds (in this panel's space) lie inside the
    /// clip area: at once, or by a real-time spring. False when already inside.
    public bool KeepInside(Transform target, ref Bounds bounds, bool immediate)
    {
        Vector3 offset = OffsetIntoClipArea(bounds.min, bounds.max);
        if (!(offset.magnitude > 0f))
            return false;
        if (immediate)
        {
            target.localPosition = target.localPosition + offset;
            bounds.center = bounds.center + offset;
            SpringMover mover = target.GetComponent<SpringMover>();
            if (mover != null)
                mover.enabled = false;
        }
        else
        {
            SpringMover mover = SpringMover.StartOn(target.gameObject, target.localPosition + offset, 13f);
            mover.useRealTime = true;
            mover.worldSpace = false;
        }
        return true;
    }

    public bool KeepInside(Transform target, bool immediate)
    {
        Bounds bounds = KitTools.GetRelativeWidgetBounds(OwnTransform(), target);
        return KeepInside(target, ref bounds, immediate);
    }

    // ---- lookups ---------------------------------------------------------------------------------

    public static void SetLayerBelow(Transform t, int layer)
    {
        for (int i = 0; i < t.childCount; i++)
        {
            Transform child = t.GetChild(i);
            if (child.GetComponent<WidgetPanel>() == null)
            {
                child.gameObject.layer = layer;
                SetLayerBelow(child, layer);
            }
        }
    }

    public static WidgetPanel FindFor(Transform t) { return FindFor(t, true); }

    public static WidgetPanel FindFor(Transform t, bool create)
    {
        Transform top = t;
        for (Transform current = t; current != null; current = current.parent)
        {
            WidgetPanel panel = current.GetComponent<WidgetPanel>();
            if (panel != null)
                return panel;
            top = current;
        }
        if (create && top != t)
        {
            WidgetPanel created = top.gameObject.AddComponent<WidgetPanel>();
            SetLayerBelow(top, top.gameObject.layer);
            return created;
        }
        return null;
    }
}
