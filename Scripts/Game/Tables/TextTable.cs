using System;
using System.Collections.Generic;
using System.Reflection;
using TavroEngine;

/// The names of the match categories 2, 3 and 4, and further texts of the
/// match screens.
public sealed class TextRecordB
{
    public string categoryName2 = "定时赛";
    public string categoryName3 = "积分赛";
    public string categoryName4 = "淘汰赛";
}

/// One chat phrase and the voice clip spoken with it.
public sealed class PhraseEntry
{
    public string phraseText = "";
    public string voiceName = "";
}

/// The chat phrase list.
public sealed class TextRecordC
{
    public List<PhraseEntry> phrases = new List<PhraseEntry>();
}

public static class TextTable
{
    public const string TextsPath = "Tables/Texts";
    public const string RecordBPath = "Tables/MatchTexts";
    public const string RecordCPath = "Tables/ChatPhrases";
    public const int FieldCount = 159;

    public static TextRecord Texts = new TextRecord();
    public static TextRecordB RecordB = new TextRecordB();
    public static TextRecordC RecordC = new TextRecordC();

    /// Unit names appended to amounts, by a record's kind byte (field 95).
    public static string[] TextList1;
    /// Rank tier names (field 96).
    public static string[] TextList2;
    /// Number units by power of ten (field 97): the shop's amounts take
    /// entry 4 (ten thousand) and entry 8 (a hundred million).
    public static string[] TextList3;
    /// The tips of PickRandomText (field 98).
    public static string[] TextList4;
    public static string[] TextList5;

    /// By power of ten; entries 3, 4 and 8 are used.
    public static string[] NumberUnits = { "", "", "", "\u5343", "\u4e07", "", "", "", "\u4ebf" };

    static FieldInfo[] numberedFields;

    static TextTable()
    {
        SplitLists(Texts);
    }

    /// The hub's names of the unit and tier lists.
    public static string[] CurrencyNames { get { return TextList1; } }
    public static string[] TierNames { get { return TextList2; } }

    /// Reads the three text assets. One that is missing or unreadable is
    /// logged and its record stays as it was.
    public static void Load()
    {
        TextRecord texts = TableText.Read<TextRecord>(TextsPath);
        if (texts != null) Apply(texts);
        TextRecordB b = TableText.Read<TextRecordB>(RecordBPath);
        if (b != null) RecordB = b;
        TextRecordC c = TableText.Read<TextRecordC>(RecordCPath);
        if (c != null) RecordC = c;
    }

    public static void Apply(TextRecord texts)
    {
        Texts = texts;
        SplitLists(texts);
    }

    static void SplitLists(TextRecord texts)
    {
        TextList4 = TableText.Split(Field(texts, 98), ',');
        TextList1 = TableText.Split(Field(texts, 95), ',');
        TextList3 = TableText.Split(Field(texts, 97), ',');
        TextList2 = TableText.Split(Field(texts, 96), ',');
        TextList5 = TableText.Split(Field(texts, 99), ',');
    }

    /// Text field n (from 1) of the texts; "" for a number the record does not have.
    public static string Field(int n)
    {
        return Field(Texts, n);
    }

    static string Field(TextRecord texts, int n)
    {
        if (numberedFields == null)
        {
            FieldInfo[] fields = new FieldInfo[FieldCount + 1];
            for (int i = 1; i <= FieldCount; i++)
                fields[i] = typeof(TextRecord).GetField("text" + i);
            numberedFields = fields;
        }
        if (texts == null || n < 1 || n > FieldCount)
            return "";
        return (string)numberedFields[n].GetValue(texts) ?? "";
    }

    /// The seed of each tip's generator: the clock's milliseconds.
    public static Func<int> TipSeed = () => Environment.TickCount;

    /// A random tip of TextList4 from a generator made for this pick; never
    /// the list's last item. An empty list gives "".
    public static string PickRandomText()
    {
        string[] list = TextList4;
        if (list == null || list.Length == 0) return "";
        return list[new System.Random(TipSeed()).Next(0, list.Length - 1)];
    }

    /// The entry at index, "" for an index the list does not have.
    public static string Lookup(string[] list, int index)
    {
        return list != null && index >= 0 && index < list.Length && list[index] != null ? list[index] : "";
    }

    /// The unit name of an amount kind the server sent: "" and a log line for
    /// a kind the list does not have, so that no screen's handler of a hub
    /// event ends in an index error on a server value.
    public static string UnitName(int kind)
    {
        string[] list = TextList1;
        if (list == null || kind < 0 || kind >= list.Length)
        {
            Debug.LogWarning("TextTable: no unit name for kind " + kind);
            return "";
        }
        return list[kind] ?? "";
    }

    public static string CurrencyName(int index)
    {
        return UnitName(index);
    }
}
