using System.Text;
using TavroEngine;

/// A widget showing text in a bitmap font: it prepares the shown text (line
/// breaks, wrapping, masking), has the font print it aligned by the pivot and
/// adds a drop shadow or an outline by copying the printed vertices.
public class TextLabelWidget : UIWidget, ITextLabel
{
    // Texts typed with an escaped line break ("\n" as two characters) show a
    // real one.
    const string kEscapedLineBreak = "\\n";
    const string kLineBreak = "\n";
    const char kMaskCharacter = '*';
    const float kUnwrapped = 100000f;

    public BitmapFont font;
    public string text = "";
    string shownText;
    string appliedText = "";
    public int wrapWidth;
    public bool parseColorCodes = true;
    public bool allowLineBreaks = true;
    public bool maskText;
    public bool revealLastChar;
    public int effectKind;
    public Color effectTint = Color.black;
    public float effectScale = 1f;
    public Color firstColor = Color.white;
    public Color secondColor = Color.white;
    public float legacyWrapWidth;
    bool labelDirty = true;
    Vector3 lastScale = Vector3.one;

    int appliedWrapWidth;
    bool appliedParseColorCodes = true;
    bool appliedAllowLineBreaks = true;
    bool appliedMaskText;
    bool appliedRevealLastChar;
    int appliedEffectKind;
    Color appliedEffectTint = Color.black;
    Color appliedFirstColor = Color.white;
    Color appliedSecondColor = Color.white;

    // ---- settings -----------------------------------------------------------------

    public BitmapFont Font
    {
        get { return font; }
        set
        {
            if (font == value)
                return;
            font = value;
            SetMaterial(font != null ? font.FontMaterial : null);
            isDirty = true;
            MarkLabelDirty(true);
            FlagChanged();
        }
    }

    /// The font's wrapping of a text; null when the label has no font.
    public string BreakIntoLines(string text, float maxWidth, bool multiline, bool encoding)
    {
        return Font != null ? Font.BreakIntoLines(text, maxWidth, multiline, encoding) : null;
    }

    public string Text
    {
        get { return text; }
        set { SetText(value); }
    }

    public void SetText(string value)
    {
        if (value == null || text == value)
            return;
        text = value;
        MarkLabelDirty(true);
    }

    public int WrapWidth
    {
        get { return wrapWidth; }
        set
        {
            if (wrapWidth != value)
            {
                wrapWidth = value;
                MarkLabelDirty(true);
            }
        }
    }

    public bool ParseColorCodes
    {
        get { return parseColorCodes; }
        set
        {
            if (parseColorCodes != value)
            {
                parseColorCodes = value;
                MarkLabelDirty(true);
                if (value)
                    maskText = false;
            }
        }
    }

    public bool AllowLineBreaks
    {
        get { return allowLineBreaks; }
        set
        {
            if (allowLineBreaks != value)
            {
                allowLineBreaks = value;
                MarkLabelDirty(true);
                if (value)
                    maskText = false;
            }
        }
    }

    /// Masked text shows one character per character: colour codes and line
    /// breaks would give the hidden text away.
    public bool MaskText
    {
        get { return maskText; }
        set
        {
            if (maskText != value)
            {
                maskText = value;
                allowLineBreaks = false;
                parseColorCodes = false;
                MarkLabelDirty(true);
            }
        }
    }

    public bool RevealLastChar
    {
        get { return revealLastChar; }
        set
        {
            if (revealLastChar != value)
            {
                revealLastChar = value;
                MarkLabelDirty(true);
            }
        }
    }

    public int EffectKind
    {
        get { return effectKind; }
        set
        {
            if (effectKind != value)
            {
                effectKind = value;
                MarkLabelDirty(true);
            }
        }
    }

    public Color EffectTint
    {
        get { return effectTint; }
        set
        {
            if (effectTint != value)
            {
                effectTint = value;
                if (effectKind != 0)
                    MarkLabelDirty(true);
            }
        }
    }

    public float EffectScale
    {
        get { return effectScale; }
        set
        {
            if (effectScale != value)
            {
                effectScale = value;
                if (effectKind != 0)
                    MarkLabelDirty(true);
            }
        }
    }

    public Color FirstColor
    {
        get { return firstColor; }
        set { SetFirstColor(value); }
    }

