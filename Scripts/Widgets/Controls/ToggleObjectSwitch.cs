using TavroEngine;

/// Activates or deactivates one object tree as a toggle changes; it acts
/// also while disabled itself.
public class ToggleObjectSwitch : MonoBehaviour
{
    public GameObject target;
    public bool inverse;

    void OnToggleChanged(bool state)
    {
        if (target != null)
            KitTools.SetTreeActive(target, inverse ? !state : state);
    }
}
