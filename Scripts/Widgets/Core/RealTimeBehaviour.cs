using TavroEngine;

/// Base of the toolkit components that keep moving while the game's time
/// scale is 0: elapsed time comes from the real-time clock and is handed out
/// in whole milliseconds, the remainder carried to the next frame so that no
/// time is lost.
public class RealTimeBehaviour : MonoBehaviour
{
    [SerializeField] float lastRealTime;
    [SerializeField] float carriedTime;
    [SerializeField] float realDeltaSeconds;

    public float realDelta { get { return realDeltaSeconds; } }

    /// The real time since the previous call, in whole milliseconds.
    protected float TakeRealDelta()
    {
        float now = Time.realtimeSinceStartup;
        // A clock that goes backwards adds nothing.
        carriedTime += Mathf.Max(0f, now - lastRealTime);
        realDeltaSeconds = 0.001f * Mathf.Round(carriedTime * 1000f);
        carriedTime -= realDeltaSeconds;
        lastRealTime = now;
        return realDeltaSeconds;
    }

    /// Time before the component existed (or was started) is not counted.
    protected void ResetRealClock() { lastRealTime = Time.realtimeSinceStartup; }

    protected virtual void Awake() { ResetRealClock(); }

    protected virtual void Start() { ResetRealClock(); }

    // Time spent disabled is not counted either: a tween played again long
    // after it stopped would otherwise finish in its first frame.
    protected virtual void OnEnable() { ResetRealClock(); }
}
