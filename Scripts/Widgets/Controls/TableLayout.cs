using System.Collections.Generic;
using TavroEngine;

/// Arranges its children in a grid of a fixed number of columns whose
/// widths and heights follow the widest and tallest child of each.
public class TableLayout : MonoBehaviour, IRepositionRequest
{
    public WidgetPanel ownerPanel;
    public ScrollViewPanel ownerScrollView;
    public int columns;
    public Vector2 cellGap = Vector2.zero;
    public bool sortByName;
    public bool skipInactive = true;
    public bool repositionRequested;
    public bool findOwners;

    readonly List<Transform> children = new List<Transform>();
    readonly List<Bounds> cells = new List<Bounds>();
    readonly List<Bounds> columnBounds = new List<Bounds>();
    readonly List<Bounds> rowBounds = new List<Bounds>();

    static int CompareByName(Transform a, Transform b) { return string.Compare(a.name, b.name); }

    public void RequestReposition() { repositionRequested = true; }

    public void Reposition()
    {
        Transform own = transform;
        children.Clear();
        for (int i = 0; i < own.childCount; i++)
        {
            Transform child = own.GetChild(i);
            if (child != null && (!skipInactive || child.gameObject.activeInHierarchy))
                children.Add(child);
        }
        if (sortByName)
            children.Sort(CompareByName);
        if (children.Count > 0)
            LayOut();
        if (ownerPanel != null)
            ownerPanel.KeepInside(own, true);
        if (ownerScrollView != null)
            ownerScrollView.RefreshScrollBars(true);
    }

    void LayOut()
    {
        int n = children.Count;
        cells.Clear();
        columnBounds.Clear();
        rowBounds.Clear();
        int x = 0, y = 0;
        bool[] columnSet = new bool[columns > 0 ? columns : n];
        bool[] rowSet = new bool[columns > 0 ? n / columns + 1 : 1];
        for (int i = 0; i < n; i++)
        {
            Transform child = children[i];
            Bounds b = KitTools.GetRelativeWidgetBounds(child, child);
            Vector3 scale = child.localScale;
            b.SetMinMax(Vector3.ComponentProduct(b.min, scale), Vector3.ComponentProduct(b.max, scale));
            cells.Add(b);
            MergeInto(columnBounds, columnSet, x, b);
            MergeInto(rowBounds, rowSet, y, b);
            if (++x >= columns && columns > 0)
            {
                x = 0;
                ++y;
            }
        }
        x = 0;
        y = 0;
        float px = 0f, py = 0f;
        for (int i = 0; i < n; i++)
        {
            Transform child = children[i];
            Bounds b = cells[i];
            Bounds col = columnBounds[x];
            Bounds row = rowBounds[y];
            Vector3 p = child.localPosition;
            p.x = px + b.extents.x - b.center.x + (b.min.x - col.min.x) + cellGap.x;
            p.y = -(py + b.extents.y + b.center.y) + (b.size.y - row.size.y) * 0.5f - cellGap.y;
            child.localPosition = p;
            px += col.size.x + 2f * cellGap.x;
            if (++x >= columns && columns > 0)
            {
                x = 0;
                ++y;
                px = 0f;
                py += row.size.y + 2f * cellGap.y;
            }
        }
    }

    static void MergeInto(List<Bounds> list, bool[] set, int index, Bounds b)
    {
        while (list.Count <= index)
            list.Add(new Bounds());
        if (!set[index])
        {
            set[index] = true;
            list[index] = b;
            return;
        }
        Bounds m = list[index];
        m.GrowToInclude(b.min);
        m.GrowToInclude(b.max);
        list[index] = m;
    }

    void Start()
    {
        if (findOwners)
        {
            ownerPanel = KitTools.FindUpward<WidgetPanel>(gameObject);
            ownerScrollView = KitTools.FindUpward<ScrollViewPanel>(gameObject);
        }
        Reposition();
    }

    void Update()
    {
        if (repositionRequested)
        {
            repositionRequested = false;
            Reposition();
        }
    }
}
