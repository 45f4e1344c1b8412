using TavroEngine;

/// Sits on the colliders of a scroll view's items and hands the event
/// camera's press, drag and wheel on to the view.
public class ScrollViewDragRelay : MonoBehaviour
{
    public ScrollViewPanel target;
    public Component legacySource;

    void Awake()
    {
        if (legacySource != null)
        {
            if (target == null)
            {
                target = legacySource.GetComponent<ScrollViewPanel>();
                if (target == null)
                    target = legacySource.gameObject.AddComponent<ScrollViewPanel>();
            }
            legacySource = null;
        }
    }

    void Start()
    {
        if (target == null)
            target = KitTools.FindUpward<ScrollViewPanel>(gameObject);
    }

    bool Forwarding { get { return enabled && gameObject.activeInHierarchy && target != null; } }

    void NotifyPress(bool pressed)
    {
        if (Forwarding)
            target.HandlePress(pressed);
    }

    void NotifyDrag(Vector2 delta)
    {
        if (Forwarding)
            target.HandleDrag(delta);
    }

    void NotifyScroll(float delta)
    {
        if (Forwarding)
            target.HandleScroll(delta);
    }
}
