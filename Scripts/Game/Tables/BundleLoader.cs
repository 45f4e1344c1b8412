using TavroEngine;

/// Assets of the built-in resources and of downloaded bundles.
public static partial class BundleLoader
{
    public const string MissingTextPrefix = "BundleLoader: no text asset at \"";
    public const string MissingTextSuffix = "\" in the built-in resources";

    /// The text asset at the path, or null with an error line.
    public static TextAsset LoadText(string path)
    {
        Object found = Resources.Load(path);
        if (found == null)
        {
            Debug.LogError(MissingTextPrefix + path + MissingTextSuffix);
            return null;
        }
        // Another type at a table's path is a fault of the build.
        return (TextAsset)found;
    }
}
