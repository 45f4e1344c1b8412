using TavroEngine;

/// A screen-aware tween: it moves a factor between 0 and 1 over its duration
/// on the toolkit's real-time step, eases it and hands the eased value to
/// Sample. When a one-shot play ends it finishes the screen's show or hide:
/// a target shrunk to nothing deactivates the screen and disables its view.
public abstract class ScreenTransition : RealTimeBehaviour
{
    public const int Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3;
    public const int Once = 0, Loop = 1, PingPong = 2;

    const float HalfPi = 1.5707964f;
    const float TwoPi = 6.2831855f;

    public GameObject target;
    public ScreenBase screen;
    public int method;
    public int style;
    public float duration = 0.3f;
    public bool steeperCurves;
    bool initialised;
    float cachedDuration;
    float amountPerDelta = 1f;
    public float factor;

    protected abstract void Sample(float eased);

    /// The step per second, its sign the direction of the play.
    public float AmountPerDelta
    {
        get
        {
            if (duration != cachedDuration)
            {
                cachedDuration = duration;
                amountPerDelta = Mathf.Abs(duration > 0f ? 1f / duration : 1000f);
            }
            return amountPerDelta;
        }
    }

    public int Direction() { return amountPerDelta < 0f ? -1 : 1; }

    /// Continues from where the factor stands, in the given direction.
    public void Play(bool forward)
    {
        amountPerDelta = Mathf.Abs(AmountPerDelta);
        if (!forward) amountPerDelta = -amountPerDelta;
        enabled = true;
    }

    public void Toggle()
    {
        Play(factor <= 0f);
    }

    public void ResetToStart()
    {
        factor = amountPerDelta < 0f ? 1f : 0f;
    }

    public static T Begin<T>(GameObject go, float duration) where T : ScreenTransition
    {
        T transition = go.GetComponent<T>();
        if (transition == null) transition = go.AddComponent<T>();
        transition.duration = duration;
        transition.factor = 0f;
        transition.style = Once;
        transition.enabled = true;
        return transition;
    }

    /// The eased value of a factor in 0..1.
    public static float Ease(int method, bool steeper, float v)
    {
        switch (method)
        {
        case EaseIn:
            v = 1f - Mathf.Sin(HalfPi * (1f - v));
            if (steeper) v *= v;
            break;
        case EaseOut:
            v = Mathf.Sin(HalfPi * v);
            if (steeper) { v = 1f - v; v = 1f - v * v; }
            break;
        case EaseInOut:
            v -= Mathf.Sin(TwoPi * v) / TwoPi;
            if (steeper)
            {
                v = v * 2f - 1f;
                float sign = Mathf.Sign(v);
                v = 1f - Mathf.Abs(v);
                v = 1f - v * v;
                v = sign * v * 0.5f + 0.5f;
            }
            break;
        }
        return v;
    }

    protected virtual void Update()
    {
        Step(TakeRealDelta());
    }

    /// One frame of the given length.
    public void Step(float delta)
    {
        factor += AmountPerDelta * delta;
        if (style == Loop)
        {
            if (factor > 1f) factor -= Mathf.Floor(factor);
        }
        else if (style == PingPong)
        {
            if (factor > 1f)
            {
                factor = 1f - (factor - Mathf.Floor(factor));
                amountPerDelta = -amountPerDelta;
            }
            else if (factor < 0f)
            {
                factor = -factor;
                factor -= Mathf.Floor(factor);
                amountPerDelta = -amountPerDelta;
            }
        }
        Sample(Ease(method, steeperCurves, Mathf.ClampToUnit(factor)));
        if (style == Once && (factor > 1f || factor < 0f))
        {
            factor = Mathf.ClampToUnit(factor);
            Finish();
            if ((factor == 1f && amountPerDelta > 0f) || (factor == 0f && amountPerDelta < 0f))
                enabled = false;
        }
    }

    void Finish()
    {
        if (!initialised)
        {
            initialised = true;
            screen = GetComponent<ScreenBase>();
        }
        if (screen == null) return;
        GameObject scaled = target != null ? target : gameObject;
        WidgetPanel view = screen.view;
        if (scaled.transform.localScale.x <= 0.001f)
        {
            screen.gameObject.SetActiveRecursively(false);
            if (view != null) view.enabled = false;
        }
        else if (view != null)
        {
            // Off and on again: the panel rebuilds at the final pose.
            view.enabled = false;
            view.enabled = true;
        }
    }
}
