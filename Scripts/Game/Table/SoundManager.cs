using System;
using System.Collections;
using System.Collections.Generic;
using TavroEngine;

/// The one place where the game makes sound: one audio source per channel,
/// clips loaded by name from the resources or a downloaded clip bundle and
/// cached, voices by voice set with up to four variants, music fades and the
/// sound settings from the hub.
public class SoundManager : MonoBehaviour
{
    public const string MusicClipName = "table_music";
    public const string ClipFolder = "Sounds/";
    public const string VoicePrefix = "voice";
    public const string VoiceSeparator = "_";
    public const string VariantSeparator = "_v";
    public const string ExtraClipPrefix = "extra_";
    public const int VariantLimit = 4;

    static SoundManager instance;

    public AssetBundle clipBundle;
    public AudioSource[] sources;
    public Dictionary<string, AudioClip[]> voiceCache = new Dictionary<string, AudioClip[]>();
    public Dictionary<string, AudioClip> clipCache = new Dictionary<string, AudioClip>();
    public float musicVolume = 0.5f;
    public bool useBundle;
    public bool musicOn = true;
    public bool effectsOn = true;
    bool subscribed;

    /// The voice set of a local seat's record (the one the lobby's chat
    /// speaks with too); -1 when the seat has no record.
    public static int SeatVoiceSet(int seat)
    {
        Player p = GameState.seats != null && seat >= 0 && seat < GameState.seats.Length ? GameState.seats[seat] : null;
        return p != null ? p.GetVoiceSet() : -1;
    }

    public static SoundManager Instance { get { return instance; } }

    /// PlayEffect on the scene's sound manager, when there is one.
    public static void PlayEffectIfPresent(string name, SoundChannel channel)
    {
        if (instance != null) instance.PlayEffect(name, channel);
    }

    void Start()
    {
        if (instance == null) instance = this;
        if ((int)Application.platform == 5) useBundle = true;
        if (useBundle) LoadBundle(GameConfigTable.Config != null ? GameConfigTable.Config.soundLocation : "");
        else SetMusicOn(musicOn);
        MessageLogic.OnRelayC += OnSettingChanged;
        subscribed = true;
    }

    void OnDestroy()
    {
        if (subscribed) MessageLogic.OnRelayC -= OnSettingChanged;
        subscribed = false;
        if (instance == this) instance = null;
    }

    AudioSource Source(int channel, string what)
    {
        if (sources != null && channel >= 0 && channel < sources.Length && sources[channel] != null)
            return sources[channel];
        Debug.LogError("SoundManager: channel " + channel + " has no audio source (" + what + ")");
        return null;
    }

    public AudioClip LoadClip(string name)
    {
        if (useBundle)
        {
            if (clipBundle == null) return null;
            return clipBundle.Load(name) as AudioClip;
        }
        return Resources.Load(ClipFolder + name) as AudioClip;
    }

    public AudioClip[] LoadClipVariants(string key)
    {
        if (useBundle && clipBundle == null) return null;
        List<AudioClip> clips = new List<AudioClip>(VariantLimit);
        for (int i = 1; i <= VariantLimit; i++)
        {
            AudioClip clip = LoadClip(key + VariantSeparator + i);
            if (clip == null) break;
            clips.Add(clip);
        }
        return clips.ToArray();
    }

    public void Play(string name, SoundChannel channel, Transform parent)
    {
        PlayKeyed(channel.ToString() + name, name, channel, parent);
    }

    public void PlayWithPrefix(string name, SoundChannel channel, Transform parent)
    {
        string key = ExtraClipPrefix + name;
        PlayKeyed(key, key, channel, parent);
    }

    void PlayKeyed(string key, string load, SoundChannel channel, Transform parent)
    {
        if (!effectsOn && channel != SoundChannel.Music) return;
        AudioSource source = Source((int)channel, load);
        if (source == null) return;
        AudioClip clip;
        if (!clipCache.TryGetValue(key, out clip))
        {
            clip = LoadClip(load);
            // A missing clip is looked up again next time.
            if (clip != null) clipCache.Add(key, clip);
        }
        if (parent != null)
        {
            source.transform.parent = parent;
            source.transform.localPosition = Vector3.zero;
        }
        if (clip == null) return;
        source.clip = clip;
        source.Play();
    }

    public void PlayEffect(string name, SoundChannel channel) { Play(name, channel, null); }

    public void PlayLooped(string name, SoundChannel channel, bool loop)
    {
        AudioSource source = Source((int)channel, name);
        if (source == null) return;
        source.loop = loop;
        Play(name, channel, null);
    }