    public void SetFirstColor(Color c)
    {
        if (firstColor != c)
        {
            firstColor = c;
            MarkLabelDirty(true);
        }
    }

    public Color SecondColor
    {
        get { return secondColor; }
        set { SetSecondColor(value); }
    }

    public void SetSecondColor(Color c)
    {
        if (secondColor != c)
        {
            secondColor = c;
            MarkLabelDirty(true);
        }
    }

    // ---- preparation ----------------------------------------------------------------

    public void MarkLabelDirty(bool dirty)
    {
        if (dirty)
        {
            isDirty = true;
            labelDirty = true;
            return;
        }
        labelDirty = false;
        appliedText = text;
        appliedWrapWidth = wrapWidth;
        appliedParseColorCodes = parseColorCodes;
        appliedAllowLineBreaks = allowLineBreaks;
        appliedMaskText = maskText;
        appliedRevealLastChar = revealLastChar;
        appliedEffectKind = effectKind;
        appliedEffectTint = effectTint;
        appliedFirstColor = firstColor;
        appliedSecondColor = secondColor;
    }

    public bool SettingsChanged()
    {
        return labelDirty || text != appliedText || wrapWidth != appliedWrapWidth ||
               parseColorCodes != appliedParseColorCodes || allowLineBreaks != appliedAllowLineBreaks ||
               maskText != appliedMaskText || revealLastChar != appliedRevealLastChar ||
               effectKind != appliedEffectKind || effectTint != appliedEffectTint ||
               firstColor != appliedFirstColor || secondColor != appliedSecondColor;
    }

    /// The text as drawn: escaped line breaks made real, then masked or
    /// wrapped; prepared again only when a setting, the text or the scale
    /// changed.
    public string ShownText
    {
        get
        {
            Vector3 scale = CachedTransform().localScale;
            if (scale != lastScale)
            {
                lastScale = scale;
                labelDirty = true;
            }
            if (SettingsChanged())
            {
                isDirty = true;
                MarkLabelDirty(false);
                string s = text != null ? text.Replace(kEscapedLineBreak, kLineBreak) : "";
                if (font == null)
                    shownText = s;
                else if (maskText)
                {
                    string wrapped = font.BreakIntoLines(s, kUnwrapped, false, false);
                    int n = wrapped.Length;
                    if (n == 0)
                        shownText = "";
                    else
                    {
                        StringBuilder masked = new StringBuilder(n);
                        masked.Append(kMaskCharacter, revealLastChar ? n - 1 : n);
                        if (revealLastChar)
                            masked.Append(wrapped[n - 1]);
                        shownText = masked.ToString();
                    }
                }
                else if (wrapWidth < 1)
                    shownText = allowLineBreaks ? s : font.BreakIntoLines(s, kUnwrapped, false, parseColorCodes);
                else
                    shownText = font.BreakIntoLines(s, wrapWidth / scale.x, allowLineBreaks, parseColorCodes);
            }
            return shownText;
        }
    }

    // ---- widget overrides -------------------------------------------------------------

    public override void FlagChanged()
    {
        MarkLabelDirty(true);
        base.FlagChanged();
    }

    public override Material GetMaterial()
    {
        if (material != null)
            return material;
        SetMaterial(font != null ? font.FontMaterial : null);
        return material;
    }

    public override void PrepareStart()
    {
        if (legacyWrapWidth > 0f)
        {
            wrapWidth = Mathf.RoundToInteger(legacyWrapWidth);
            legacyWrapWidth = 0f;
        }
    }

    public override Vector2 UnitSize()
    {
        Vector2 s = Vector2.one;
        string shown = font != null ? ShownText : null;
        if (!string.IsNullOrEmpty(shown))
            s = font.MeasureText(shown, parseColorCodes);
        float scaleX = CachedTransform().localScale.x;
        float m = font != null && scaleX > 1f ? wrapWidth / scaleX : 1f;
        return new Vector2(Mathf.Max(s.x, m), Mathf.Max(s.y, 1f));
    }

    float FontPixelScale()
    {
        SpriteAtlas a = font != null ? font.FontAtlas : null;
        return a != null ? a.PixelScale : 1f;
    }

