using System;
using System.Collections.Generic;
using TavroEngine;

/// Tile faces by code: every face and its alternative are loaded from the
/// resources on the first request, then looked up.
public static class TableResourceLoader
{
    public const string FacePrefix = "Table/Faces/tile_";
    public const string AlternativeSuffix = "_alt";

    static readonly Dictionary<byte, Texture> textures = new Dictionary<byte, Texture>();
    static bool texturesLoaded;

    /// Every code a tile can show: the winds and dragons, the three suits
    /// with the gaps between them, flowers and seasons.
    public static readonly byte[] TileCodeList = BuildCodeList();

    static byte[] BuildCodeList()
    {
        byte[] list = new byte[42];
        for (int i = 0; i < list.Length; i++) list[i] = (byte)(i + 1);
        return list;
    }

    public static bool TexturesLoaded { get { return texturesLoaded; } }

    public static Texture GetTileTexture(byte code, bool alternative)
    {
        if (!texturesLoaded) LoadTextures();
        byte key = alternative ? unchecked((byte)(code + 100)) : code;
        Texture texture;
        return textures.TryGetValue(key, out texture) ? texture : null;
    }

    // A face of another type or a load that fails counts as missing, so one
    // bad resource cannot leave the cache half filled and every later request
    // loading again.
    static void LoadTextures()
    {
        foreach (byte c in TileCodeList)
        {
            string name = c.ToString();
            textures[c] = LoadFace(FacePrefix + name);
            textures[unchecked((byte)(c + 100))] = LoadFace(FacePrefix + name + AlternativeSuffix);
        }
        texturesLoaded = true;
    }

    static Texture LoadFace(string path)
    {
        TavroEngine.Object loaded;
        try
        {
            loaded = Resources.Load(path);
        }
        catch (Exception e)
        {
            Debug.LogError("TableResourceLoader: the tile face " + path + " cannot be loaded: " + e.Message);
            return null;
        }
        if (loaded == null) return null;
        Texture texture = loaded as Texture;
        if (texture == null)
            Debug.LogError("TableResourceLoader: the tile face " + path + " is a " + loaded.GetType().Name + ", not a texture");
        return texture;
    }

    /// Empties the cache so that the next request loads again (tests).
    public static void Forget()
    {
        textures.Clear();
        texturesLoaded = false;
    }
}
