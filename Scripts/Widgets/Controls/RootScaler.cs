using TavroEngine;

/// Scales an interface's root so that the screen's height is two world
/// units: with an orthographic size of 1 the interface is pixel-sized on any
/// screen. Optionally the screen is treated as having a fixed virtual height.
public class RootScaler : MonoBehaviour
{
    const int kMinHeight = 2;

    Transform cachedTransform;
    public bool automatic = true;
    public int targetHeight = 800;

    void Start()
    {
        cachedTransform = transform;
        PixelOrthoCamera[] found = GetComponentsInTree<PixelOrthoCamera>();
        PixelOrthoCamera pixelCamera = found.Length > 0 ? found[0] : null;
        if (pixelCamera != null)
        {
            // Both would set the interface's scale, each undoing the other.
            Debug.LogWarning("A pixel camera under an interface root scaler fights it over the interface's " +
                             "scale: the pixel camera is switched off", pixelCamera);
            pixelCamera.enabled = false;
            Camera c = pixelCamera.gameObject.camera;
            if (c != null)
                c.orthographicSize = 1f;
        }
    }

    void Update()
    {
        if (cachedTransform == null)
            cachedTransform = transform;
        int h = automatic ? Screen.height : targetHeight;
        targetHeight = Mathf.Max(kMinHeight, h);
        float s = 2f / targetHeight;
        Vector3 scale = cachedTransform.localScale;
        if (!Mathf.Approximately(scale.x, s) || !Mathf.Approximately(scale.y, s) || !Mathf.Approximately(scale.z, s))
            cachedTransform.localScale = new Vector3(s, s, s);
    }
}
