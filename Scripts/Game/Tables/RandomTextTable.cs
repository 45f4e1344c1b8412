using System.Collections.Generic;
using TavroEngine;

public sealed class RandomTextItem
{
    public string text = "";
}

/// A random-text asset: one list of items.
public sealed class RandomTextList
{
    public List<RandomTextItem> items = new List<RandomTextItem>();
}

public static class RandomTextTable
{
    public const string FirstPath = "Tables/RandomFirst";
    public const string SecondPath = "Tables/RandomSecond";

    /// Null while the list's asset has not been read.
    public static RandomTextItem[] First;
    public static RandomTextItem[] Second;

    public static void Load()
    {
        RandomTextList first = TableText.Read<RandomTextList>(FirstPath);
        if (first != null) First = first.items.ToArray();
        RandomTextList second = TableText.Read<RandomTextList>(SecondPath);
        if (second != null) Second = second.items.ToArray();
    }

    public static string GetFirst(int index) { return Get(First, index); }
    public static string GetSecond(int index) { return Get(Second, index); }
    public static string PickFirst() { return Pick(First); }
    public static string PickSecond() { return Pick(Second); }

    static string Get(RandomTextItem[] list, int index)
    {
        if (list == null || index < 0 || index >= list.Length || list[index] == null) return "";
        return list[index].text ?? "";
    }

    // Never the last item; a list of one gives that item. An empty list
    // gives "" (the draw would index -1).
    static string Pick(RandomTextItem[] list)
    {
        if (list == null || list.Length == 0) return "";
        return Get(list, Random.Range(0, list.Length - 1));
    }
}
