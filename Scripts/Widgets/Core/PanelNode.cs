using TavroEngine;

/// One tracked transform between a panel and its widgets: what it looked like
/// last frame, whether it changed this frame and, for a node without widget,
/// its own visibility.
public class PanelNode
{
    public Transform transform;
    // The transform's object, kept: the frame's scan asks it of every node.
    GameObject gameObject;
    public UIWidget widget;
    public int ownVisibility = -1;
    public bool lastActive;
    public Vector3 lastPosition;
    public Quaternion lastRotation;
    public Vector3 lastScale;
    /// -1 undecided, 0 unchanged, 1 changed this frame.
    public int changeState = -1;

    public PanelNode(Transform t)
    {
        transform = t;
        gameObject = t.gameObject;
        lastPosition = t.localPosition;
        lastRotation = t.localRotation;
        lastScale = t.localScale;
    }

    public int visibility
    {
        // The widget leaves its node when it is disabled or destroyed, so a
        // reference test does (the engine's null test is a call into it).
        get { return (object)widget != null ? widget.GetVisibility() : ownVisibility; }
        set
        {
            if ((object)widget != null)
                widget.SetVisibility(value);
            else
                ownVisibility = value;
        }
    }

    public bool HasChanged()
    {
        bool active = gameObject.activeInHierarchy &&
                      ((object)widget == null || (widget.enabled && widget.color.a > 0.001f));
        if (lastActive != active)
        {
            Store(active);
            return true;
        }
        if (active && (lastPosition != transform.localPosition || lastRotation != transform.localRotation ||
                       lastScale != transform.localScale))
        {
            Store(active);
            return true;
        }
        return false;
    }

    void Store(bool active)
    {
        lastActive = active;
        lastPosition = transform.localPosition;
        lastRotation = transform.localRotation;
        lastScale = transform.localScale;
    }
}
