using TavroEngine;

/// Fits a second camera's viewport to the screen rectangle between two marker
/// objects seen by another camera, so that it draws into a window of the
/// first camera's picture.
public class CornerViewportCamera : MonoBehaviour
{
    public Camera viewCamera;
    public Transform topLeftMarker;
    public Transform bottomRightMarker;
    Camera ownCamera;
    public float sizeScale = 1f;

    void Start()
    {
        ownCamera = camera;
        if (viewCamera == null)
            viewCamera = Camera.main;
    }

    void Update()
    {
        if (topLeftMarker == null || bottomRightMarker == null || viewCamera == null || ownCamera == null)
            return;
        Vector3 a = viewCamera.WorldToScreenPoint(topLeftMarker.position);
        Vector3 b = viewCamera.WorldToScreenPoint(bottomRightMarker.position);
        float width = Screen.width;
        float height = Screen.height;
        // A screen of no size (a window shrunk away) has no window to fit.
        if (width <= 0f || height <= 0f)
            return;
        // Markers in the wrong corners give a negative size, passed on as it is.
        Rect viewport = new Rect(a.x / width, b.y / height, (b.x - a.x) / width, (a.y - b.y) / height);
        float size = sizeScale * viewport.height;
        if (viewport != ownCamera.rect)
            ownCamera.rect = viewport;
        if (ownCamera.orthographicSize != size)
            ownCamera.orthographicSize = size;
    }
}
