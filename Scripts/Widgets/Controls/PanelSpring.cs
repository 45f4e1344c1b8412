using TavroEngine;

/// Glides a panel's content to a local position on real time while the
/// panel's clip area stays where it is on screen.
public class PanelSpring : RealTimeBehaviour
{
    WidgetPanel panel;
    Transform cachedTransform;
    ScrollViewPanel scrollView;
    public Vector3 target = Vector3.zero;
    public float strength = 10f;
    float threshold;

    public static PanelSpring Launch(GameObject go, Vector3 target, float strength)
    {
        PanelSpring spring = go.GetComponent<PanelSpring>();
        if (spring == null)
            spring = go.AddComponent<PanelSpring>();
        spring.target = target;
        spring.strength = strength;
        if (!spring.enabled)
        {
            spring.threshold = 0f;
            spring.enabled = true;
        }
        return spring;
    }

    void FindParts()
    {
        cachedTransform = transform;
        panel = GetComponent<WidgetPanel>();
        scrollView = GetComponent<ScrollViewPanel>();
    }

    protected override void Start()
    {
        base.Start();
        FindParts();
    }

    void Update()
    {
        if (cachedTransform == null)
            FindParts();
        float dt = TakeRealDelta();
        Vector3 before = cachedTransform.localPosition;
        if (threshold == 0f)
            threshold = (before - target).magnitude * 0.005f;
        Vector3 after = KitUtil.SpringBlend(before, target, strength, dt);
        cachedTransform.localPosition = after;
        Vector3 offset = after - before;
        if (panel != null)
        {
            Vector4 clip = panel.ClipRect;
            clip.x -= offset.x;
            clip.y -= offset.y;
            panel.ClipRect = clip;
        }
        if (scrollView != null)
            scrollView.RefreshScrollBars(false);
        if ((target - after).magnitude <= threshold)
            enabled = false;
    }
}
