using TavroEngine;

public delegate void RelayHandler(GameObject go);
public delegate void RelayBoolHandler(GameObject go, bool state);
public delegate void RelayFloatHandler(GameObject go, float delta);
public delegate void RelayVectorHandler(GameObject go, Vector2 delta);
public delegate void RelayTextHandler(GameObject go, string text);
public delegate void RelayObjectHandler(GameObject go, GameObject other);

/// Turns the named notifications of the event camera and the text input into
/// calls of the handlers stored in its fields, each called with the relay's
/// own game object first so that one handler can serve many widgets.
public class WidgetEventRelay : MonoBehaviour
{
    /// A free value for users; the relay never reads it.
    public object parameter;
    public RelayHandler submitHandler;
    public RelayHandler clickHandler;
    public RelayBoolHandler hoverHandler;
    public RelayBoolHandler pressHandler;
    public RelayBoolHandler selectHandler;
    public RelayFloatHandler scrollHandler;
    public RelayVectorHandler dragHandler;
    public RelayObjectHandler dropHandler;
    public RelayTextHandler inputHandler;

    /// The game object's relay, added when it has none.
    public static WidgetEventRelay ForObject(GameObject go)
    {
        WidgetEventRelay relay = go.GetComponent<WidgetEventRelay>();
        if (relay == null)
            relay = go.AddComponent<WidgetEventRelay>();
        return relay;
    }

    public static WidgetEventRelay Get(GameObject go) { return ForObject(go); }

    void NotifySubmit()
    {
        if (submitHandler != null)
            submitHandler(gameObject);
    }

    void NotifyClick()
    {
        if (clickHandler != null)
            clickHandler(gameObject);
    }

    void NotifyHover(bool over)
    {
        if (hoverHandler != null)
            hoverHandler(gameObject, over);
    }

    void NotifyPress(bool pressed)
    {
        if (pressHandler != null)
            pressHandler(gameObject, pressed);
    }

    void NotifySelect(bool selected)
    {
        if (selectHandler != null)
            selectHandler(gameObject, selected);
    }

    void NotifyScroll(float delta)
    {
        if (scrollHandler != null)
            scrollHandler(gameObject, delta);
    }

    void NotifyDrag(Vector2 delta)
    {
        if (dragHandler != null)
            dragHandler(gameObject, delta);
    }

    void NotifyDrop(GameObject dragged)
    {
        if (dropHandler != null)
            dropHandler(gameObject, dragged);
    }

    void NotifyInput(string text)
    {
        if (inputHandler != null)
            inputHandler(gameObject, text);
    }
}
