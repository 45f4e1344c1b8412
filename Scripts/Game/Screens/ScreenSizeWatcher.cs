using System;
using System.Collections;
using TavroEngine;

/// Sorts the screen into one of five aspect-ratio classes once per process,
/// one frame after the first watcher starts, publishes the class, and lays
/// its own scene out for it: on phones, tablets and the editors it swaps the
/// atlas and material of the sprites below swapRoot and rescales four
/// transforms; elsewhere it shrinks layoutRoot.
public class ScreenSizeWatcher : MonoBehaviour
{
    /// 0 until worked out, then 1 (widest) to 5.
    public static int SizeClass;

    static Action<int> sizeChanged;

    /// Raised once per process with the class, by the first watcher's coroutine.
    public static event Action<int> SizeChanged
    {
        add { lock (typeof(ScreenSizeWatcher)) sizeChanged += value; }
        remove { lock (typeof(ScreenSizeWatcher)) sizeChanged -= value; }
    }

    /// Subscribes a handler to SizeChanged; a class already published (by
    /// the watcher of an earlier level) reaches it at once, as it reached
    /// the handlers that were there to hear it.
    public static void Subscribe(Action<int> handler)
    {
        SizeChanged += handler;
        if (SizeClass != 0) handler(SizeClass);
    }

    public Transform layoutRoot;
    public GameObject swapRoot;
    public SpriteAtlas firstFrom;
    public SpriteAtlas secondFrom;
    public Material thirdFrom;
    public SpriteAtlas firstTo;
    public Material secondTo;
    public Transform enlargedRoot;
    public Transform extraRootA;
    public Transform extraRootB;

    static readonly Vector3 Shrunk = new Vector3(0.8f, 0.8f, 0.8f);
    static readonly Vector3 Enlarged = new Vector3(1.2f, 1.2f, 1.2f);

    void Awake() { ConfigureForPlatform(); }

    void Start() { StartClassify(); }

    public void ConfigureForPlatform()
    {
        if (!Player.IsMobileOrEditorPlatform())
        {
            SetScale(layoutRoot, Shrunk, "layoutRoot");
            return;
        }
        SizeChanged += ApplySizeClass;
        if (swapRoot == null)
        {
            Debug.LogError("ScreenSizeWatcher: " + gameObject.name + " has no swapRoot: nothing is swapped");
            return;
        }
        foreach (SpriteWidget sprite in swapRoot.GetComponentsInTree<SpriteWidget>(true))
        {
            if (sprite.atlas == firstFrom || sprite.atlas == secondFrom)
                sprite.SetAtlas(firstTo);
            if (sprite.material == thirdFrom)
                sprite.SetMaterial(secondTo);
        }
    }

    public void StartClassify() { StartCoroutine(ClassifyRoutine()); }

    public IEnumerator ClassifyRoutine()
    {
        yield return null;
        if (SizeClass != 0) yield break;
        ClassifyScreen();
        Action<int> handlers = sizeChanged;
        if (handlers != null) handlers(SizeClass);
    }

    public static void ClassifyScreen()
    {
        SizeClass = Classify(Screen.width, Screen.height);
    }

    /// The class of a screen size; a ratio equal to a threshold falls to the next class.
    public static int Classify(int width, int height)
    {
        float ratio = (float)((double)(float)width / (float)height);
        if (ratio > 1.72f) return 1;
        if (ratio > 1.63f) return 2;
        if (ratio > 1.55f) return 3;
        if (ratio > 1.42f) return 4;
        return 5;
    }

    public void ApplySizeClass(int sizeClass)
    {
        if (sizeClass >= 1 && sizeClass <= 4)
        {
            SetScale(layoutRoot, Vector3.one, "layoutRoot");
            SetScale(extraRootA, Vector3.one, "extraRootA");
            SetScale(extraRootB, Vector3.one, "extraRootB");
            SetScale(enlargedRoot, Enlarged, "enlargedRoot");
        }
        else if (sizeClass == 5)
        {
            SetScale(layoutRoot, Shrunk, "layoutRoot");
            SetScale(extraRootA, Shrunk, "extraRootA");
            SetScale(extraRootB, Shrunk, "extraRootB");
            SetScale(enlargedRoot, Shrunk, "enlargedRoot");
        }
    }

    // A missing scene reference skips only its own step.
    void SetScale(Transform t, Vector3 scale, string field)
    {
        if (t != null)
            t.localScale = scale;
        else
            Debug.LogWarning("ScreenSizeWatcher: " + gameObject.name + " has no " + field);
    }
}
