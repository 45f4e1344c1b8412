using TavroEngine;

/// Enables or disables one behaviour as a toggle changes.
public class ToggleComponentSwitch : MonoBehaviour
{
    public Behaviour target;
    public bool inverse;

    void OnToggleChanged(bool state)
    {
        if (enabled && target != null)
            target.enabled = inverse ? !state : state;
    }
}
