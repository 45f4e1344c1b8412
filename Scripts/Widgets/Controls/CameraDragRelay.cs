using TavroEngine;

/// Sits on a collider and hands the event camera's press, drag and wheel on
/// to a draggable camera.
public class CameraDragRelay : RealTimeBehaviour
{
    public DraggableCamera target;
    public Component legacySource;

    protected override void Start()
    {
        base.Start();
        if (legacySource != null)
        {
            if (target == null)
            {
                target = legacySource.GetComponent<DraggableCamera>();
                if (target == null)
                    target = legacySource.gameObject.AddComponent<DraggableCamera>();
            }
            legacySource = null;
        }
        else if (target == null)
        {
            target = KitTools.FindUpward<DraggableCamera>(gameObject);
        }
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
