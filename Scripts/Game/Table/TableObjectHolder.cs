using TavroEngine;

/// Makes a list of scene objects reachable through a static reference.
public class TableObjectHolder : MonoBehaviour
{
    static TableObjectHolder instance;

    public TavroEngine.Object[] objects;

    public static TableObjectHolder Instance { get { return instance; } }

    /// The holder's first entry; null without a holder or entries.
    public static TavroEngine.Object FirstObject
    {
        get
        {
            if (instance == null || instance.objects == null || instance.objects.Length == 0) return null;
            return instance.objects[0];
        }
    }

    void Awake()
    {
        if (instance == null) instance = this;
    }

    void OnDestroy()
    {
        if (instance == this) instance = null;
    }
}
