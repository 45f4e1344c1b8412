using TavroEngine;

/// Plays an animation on real time through the animation player when the
/// object is clicked, hovered or pressed.
public class EventAnimationTrigger : MonoBehaviour
{
    public Animation target;
    public string clipToPlay;
    public string finishMessage;
    public PlayTrigger trigger = PlayTrigger.OnClick;
    public int startDirection = 1;
    public bool restartOnPlay;
    public int whenInactive;
    public int disableOnFinish;
    [SerializeField] bool started;
    [SerializeField] bool highlighted;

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

    public void Play(bool forward)
    {
        if (target == null)
        {
            target = GetComponent<Animation>();
            if (target == null)
                return;
        }
        int direction = forward ? startDirection : -startDirection;
        AnimationPlayer player = AnimationPlayer.StartOn(target, clipToPlay, direction, whenInactive, disableOnFinish);
        if (player == null)
            return;
        if (restartOnPlay)
            player.Rewind();
        player.finishedMessage = finishMessage;
    }
}
