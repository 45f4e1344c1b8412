using TavroEngine;

/// Which of the nine points of a camera's screen rectangle an anchor follows.
public enum AnchorSide
{
    BottomLeft = 0,
    Left = 1,
    TopLeft = 2,
    Top = 3,
    TopRight = 4,
    Right = 5,
    BottomRight = 6,
    Bottom = 7,
    Center = 8,
}

/// Pins its object to a corner, an edge's middle or the centre of an
/// interface camera's screen rectangle, plus an offset that is a fraction of
/// it. Orthographic cameras get whole pixels (shifted by half a pixel where
/// the platform needs it).
public class ScreenAnchor : MonoBehaviour
{
    public Camera anchorCamera;
    Transform cachedTransform;
    public AnchorSide side = AnchorSide.Center;
    public bool applyHalfPixel = true;
    public float depth;
    public Vector2 offsetFactor = Vector2.zero;
    public bool convertToStretch;
    bool needsHalfPixel;

    void Awake()
    {
        if (convertToStretch)
        {
            convertToStretch = false;
            ScreenStretch stretch = gameObject.AddComponent<ScreenStretch>();
            stretch.style = StretchStyle.Both;
            stretch.stretchCamera = anchorCamera;
        }
    }

    void Start()
    {
        cachedTransform = transform;
        int platform = (int)Application.platform;
        needsHalfPixel = platform == 2 || platform == 5 || platform == 7;
        if (anchorCamera == null)
            anchorCamera = KitTools.CameraForLayer(gameObject.layer);
    }

    /// The screen point followed, as the frame's update computes it.
    public Vector3 ScreenPoint()
    {
        Rect r = anchorCamera.pixelRect;
        float cx = r.x + r.width * 0.5f;
        float cy = r.y + r.height * 0.5f;
        Vector3 p = new Vector3(cx, cy, depth);
        if (side != AnchorSide.Center)
        {
            switch (side)
            {
                case AnchorSide.TopRight:
                case AnchorSide.Right:
                case AnchorSide.BottomRight:
                    p.x = r.x + r.width;
                    break;
                case AnchorSide.Top:
                case AnchorSide.Bottom:
                    p.x = cx;
                    break;
                default:
                    p.x = r.x;
                    break;
            }
            switch (side)
            {
                case AnchorSide.TopLeft:
                case AnchorSide.Top:
                case AnchorSide.TopRight:
                    p.y = r.y + r.height;
                    break;
                case AnchorSide.Left:
                case AnchorSide.Right:
                    p.y = cy;
                    break;
                default:
                    p.y = r.y;
                    break;
            }
        }
        p.x += offsetFactor.x * r.width;
        p.y += offsetFactor.y * r.height;
        if (anchorCamera.orthographic)
        {
            p.x = Mathf.RoundToInteger(p.x);
            p.y = Mathf.RoundToInteger(p.y);
            if (applyHalfPixel && needsHalfPixel)
            {
                p.x -= 0.5f;
                p.y += 0.5f;
            }
        }
        return p;
    }

    void Update()
    {
        if (anchorCamera == null)
            return;
        if (cachedTransform == null)
            cachedTransform = transform;
        Vector3 w = anchorCamera.ScreenToWorldPoint(ScreenPoint());
        if (cachedTransform.position != w)
            cachedTransform.position = w;
    }
}
