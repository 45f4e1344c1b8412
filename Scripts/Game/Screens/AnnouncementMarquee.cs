using System.Collections;
using System.Collections.Generic;
using TavroEngine;

/// Scrolls queued texts one after another from right to left across the clip
/// area of its label's panel, at 50 local units per second.
public class AnnouncementMarquee : MonoBehaviour
{
    public const float Speed = 50f;

    public TextLabelWidget scrollingLabel;

    static TextLabelWidget label;
    static Vector3 startPosition;
    static bool busy;
    static readonly List<string> queue = new List<string>();
    public static AnnouncementMarquee Instance;

    public static bool Busy { get { return busy; } }
    public static int Queued { get { return queue.Count; } }

    void Awake()
    {
        label = scrollingLabel;
        if (label == null)
        {
            TextLabelWidget[] labels = gameObject.GetComponentsInTree<TextLabelWidget>(true);
            label = labels.Length > 0 ? labels[0] : null;
        }
        Instance = this;
    }

    void OnDestroy()
    {
        if (Instance != this) return;
        Instance = null;
        label = null;
        busy = false;
        queue.Clear();
    }

    public static void Enqueue(string text)
    {
        queue.Add(text);
        if (!busy) ShowNext();
    }

    public static void ShowNext()
    {
        if (queue.Count == 0) return;
        if (label == null || Instance == null)
        {
            Debug.LogWarning("AnnouncementMarquee: no marquee in the scene: the texts wait");
            return;
        }
        busy = true;
        string text = queue[0];
        label.SetText(text);
        Transform t = label.transform;
        WidgetPanel panel = WidgetPanel.FindFor(t, false);
        float clipWidth = panel != null ? panel.ClipRect.z : 0f;
        Bounds bounds = KitTools.GetRelativeWidgetBounds(panel != null ? panel.transform : t.parent, t);
        float reach = clipWidth / 2f + bounds.size.x / 2f;
        startPosition = new Vector3(reach, t.localPosition.y, t.localPosition.z);
        Vector3 end = new Vector3(-reach, startPosition.y, startPosition.z);
        queue.Remove(text);
        Debug.Log("AnnouncementMarquee: " + text);
        Instance.StartCoroutine(ScrollRoutine(end));
    }

    public static IEnumerator ScrollRoutine(Vector3 end)
    {
        Transform t = label.transform;
        t.localPosition = startPosition;
        while (t != null && t.localPosition.x > end.x)
        {
            t.localPosition = new Vector3(t.localPosition.x - Speed * Time.deltaTime, startPosition.y, startPosition.z);
            yield return null;
        }
        busy = false;
        ShowNext();
    }
}
