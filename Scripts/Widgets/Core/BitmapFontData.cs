using System;
using System.Collections.Generic;

/// An adjustment of the advance of the character before a glyph. A class,
/// not a value, as script fields store records of classes only.
[Serializable]
public class Kerning
{
    public int previousCode;
    public int adjust;

    public Kerning() { }

    public Kerning(int previousCode, int adjust)
    {
        this.previousCode = previousCode;
        this.adjust = adjust;
    }
}

/// One character of a bitmap font: its rectangle in the font texture (pixels,
/// y down), where it is drawn relative to the pen and how far the pen moves.
[Serializable]
public class BMGlyph
{
    public List<Kerning> kerningPairs;
    public int code;
    public int srcX;
    public int srcY;
    public int srcWidth;
    public int srcHeight;
    public int drawOffsetX;
    public int drawOffsetY;
    public int advance;

    public int KerningWith(int previousCode)
    {
        if (kerningPairs == null)
            return 0;
        for (int i = 0; i < kerningPairs.Count; i++)
        {
            Kerning k = kerningPairs[i];
            if (k != null && k.previousCode == previousCode)
                return k.adjust;
        }
        return 0;
    }

    public void SetKerningWith(int previousCode, int adjust)
    {
        if (kerningPairs == null)
            kerningPairs = new List<Kerning>();
        for (int i = 0; i < kerningPairs.Count; i++)
        {
            if (kerningPairs[i] != null && kerningPairs[i].previousCode == previousCode)
            {
                kerningPairs[i].adjust = adjust;
                return;
            }
        }
        kerningPairs.Add(new Kerning(previousCode, adjust));
    }

    /// Trims the rectangle to the bounds (texture pixels, maxima exclusive)
    /// and moves the drawing offset with it, so the part that stays is drawn
    /// where it was.
    /// The sums and differences are taken in 64 bits: a glyph rectangle of
    /// the font's data near the int range wrapped its far edge round and kept
    /// its whole width.
    public void Clip(int xMin, int yMin, int xMax, int yMax)
    {
        long x1 = (long)srcX + srcWidth;
        long y1 = (long)srcY + srcHeight;
        long width = srcWidth, height = srcHeight;
        long offsetX = drawOffsetX, offsetY = drawOffsetY;
        if (srcX < xMin)
        {
            long d = (long)xMin - srcX;
            srcX = xMin;
            width -= d;
            offsetX += d;
        }
        if (srcY < yMin)
        {
            long d = (long)yMin - srcY;
            srcY = yMin;
            height -= d;
            offsetY += d;
        }
        if (x1 > xMax)
            width -= x1 - xMax;
        if (y1 > yMax)
            height -= y1 - yMax;
        srcWidth = (int)Math.Max(0L, Math.Min(int.MaxValue, width));
        srcHeight = (int)Math.Max(0L, Math.Min(int.MaxValue, height));
        drawOffsetX = (int)Math.Max(int.MinValue, Math.Min(int.MaxValue, offsetX));
        drawOffsetY = (int)Math.Max(int.MinValue, Math.Min(int.MaxValue, offsetY));
    }
}

/// The glyphs and metrics behind a bitmap font, as the data build bakes them.
[Serializable]
public class BitmapFontData
{
    public BMGlyph[] legacyGlyphs;
    public string atlasSpriteName = "";
    public List<BMGlyph> glyphList = new List<BMGlyph>();
    [NonSerialized]
    Dictionary<int, BMGlyph> glyphsByCode = new Dictionary<int, BMGlyph>();
    public int lineHeight;
    public int baselineOffset;
    public int textureWidth;
    public int textureHeight;

    Dictionary<int, BMGlyph> Map
    {
        get
        {
            // Instances made by the serializer skip the initialisers of
            // fields it does not store.
            if (glyphsByCode == null)
                glyphsByCode = new Dictionary<int, BMGlyph>();
            return glyphsByCode;
        }
    }

    public bool IsValid
    {
        get { return glyphList != null && glyphList.Count > 0 || ConvertLegacy(); }
    }

    public int GlyphCount { get { return IsValid ? glyphList.Count : 0; } }

    bool ConvertLegacy()
    {
        if (legacyGlyphs == null || legacyGlyphs.Length == 0)
            return false;
        if (glyphList == null)
            glyphList = new List<BMGlyph>();
        Dictionary<int, BMGlyph> map = Map;
        for (int i = 0; i < legacyGlyphs.Length; i++)
        {
            BMGlyph g = legacyGlyphs[i];
            if (g == null)
                continue;
            g.code = i;
            glyphList.Add(g);
            map[i] = g;
        }
        legacyGlyphs = null;
        return true;
    }

    public BMGlyph FindGlyph(int code) { return FindGlyph(code, false); }

    public BMGlyph FindGlyph(int code, bool create)
    {
        Dictionary<int, BMGlyph> map = Map;
        if (map.Count == 0)
        {
            if (glyphList != null && glyphList.Count > 0)
            {
                for (int i = 0; i < glyphList.Count; i++)
                {
                    BMGlyph g = glyphList[i];
                    if (g != null)
                        map[g.code] = g;
                }
            }
            else
                ConvertLegacy();
        }
        BMGlyph found;
        if (map.TryGetValue(code, out found))
            return found;
        if (!create)
            return null;
        found = new BMGlyph();
        found.code = code;
        if (glyphList == null)
            glyphList = new List<BMGlyph>();
        glyphList.Add(found);
        map[code] = found;
        return found;
    }

    public void Clear()
    {
        legacyGlyphs = null;
        Map.Clear();
        if (glyphList != null)
            glyphList.Clear();
    }

    public void ClipGlyphs(int xMin, int yMin, int xMax, int yMax)
    {
        if (!IsValid)
            return;
        for (int i = 0; i < glyphList.Count; i++)
        {
            if (glyphList[i] != null)
                glyphList[i].Clip(xMin, yMin, xMax, yMax);
        }
    }
}
