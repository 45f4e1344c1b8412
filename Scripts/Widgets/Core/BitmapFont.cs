using System;
using System.Collections.Generic;
using System.Text;
using TavroEngine;
using Object = TavroEngine.Object;

/// Turns text into textured quads from baked glyph data, drawing from its own
/// material or from a sprite of an atlas the font texture was packed into.
/// Layout runs in texture pixels and is scaled so one line height is one
/// unit. A font may redirect to another: every query then answers from the
/// end of the chain.
public class BitmapFont : MonoBehaviour
{
    public Material fontMaterial;
    public BitmapFontData fontData = new BitmapFontData();
    public SpriteAtlas fontAtlas;
    public BitmapFont fontRedirect;
    [NonSerialized]
    AtlasSprite cachedSprite;
    [NonSerialized]
    List<Color> colourStack = new List<Color>();
    public Rect glyphUVRect = new Rect(0f, 0f, 1f, 1f);
    public int spacingX;
    public int spacingY;
    [NonSerialized]
    bool spriteLookedUp;
    // The characters this font was asked to draw and has no glyph for, each
    // reported once: typed and server texts are open, and a log line per
    // frame would drown the rest.
    [NonSerialized]
    HashSet<int> missingReported;

    BitmapFont Target
    {
        get
        {
            BitmapFont f = this;
            for (int i = 0; i < SpriteAtlas.kMaxRedirectDepth; i++)
            {
                BitmapFont next = f.fontRedirect;
                if (next == null)
                    return f;
                f = next;
            }
            return this;
        }
    }

    // ---- properties -----------------------------------------------------------

    public BitmapFontData FontData { get { return Target.fontData; } }

    public int TextureWidth
    {
        get
        {
            BitmapFontData d = FontData;
            return d != null ? d.textureWidth : 1;
        }
    }

    public int TextureHeight
    {
        get
        {
            BitmapFontData d = FontData;
            return d != null ? d.textureHeight : 1;
        }
    }

    public SpriteAtlas FontAtlas
    {
        get { return Target.fontAtlas; }
        set { Target.SetAtlas(value); }
    }

    public Material FontMaterial
    {
        get
        {
            BitmapFont t = Target;
            return t.fontAtlas != null ? t.fontAtlas.AtlasMaterial : t.fontMaterial;
        }
        set
        {
            BitmapFont t = Target;
            if (t.fontAtlas == null && t.fontMaterial != value)
            {
                t.fontMaterial = value;
                t.NotifyLabelsChanged();
            }
        }
    }

    public Texture2D Texture
    {
        get
        {
            Material m = FontMaterial;
            return m != null ? m.GetPrimaryTexture() as Texture2D : null;
        }
    }

    public Rect GlyphUVRect
    {
        get { return Target.ComputeGlyphUVRect(); }
        set
        {
            BitmapFont t = Target;
            if (t.fontAtlas != null && t.FindFontSprite() != null)
                return;
            if (t.glyphUVRect != value)
            {
                t.glyphUVRect = value;
                t.NotifyLabelsChanged();
            }
        }
    }

    public string AtlasSpriteName
    {
        get
        {
            BitmapFontData d = FontData;
            return d != null ? d.atlasSpriteName : "";
        }
        set
        {
            BitmapFont t = Target;
            if (t.fontData != null && t.fontData.atlasSpriteName != value)
            {
                t.fontData.atlasSpriteName = value;
                t.NotifyLabelsChanged();
            }
        }
    }

    public int SpacingX
    {
        get { return Target.spacingX; }
        set
        {
            BitmapFont t = Target;
            if (t.spacingX != value)
            {
                t.spacingX = value;
                t.NotifyLabelsChanged();
            }
        }
    }

    public int SpacingY
    {
        get { return Target.spacingY; }
        set
        {
            BitmapFont t = Target;
            if (t.spacingY != value)
            {
                t.spacingY = value;
                t.NotifyLabelsChanged();
            }
        }
    }

    /// The line height in texture pixels.
    public int Size
    {
        get
        {
            BitmapFontData d = FontData;
            return d != null ? d.lineHeight : 0;
        }
    }

    public BitmapFont FontRedirect
    {
        get { return fontRedirect; }
        set
        {
            if (value == this)
                value = null;
            if (fontRedirect == value)
                return;
            if (value != null && value.fontRedirect == this)
                value.FontRedirect = null;
            if (value != null && value.DependsOn(this))
            {
                Debug.LogError("A font cannot redirect to a font that leads back to it: " +
                               KitTools.HierarchyPath(gameObject) + " keeps its redirect");
                return;
            }
            if (fontRedirect != null)
                NotifyLabelsChanged();
            fontRedirect = value;
            NotifyLabelsChanged();
        }
    }

