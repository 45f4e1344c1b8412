using System.Collections.Generic;
using TavroEngine;

/// An on-screen list of the last log lines. The lines are shown only here,
/// not written to the engine log.
public class KitLogOverlay : MonoBehaviour
{
    const int kMaxLines = 21;
    const string kObjectName = "Kit Log Overlay";

    static readonly List<string> lines = new List<string>();
    static KitLogOverlay instance;

    public static IList<string> Lines { get { return lines; } }

    public static void Log(string text)
    {
        if (lines.Count >= kMaxLines)
            lines.RemoveAt(0);
        lines.Add(text);
        if (instance == null)
        {
            GameObject go = new GameObject(kObjectName);
            Object.DontDestroyOnLoad(go);
            instance = go.AddComponent<KitLogOverlay>();
        }
    }

    public static void DebugDrawBounds(Bounds b)
    {
        Vector3 min = b.min;
        Vector3 max = b.max;
        Vector3 bottomRight = new Vector3(max.x, min.y, min.z);
        Vector3 topLeft = new Vector3(min.x, max.y, min.z);
        Vector3 topRight = new Vector3(max.x, max.y, min.z);
        Vector3 bottomLeft = new Vector3(min.x, min.y, min.z);
        Debug.DrawLine(bottomLeft, bottomRight, Color.red);
        Debug.DrawLine(bottomRight, topRight, Color.red);
        Debug.DrawLine(topRight, topLeft, Color.red);
        Debug.DrawLine(topLeft, bottomLeft, Color.red);
    }

    void OnGUI()
    {
        for (int i = 0; i < lines.Count; i++)
            GUILayoutControls.LayoutLabel(lines[i]);
    }
}
