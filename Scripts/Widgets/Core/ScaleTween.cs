using TavroEngine;

/// What a scale tween needs of the table layout it sits in: a request to lay
/// the children out again on the table's next update. The table layout
/// implements it.
public interface IRepositionRequest
{
    void RequestReposition();
}

/// Tweens the local scale; optionally asks the enclosing layout to lay its
/// children out again as the size changes.
public class ScaleTween : TweenBase
{
    Transform cachedTransform;
    IRepositionRequest tableToRefresh;
    public Vector3 from = Vector3.one;
    public Vector3 to = Vector3.one;
    public bool refreshTable;

    Transform Target()
    {
        if (cachedTransform == null)
            cachedTransform = transform;
        return cachedTransform;
    }

    public Vector3 scale
    {
        get { return Target().localScale; }
        set { Target().localScale = value; }
    }

    protected override void Apply(float value)
    {
        scale = from * (1f - value) + to * value;
        if (!refreshTable)
            return;
        if (tableToRefresh == null)
        {
            tableToRefresh = FindLayoutUpward();
            if (tableToRefresh == null)
            {
                refreshTable = false;
                return;
            }
        }
        tableToRefresh.RequestReposition();
    }

    IRepositionRequest FindLayoutUpward()
    {
        for (Transform t = Target(); t != null; t = t.parent)
        {
            Component[] all = t.gameObject.GetComponents(typeof(MonoBehaviour));
            for (int i = 0; i < all.Length; i++)
            {
                IRepositionRequest layout = all[i] as IRepositionRequest;
                if (layout != null)
                    return layout;
            }
        }
        return null;
    }

    public static ScaleTween StartOn(GameObject go, float duration, Vector3 localScale)
    {
        ScaleTween tween = StartOn<ScaleTween>(go, duration);
        tween.from = tween.scale;
        tween.to = localScale;
        return tween;
    }
}
