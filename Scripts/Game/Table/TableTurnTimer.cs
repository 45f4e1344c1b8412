using System.Collections;
using TavroEngine;

/// The countdown while the player must act: kind 1 passes, kind 2 discards,
/// kind 3 takes the room's default choice when it runs out. After two
/// timeouts the player plays automatically: every countdown then lasts one
/// second.
public class TableTurnTimer : MonoBehaviour
{
    public const string TickClip = "timer_tick";
    public const string ProgressName = "Progress";
    public const string SecondsName = "Seconds";

    public FilledSpriteWidget progressWidget;
    public TextLabelWidget secondsLabel;
    public bool running;
    public bool autoPlay;
    public int timeoutCount;
    public float length = 1f;
    public byte kind;

    static TableTurnTimer instance;
    public static TableTurnTimer Instance { get { return instance; } }

    void Start()
    {
        if (instance == null) instance = this;
        if (progressWidget == null) progressWidget = Child<FilledSpriteWidget>(ProgressName);
        if (secondsLabel == null) secondsLabel = Child<TextLabelWidget>(SecondsName);
        if (!running) gameObject.SetActive(false);
    }

    void OnDestroy()
    {
        if (instance == this) instance = null;
    }

    T Child<T>(string name) where T : Component
    {
        Transform t = transform.Find(name);
        return t != null ? t.GetComponent<T>() : null;
    }

    public float CountdownLength { get { return autoPlay ? 1f : length; } }

    public void StartCountdown(byte countdownKind, float seconds)
    {
        if (running) return;
        gameObject.SetActive(true);
        if (secondsLabel != null) secondsLabel.gameObject.SetActive(false);
        running = true;
        length = seconds;
        kind = countdownKind;
        StartCoroutine(CountdownRoutine());
    }

    /// Lengthens the next countdown; a running one keeps its length.
    public void AddTime(float seconds)
    {
        if (!running) length += seconds;
    }

    public void StopCountdown()
    {
        if (!running) return;
        running = false;
        gameObject.SetActive(false);
    }

    public void SetAutoPlay(bool on)
    {
        timeoutCount = 0;
        autoPlay = on;
    }

    IEnumerator CountdownRoutine()
    {
        float start = Time.time;
        float elapsed = 0f;
        int lastShown = 0;
        while (elapsed < CountdownLength && running)
        {
            elapsed = Time.time - start;
            float progress = length > 0f ? elapsed / length : 1f;
            if (progressWidget != null)
                progressWidget.FillAmount = progress;
            int secondsLeft = (int)(length - elapsed + 1f);
            // The frame that runs past the end would show 0 with a sixth
            // tick just before the timeout acts: the count stops at 1.
            if (secondsLeft < 6 && secondsLeft >= 1 && secondsLeft != lastShown)
            {
                if (secondsLabel != null)
                {
                    secondsLabel.SetText(secondsLeft.ToString());
                    secondsLabel.gameObject.SetActive(true);
                    Animation anim = secondsLabel.GetComponent<Animation>();
                    if (anim != null) anim.Play();
                }
                SoundManager.PlayEffectIfPresent(TickClip, SoundChannel.Alert);
                lastShown = secondsLeft;
            }
            yield return null;
        }
        if (running) TimedOut();
        StopCountdown();
    }

    void TimedOut()
    {
        switch (kind)
        {
        case 1:
            if (TableHandPanel.Instance != null) TableHandPanel.Instance.PassByTimeout();
            break;
        case 2:
            if (TableController.Instance != null) TableController.Instance.DiscardForMe();
            break;
        case 3:
            TableStatusPanel.TakeRoomDefault();
            if (TableStatusPanel.Instance != null) TableStatusPanel.Instance.ShowButtons(1);
            break;
        }
        if (autoPlay) return;
        timeoutCount++;
        if (timeoutCount > 1)
        {
            timeoutCount = 0;
            autoPlay = true;
            if (TableStatusPanel.Instance != null) TableStatusPanel.Instance.ShowButtons(3);
        }
    }
}
