using System;
using System.Collections;
using System.Globalization;
using TavroEngine;

/// The widget atlas of a downloaded asset bundle, whose sprites are named by number.
public static partial class BundleLoader
{
    public const string AtlasAssetName = "atlas";

    public static SpriteAtlas LoadedAtlas;

    public static void StartBundleLoad(string address, MonoBehaviour host, Action<WWW> done)
    {
        if (host == null)
        {
            Debug.LogError("BundleLoader: no host for the bundle at " + address);
            return;
        }
        host.StartCoroutine(LoadBundle(address, done));
    }

    static IEnumerator LoadBundle(string address, Action<WWW> done)
    {
        WWW www = new WWW(address);
        yield return www;
        try
        {
            AssetBundle bundle = string.IsNullOrEmpty(www.error) ? www.assetBundle : null;
            if (bundle != null)
            {
                LoadedAtlas = bundle.Load(AtlasAssetName, typeof(SpriteAtlas)) as SpriteAtlas;
                if (LoadedAtlas != null)
                    Debug.Log("BundleLoader: the atlas of " + address + " holds " +
                              LoadedAtlas.SpriteRecords.Count.ToString(CultureInfo.InvariantCulture) + " sprites");
                else
                    Debug.LogError("BundleLoader: the bundle at " + address + " holds no atlas \"" + AtlasAssetName + "\"");
            }
            else
            {
                LoadedAtlas = null;
                Debug.LogError("BundleLoader: the answer from " + address + " carries no bundle" +
                               (string.IsNullOrEmpty(www.error) ? "" : " (" + www.error + ")"));
            }
        }
        catch (Exception e)
        {
            LoadedAtlas = null;
            Debug.LogError("BundleLoader: the atlas of " + address + " cannot be read: " + e.Message);
        }
        if (done != null) done(www);
    }

    public static AtlasSprite GetBundleSprite(int number, out SpriteAtlas atlas)
    {
        atlas = LoadedAtlas;
        if (atlas == null) return null;
        return atlas.FindSprite(number.ToString(CultureInfo.InvariantCulture));
    }
}
