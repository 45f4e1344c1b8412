using TavroEngine;

/// Plays a sound on a click, hover or press.
public class EventSoundTrigger : MonoBehaviour
{
    public AudioClip clip;
    public SoundTrigger trigger = SoundTrigger.OnClick;
    public float volume = 1f;

    void NotifyHover(bool over)
    {
        if (enabled && ((over && trigger == SoundTrigger.OnHoverTrue) || (!over && trigger == SoundTrigger.OnHoverFalse)))
            KitTools.PlayClip(clip, volume);
    }

    void NotifyPress(bool pressed)
    {
        if (enabled && ((pressed && trigger == SoundTrigger.OnPressTrue) || (!pressed && trigger == SoundTrigger.OnPressFalse)))
            KitTools.PlayClip(clip, volume);
    }

    void NotifyClick()
    {
        if (enabled && trigger == SoundTrigger.OnClick)
            KitTools.PlayClip(clip, volume);
    }
}
