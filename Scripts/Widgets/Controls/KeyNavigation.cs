using TavroEngine;

/// Moves the event camera's selection between neighbouring controls on the
/// arrow keys and tab (shift+tab walks the other way).
public class KeyNavigation : MonoBehaviour
{
    public Component nextOnClick;
    public Component nextUp;
    public Component nextDown;
    public Component nextLeft;
    public Component nextRight;
    public bool selectedAtStart;

    void Start()
    {
        if (!selectedAtStart)
            return;
        GameObject current = UICamera.GetSelection();
        if (current == null || !current.activeInHierarchy)
            UICamera.SetSelection(gameObject);
    }

    static bool Select(Component next)
    {
        if (next == null)
            return false;
        UICamera.SetSelection(next.gameObject);
        return true;
    }

    void NotifyKey(KeyCode key)
    {
        if (!enabled || !gameObject.activeInHierarchy)
            return;
        switch ((int)key)
        {
            case 273: Select(nextUp); break;
            case 274: Select(nextDown); break;
            case 275: Select(nextRight); break;
            case 276: Select(nextLeft); break;
            case 9:
                if (Input.GetKey((KeyCode)304) || Input.GetKey((KeyCode)303))
                {
                    if (!Select(nextLeft) && !Select(nextUp) && !Select(nextDown))
                        Select(nextRight);
                }
                else if (!Select(nextRight) && !Select(nextDown) && !Select(nextUp))
                    Select(nextLeft);
                break;
        }
    }

    void NotifyClick()
    {
        if (enabled && gameObject.activeInHierarchy)
            Select(nextOnClick);
    }
}
