using System;
using System.Collections.Generic;
using TavroEngine;
using Object = TavroEngine.Object;

/// Scene and object helpers of the toolkit: creation and destruction,
/// hierarchy paths, broadcasting, recursive activation, sound playback,
/// camera lookup, web requests and the colour codes of label texts.
public static partial class KitTools
{
    const string kPathSeparator = "/";
    const string kPathQuote = "\"";
    const string kShortTypePrefix = "UI";
    const string kLongTypePrefix = "TavroEngine.";
    // Escaped brackets ("\[") stand for literal ones and are read as such.
    const string kEscapedBracket = "\\[";
    const string kLiteralBracket = "[";

    static AudioListener cachedListener;

    public static void DestroyObject(Object o)
    {
        if (o == null)
            return;
        if (Application.isPlaying)
            Object.Destroy(o);
        else
            Object.DestroyImmediate(o);
    }

    public static void DestroyObjectEditorSafe(Object o)
    {
        if (o == null)
            return;
        if (Application.isEditor)
            Object.DestroyImmediate(o);
        else
            Object.Destroy(o);
    }

    static void Adopt(GameObject parent, GameObject child)
    {
        Transform t = child.transform;
        t.parent = parent.transform;
        t.localPosition = Vector3.zero;
        t.localRotation = Quaternion.identity;
        t.localScale = Vector3.one;
        child.layer = parent.layer;
    }

    public static GameObject CreateChild(GameObject parent)
    {
        GameObject go = new GameObject();
        if (parent != null)
            Adopt(parent, go);
        return go;
    }

    public static GameObject CreateChildFrom(GameObject parent, GameObject prefab)
    {
        GameObject go = Object.CloneChecked(prefab) as GameObject;
        if (go != null && parent != null)
            Adopt(parent, go);
        return go;
    }

    public static T CreateChildWith<T>(GameObject parent) where T : Component
    {
        GameObject go = CreateChild(parent);
        go.name = TypeDisplayName<T>();
        return go.AddComponent<T>();
    }

    public static string TypeDisplayName<T>()
    {
        string name = typeof(T).ToString();
        if (name.StartsWith(kShortTypePrefix, StringComparison.Ordinal))
            name = name.Substring(kShortTypePrefix.Length);
        else if (name.StartsWith(kLongTypePrefix, StringComparison.Ordinal))
            name = name.Substring(kLongTypePrefix.Length);
        return name;
    }

    public static T FindUpward<T>(GameObject go) where T : Component
    {
        if (go == null)
            return null;
        for (Transform t = go.transform; t != null; t = t.parent)
        {
            T found = t.GetComponent(typeof(T)) as T;
            if (found != null)
                return found;
        }
        return null;
    }

    public static T[] FindAllOfType<T>() where T : Object
    {
        Object[] found = Object.FindSceneObjectsOfType(typeof(T));
        T[] typed = new T[found != null ? found.Length : 0];
        for (int i = 0; i < typed.Length; i++)
            typed[i] = found[i] as T;
        return typed;
    }

    public static bool IsDescendant(Transform parent, Transform child)
    {
        if (parent == null || child == null)
            return false;
        for (Transform t = child; t != null; t = t.parent)
        {
            if (t == parent)
                return true;
        }
        return false;
    }

    public static string HierarchyPath(GameObject go)
    {
        if (go == null)
            return kPathQuote + kPathQuote;
        string path = go.name;
        for (Transform t = go.transform.parent; t != null; t = t.parent)
            path = t.name + kPathSeparator + path;
        return kPathQuote + path + kPathQuote;
    }

    public static void ActivateTree(Transform t)
    {
        t.gameObject.active = true;
        for (int i = 0; i < t.childCount; i++)
            ActivateTree(t.GetChild(i));
    }

    public static void DeactivateTree(Transform t)
    {
        for (int i = 0; i < t.childCount; i++)
            DeactivateTree(t.GetChild(i));
        t.gameObject.active = false;
    }

    public static void SetTreeActive(GameObject go, bool state)
    {
        if (state)
            ActivateTree(go.transform);
        else
            DeactivateTree(go.transform);
    }

