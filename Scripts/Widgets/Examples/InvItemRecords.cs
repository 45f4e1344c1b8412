using System;
using System.Collections.Generic;
using TavroEngine;
using Object = TavroEngine.Object;

/// Where an item is worn; the value is the index + 1 of a rack's slot array.
public enum InvSlotKind
{
    None = 0,
    Weapon = 1,
    Shield = 2,
    Body = 3,
    Shoulder = 4,
    Bracers = 5,
    Boots = 6,
    Trinket = 7,
    Head = 8,
}

/// Twelve qualities, each with a stat factor and a colour.
public enum InvQuality
{
    Broken = 0,
    Cursed = 1,
    Damaged = 2,
    Worn = 3,
    Sturdy = 4,
    Polished = 5,
    Improved = 6,
    Crafted = 7,
    Superior = 8,
    Enchanted = 9,
    Epic = 10,
    Legendary = 11,
}

public enum InvStatKind
{
    Strength = 0,
    Constitution = 1,
    Agility = 2,
    Intelligence = 3,
    Damage = 4,
    Crit = 5,
    Armor = 6,
    Health = 7,
    Mana = 8,
}

public enum InvStatModifier
{
    Added = 0,
    Percent = 1,
}

/// One statistic of an item: a flat amount or a percentage of a kind.
[Serializable]
public class InvStat
{
    public InvStatKind kind;
    public InvStatModifier modifier;
    public int amount;

    static readonly string[] kDescriptions =
    {
        "Strength increases melee damage",
        "Constitution increases health",
        "Agility increases armor",
        "Intelligence increases mana",
        "Damage adds to every attack",
        "Crit increases the chance of landing a critical strike",
        "Armor protects from damage",
        "Health prolongs life",
        "Mana increases the number of spells that can be cast",
    };

    public InvStat() { }

    public InvStat(InvStatKind kind, InvStatModifier modifier, int amount)
    {
        this.kind = kind;
        this.modifier = modifier;
        this.amount = amount;
    }

    public static string KindName(InvStatKind kind) { return kind.ToString(); }

    public static string KindDescription(InvStatKind kind)
    {
        int k = (int)kind;
        return k >= 0 && k < kDescriptions.Length ? kDescriptions[k] : null;
    }

    static int Score(InvStat s, InvStatKind first, InvStatKind second)
    {
        int score = (int)s.kind;
        if (s.kind == first)
            score -= 10000;
        else if (s.kind == second)
            score -= 5000;
        if (s.amount < 0)
            score += 1000;
        if (s.modifier == InvStatModifier.Percent)
            score += 100;
        return score;
    }

    static int Compare(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

    /// Armor first, then damage, then the other kinds in kind order; within
    /// a kind, positive flat, positive percent, negative flat, negative percent.
    public static int CompareKind6First(InvStat a, InvStat b)
    {
        return Compare(Score(a, InvStatKind.Armor, InvStatKind.Damage), Score(b, InvStatKind.Armor, InvStatKind.Damage));
    }

    public static int CompareKind4First(InvStat a, InvStat b)
    {
        return Compare(Score(a, InvStatKind.Damage, InvStatKind.Armor), Score(b, InvStatKind.Damage, InvStatKind.Armor));
    }
}

/// What an item is: its name, base stats, icon, the model attached to its
/// wearer and the slot it is worn in.
[Serializable]
public class InvItemTemplate
{
    public string name;
    public string description;
    public List<InvStat> stats = new List<InvStat>();
    public GameObject attachment;
    public SpriteAtlas pictureAtlas;
    public string pictureName = "";
    public int shortId;
    public InvSlotKind slot = InvSlotKind.None;
    public int lowestLevel = 1;
    public int highestLevel = 50;
    public Color color = Color.white;
}

/// One concrete item: a template (found from the identifier on first need),
/// a quality and a level. Items are made while the scene runs and are not
/// stored with it.
public class InvItem
{
    /// Between the quality's name and the item's name, and between a stat's
    /// amount and its kind in the tooltip.
    public const string kSeparator = " ";

    static readonly float[] kStatFactors = { 0f, -1f, 0.25f, 0.9f, 1f, 1.1f, 1.25f, 1.5f, 1.75f, 2f, 2.5f, 3f };

    public InvItemTemplate template;
    public int id;
    public InvQuality quality = InvQuality.Sturdy;
    public int itemRank = 1;

    public InvItem(int id)
    {
        this.id = id;
    }

    public InvItem(int id, InvItemTemplate template)
    {
        this.id = id;
        this.template = template;
    }

    public int Id() { return id; }

    public InvItemTemplate Template()
    {
        if (template == null)
            template = InvItemCatalog.FindItem(id);
        return template;
    }

    public string Name()
    {
        InvItemTemplate t = Template();
        if (t == null)
            return null;
        return quality.ToString() + kSeparator + t.name;
    }

    public static float StatFactor(InvQuality q)
    {
        int k = (int)q;
        return k >= 0 && k < kStatFactors.Length ? kStatFactors[k] : 0f;
    }