    // ---- links ------------------------------------------------------------------

    public bool DependsOn(BitmapFont other)
    {
        if (other == null)
            return false;
        BitmapFont f = this;
        for (int i = 0; i < SpriteAtlas.kMaxRedirectDepth && f != null; i++)
        {
            if (f == other)
                return true;
            f = f.fontRedirect;
        }
        return false;
    }

    public static bool AreLinked(BitmapFont a, BitmapFont b)
    {
        if (a == null || b == null)
            return false;
        return a == b || a.DependsOn(b) || b.DependsOn(a);
    }

    public AtlasSprite FindFontSprite()
    {
        BitmapFont t = Target;
        if (t != this)
            return t.FindFontSprite();
        if (!spriteLookedUp)
            cachedSprite = null;
        if (cachedSprite == null && fontAtlas != null && fontData != null && !string.IsNullOrEmpty(fontData.atlasSpriteName))
        {
            cachedSprite = fontAtlas.FindSprite(fontData.atlasSpriteName);
            if (cachedSprite == null)
                cachedSprite = fontAtlas.FindSprite(name);
            spriteLookedUp = true;
            if (cachedSprite == null)
            {
                Debug.LogError("The font's sprite \"" + fontData.atlasSpriteName + "\" is not in the atlas " +
                               KitTools.HierarchyPath(fontAtlas.gameObject));
                fontData.atlasSpriteName = "";
            }
        }
        return cachedSprite;
    }

    Rect ComputeGlyphUVRect()
    {
        if (fontAtlas != null && cachedSprite == null)
        {
            AtlasSprite s = FindFontSprite();
            Texture tex = fontAtlas.Texture;
            if (s != null && tex != null)
            {
                Rect r = s.frameRect;
                if (fontAtlas.RectUnits == RectUnits.Pixels)
                    r = KitUtil.PixelsToTexCoords(r, tex.width, tex.height);
                if (s.HasMargins)
                {
                    float w = r.width, h = r.height;
                    float xMin = r.x - s.marginLeft * w;
                    float yMin = r.y - s.marginBottom * h;
                    float xMax = r.x + w + s.marginRight * w;
                    float yMax = r.y + h + s.marginTop * h;
                    r = new Rect(xMin, yMin, xMax - xMin, yMax - yMin);
                }
                glyphUVRect = r;
                if (s.HasMargins)
                    ClipGlyphsToSprite(s, tex);
            }
        }
        return glyphUVRect;
    }

    // The sprite's trimmed area in the coordinates of the untrimmed glyph
    // texture: glyphs reaching into the trimmed margins are cut to it.
    void ClipGlyphsToSprite(AtlasSprite s, Texture tex)
    {
        if (fontData == null)
            return;
        Rect p = KitUtil.TexCoordsToPixels(glyphUVRect, tex.width, tex.height, true);
        Rect f = s.frameRect;
        if (fontAtlas.RectUnits == RectUnits.Normalized)
            f = KitUtil.TexCoordsToPixels(f, tex.width, tex.height, true);
        fontData.ClipGlyphs(Mathf.RoundToInteger(f.x - p.x), Mathf.RoundToInteger(f.y - p.y),
                            Mathf.RoundToInteger(f.x + f.width - p.x), Mathf.RoundToInteger(f.y + f.height - p.y));
    }

    void SetAtlas(SpriteAtlas value)
    {
        if (fontAtlas == value)
            return;
        if (value == null && fontAtlas != null)
        {
            // Keep drawing as before: the old atlas's material, the sprite's area.
            fontMaterial = fontAtlas.AtlasMaterial;
            if (FindFontSprite() != null)
                glyphUVRect = ComputeGlyphUVRect();
        }
        fontAtlas = value;
        NotifyLabelsChanged();
    }

    public void NotifyLabelsChanged()
    {
        cachedSprite = null;
        TextLabelWidget[] labels = KitTools.FindAllOfType<TextLabelWidget>();
        for (int i = 0; i < labels.Length; i++)
        {
            TextLabelWidget l = labels[i];
            if (l == null || !l.enabled || !l.gameObject.activeInHierarchy || !AreLinked(this, l.Font))
                continue;
            BitmapFont kept = l.Font;
            l.Font = null;
            l.Font = kept;
        }
    }

    // ---- layout ------------------------------------------------------------------