    public static void BroadcastMessage(string name)
    {
        Object[] all = Object.FindObjectsOfType(typeof(GameObject));
        for (int i = 0; i < all.Length; i++)
        {
            GameObject go = all[i] as GameObject;
            if (go != null)
                go.SendMessage(name, SendMessageOptions.DontRequireReceiver);
        }
    }

    public static void BroadcastMessage(string name, object argument)
    {
        Object[] all = Object.FindObjectsOfType(typeof(GameObject));
        for (int i = 0; i < all.Length; i++)
        {
            GameObject go = all[i] as GameObject;
            if (go != null)
                go.SendMessage(name, argument, SendMessageOptions.DontRequireReceiver);
        }
    }

    public static int RandomInclusive(int min, int max)
    {
        if (min == max)
            return min;
        // max + 1 wrapped to int.MinValue for the largest max: the range is
        // drawn one lower and moved up instead.
        if (max == int.MaxValue && min > int.MinValue)
            return TavroEngine.Random.Range(min - 1, max) + 1;
        return TavroEngine.Random.Range(min, max == int.MaxValue ? max : max + 1);
    }

    public static WWW StartWebRequest(string url)
    {
        try
        {
            return new WWW(url);
        }
        catch (Exception e)
        {
            Debug.LogError(e.Message);
            return null;
        }
    }

    public static AudioSource PlayClip(AudioClip clip) { return PlayClip(clip, 1f); }

    public static AudioSource PlayClip(AudioClip clip, float volume)
    {
        if (clip == null)
            return null;
        if (cachedListener == null)
        {
            cachedListener = Object.FindFirstObjectOfType(typeof(AudioListener)) as AudioListener;
            if (cachedListener == null)
            {
                GameObject host = ListenerHost();
                if (host != null)
                    cachedListener = host.AddComponent<AudioListener>();
            }
        }
        if (cachedListener == null)
            return null;
        AudioSource source = cachedListener.audio;
        if (source == null)
            source = cachedListener.gameObject.AddComponent<AudioSource>();
        source.PlayOneShot(clip, volume);
        return source;
    }

    // ---- colour codes ------------------------------------------------------

    public static Color ReadColorCode(string text, int offset)
    {
        int r = (KitUtil.HexDigitValue(text[offset]) << 4) | KitUtil.HexDigitValue(text[offset + 1]);
        int g = (KitUtil.HexDigitValue(text[offset + 2]) << 4) | KitUtil.HexDigitValue(text[offset + 3]);
        int b = (KitUtil.HexDigitValue(text[offset + 4]) << 4) | KitUtil.HexDigitValue(text[offset + 5]);
        const float inv = 1f / 255f;
        return new Color(inv * r, inv * g, inv * b);
    }

    public static string FormatColorCode(Color c)
    {
        int rgb = (KitUtil.PackColor(c) >> 8) & 0xFFFFFF;
        return rgb.ToString("X6");
    }

    public static int ParseColorSymbol(string text, int index, List<Color> colors)
    {
        int length = text.Length;
        if (index + 2 >= length)
            return 0;
        if (text[index + 1] == '-')
        {
            if (text[index + 2] == ']')
            {
                if (colors != null && colors.Count > 1)
                    colors.RemoveAt(colors.Count - 1);
                return 3;
            }
            return 0;
        }
        if (index + 7 < length && text[index + 7] == ']')
        {
            if (colors != null)
            {
                Color c = ReadColorCode(text, index + 1);
                // An empty list has no colour to take the alpha from: the code is opaque.
                c.a = colors.Count > 0 ? colors[colors.Count - 1].a : 1f;
                colors.Add(c);
            }
            return 8;
        }
        return 0;
    }

    public static string RemoveColorSymbols(string text)
    {
        if (text == null)
            return null;
        text = text.Replace(kEscapedBracket, kLiteralBracket);
        int i = 0;
        while (i < text.Length)
        {
            if (text[i] == '[')
            {
                int codeLength = ParseColorSymbol(text, i, null);
                if (codeLength > 0)
                {
                    text = text.Remove(i, codeLength);
                    continue;
                }
            }
            ++i;
        }
        return text;
    }
}