    public void Stop(SoundChannel channel)
    {
        AudioSource source = Source((int)channel, "stop");
        if (source != null) source.Stop();
    }

    public static string VoiceKey(int voiceSet, string voiceName)
    {
        return VoicePrefix + voiceSet + VoiceSeparator + voiceName;
    }

    public void PlayTileVoice(byte code, int voiceSet) { PlayVoice(code.ToString(), voiceSet); }

    public void PlayVoice(string voiceName, int voiceSet)
    {
        if (!effectsOn) return;
        string key = VoiceKey(voiceSet, voiceName);
        AudioClip[] variants;
        if (!voiceCache.TryGetValue(key, out variants))
        {
            variants = LoadClipVariants(key);
            if (variants == null || variants.Length == 0) return;
            voiceCache.Add(key, variants);
        }
        AudioClip clip = variants[TavroEngine.Random.Range(0, 100) % variants.Length];
        if (clip == null) return;
        AudioSource source = Source((int)SoundChannel.Voice, key);
        if (source == null) return;
        source.clip = clip;
        source.Play();
    }

    /// The voice number of an announced operation, or 0 for none.
    public static int OperationVoice(PaiOper kind, byte tile, bool onDiscard)
    {
        switch (kind)
        {
            case PaiOper.ChowLow: case PaiOper.ChowMiddle: case PaiOper.ChowHigh: return 51;
            case PaiOper.Pung: return 52;
            case PaiOper.ExposedKong: case PaiOper.AddedKong: case PaiOper.ConcealedKong: return 53;
            case PaiOper.BarTileOut: return tile == 5 ? 54 : tile == 6 ? 57 : 56;
            case PaiOper.WildTileOut: return 55;
            case PaiOper.Win: return onDiscard ? 58 : 59;
            default: return 0;
        }
    }

    public void PlayOperationVoice(byte seat, PaiOper kind, byte tile)
    {
        int voice = OperationVoice(kind, tile, TableSceneData.CurrentTile != null);
        if (voice == 0) return;
        int voiceSet = seat < 4 ? SeatVoiceSet(seat) : -1;
        if (voiceSet < 0)
        {
            Debug.LogError("SoundManager: seat " + seat + " has no voice set");
            return;
        }
        PlayVoice(voice.ToString(), voiceSet);
    }

    public void FadeMusicTo(SoundChannel channel, float target, int steps)
    {
        AudioSource source = Source((int)channel, "fade");
        if (source == null) return;
        StartCoroutine(MusicFadeRoutine(source, Math.Min(target, musicVolume), steps));
    }

    // Fades on one channel add up: each adds its own step every frame.
    IEnumerator MusicFadeRoutine(AudioSource source, float target, int steps)
    {
        if (steps <= 0) yield break;
        float step = (target - source.volume) / steps;
        for (int i = 0; i < steps; i++)
        {
            if (source == null) yield break;
            source.volume = source.volume + step;
            yield return null;
        }
    }

    static float Clamp01(float v) { return v < 0f ? 0f : v > 1f ? 1f : v; }

    public void SetVolume(bool music, float volume)
    {
        if (sources == null) return;
        if (music)
        {
            musicVolume = volume;
            if (sources.Length > 0 && sources[0] != null) sources[0].volume = Clamp01(volume);
            return;
        }
        for (int i = 1; i < sources.Length; i++)
            if (sources[i] != null) sources[i].volume = Clamp01(volume);
    }

    public void SetMasterVolume(float volume) { AudioListener.volume = Clamp01(volume); }

    public void SetMusicOn(bool on)
    {
        musicOn = on;
        if (on) PlayEffect(MusicClipName, SoundChannel.Music);
        else Stop(SoundChannel.Music);
    }

    public bool MusicOn() { return musicOn; }

    public bool EffectsOn
    {
        get { return effectsOn; }
        set { effectsOn = value; }
    }

    public void LoadBundle(string address) { StartCoroutine(ClipBundleRoutine(address)); }

    IEnumerator ClipBundleRoutine(string address)
    {
        WWW request = new WWW(address);
        while (!request.isDone) yield return null;
        // A failed download leaves the bundle empty and every clip silent.
        if (string.IsNullOrEmpty(request.error)) clipBundle = request.assetBundle;
        SetMusicOn(musicOn);
    }

    public void OnSettingChanged(int kind, bool on, float volume)
    {
        if (kind == 1)
        {
            effectsOn = on;
            SetVolume(false, volume);
        }
        else if (kind == 2)
        {
            if (musicOn != on) SetMusicOn(on);
            SetVolume(true, volume);
        }
    }
}
