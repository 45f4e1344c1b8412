using TavroEngine;

/// Finds scene objects by name: the second way a scene names the objects its
/// behaviours work with, for fields whose object reference the level did
/// not fill.
public static class SceneLookup
{
    /// The first game object of that name, active or not; null for an empty name.
    public static GameObject Find(string name)
    {
        if (string.IsNullOrEmpty(name)) return null;
        foreach (GameObject go in Resources.FindObjectsOfTypeAll(typeof(GameObject)))
            if (go != null && go.name == name) return go;
        return null;
    }

    /// The child at the path under root, or null.
    public static GameObject Child(Component root, string path)
    {
        Transform t = root != null ? root.transform.Find(path) : null;
        return t != null ? t.gameObject : null;
    }
}
