using System;
using System.Collections.Generic;
using TavroEngine;

/// One group of the tiered-record asset: its columns as at-sign lists.
public sealed class RecordSource
{
    public string thresholds = "";
    public string descriptions = "";
    public string secondTexts = "";
    public string titles = "";
    public string kinds = "";
    public string rewards = "";
    public int key;
    public string notes = "";
}

/// The tiered-record asset: up to eight groups, each may be absent.
public sealed class RecordRoot
{
    public RecordSource group1;
    public RecordSource group2;
    public RecordSource group3;
    public RecordSource group4;
    public RecordSource group5;
    public RecordSource group6;
    public RecordSource group7;
    public RecordSource group8;

    public RecordSource[] Groups()
    {
        return new[] { group1, group2, group3, group4, group5, group6, group7, group8 };
    }
}

public sealed class RecordEntry
{
    public string description;
    public string secondText;
    public string title;
    public long threshold;
    public byte kind;
    public long reward;
    public int index;
}

public sealed class RecordGroup
{
    public int key;
    public List<RecordEntry> entries = new List<RecordEntry>();
}

public static class RecordTable
{
    public const string RecordsPath = "Tables/Records";
    /// The placeholder of a description that screens replace by the amount.
    public const string AmountPlaceholder = "{amount}";

    public static List<RecordGroup> Groups = new List<RecordGroup>();

    /// Appends the asset's groups; a missing or unreadable asset is logged and
    /// appends nothing.
    public static void Load()
    {
        RecordRoot root = TableText.Read<RecordRoot>(RecordsPath);
        if (root != null) Append(root, RecordsPath);
    }

    /// The groups are built whole first: a column that does not parse or is
    /// shorter than the titles is logged and appends nothing.
    public static bool Append(RecordRoot root, string source)
    {
        List<RecordGroup> built = new List<RecordGroup>();
        try
        {
            foreach (RecordSource group in root.Groups())
                if (group != null) built.Add(Build(group));
        }
        catch (Exception e)
        {
            Debug.LogError("Tables: the records of " + source + " cannot be read: " + TableText.Describe(e));
            return false;
        }
        Groups.AddRange(built);
        return true;
    }

    static RecordGroup Build(RecordSource source)
    {
        string[] thresholds = TableText.Split(source.thresholds, '@');
        string[] descriptions = TableText.Split(source.descriptions, '@');
        string[] seconds = TableText.Split(source.secondTexts, '@');
        string[] titles = TableText.Split(source.titles, '@');
        string[] kinds = TableText.Split(source.kinds, '@');
        string[] rewards = TableText.Split(source.rewards, '@');
        foreach (string[] column in new[] { thresholds, descriptions, seconds, kinds, rewards })
            if (column.Length < titles.Length)
                throw new FormatException("group " + source.key + " has a column of " + column.Length +
                                          " items for " + titles.Length + " titles");
        RecordGroup group = new RecordGroup { key = source.key };
        for (int j = 0; j < titles.Length; j++)
        {
            group.entries.Add(new RecordEntry
            {
                description = descriptions[j],
                secondText = seconds[j],
                title = titles[j],
                threshold = TableText.ParseLong(thresholds[j]),
                kind = TableText.ParseByte(kinds[j]),
                reward = TableText.ParseLong(rewards[j]),
                index = j,
            });
        }
        return group;
    }

    /// The entry of the first group with the key whose threshold the amount
    /// reaches, highest position first; the group's first entry when the
    /// amount is below all; null when no group has the key.
    public static RecordEntry Lookup(int key, long amount)
    {
        foreach (RecordGroup group in Groups)
        {
            if (group.key != key) continue;
            if (group.entries.Count == 0) return null;
            for (int i = group.entries.Count - 1; i >= 0; i--)
                if (group.entries[i].threshold <= amount) return group.entries[i];
            return group.entries[0];
        }
        return null;
    }

    public static RecordEntry Lookup(achieve subject)
    {
        return subject == null ? null : Lookup(subject.id, subject.value);
    }
}
