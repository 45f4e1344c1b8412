using TavroEngine;

/// Assets of the built-in resources and of downloaded bundles.
public static partial class BundleLoader
{
    public const string MissingTextPrefix = "BundleLoader: no text asset at \"";
    public const string MissingTextSuffix = "\" in the built-in resources";
    public const string NotTextPrefix = "BundleLoader: the asset at \"";
    public const string NotTextInfix = "\" is a ";
    public const string NotTextSuffix = ", not a text asset";

    /// The text asset at the path, or null with an error line.
    public static TextAsset LoadText(string path)
    {
        Object found = Resources.Load(path);
        if (found == null)
        {
            Debug.LogError(MissingTextPrefix + path + MissingTextSuffix);
            return null;
        }
        return AsText(found, path);
    }

    /// The asset found at the path as a text asset. Another type at a table's
    /// path is a fault of the build: the table is then missing, as for no
    /// asset at all, with an error line, not an exception in the middle of the
    /// start-up.
    public static TextAsset AsText(Object found, string path)
    {
        TextAsset text = found as TextAsset;
        if (text == null && found != null)
            Debug.LogError(NotTextPrefix + path + NotTextInfix + found.GetType().Name + NotTextSuffix);
        return text;
    }
}
