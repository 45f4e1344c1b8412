using TavroEngine;

/// Which local scale axes a screen stretch sets.
public enum StretchStyle
{
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Both = 3,
    /// Both axes from the height, keeping the aspect given by the size factor.
    BothByHeight = 4,
}

/// Sets its object's local scale from a camera's pixel size, so that a
/// background or a frame covers the screen or a fraction of it.
public class ScreenStretch : MonoBehaviour
{
    public Camera stretchCamera;
    Transform cachedTransform;
    RootScaler rootScaler;
    public StretchStyle style = StretchStyle.None;
    public Vector2 sizeFactor = Vector2.one;

    void Start()
    {
        if (stretchCamera == null)
            stretchCamera = KitTools.CameraForLayer(gameObject.layer);
        rootScaler = KitTools.FindUpward<RootScaler>(gameObject);
    }

    void Update()
    {
        if (stretchCamera == null || style == StretchStyle.None)
            return;
        if (cachedTransform == null)
            cachedTransform = transform;
        Rect r = stretchCamera.pixelRect;
        float w = r.width;
        float h = r.height;
        if (rootScaler != null && !rootScaler.automatic && h > 1f)
        {
            float f = rootScaler.targetHeight / h;
            w *= f;
            h *= f;
        }
        Vector3 current = cachedTransform.localScale;
        Vector3 s = current;
        if (style == StretchStyle.BothByHeight)
        {
            s.x = sizeFactor.x * h;
            s.y = sizeFactor.y * h;
        }
        else
        {
            if (style == StretchStyle.Horizontal || style == StretchStyle.Both)
                s.x = sizeFactor.x * w;
            if (style == StretchStyle.Vertical || style == StretchStyle.Both)
                s.y = sizeFactor.y * h;
        }
        if (s != current)
            cachedTransform.localScale = s;
    }
}
