using TavroEngine;

/// The player's two sound settings, an on/off switch and a volume for each
/// of sound channels 1 and 2. Every change goes out as the hub's relay C, to
/// which the sound manager listens; eight option handlers raise relay D.
/// The settings live for the run, not between runs.
public class SoundSettingsScreen : ScreenBase
{
    public const string ScreenName = "Sound Settings";
    public const string CloseButtonName = "Close Button";

    public Behaviour channel1OffMark;
    public SliderControl channel1Slider;
    public TextLabelWidget channel1Label;
    public Behaviour channel2OffMark;
    public SliderControl channel2Slider;
    public TextLabelWidget channel2Label;
    public GameObject closeButton;

    static bool channel1On = true;
    static float channel1Volume = 0f;
    static bool channel2On = true;
    static float channel2Volume = 1f;
    static bool initialised;

    public static bool Channel1On { get { return channel1On; } }
    public static float Channel1Volume { get { return channel1Volume; } }
    public static bool Channel2On { get { return channel2On; } }
    public static float Channel2Volume { get { return channel2Volume; } }

    /// Back to the start of a run (tests, a new session of the process).
    public static void ResetSettings()
    {
        channel1On = channel2On = true;
        channel1Volume = 0f;
        channel2Volume = 1f;
        initialised = false;
    }

    static void Mark(Behaviour mark, bool on)
    {
        if (mark != null) mark.enabled = !on;
    }

    static void Label(TextLabelWidget label, int field)
    {
        if (label != null) label.SetText(TextTable.Field(field));
    }

    static void Slider(SliderControl slider, float volume)
    {
        if (slider != null) slider.Value = volume;
    }

    public const string OffMarkPrefix = "Off Mark ";
    public const string SliderPrefix = "Volume ";
    public const string LabelPrefix = "Switch Label ";

    /// Parts the scene left empty are found by their names.
    protected override void OnScreenInit()
    {
        if (channel1OffMark == null) channel1OffMark = Part<UIWidget>(OffMarkPrefix + 1);
        if (channel2OffMark == null) channel2OffMark = Part<UIWidget>(OffMarkPrefix + 2);
        if (channel1Slider == null) channel1Slider = Part<SliderControl>(SliderPrefix + 1);
        if (channel2Slider == null) channel2Slider = Part<SliderControl>(SliderPrefix + 2);
        if (channel1Label == null) channel1Label = Part<TextLabelWidget>(LabelPrefix + 1);
        if (channel2Label == null) channel2Label = Part<TextLabelWidget>(LabelPrefix + 2);
        // Each screen wires its own button: the settings outlive a level
        // loaded again, its button does not.
        closeButton = FindChild(CloseButtonName);
        if (closeButton != null) ScreenParts.Relay(closeButton).clickHandler = OnCloseClicked;
        // The player's controls: a click on a channel's switch (its label or
        // its off mark) turns it on or off, its slider sets its volume.
        foreach (string prefix in new[] { LabelPrefix, OffMarkPrefix })
        {
            ScreenParts.Button(transform, prefix + 1, go => ToggleChannel1());
            ScreenParts.Button(transform, prefix + 2, go => ToggleChannel2());
        }
        ListenTo(channel1Slider, "OnChannel1Slider");
        ListenTo(channel2Slider, "OnChannel2Slider");
    }

    void ListenTo(SliderControl slider, string handler)
    {
        if (slider == null) return;
        slider.messageTarget = gameObject;
        slider.messageName = handler;
    }

    static void LogChange(int channel, bool on, float volume)
    {
        Debug.Log("SoundSettingsScreen: sound " + channel + (on ? " on" : " off") + ", volume " +
                  volume.ToString("0.00", System.Globalization.CultureInfo.InvariantCulture));
    }

    T Part<T>(string name) where T : Component
    {
        GameObject child = FindChild(name);
        return child != null ? child.GetComponent<T>() : null;
    }

    public void SetChannel1On(bool on)
    {
        if (on == channel1On) return;
        channel1On = on;
        Mark(channel1OffMark, on);
        Label(channel1Label, on ? 135 : 134);
        MessageLogic.RaiseRelayC(1, channel1On, channel1Volume);
        LogChange(1, channel1On, channel1Volume);
    }

    public void SetChannel2On(bool on)
    {
        if (on == channel2On) return;
        channel2On = on;
        Mark(channel2OffMark, on);
        Label(channel2Label, on ? 137 : 136);
        MessageLogic.RaiseRelayC(2, channel2On, channel2Volume);
        LogChange(2, channel2On, channel2Volume);
    }

    public void SetChannel1Volume(float volume)
    {
        if (volume == channel1Volume) return;
        channel1Volume = volume;
        SetChannel1On(true);
        Mark(channel1OffMark, channel1On);
        Slider(channel1Slider, volume);
        MessageLogic.RaiseRelayC(1, channel1On, channel1Volume);
        LogChange(1, channel1On, channel1Volume);
    }

    public void SetChannel2Volume(float volume)
    {
        if (volume == channel2Volume) return;
        channel2Volume = volume;
        SetChannel2On(true);
        Mark(channel2OffMark, channel2On);
        Slider(channel2Slider, volume);
        MessageLogic.RaiseRelayC(2, channel2On, channel2Volume);
        LogChange(2, channel2On, channel2Volume);
    }

    public void ToggleChannel1() { SetChannel1On(!channel1On); }
    public void ToggleChannel2() { SetChannel2On(!channel2On); }
    public void OnChannel1Slider(float volume) { SetChannel1Volume(volume); }
    public void OnChannel2Slider(float volume) { SetChannel2Volume(volume); }

    static void Option(bool state, byte group, int option)
    {
        if (state) MessageLogic.RaiseRelayD(group, option);
    }

    public void OnOption1A(bool state) { Option(state, 1, 0); }
    public void OnOption1B(bool state) { Option(state, 1, 1); }
    public void OnOption1C(bool state) { Option(state, 1, 2); }
    public void OnOption1D(bool state) { Option(state, 1, 3); }
    public void OnOption2A(bool state) { Option(state, 2, 0); }
    public void OnOption2B(bool state) { Option(state, 2, 1); }
    public void OnOption2C(bool state) { Option(state, 2, 2); }
    public void OnOption2D(bool state) { Option(state, 2, 3); }

    public override void ApplyVisibility(bool show, bool companion)
    {
        base.ApplyVisibility(show, companion);
        // The companion follows the flag on every call, a hide by the group
        // of a screen never shown included.
        HallController.SetCompanionVisible(companion);
        InitOnce();
        // The settings outlive the hall level, its widgets do not: a hall
        // loaded again after a table showed its scene's switches and sliders,
        // not the sound the player had set.
        if (show) ShowSettings();
    }

    void ShowSettings()
    {
        Label(channel1Label, channel1On ? 135 : 134);
        Label(channel2Label, channel2On ? 137 : 136);
        Mark(channel1OffMark, channel1On);
        Mark(channel2OffMark, channel2On);
        Slider(channel1Slider, channel1Volume);
        Slider(channel2Slider, channel2Volume);
    }

    void InitOnce()
    {
        if (initialised) return;
        initialised = true;
        SetChannel1On(true);
        SetChannel2On(true);
        SetChannel1Volume(1f);
        SetChannel2Volume(1f);
    }

    public void OnCloseClicked(GameObject button)
    {
        ApplyVisibility(false, false);
    }
}
