using System.Collections;
using TavroEngine;

/// Short-lived labels that copy a template's look and fly from a start
/// anchor to an end anchor in one second, then go.
public class FloatingText : MonoBehaviour
{
    public const float FlightSeconds = 1.0f;
    // The children a floating text without its references is built of.
    public const string StartName = "Floating Start";
    public const string EndName = "Floating End";

    public Transform startAnchor;
    public Transform endAnchor;
    public TextLabelWidget template;

    static GameObject holder;
    static TextLabelWidget templateLabel;
    static Transform start;
    static Transform end;
    public static FloatingText Instance;

    void Awake()
    {
        holder = gameObject;
        templateLabel = template;
        if (templateLabel == null)
        {
            TextLabelWidget[] labels = gameObject.GetComponentsInTree<TextLabelWidget>(true);
            templateLabel = labels.Length > 0 ? labels[0] : null;
        }
        start = startAnchor != null ? startAnchor : transform.Find(StartName);
        end = endAnchor != null ? endAnchor : transform.Find(EndName);
        Instance = this;
    }

    void OnDestroy()
    {
        if (Instance != this) return;
        Instance = null;
        holder = null;
        templateLabel = null;
    }

    /// Every caller passes white for both colours; the label takes its extra
    /// colours from the template, so the two only tint its main colour.
    public static GameObject Show(string text, Color first, Color second)
    {
        if (Instance == null || templateLabel == null || start == null || end == null)
        {
            Debug.LogWarning("FloatingText: no floating text in the scene: \"" + text + "\" is not shown");
            return null;
        }
        GameObject go = KitTools.CreateChild(holder);
        go.name = "Floating Text";
        TextLabelWidget label = go.AddComponent<TextLabelWidget>();
        label.SetDepth(templateLabel.GetDepth());
        label.Font = templateLabel.Font;
        label.SetText(text);
        label.EffectKind = templateLabel.EffectKind;
        label.EffectTint = templateLabel.EffectTint;
        if (templateLabel.EffectKind != 0) label.EffectScale = templateLabel.EffectScale;
        label.SetFirstColor(templateLabel.FirstColor);
        label.SetSecondColor(templateLabel.SecondColor);
        label.SetColor(templateLabel.GetColor() * first * second);
        Vector3 scale = templateLabel.transform.localScale;
        go.transform.localScale = scale;
        label.SnapToPixels();
        go.transform.localScale = scale;
        Debug.Log("FloatingText: " + text);
        Instance.StartCoroutine(FlyRoutine(go.transform, FlightSeconds, start, end));
        return go;
    }

    public static IEnumerator FlyRoutine(Transform moving, float duration, Transform from, Transform to)
    {
        float startTime = Time.time;
        float t = 0f;
        while (t < 1f)
        {
            t = (Time.time - startTime) / duration;
            if (moving == null || from == null || to == null) yield break;
            moving.position = from.position * (1f - t) + to.position * t;
            moving.localScale = from.localScale * (1f - t) + to.localScale * t;
            moving.rotation = Quaternion.Slerp(from.rotation, to.rotation, t);
            yield return null;
        }
        if (moving != null) KitTools.DestroyObject(moving.gameObject);
    }
}
