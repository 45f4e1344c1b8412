using System.Globalization;
using TavroEngine;

/// The look-ups and null-safe widget steps the lobby screens share. A scene
/// that lacks a part leaves that part out of the screen: the look-up logs
/// the missing name once and every later step on it does nothing.
public static class ScreenParts
{
    public static Transform Find(Transform root, string path)
    {
        if (root == null) return null;
        Transform child = root.Find(path);
        if (child == null) Debug.LogWarning("ScreenParts: " + root.gameObject.name + " has no part \"" + path + "\"");
        return child;
    }

    public static GameObject Object(Transform root, string path)
    {
        Transform t = Find(root, path);
        return t != null ? t.gameObject : null;
    }

    public static T Part<T>(Transform root, string path) where T : Component
    {
        Transform t = Find(root, path);
        return t != null ? t.GetComponent<T>() : null;
    }

    public static TextLabelWidget Label(Transform root, string path) { return Part<TextLabelWidget>(root, path); }

    /// The relay of an object the player clicks, presses, drags or types
    /// into. The event camera finds such objects by their collider: an object
    /// without one gets a trigger box fitted to its widgets here, so no
    /// wired button can be left unclickable.
    public static WidgetEventRelay Relay(GameObject go)
    {
        FitCollider(go);
        return WidgetEventRelay.ForObject(go);
    }

    /// Fitting a box 0.1 behind the boxes inside it keeps a button within a
    /// clickable panel (a shop slot and its buy button) in front of it.
    const float kNestedBoxGap = 0.1f;

    /// A trigger box fitted to the object's widgets when it has no collider;
    /// the box lies behind the boxes of the objects under it and in front of
    /// those of the objects above it, so the innermost control takes the click.
    public static void FitCollider(GameObject go)
    {
        if (go == null || go.collider != null) return;
        Transform t = go.transform;
        // The widgets of a hidden screen count too: screens wire their
        // buttons while they are hidden.
        Bounds b = LocalWidgetBounds(t);
        BoxCollider box = go.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.center = new Vector3(b.center.x, b.center.y, -KitTools.NextDepth(go) * kDepthStep);
        box.size = new Vector3(b.size.x, b.size.y, 0f);
        float z = BoxWorldZ(box);
        foreach (BoxCollider inner in go.GetComponentsInTree<BoxCollider>(true))
        {
            if (inner == box) continue;
            float innerZ = BoxWorldZ(inner);
            if (innerZ > z - kNestedBoxGap) z = innerZ + kNestedBoxGap;
        }
        MoveBoxTo(box, z);
        for (Transform up = t.parent; up != null; up = up.parent)
        {
            BoxCollider outer = up.collider as BoxCollider;
            if (outer != null && BoxWorldZ(outer) < z + kNestedBoxGap) MoveBoxTo(outer, z + kNestedBoxGap);
        }
    }

    /// Towards the camera per widget depth, as the toolkit fits its boxes.
    const float kDepthStep = 0.25f;

    /// The box of every widget under root, active or not, in root's space.
    static Bounds LocalWidgetBounds(Transform root)
    {
        Matrix4x4 toLocal = root.worldToLocalMatrix;
        Bounds b = new Bounds(Vector3.zero, Vector3.zero);
        bool first = true;
        foreach (UIWidget w in root.gameObject.GetComponentsInTree<UIWidget>(true))
        {
            Vector2 s = w.UnitSize();
            Vector2 q = w.PivotShift();
            float cx = (q.x + 0.5f) * s.x, cy = (q.y - 0.5f) * s.y, hx = s.x * 0.5f, hy = s.y * 0.5f;
            for (int j = 0; j < 4; j++)
            {
                Vector3 corner = new Vector3(cx + (j < 2 ? -hx : hx), cy + (j % 2 == 0 ? -hy : hy), 0f);
                Vector3 p = toLocal.MultiplyPointAffine(w.transform.TransformPoint(corner));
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

    static float BoxWorldZ(BoxCollider box)
    {
        return box.transform.TransformPoint(box.center).z;
    }

    static void MoveBoxTo(BoxCollider box, float worldZ)
    {
        Transform t = box.transform;
        Vector3 world = t.TransformPoint(box.center);
        world.z = worldZ;
        box.center = t.InverseTransformPoint(world);
    }

    /// Every control under root that the event camera must find (message
    /// buttons, sprite buttons, toggles, sliders, text fields, pop-up lists)
    /// gets its fitted box; a screen does this for its tree when it wakes, so
    /// a control added to a scene needs no collider of its own.
    public static void FitControlColliders(GameObject root)
    {
        if (root == null) return;
        foreach (MonoBehaviour behaviour in root.GetComponentsInTree<MonoBehaviour>(true))
            if (behaviour != null && IsControl(behaviour) && behaviour.gameObject.GetComponentsInTree<UIWidget>(true).Length > 0)
                FitCollider(behaviour.gameObject);
    }

    static bool IsControl(MonoBehaviour b)
    {
        return b is EventMessageSender || b is SpriteSwapButton || b is CheckMarkToggle || b is SliderControl ||
               b is TextInputField || b is PopupList || b is EventForwarder;
    }

    /// The button's relay now calls onClick (replacing any earlier handler).
    public static GameObject Button(Transform root, string path, RelayHandler onClick, RelayBoolHandler onPress = null)
    {
        GameObject button = Object(root, path);
        if (button == null) return null;
        WidgetEventRelay relay = Relay(button);
        relay.clickHandler = onClick;
        if (onPress != null) relay.pressHandler = onPress;
        return button;
    }

    public static void SetText(TextLabelWidget label, string text)
    {
        if (label != null) label.SetText(text ?? "");
    }

    public static string TextOf(TextLabelWidget label)
    {
        return label != null ? label.Text ?? "" : "";
    }

    public static void SetEnabled(Behaviour widget, bool on)
    {
        if (widget != null && widget.enabled != on) widget.enabled = on;
    }

    public static void SetActive(GameObject go, bool on)
    {
        if (go != null) go.SetActiveRecursively(on);
    }

    public static string Decimal(long v) { return v.ToString(CultureInfo.InvariantCulture); }
}
