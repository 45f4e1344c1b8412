using System;
using System.Collections.Generic;
using TavroEngine;
using Object = TavroEngine.Object;

/// The unit of an atlas's sprite rectangles.
public enum RectUnits
{
    /// Texture pixels, origin at the texture's top-left corner, y downwards.
    Pixels = 0,
    /// Texture coordinates 0..1, origin at the bottom-left corner, y upwards.
    Normalized = 1,
}

/// One named sprite cut from an atlas texture.
[Serializable]
public class AtlasSprite
{
    public string spriteName = "Unnamed";
    public Rect frameRect = new Rect(0f, 0f, 1f, 1f);
    public Rect innerRect = new Rect(0f, 0f, 1f, 1f);
    public float marginLeft;
    public float marginRight;
    public float marginTop;
    public float marginBottom;

    public bool HasMargins
    {
        get { return marginLeft != 0f || marginRight != 0f || marginTop != 0f || marginBottom != 0f; }
    }
}

/// A material whose main texture is an atlas, with the sprites cut from it.
/// An atlas may redirect to another: every query then answers from the end
/// of the chain, so a whole interface switches atlas by one reference.
public class SpriteAtlas : MonoBehaviour
{
    const float kMinPixelScale = 0.25f;
    const float kMaxPixelScale = 4f;
    // Redirect chains longer than this are treated as cycles; no interface
    // needs more than a few levels of indirection.
    internal const int kMaxRedirectDepth = 64;

    public Material atlasMaterial;
    public List<AtlasSprite> spriteRecords = new List<AtlasSprite>();
    public SpriteAtlas redirect;
    public RectUnits rectUnits = RectUnits.Pixels;
    public float pixelScale = 1f;

    /// The atlas that answers this one's queries: the last of its redirect
    /// chain. A chain that loops (only possible through data written
    /// elsewhere, as the setter refuses cycles) answers from this atlas.
    SpriteAtlas Target
    {
        get
        {
            SpriteAtlas a = this;
            for (int i = 0; i < kMaxRedirectDepth; i++)
            {
                SpriteAtlas next = a.redirect;
                if (next == null)
                    return a;
                a = next;
            }
            return this;
        }
    }

    public Material AtlasMaterial
    {
        get { return Target.atlasMaterial; }
        set
        {
            SpriteAtlas t = Target;
            if (t.atlasMaterial == null)
            {
                t.atlasMaterial = value;
                return;
            }
            if (t.atlasMaterial == value)
                return;
            t.NotifyUsersChanged();
            t.atlasMaterial = value;
            t.NotifyUsersChanged();
        }
    }

    public List<AtlasSprite> SpriteRecords
    {
        get { return Target.spriteRecords; }
        set { Target.spriteRecords = value; }
    }

    public Texture Texture
    {
        get
        {
            Material m = AtlasMaterial;
            return m != null ? m.GetPrimaryTexture() : null;
        }
    }

    public float PixelScale
    {
        get { return Target.pixelScale; }
        set
        {
            SpriteAtlas t = Target;
            float v = Mathf.Clamp(value, kMinPixelScale, kMaxPixelScale);
            if (t.pixelScale != v)
            {
                t.pixelScale = v;
                t.NotifyUsersChanged();
            }
        }
    }

    public RectUnits RectUnits
    {
        get { return Target.rectUnits; }
        set { Target.ConvertUnits(value); }
    }

    public SpriteAtlas Redirect
    {
        get { return redirect; }
        set
        {
            if (value == this)
                value = null;
            if (redirect == value)
                return;
            if (value != null && value.redirect == this)
                value.Redirect = null;
            if (value != null && value.DependsOn(this))
            {
                Debug.LogError("An atlas cannot redirect to an atlas that leads back to it: " +
                               KitTools.HierarchyPath(gameObject) + " keeps its redirect");
                return;
            }
            if (redirect != null)
                NotifyUsersChanged();
            redirect = value;
            NotifyUsersChanged();
        }
    }

