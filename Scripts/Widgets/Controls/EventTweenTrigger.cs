using TavroEngine;

/// Plays the tweens of an object (and optionally of its children) of one
/// group when this object is clicked, hovered or pressed; can deactivate the
/// object once they have finished in one direction.
public class EventTweenTrigger : MonoBehaviour
{
    public GameObject affectedObject;
    TweenBase[] activeTweens;
    public int groupId;
    public PlayTrigger trigger = PlayTrigger.OnClick;
    public int startDirection = 1;
    public bool restartOnPlay;
    public int whenInactive;
    public int disableOnFinish;
    public bool withChildren;
    [SerializeField] bool started;
    [SerializeField] bool highlighted;

    void Start()
    {
        started = true;
        if (affectedObject == null)
            affectedObject = gameObject;
    }

    void OnEnable()
    {
        if (started && highlighted)
            NotifyHover(UICamera.HasHighlight(gameObject));
    }

    void NotifyHover(bool over)
    {
        if (!enabled)
            return;
        if (trigger == PlayTrigger.OnHover)
            Play(over);
        else if (trigger == PlayTrigger.OnHoverTrue && over)
            Play(true);
        else if (trigger == PlayTrigger.OnHoverFalse && !over)
            Play(false);
        highlighted = over;
    }

    void NotifyPress(bool pressed)
    {
        if (!enabled)
            return;
        if (trigger == PlayTrigger.OnPress)
            Play(pressed);
        else if (trigger == PlayTrigger.OnPressTrue && pressed)
            Play(true);
        else if (trigger == PlayTrigger.OnPressFalse && !pressed)
            Play(false);
    }

    void NotifyClick()
    {
        if (enabled && trigger == PlayTrigger.OnClick)
            Play(true);
    }

    void Update()
    {
        if (disableOnFinish == 0 || activeTweens == null)
            return;
        bool properly = true;
        for (int i = 0; i < activeTweens.Length; i++)
        {
            TweenBase tween = activeTweens[i];
            if (tween == null)
                continue;
            if (tween.enabled)
                return;
            if ((int)tween.Direction != disableOnFinish)
                properly = false;
        }
        if (properly && affectedObject != null)
            KitTools.SetTreeActive(affectedObject, false);
        activeTweens = null;
    }

    public void Play(bool forward)
    {
        GameObject go = affectedObject != null ? affectedObject : gameObject;
        if (!go.activeInHierarchy)
        {
            if (whenInactive != 1)
                return;
            KitTools.SetTreeActive(go, true);
        }
        activeTweens = withChildren ? go.GetComponentsInTree<TweenBase>() : go.GetComponents<TweenBase>();
        if (activeTweens.Length == 0)
        {
            if (disableOnFinish != 0 && affectedObject != null)
                KitTools.SetTreeActive(affectedObject, false);
            return;
        }
        if (startDirection == -1)
            forward = !forward;
        bool activated = false;
        for (int i = 0; i < activeTweens.Length; i++)
        {
            TweenBase tween = activeTweens[i];
            if (tween.group != groupId)
                continue;
            if (!activated)
            {
                if (!go.activeInHierarchy)
                    KitTools.SetTreeActive(go, true);
                activated = true;
            }
            if (startDirection == 0)
                tween.Toggle();
            else
                tween.Play(forward);
            if (restartOnPlay)
                tween.ResetToStart();
        }
    }
}