    public Vector2 MeasureText(string text, bool encoding)
    {
        BitmapFont t = Target;
        if (t != this)
            return t.MeasureText(text, encoding);
        if (fontData == null || !fontData.IsValid || string.IsNullOrEmpty(text))
            return Vector2.zero;
        if (encoding)
            text = KitTools.RemoveColorSymbols(text);
        int lineHeight = fontData.lineHeight;
        int lineStep = lineHeight + spacingY;
        int x = 0, y = 0, widest = 0, prev = 0;
        for (int i = 0; i < text.Length; i++)
        {
            char c = text[i];
            if (c == '\n')
            {
                if (x > widest)
                    widest = x;
                x = 0;
                y += lineStep;
                prev = 0;
                continue;
            }
            if (c < ' ')
            {
                prev = 0;
                continue;
            }
            BMGlyph g = fontData.FindGlyph(c);
            if (g == null)
                continue;
            x += spacingX + g.advance;
            if (prev != 0)
                x += g.KerningWith(prev);
            prev = c;
        }
        float scale = lineHeight >= 1 ? 1f / lineHeight : 1f;
        return new Vector2(scale * Math.Max(widest, x), scale * (y + lineStep));
    }

    static void EndLine(StringBuilder s)
    {
        int last = s.Length - 1;
        if (last > 0 && s[last] == ' ')
            s[last] = '\n';
        else
            s.Append('\n');
    }

    /// Inserts line breaks so no line is wider than maxWidth (one unit is one
    /// line height): words move to the next line whole, a word wider than a
    /// line is cut where it no longer fits.
    public string BreakIntoLines(string text, float maxWidth, bool multiline, bool encoding)
    {
        BitmapFont t = Target;
        if (t != this)
            return t.BreakIntoLines(text, maxWidth, multiline, encoding);
        if (string.IsNullOrEmpty(text) || fontData == null || !fontData.IsValid)
            return text;
        int limit = Mathf.RoundToInteger(maxWidth * fontData.lineHeight);
        if (limit < 1)
            return text;
        int length = text.Length;
        StringBuilder s = new StringBuilder(length + 8);
        int start = 0, remaining = limit, prev = 0;
        bool lineIsEmpty = true;
        int i = 0;
        for (; i < length; ++i)
        {
            char c = text[i];
            if (c == '\n')
            {
                if (!multiline)
                    break;
                if (start < i)
                    s.Append(text, start, i - start + 1);
                else
                    s.Append('\n');
                remaining = limit;
                lineIsEmpty = true;
                start = i + 1;
                prev = 0;
                continue;
            }
            if (c == ' ' && prev != ' ' && start < i)
            {
                s.Append(text, start, i - start + 1);
                lineIsEmpty = false;
                start = i + 1;
                prev = c;
            }
            if (encoding && c == '[' && i + 2 < length)
            {
                if (text[i + 1] == '-' && text[i + 2] == ']')
                {
                    i += 2;
                    continue;
                }
                if (i + 7 < length && text[i + 7] == ']')
                {
                    i += 7;
                    continue;
                }
            }
            BMGlyph g = fontData.FindGlyph(c);
            if (g == null)
                continue;
            int w = spacingX + g.advance;
            if (prev != 0)
                w += g.KerningWith(prev);
            remaining -= w;
            if (remaining >= 0)
            {
                prev = c;
                continue;
            }
            if (lineIsEmpty || !multiline)
            {
                if (i > start)
                    s.Append(text, start, i - start);
                if (!multiline)
                {
                    start = i;
                    break;
                }
                EndLine(s);
                lineIsEmpty = true;
                prev = 0;
                if (c == ' ')
                {
                    start = i + 1;
                    remaining = limit;
                }
                else
                {
                    start = i;
                    remaining = limit - w;
                }
            }
            else
            {
                // The line holds words: the pending one moves to the next line.
                while (start < length && text[start] == ' ')
                    ++start;
                remaining = limit;
                lineIsEmpty = true;
                prev = 0;
                i = start - 1;
                EndLine(s);
            }
        }
        if (start < i)
            s.Append(text, start, i - start);
        return s.ToString();
    }

    public void BuildGlyphQuads(string text, Color top, KitList<Vector3> verts, KitList<Vector2> uvs,
                                KitList<Color> colours, bool encoding, int alignment, int lineWidth)
    {
        BuildGlyphQuads(text, top, top, verts, uvs, colours, encoding, alignment, lineWidth);
    }