    void ConvertUnits(RectUnits value)
    {
        if (rectUnits == value)
            return;
        Texture tex = atlasMaterial != null ? atlasMaterial.GetPrimaryTexture() : null;
        if (tex == null)
        {
            Debug.LogError("An atlas without a texture cannot change the unit of its sprites");
            return;
        }
        rectUnits = value;
        int w = tex.width;
        int h = tex.height;
        for (int i = 0; i < spriteRecords.Count; i++)
        {
            AtlasSprite s = spriteRecords[i];
            if (s == null)
                continue;
            if (value == RectUnits.Normalized)
            {
                s.frameRect = KitUtil.PixelsToTexCoords(s.frameRect, w, h);
                s.innerRect = KitUtil.PixelsToTexCoords(s.innerRect, w, h);
            }
            else
            {
                s.frameRect = KitUtil.TexCoordsToPixels(s.frameRect, w, h, true);
                s.innerRect = KitUtil.TexCoordsToPixels(s.innerRect, w, h, true);
            }
        }
    }

    public AtlasSprite FindSprite(string name)
    {
        SpriteAtlas t = Target;
        if (string.IsNullOrEmpty(name))
        {
            Debug.LogWarning("A sprite is looked up without a name");
            return null;
        }
        List<AtlasSprite> records = t.spriteRecords;
        for (int i = 0; i < records.Count; i++)
        {
            AtlasSprite s = records[i];
            if (s != null && !string.IsNullOrEmpty(s.spriteName) && string.Equals(s.spriteName, name, StringComparison.Ordinal))
                return s;
        }
        return null;
    }

    public List<string> SpriteNames()
    {
        List<string> names = new List<string>();
        List<AtlasSprite> records = Target.spriteRecords;
        for (int i = 0; i < records.Count; i++)
        {
            if (records[i] != null && !string.IsNullOrEmpty(records[i].spriteName))
                names.Add(records[i].spriteName);
        }
        names.Sort();
        return names;
    }

    public bool DependsOn(SpriteAtlas other)
    {
        if (other == null)
            return false;
        SpriteAtlas a = this;
        for (int i = 0; i < kMaxRedirectDepth && a != null; i++)
        {
            if (a == other)
                return true;
            a = a.redirect;
        }
        return false;
    }

    public static bool AreLinked(SpriteAtlas a, SpriteAtlas b)
    {
        if (a == null || b == null)
            return false;
        return a == b || a.DependsOn(b) || b.DependsOn(a);
    }

    /// Makes every sprite widget, font and label drawing from this atlas
    /// (directly or through a redirect) rebuild, by giving it its atlas again.
    public void NotifyUsersChanged()
    {
        SpriteWidget[] sprites = KitTools.FindAllOfType<SpriteWidget>();
        for (int i = 0; i < sprites.Length; i++)
        {
            SpriteWidget w = sprites[i];
            if (w == null || !AreLinked(this, w.Atlas))
                continue;
            SpriteAtlas kept = w.Atlas;
            w.Atlas = null;
            w.Atlas = kept;
        }
        Object[] fonts = Resources.FindObjectsOfTypeAll(typeof(BitmapFont));
        for (int i = 0; i < fonts.Length; i++)
        {
            BitmapFont f = fonts[i] as BitmapFont;
            if (f == null || !AreLinked(this, f.FontAtlas))
                continue;
            SpriteAtlas kept = f.FontAtlas;
            f.FontAtlas = null;
            f.FontAtlas = kept;
        }
        TextLabelWidget[] labels = KitTools.FindAllOfType<TextLabelWidget>();
        for (int i = 0; i < labels.Length; i++)
        {
            TextLabelWidget l = labels[i];
            if (l == null || l.Font == null || !AreLinked(this, l.Font.FontAtlas))
                continue;
            BitmapFont kept = l.Font;
            l.Font = null;
            l.Font = kept;
        }
    }
}
