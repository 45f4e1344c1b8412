using TavroEngine;

/// An on/off control: a click flips it, a check-mark widget fades in or out,
/// it can be one button of a radio group (the toggles under one root that
/// name that root), and every change is announced by a named message.
public class CheckMarkToggle : MonoBehaviour
{
    /// The name of the change message that the switches answer.
    public const string kDefaultMessage = "OnToggleChanged";
    const float kFadeSeconds = 0.2f;

    /// The toggle whose change message is being delivered; never cleared.
    public static CheckMarkToggle lastChanged;

    public UIWidget checkMark;
    public Animation toggleAnimation;
    public GameObject messageTarget;
    public string eventFunction = kDefaultMessage;
    public Transform radioGroupRoot;
    [SerializeField] Transform ownTransform;
    public bool checkedAtStart = true;
    public bool allowNone;
    public bool useParentAsGroup;
    [SerializeField] bool isChecked = true;
    [SerializeField] bool started;

    public bool IsChecked() { return isChecked; }

    /// Inside a radio group the checked button cannot be unchecked after
    /// start unless `allowNone` is set.
    public void SetChecked(bool value)
    {
        if (radioGroupRoot != null && !value && !allowNone && started)
            return;
        Apply(value);
    }

    void Awake()
    {
        ownTransform = transform;
        if (useParentAsGroup)
        {
            useParentAsGroup = false;
            if (radioGroupRoot == null)
                radioGroupRoot = ownTransform.parent;
        }
    }

    void Start()
    {
        if (messageTarget == null)
            messageTarget = gameObject;
        // The opposite state first, so that the start always applies a change.
        isChecked = !checkedAtStart;
        started = true;
        Apply(checkedAtStart);
    }

    void NotifyClick()
    {
        if (enabled)
            SetChecked(!isChecked);
    }

    public void Apply(bool state)
    {
        if (!started)
        {
            checkedAtStart = state;
            if (checkMark != null)
                checkMark.SetAlpha(state ? 1f : 0f);
            return;
        }
        if (state == isChecked)
            return;
        if (radioGroupRoot != null && state)
        {
            CheckMarkToggle[] members = radioGroupRoot.gameObject.GetComponentsInTree<CheckMarkToggle>(true);
            for (int i = 0; i < members.Length; i++)
            {
                CheckMarkToggle other = members[i];
                if (other != this && other.radioGroupRoot == radioGroupRoot)
                    other.Apply(false);
            }
        }
        isChecked = state;
        if (checkMark != null)
        {
            Color c = checkMark.GetColor();
            c.a = state ? 1f : 0f;
            ColourTween.StartOn(checkMark.gameObject, kFadeSeconds, c);
        }
        if (messageTarget != null && !string.IsNullOrEmpty(eventFunction))
        {
            lastChanged = this;
            messageTarget.SendMessage(eventFunction, state, SendMessageOptions.DontRequireReceiver);
        }
        if (toggleAnimation != null)
            AnimationPlayer.StartOn(toggleAnimation, state ? 1 : -1);
    }
}
