using TavroEngine;

/// The animation clips that the tiles copy into their own animations: the
/// clips of the animation component on this object.
public class TableClipLibrary : MonoBehaviour
{
    static TableClipLibrary instance;

    public static TableClipLibrary Instance { get { return instance; } }

    void Awake()
    {
        if (instance == null) instance = this;
    }

    void OnDestroy()
    {
        if (instance == this) instance = null;
    }

    /// The clip of the animation state of that name, or null.
    public AnimationClip GetClip(string name)
    {
        Animation anim = GetComponent<Animation>();
        if (anim == null) return null;
        AnimationState state = anim[name];
        return state != null ? state.clip : null;
    }
}