    public static TavroEngine.Color QualityColor(InvQuality q)
    {
        switch ((int)q)
        {
            case 0: return new TavroEngine.Color(0.4f, 0.2f, 0.2f, 1f);
            case 1: return new TavroEngine.Color(1f, 0f, 0f, 1f);
            case 2: return new TavroEngine.Color(0.4f, 0.4f, 0.4f, 1f);
            case 3: return new TavroEngine.Color(0.7f, 0.7f, 0.7f, 1f);
            case 4: return new TavroEngine.Color(1f, 1f, 1f, 1f);
            case 5: return KitUtil.UnpackColor(unchecked((int)0xE0FFBEFF));
            case 6: return KitUtil.UnpackColor(unchecked((int)0x93D749FF));
            case 7: return KitUtil.UnpackColor(unchecked((int)0x4EFF00FF));
            case 8: return KitUtil.UnpackColor(unchecked((int)0x00BAFFFF));
            case 9: return KitUtil.UnpackColor(unchecked((int)0x7376FDFF));
            case 10: return KitUtil.UnpackColor(unchecked((int)0x9600FFFF));
            case 11: return KitUtil.UnpackColor(unchecked((int)0xFF9000FF));
        }
        return TavroEngine.Color.white;
    }

    public float StatMultiplier()
    {
        float linear = itemRank / 50f;
        return StatFactor(quality) * Mathf.Lerp(linear, linear * linear, 0.5f);
    }

    public TavroEngine.Color Color() { return QualityColor(quality); }

    /// The template's stats scaled by quality and level, entries of one kind
    /// and modifier merged, zero amounts dropped, in display order.
    public List<InvStat> SumStats()
    {
        List<InvStat> result = new List<InvStat>();
        InvItemTemplate t = Template();
        if (t == null)
            return result;
        float m = StatMultiplier();
        if (t.stats != null)
        {
            foreach (InvStat s in t.stats)
            {
                if (s == null)
                    continue;
                int amount = Saturate(Math.Round(m * s.amount, MidpointRounding.ToEven));
                if (amount == 0)
                    continue;
                InvStat existing = null;
                foreach (InvStat r in result)
                {
                    if (r.kind == s.kind && r.modifier == s.modifier)
                    {
                        existing = r;
                        break;
                    }
                }
                if (existing != null)
                    existing.amount = Saturate((double)existing.amount + amount);
                else
                    result.Add(new InvStat(s.kind, s.modifier, amount));
            }
        }
        result.Sort(InvStat.CompareKind6First);
        return result;
    }

    // A rank or amount of the scene data far out of range scaled past the int
    // range (which the conversion turned into int.MinValue) and merged sums
    // wrapped: both now stop at the int range's ends.
    static int Saturate(double value)
    {
        if (double.IsNaN(value))
            return 0;
        if (value >= int.MaxValue)
            return int.MaxValue;
        if (value <= int.MinValue)
            return int.MinValue;
        return (int)value;
    }
}

/// A scene's set of item templates, found by numeric identifier or by name.
/// An item's identifier is the catalogue's identifier in the high 16 bits
/// and the template's short identifier in the low ones.
public class InvItemCatalog : MonoBehaviour
{
    public List<InvItemTemplate> items = new List<InvItemTemplate>();
    public int catalogId;

    static InvItemCatalog[] allCatalogs = new InvItemCatalog[0];
    static bool allDirty = true;

    void OnEnable() { allDirty = true; }

    void OnDisable() { allDirty = true; }

    public static InvItemCatalog[] All()
    {
        if (allDirty)
        {
            allDirty = false;
            Object[] found = Object.FindSceneObjectsOfType(typeof(InvItemCatalog));
            List<InvItemCatalog> catalogs = new List<InvItemCatalog>();
            if (found != null)
            {
                foreach (Object o in found)
                {
                    // A disabled catalogue lends none of its templates.
                    InvItemCatalog c = o as InvItemCatalog;
                    if (c != null && c.enabled && c.gameObject.activeInHierarchy)
                        catalogs.Add(c);
                }
            }
            allCatalogs = catalogs.ToArray();
        }
        return allCatalogs;
    }

    /// Short identifiers count as 16 bits on both sides, so that every
    /// identifier FindItemId gives is found again.
    public InvItemTemplate GetById16(int shortId)
    {
        if (items == null)
            return null;
        foreach (InvItemTemplate t in items)
        {
            if (t != null && (t.shortId & 0xFFFF) == (shortId & 0xFFFF))
                return t;
        }
        return null;
    }

    public static InvItemCatalog FindCatalog(int catalogId)
    {
        foreach (InvItemCatalog c in All())
        {
            if (c != null && c.catalogId == catalogId)
                return c;
        }
        return null;
    }

    public static InvItemTemplate FindItem(int id)
    {
        InvItemCatalog c = FindCatalog(id >> 16);
        return c != null ? c.GetById16(id & 0xFFFF) : null;
    }

    public static InvItemTemplate FindItemByName(string name)
    {
        foreach (InvItemCatalog c in All())
        {
            if (c == null || c.items == null)
                continue;
            foreach (InvItemTemplate t in c.items)
            {
                if (t != null && string.Equals(t.name, name, StringComparison.Ordinal))
                    return t;
            }
        }
        return null;
    }

    public static int FindItemId(InvItemTemplate template)
    {
        if (template == null)
            return -1;
        foreach (InvItemCatalog c in All())
        {
            if (c != null && c.items != null && c.items.Contains(template))
                return (c.catalogId << 16) | (template.shortId & 0xFFFF);
        }
        return -1;
    }
}
