using TavroEngine;

/// The table's short-lived effects at a seat or a place, and the marker that
/// sits on the last discarded tile.
public class TableEffects : MonoBehaviour
{
    public const float OperationSeconds = 1.5f;

    static TableEffects instance;

    public GameObject[] effects;
    public Transform[] seatAnchors = new Transform[4];

    public static TableEffects Instance { get { return instance; } }

    void Awake()
    {
        if (instance == null) instance = this;
        if (effects != null && effects.Length > 0 && effects[0] != null)
        {
            // The marker is a scene instance of its prefab.
            GameObject marker = Object.Instantiate(effects[0]) as GameObject;
            effects[0] = marker;
            if (marker != null) marker.SetActiveRecursively(false);
        }
    }

    void OnDestroy()
    {
        if (instance == this) instance = null;
    }

    public GameObject Marker { get { return effects != null && effects.Length > 0 ? effects[0] : null; } }

    /// The effect shown for an announced operation, or -1.
    public static int EffectIndexOf(int kind)
    {
        switch (kind)
        {
            case 4: case 5: case 6: return 3;
            case 7: return 4;
            case 8: case 9: case 10: case 11: case 12: return 5;
            case 16: return 6;
            default: return -1;
        }
    }

    GameObject Effect(int index)
    {
        if (effects == null || index < 0 || index >= effects.Length || effects[index] == null)
        {
            Debug.LogError("TableEffects: no effect " + index);
            return null;
        }
        return effects[index];
    }

    public void ShowOperation(int seat, int kind)
    {
        int index = EffectIndexOf(kind);
        if (index < 0) return;
        if (seat < 0 || seat >= 4 || seatAnchors == null || seat >= seatAnchors.Length || seatAnchors[seat] == null)
        {
            Debug.LogError("TableEffects: seat " + seat + " has no effect anchor");
            return;
        }
        GameObject prefab = Effect(index);
        if (prefab == null) return;
        Transform anchor = seatAnchors[seat];
        Object clone = Object.Instantiate(prefab, anchor.position, anchor.rotation);
        Object.Destroy(clone, OperationSeconds);
    }

    public void AttachMarker(Transform parent)
    {
        GameObject marker = Marker;
        if (marker == null || parent == null) return;
        // Awake and HideMarker switch the whole marker off, its visible
        // parts included, so it comes back on as a whole.
        marker.SetActiveRecursively(true);
        marker.transform.parent = parent;
        marker.transform.localPosition = Vector3.zero;
        marker.transform.localScale = Vector3.one;
        marker.transform.localRotation = Quaternion.identity;
    }

    public void HideMarker()
    {
        GameObject marker = Marker;
        if (marker != null) marker.SetActiveRecursively(false);
    }

    public void SpawnAt(int index, Transform target, float lifetime)
    {
        if (!(lifetime > 0f) || target == null) return;
        GameObject prefab = Effect(index);
        if (prefab == null) return;
        Object clone = Object.Instantiate(prefab, target.position, Quaternion.identity);
        Object.Destroy(clone, lifetime);
    }
}