    // Lands the label on whole pixels; a line of odd width centred on its
    // pivot sits half a pixel over so its glyph edges stay on whole ones.
    Vector3 SnappedPosition(Vector3 pos, float scaleX, float p, bool halfShifts)
    {
        Vector2 size = UnitSize() * scaleX;
        int w = Mathf.RoundToInteger(size.x / p);
        int h = Mathf.RoundToInteger(size.y / p);
        float x = Mathf.Floor(pos.x / p);
        float y = Mathf.Ceiling(pos.y / p);
        float z = Mathf.Round(pos.z);
        if (halfShifts)
        {
            if ((w & 1) == 1 && (pivot == WidgetPivot.Top || pivot == WidgetPivot.Center || pivot == WidgetPivot.Bottom))
                x += 0.5f;
            if ((h & 1) == 1 && (pivot == WidgetPivot.Left || pivot == WidgetPivot.Center || pivot == WidgetPivot.Right))
                y -= 0.5f;
        }
        return new Vector3(x * p, y * p, z);
    }

    void SnapPosition()
    {
        Transform t = CachedTransform();
        float p = FontPixelScale();
        Vector3 scale = t.localScale;
        int size = font.Size;
        if (Mathf.RoundToInteger(scale.x / p) != size || Mathf.RoundToInteger(scale.y / p) != size)
            return;
        if (t.localRotation != Quaternion.identity)
            return;
        Vector3 pos = t.localPosition;
        Vector3 snapped = SnappedPosition(pos, scale.x, p, true);
        if (snapped != pos)
            t.localPosition = snapped;
    }

    public override void SnapToPixels()
    {
        if (font == null)
        {
            base.SnapToPixels();
            return;
        }
        Transform t = CachedTransform();
        float p = FontPixelScale();
        float s = font.Size * p;
        t.localScale = new Vector3(s, s, 1f);
        bool straight = t.localRotation == Quaternion.identity;
        t.localPosition = SnappedPosition(t.localPosition, s, p, straight);
    }

    public override void FillGeometry(KitList<Vector3> vertices, KitList<Vector2> uvs, KitList<Color> colors)
    {
        if (font == null)
            return;
        SnapPosition();
        int start = vertices.size;
        int alignment = 0, lineWidth = 0;
        switch (pivot)
        {
            case WidgetPivot.TopRight:
            case WidgetPivot.Right:
            case WidgetPivot.BottomRight:
                alignment = 2;
                lineWidth = Mathf.RoundToInteger(UnitSize().x * font.Size);
                break;
            case WidgetPivot.Top:
            case WidgetPivot.Center:
            case WidgetPivot.Bottom:
                alignment = 1;
                lineWidth = Mathf.RoundToInteger(UnitSize().x * font.Size);
                break;
        }
        // The widget's colour tints the text too, so fading a label fades it.
        font.BuildGlyphQuads(ShownText, firstColor * color, secondColor * color, vertices, uvs, colors, parseColorCodes,
                             alignment, lineWidth);
        Vector3 scale = CachedTransform().localScale;
        if (effectKind == 0 || scale.x == 0f || scale.y == 0f || font.Size < 1)
            return;
        float e = 1.5f / font.Size;
        int end = vertices.size;
        AddEffectCopy(vertices, uvs, colors, start, end, e, -e);
        if (effectKind == 2)
        {
            int n = end - start;
            AddEffectCopy(vertices, uvs, colors, end, end + n, -e, e);
            AddEffectCopy(vertices, uvs, colors, end + n, end + 2 * n, e, e);
            AddEffectCopy(vertices, uvs, colors, end + 2 * n, end + 3 * n, -e, -e);
        }
    }

    // The copies keep the text and go last, so it draws over its effect; the
    // originals move and take the effect's tint.
    void AddEffectCopy(KitList<Vector3> vertices, KitList<Vector2> uvs, KitList<Color> colors, int start, int end,
                       float dx, float dy)
    {
        Color tint = effectTint;
        tint.a = effectTint.a * color.a;
        for (int i = start; i < end; i++)
        {
            vertices.Add(vertices.buffer[i]);
            uvs.Add(uvs.buffer[i]);
            colors.Add(colors.buffer[i]);
            Vector3 v = vertices.buffer[i];
            v.x += dx;
            v.y += dy;
            vertices.buffer[i] = v;
            colors.buffer[i] = tint;
        }
    }
}
