using TavroEngine;

/// Keeps an interface camera orthographic with one world unit per screen pixel.
public class PixelOrthoCamera : MonoBehaviour
{
    Camera ownCamera;
    Transform cachedTransform;

    void Start()
    {
        ownCamera = camera;
        cachedTransform = transform;
        if (ownCamera != null)
            ownCamera.orthographic = true;
    }

    void Update()
    {
        if (ownCamera == null || cachedTransform == null)
            return;
        Rect r = ownCamera.rect;
        float height = Screen.height;
        float bottom = r.y * height;
        float top = (r.y + r.height) * height;
        float size = (top - bottom) * 0.5f * cachedTransform.lossyScale.y;
        if (!Mathf.Approximately(ownCamera.orthographicSize, size))
            ownCamera.orthographicSize = size;
    }
}
