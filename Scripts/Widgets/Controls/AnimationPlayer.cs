using TavroEngine;

/// Plays the clips of an animation component on real time, forwards or
/// backwards, so that interface animations run while the game is paused. The
/// animation component itself stays disabled; the player samples it.
public class AnimationPlayer : RealTimeBehaviour
{
    public string finishedMessage;
    public Animation targetAnimation;
    [SerializeField] int lastDirection;
    public int disableDirection;
    [SerializeField] bool finishPending;

    /// The player of the animation's object, started with the clip (every
    /// clip for an empty name); null when the object is inactive and
    /// activation is not 1.
    public static AnimationPlayer StartOn(Animation animation, string clip, int direction, int activation,
                                          int disableDirection)
    {
        GameObject go = animation.gameObject;
        if (!go.activeInHierarchy)
        {
            if (activation != 1)
                return null;
            KitTools.SetTreeActive(go, true);
        }
        AnimationPlayer player = animation.GetComponent<AnimationPlayer>();
        if (player != null)
            player.enabled = true;
        else
            player = go.AddComponent<AnimationPlayer>();
        player.targetAnimation = animation;
        player.disableDirection = disableDirection;
        player.Play(clip, direction);
        return player;
    }

    public static AnimationPlayer StartOn(Animation animation, string clip, int direction)
    {
        return StartOn(animation, clip, direction, 0, 0);
    }

    public static AnimationPlayer StartOn(Animation animation, int direction)
    {
        return StartOn(animation, null, direction, 0, 0);
    }

    public int LastDirection { get { return lastDirection; } }

    public void Play(string clip, int direction)
    {
        if (targetAnimation == null)
            return;
        targetAnimation.enabled = false;
        if (direction == 0)
            direction = lastDirection == 1 ? -1 : 1;
        bool allClips = string.IsNullOrEmpty(clip);
        if (allClips)
        {
            if (!targetAnimation.isPlaying)
                targetAnimation.Play();
        }
        else if (!targetAnimation.IsPlaying(clip))
            targetAnimation.Play(clip);
        foreach (AnimationState state in targetAnimation)
        {
            if (!allClips && state.name != clip)
                continue;
            state.speed = Mathf.Abs(state.speed) * direction;
            if (direction == -1 && state.time == 0f)
                state.time = state.length;
            else if (direction == 1 && state.time == state.length)
                state.time = 0f;
        }
        lastDirection = direction;
        finishPending = true;
    }

    /// Every clip back to the start of the last direction.
    public void Rewind()
    {
        if (targetAnimation == null || lastDirection == 0)
            return;
        foreach (AnimationState state in targetAnimation)
            state.time = lastDirection == -1 ? state.length : 0f;
    }

    void Update()
    {
        float delta = TakeRealDelta();
        if (targetAnimation == null)
        {
            enabled = false;
            return;
        }
        bool playing = false;
        foreach (AnimationState state in targetAnimation)
        {
            float move = state.speed * delta;
            state.time += move;
            // The direction comes from the speed: a frame without elapsed time
            // (the first one) must not end a backwards play at the clip's end.
            if (state.speed < 0f)
            {
                if (state.time > 0f)
                    playing = true;
                else
                    state.time = 0f;
            }
            else if (state.time < state.length)
                playing = true;
            else
                state.time = state.length;
        }
        targetAnimation.enabled = true;
        targetAnimation.Sample();
        targetAnimation.enabled = false;
        if (playing)
            return;
        if (finishPending)
        {
            finishPending = false;
            if (!string.IsNullOrEmpty(finishedMessage))
                gameObject.SendMessage(finishedMessage, SendMessageOptions.DontRequireReceiver);
            if (disableDirection != 0 && disableDirection == lastDirection)
                KitTools.SetTreeActive(gameObject, false);
        }
        enabled = false;
    }
}
