using TavroEngine;

public enum TweenEasing
{
    Linear = 0,
    EaseIn = 1,
    EaseOut = 2,
    EaseInOut = 3,
}

public enum TweenStyle
{
    Once = 0,
    Loop = 1,
    PingPong = 2,
}

/// Animates one property of its game object from a start to an end value on
/// real time. A tween plays while it is enabled and disables itself at the
/// end of a one-shot pass; progress and direction survive disabling.
public abstract class TweenBase : RealTimeBehaviour
{
    const float kHalfPi = 1.5707964f;
    const float kTwoPi = 6.2831855f;

    public GameObject messageTarget;
    public string finishedMessage;
    public TweenEasing easing = TweenEasing.Linear;
    public TweenStyle style = TweenStyle.Once;
    public float duration = 1f;
    public bool sharperEasing;
    public int group;
    [SerializeField] float cachedDuration;
    [SerializeField] float amountPerSecond = 1f;
    public float progress;

    /// Sets the animated property for a blend value in [0, 1].
    protected abstract void Apply(float value);

    /// Progress per second; a changed duration also turns the tween forwards.
    public float AmountPerSecond
    {
        get
        {
            // A duration of 0 equals the initial cached value, so it is also
            // recomputed while the rate is not yet the instant one.
            if (duration != cachedDuration || (duration <= 0f && Mathf.Abs(amountPerSecond) != 1000f))
            {
                cachedDuration = duration;
                amountPerSecond = Mathf.Abs(duration > 0f ? 1f / duration : 1000f);
            }
            return amountPerSecond;
        }
    }

    public float Direction { get { return amountPerSecond >= 0f ? 1f : -1f; } }

    public void Play(bool forward)
    {
        amountPerSecond = Mathf.Abs(AmountPerSecond);
        if (!forward)
            amountPerSecond = -amountPerSecond;
        enabled = true;
    }

    public void Animate(bool forward) { Play(forward); }

    /// Turns the tween the way its rate's sign says, the rate recomputed for
    /// a changed duration; the progress stays where it is.
    public void RefreshDirection()
    {
        bool backward = amountPerSecond < 0f;
        amountPerSecond = Mathf.Abs(AmountPerSecond);
        if (backward)
            amountPerSecond = -amountPerSecond;
    }

    /// Puts the progress at the start of the current direction; the property
    /// follows at the next update.
    public void ResetToStart() { progress = amountPerSecond < 0f ? 1f : 0f; }

    public void Toggle()
    {
        if (progress > 0f)
            amountPerSecond = -AmountPerSecond;
        else
            amountPerSecond = Mathf.Abs(AmountPerSecond);
        enabled = true;
    }

    /// The target's tween of class T (added when missing), restarted for a
    /// one-shot pass of the given duration.
    public static T StartOn<T>(GameObject target, float duration) where T : TweenBase
    {
        T tween = target.GetComponent<T>();
        if (tween == null)
            tween = target.AddComponent<T>();
        tween.duration = duration;
        tween.progress = 0f;
        tween.style = TweenStyle.Once;
        tween.enabled = true;
        return tween;
    }

    protected override void Start()
    {
        base.Start();
        // The start value shows on the first frame.
        Update();
    }

    protected virtual void Update()
    {
        float delta = TakeRealDelta();
        progress += AmountPerSecond * delta;
        if (style == TweenStyle.Loop)
        {
            if (progress > 1f)
                progress -= Mathf.Floor(progress);
        }
        else if (style == TweenStyle.PingPong)
        {
            if (progress > 1f)
            {
                progress = 1f - (progress - Mathf.Floor(progress));
                amountPerSecond = -amountPerSecond;
            }
            else if (progress < 0f)
            {
                progress = -progress;
                progress -= Mathf.Floor(progress);
                amountPerSecond = -amountPerSecond;
            }
        }
        Apply(Ease(Mathf.ClampToUnit(progress)));
        if (style == TweenStyle.Once && (progress > 1f || progress < 0f))
            Finish();
    }

    void Finish()
    {
        progress = Mathf.ClampToUnit(progress);
        if (string.IsNullOrEmpty(finishedMessage))
        {
            enabled = false;
            return;
        }
        GameObject receiver = messageTarget != null ? messageTarget : gameObject;
        receiver.SendMessage(finishedMessage, this, SendMessageOptions.DontRequireReceiver);
        // The receiver may have restarted or reversed the tween.
        if ((progress == 1f && amountPerSecond > 0f) || (progress == 0f && amountPerSecond < 0f))
            enabled = false;
    }

    float Ease(float v)
    {
        switch (easing)
        {
            case TweenEasing.EaseIn:
                v = 1f - Mathf.Sin(kHalfPi * (1f - v));
                if (sharperEasing)
                    v = v * v;
                break;
            case TweenEasing.EaseOut:
                v = Mathf.Sin(kHalfPi * v);
                if (sharperEasing)
                {
                    v = 1f - v;
                    v = 1f - v * v;
                }
                break;
            case TweenEasing.EaseInOut:
                v = v - Mathf.Sin(kTwoPi * v) / kTwoPi;
                if (sharperEasing)
                {
                    v = v * 2f - 1f;
                    float s = Mathf.Sign(v);
                    v = 1f - Mathf.Abs(v);
                    v = 1f - v * v;
                    v = s * v * 0.5f + 0.5f;
                }
                break;
        }
        return v;
    }
}
