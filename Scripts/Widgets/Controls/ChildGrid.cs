using System.Collections.Generic;
using TavroEngine;

public enum GridFlow
{
    /// Rows are filled first.
    Horizontal = 0,
    /// Columns are filled first.
    Vertical = 1,
}

/// Places its children on a regular grid, then has the scroll view above
/// it refresh its bars.
public class ChildGrid : MonoBehaviour
{
    public GridFlow flow = GridFlow.Horizontal;
    public int lineCapacity;
    public float cellWidth = 200f;
    public float cellHeight = 200f;
    public bool layoutRequested;
    public bool sortByName;
    public bool skipInactive = true;

    readonly List<Transform> sorted = new List<Transform>();

    public static int CompareByName(Transform a, Transform b) { return string.Compare(a.name, b.name); }

    public void Reposition()
    {
        Transform own = transform;
        sorted.Clear();
        for (int i = 0; i < own.childCount; i++)
            sorted.Add(own.GetChild(i));
        if (sortByName)
            sorted.Sort(CompareByName);
        int x = 0, y = 0;
        for (int i = 0; i < sorted.Count; i++)
        {
            Transform c = sorted[i];
            if (!c.gameObject.activeInHierarchy && skipInactive)
                continue;
            c.localPosition = flow == GridFlow.Horizontal ? new Vector3(cellWidth * x, -cellHeight * y, 0f)
                                                           : new Vector3(cellWidth * y, -cellHeight * x, 0f);
            if (++x >= lineCapacity && lineCapacity > 0)
            {
                x = 0;
                ++y;
            }
        }
        sorted.Clear();
        ScrollViewPanel view = KitTools.FindUpward<ScrollViewPanel>(gameObject);
        if (view != null)
            view.RefreshScrollBars(true);
    }

    void Start() { Reposition(); }

    void Update()
    {
        if (layoutRequested)
        {
            layoutRequested = false;
            Reposition();
        }
    }
}
