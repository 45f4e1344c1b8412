using TavroEngine;

/// Sends a named message to an object on a click, a double click, hover or
/// press, with its own game object as the argument.
public class EventMessageSender : MonoBehaviour
{
    const float kDoubleClickWindow = 0.2f;

    public GameObject target;
    public string messageName;
    public MessageTrigger trigger = MessageTrigger.OnClick;
    public bool withChildren;
    [SerializeField] float lastClickTime;
    [SerializeField] bool started;
    [SerializeField] bool highlighted;
    [System.NonSerialized] bool clickedBefore;

    void Start() { started = true; }

    void OnEnable()
    {
        if (started && highlighted)
            NotifyHover(UICamera.HasHighlight(gameObject));
    }

    void NotifyHover(bool over)
    {
        if (!enabled)
            return;
        if ((over && trigger == MessageTrigger.OnHoverTrue) || (!over && trigger == MessageTrigger.OnHoverFalse))
            Send();
        highlighted = over;
    }

    void NotifyPress(bool pressed)
    {
        if (!enabled)
            return;
        if ((pressed && trigger == MessageTrigger.OnPressTrue) || (!pressed && trigger == MessageTrigger.OnPressFalse))
            Send();
    }

    void NotifyClick()
    {
        if (!enabled)
            return;
        float now = Time.realtimeSinceStartup;
        // The second click of a quick pair never counts as a plain click; the
        // first click of all is never a second one, however early it comes.
        if (clickedBefore && now < lastClickTime + kDoubleClickWindow)
        {
            if (trigger == MessageTrigger.OnDoubleClick)
                Send();
        }
        else if (trigger == MessageTrigger.OnClick)
            Send();
        lastClickTime = now;
        clickedBefore = true;
    }

    void Send()
    {
        if (!gameObject.activeInHierarchy || string.IsNullOrEmpty(messageName))
            return;
        if (target == null)
            target = gameObject;
        if (!withChildren)
        {
            target.SendMessage(messageName, gameObject, SendMessageOptions.DontRequireReceiver);
            return;
        }
        // Every object of the tree that carries a transform gets the message once.
        Component[] found = target.GetComponentsInTree(typeof(Transform));
        for (int i = 0; i < found.Length; i++)
        {
            if (found[i] != null)
                found[i].gameObject.SendMessage(messageName, gameObject, SendMessageOptions.DontRequireReceiver);
        }
    }
}
