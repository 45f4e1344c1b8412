using System;
using System.Globalization;
using TavroEngine;

/// The reading steps the data tables share: a record from a text asset, and
/// the split lists of its fields.
public static class TableText
{
    /// The record read from the asset at the path, or null when the asset is
    /// missing or its document cannot be read (both logged): a table then
    /// keeps what it held, so a broken asset never stops the hub's start-up.
    public static T Read<T>(string path) where T : class
    {
        TextAsset asset = BundleLoader.LoadText(path);
        if (asset == null) return null;
        return Parse<T>(asset.text, path);
    }

    public static T Parse<T>(string text, string source) where T : class
    {
        try
        {
            return XmlText.Deserialize<T>(text);
        }
        catch (Exception e)
        {
            Debug.LogError("Tables: " + source + " cannot be read: " + Describe(e));
            return null;
        }
    }

    public static string Describe(Exception e)
    {
        string text = e.Message;
        for (Exception inner = e.InnerException; inner != null; inner = inner.InnerException)
            text += ": " + inner.Message;
        return text;
    }

    /// Split at the separator; empty items are kept, nothing is trimmed.
    public static string[] Split(string text, char separator)
    {
        return (text ?? "").Split(separator);
    }

    public static int ParseInt(string text)
    {
        return int.Parse(text, NumberStyles.Integer, CultureInfo.InvariantCulture);
    }

    public static long ParseLong(string text)
    {
        return long.Parse(text, NumberStyles.Integer, CultureInfo.InvariantCulture);
    }

    public static byte ParseByte(string text)
    {
        return byte.Parse(text, NumberStyles.Integer, CultureInfo.InvariantCulture);
    }
}