    /// Appends four vertices per visible glyph, the top two in the top colour
    /// and the bottom two in the bottom one, each times the colour code in
    /// force. Alignment 0 is left, 2 right, anything else centred in lineWidth
    /// pixels.
    public void BuildGlyphQuads(string text, Color top, Color bottom, KitList<Vector3> verts, KitList<Vector2> uvs,
                                KitList<Color> colours, bool encoding, int alignment, int lineWidth)
    {
        BitmapFont t = Target;
        if (t != this)
        {
            t.BuildGlyphQuads(text, top, bottom, verts, uvs, colours, encoding, alignment, lineWidth);
            return;
        }
        if (fontData == null || text == null)
            return;
        if (!fontData.IsValid)
        {
            Debug.LogError("The font " + KitTools.HierarchyPath(gameObject) + " has no glyphs: nothing is drawn");
            return;
        }
        if (fontData.textureWidth <= 0 || fontData.textureHeight <= 0)
        {
            // Texture coordinates would be infinite.
            Debug.LogError("The font " + KitTools.HierarchyPath(gameObject) + " has no texture size: nothing is drawn");
            return;
        }
        if (colourStack == null)
            colourStack = new List<Color>();
        colourStack.Clear();
        colourStack.Add(top);
        Color current = top;
        int lineHeight = fontData.lineHeight;
        float scale = lineHeight >= 1 ? 1f / lineHeight : 1f;
        int lineStart = verts.size;
        int lineStep = lineHeight + spacingY;
        int x = 0, y = 0, prev = 0;
        Rect uv = GlyphUVRect;
        float invW = uv.width / fontData.textureWidth;
        float invH = uv.height / fontData.textureHeight;
        float uvTop = uv.y + uv.height;
        int length = text.Length;
        for (int i = 0; i < length; i++)
        {
            char c = text[i];
            if (c == '\n')
            {
                if (alignment != 0)
                    ShiftLine(verts, lineStart, alignment, x, lineWidth, lineHeight);
                lineStart = verts.size;
                x = 0;
                y += lineStep;
                prev = 0;
                continue;
            }
            if (c < ' ')
            {
                prev = 0;
                continue;
            }
            if (encoding && c == '[')
            {
                int consumed = KitTools.ParseColorSymbol(text, i, colourStack);
                if (consumed > 0)
                {
                    current = colourStack[colourStack.Count - 1];
                    i += consumed - 1;
                    continue;
                }
            }
            BMGlyph g = fontData.FindGlyph(c);
            if (g == null)
            {
                ReportMissing(c);
                continue;
            }
            if (prev != 0)
                x += g.KerningWith(prev);
            if (c != ' ')
            {
                float x0 = scale * (x + g.drawOffsetX);
                float y0 = -scale * (y + g.drawOffsetY);
                float x1 = x0 + scale * g.srcWidth;
                float y1 = y0 - scale * g.srcHeight;
                float u0 = uv.x + invW * g.srcX;
                float v0 = uvTop - invH * g.srcY;
                float u1 = u0 + invW * g.srcWidth;
                float v1 = v0 - invH * g.srcHeight;
                verts.Add(new Vector3(x1, y0, 0f));
                verts.Add(new Vector3(x1, y1, 0f));
                verts.Add(new Vector3(x0, y1, 0f));
                verts.Add(new Vector3(x0, y0, 0f));
                uvs.Add(new Vector2(u1, v0));
                uvs.Add(new Vector2(u1, v1));
                uvs.Add(new Vector2(u0, v1));
                uvs.Add(new Vector2(u0, v0));
                // The gradient applies to plain text as well as to coloured
                // runs, whose code colour tints both ends.
                Color ct = top, cb = bottom;
                if (current != top)
                {
                    ct = current * top;
                    cb = current * bottom;
                }
                colours.Add(ct);
                colours.Add(cb);
                colours.Add(cb);
                colours.Add(ct);
            }
            x += spacingX + g.advance;
            prev = c;
        }
        if (alignment != 0 && verts.size > lineStart)
            ShiftLine(verts, lineStart, alignment, x, lineWidth, lineHeight);
    }

    void ReportMissing(char c)
    {
        if (missingReported == null)
            missingReported = new HashSet<int>();
        if (!missingReported.Add(c))
            return;
        // Half of a pair outside the basic plane is named by its code alone.
        string shown = char.IsSurrogate(c) ? "" : "'" + c + "' ";
        Debug.LogWarning("The font " + KitTools.HierarchyPath(gameObject) + " has no glyph for " + shown + "U+" +
                         ((int)c).ToString("X4") + ": it is not drawn");
    }

    static void ShiftLine(KitList<Vector3> verts, int from, int alignment, int x, int lineWidth, int lineHeight)
    {
        if (alignment == 0 || lineHeight < 1)
            return;
        float offset = alignment == 2 ? lineWidth - x : (lineWidth - x) * 0.5f;
        offset = Mathf.RoundToInteger(offset);
        if (offset < 0f)
            offset = 0f;
        float dx = offset / lineHeight;
        Vector3[] b = verts.buffer;
        for (int i = from; i < verts.size; i++)
            b[i].x += dx;
    }
}
