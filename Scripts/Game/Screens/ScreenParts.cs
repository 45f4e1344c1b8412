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

    /// The button's relay now calls onClick (replacing any earlier handler).
    public static GameObject Button(Transform root, string path, RelayHandler onClick, RelayBoolHandler onPress = null)
    {
        GameObject button = Object(root, path);
        if (button == null) return null;
        WidgetEventRelay relay = WidgetEventRelay.ForObject(button);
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
