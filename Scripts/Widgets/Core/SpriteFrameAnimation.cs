using System.Collections.Generic;
using TavroEngine;

/// A flip-book on a sprite widget: every sprite of the widget's atlas whose
/// name starts with a prefix is a frame; the frames, in default string order,
/// are shown one after another at a fixed rate on the game's scaled time,
/// looping forever.
public class SpriteFrameAnimation : MonoBehaviour
{
    [SerializeField] string framePrefix = "";
    public SpriteWidget sprite;
    [SerializeField] List<string> frameNames = new List<string>();
    [SerializeField] int frameRate = 30;
    [SerializeField] float elapsed;
    [SerializeField] int frameIndex;

    public int FrameRate
    {
        get { return frameRate; }
        set { frameRate = value; }
    }

    public string FramePrefix
    {
        get { return framePrefix; }
        set
        {
            if (framePrefix != value)
            {
                framePrefix = value;
                RebuildFrameList();
            }
        }
    }

    public List<string> FrameNames { get { return frameNames; } }

    public int FrameIndex { get { return frameIndex; } }

    public void RebuildFrameList()
    {
        if (sprite == null)
            sprite = GetComponent<SpriteWidget>();
        if (frameNames == null)
            frameNames = new List<string>();
        frameNames.Clear();
        if (sprite == null || sprite.Atlas == null)
            return;
        List<AtlasSprite> records = sprite.Atlas.SpriteRecords;
        if (records == null)
            return;
        bool all = string.IsNullOrEmpty(framePrefix);
        for (int i = 0; i < records.Count; i++)
        {
            AtlasSprite s = records[i];
            if (s == null || s.spriteName == null)
                continue;
            if (all || s.spriteName.StartsWith(framePrefix, System.StringComparison.Ordinal))
                frameNames.Add(s.spriteName);
        }
        frameNames.Sort();
    }

    void Start() { RebuildFrameList(); }

    void Update()
    {
        if (frameNames == null || frameNames.Count < 2 || !Application.isPlaying || sprite == null)
            return;
        elapsed += Time.deltaTime;
        float rate = frameRate > 0 ? 1f / frameRate : 0f;
        if (rate < elapsed)
        {
            elapsed = rate > 0f ? elapsed - rate : 0f;
            frameIndex++;
            // A stored index below 0 once indexed the list with it every frame.
            if (frameIndex >= frameNames.Count || frameIndex < 0)
                frameIndex = 0;
            sprite.SetSource(frameNames[frameIndex]);
            sprite.SnapToPixels();
        }
    }
}
