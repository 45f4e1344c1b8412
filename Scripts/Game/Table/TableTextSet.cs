using System.Xml.Serialization;
using TavroEngine;

/// The table's display strings, loaded once per table scene from the XML
/// text asset "TableTexts" (a list of entry elements, read by position).
[XmlRoot("TableTextSet")]
public sealed class TableTextSet
{
    public const string AssetName = "TableTexts";

    [XmlElement("entry")]
    public string[] entries = new string[0];

    static bool missingReported;

    /// Entry n of the current set; the empty string, with one logged error
    /// per scene, when no set is loaded or it is shorter.
    public static string Entry(int n)
    {
        TableTextSet set = TableController.TextSet;
        if (set != null && set.entries != null && n >= 0 && n < set.entries.Length && set.entries[n] != null)
            return set.entries[n];
        if (!missingReported)
        {
            missingReported = true;
            Debug.LogError("TableTextSet: entry " + n + " is missing (" +
                           (set == null ? "no text set is loaded" : "the set holds " + set.entries.Length + " entries") +
                           "); the table shows empty texts");
        }
        return "";
    }

    /// Allows the missing-set error again (a new table scene).
    public static void ResetReport() { missingReported = false; }
}
