using System.Collections.Generic;
using System.Text;
using TavroEngine;

public enum TextListStyle
{
    /// The first lines show at offset 0.
    FromStart = 0,
    /// The last lines show at offset 0, as in a chat window.
    FromEnd = 1,
}

/// One entry of a scrolling text list: the text as added and its lines.
public class TextListEntry
{
    public string text;
    public string[] lines;
}

/// A bounded history of text entries shown in one label: each entry is
/// broken into lines of the list's width, as many whole lines as fit are
/// shown from a scroll position the wheel moves, and a full list recycles
/// its oldest entry.
public class ScrollingTextList : MonoBehaviour
{
    const string kSeparator = "\n";

    public TextLabelWidget textLabel;
    public char[] lineSeparators = { '\n' };
    readonly List<TextListEntry> entries = new List<TextListEntry>();
    public TextListStyle style = TextListStyle.FromStart;
    public float maxWidth;
    public float maxHeight;
    public int entryLimit = 50;
    public bool wheelScroll = true;
    public float scrollOffset;
    bool scrollArmed;
    int totalLines;

    readonly StringBuilder shownText = new StringBuilder();

    public List<TextListEntry> Entries { get { return entries; } }
    public int TotalLines { get { return totalLines; } }

    bool HasFont { get { return textLabel != null && textLabel.Font != null; } }

    void Start()
    {
        if (textLabel == null)
        {
            TextLabelWidget[] labels = gameObject.GetComponentsInTree<TextLabelWidget>();
            if (labels.Length > 0)
                textLabel = labels[0];
        }
        if (textLabel != null)
            textLabel.wrapWidth = 0;
        Collider c = collider;
        if (c != null)
        {
            Bounds b = c.bounds;
            Vector3 scale = transform.lossyScale;
            if (maxHeight <= 0f)
                maxHeight = b.size.y / scale.y;
            if (maxWidth <= 0f)
                maxWidth = b.size.x / scale.x;
        }
    }

    public void Clear()
    {
        entries.Clear();
        totalLines = 0;
        RefreshVisibleText();
    }

    public void AddLine(string text) { AddLine(text, true); }

    public void AddLine(string text, bool refresh)
    {
        TextListEntry entry;
        if (entries.Count < entryLimit)
        {
            entry = new TextListEntry();
        }
        else
        {
            entry = entries[0];
            entries.RemoveAt(0);
        }
        entry.text = text;
        // A recycled entry must not keep the lines of the text it held before.
        entry.lines = null;
        entries.Add(entry);
        if (HasFont)
            BreakEntry(entry);
        CountLines();
        if (refresh)
            RefreshVisibleText();
    }

    void BreakEntry(TextListEntry entry)
    {
        float scale = textLabel.CachedTransform().localScale.x;
        string broken = textLabel.Font.BreakIntoLines(entry.text ?? "", maxWidth / scale, true, true);
        entry.lines = (broken ?? "").Split(lineSeparators);
    }

    void CountLines()
    {
        int n = 0;
        for (int i = 0; i < entries.Count; i++)
        {
            if (entries[i].lines != null)
                n += entries[i].lines.Length;
        }
        totalLines = n;
    }

    public void RefreshVisibleText()
    {
        if (!HasFont)
            return;
        // Entries added while the label had no font are broken now.
        bool broke = false;
        for (int i = 0; i < entries.Count; i++)
        {
            if (entries[i].lines == null)
            {
                BreakEntry(entries[i]);
                broke = true;
            }
        }
        if (broke)
            CountLines();

        // Both counts are taken within 0..int.MaxValue: a far wheel offset or
        // a tiny label scale turned into int.MinValue and the sum wrapped, so
        // the offset was never clamped and the list showed the wrong page.
        int maxLines = maxHeight > 0f ? ClampedCount(System.Math.Floor(maxHeight / textLabel.CachedTransform().localScale.y))
                                      : 100000;
        int skip = ClampedCount(System.Math.Round(scrollOffset, System.MidpointRounding.ToEven));
        if ((long)maxLines + skip > totalLines)
        {
            skip = Mathf.Max(0, totalLines - maxLines);
            scrollOffset = skip;
        }
        if (style == TextListStyle.FromEnd)
            skip = Mathf.Max(0, totalLines - maxLines - skip);

        shownText.Length = 0;
        int shown = 0;
        for (int i = 0; i < entries.Count && shown < maxLines; i++)
        {
            string[] lines = entries[i].lines;
            for (int j = 0; j < lines.Length; j++)
            {
                if (skip > 0)
                {
                    --skip;
                    continue;
                }
                if (shownText.Length > 0)
                    shownText.Append(kSeparator);
                shownText.Append(lines[j]);
                if (++shown >= maxLines)
                    break;
            }
        }
        textLabel.SetText(shownText.ToString());
    }

    static int ClampedCount(double value)
    {
        if (!(value > 0))
            return 0;
        return value >= int.MaxValue ? int.MaxValue : (int)value;
    }

    void NotifyHover(bool over) { scrollArmed = over; }

    void NotifyScroll(float delta)
    {
        if (!scrollArmed || !wheelScroll)
            return;
        delta *= style == TextListStyle.FromEnd ? 10f : -10f;
        scrollOffset = Mathf.Max(0f, scrollOffset + delta);
        RefreshVisibleText();
    }
}
