using TavroEngine;

/// Turns the first touch into enter, exit and click notifications on the own
/// tile under it (one ray per frame at most), and frames the table camera
/// for the screen's shape.
public class TableTouchController : MonoBehaviour
{
    /// The tag of every tile of the own hand.
    public const string OwnTileTag = "OwnTile";
    public const float CameraZ = -12.89848f;

    static readonly float[] FrameY = { 2.557f, 2.62f, 2.632f, 2.766f, 3.02f };
    static readonly float[] FrameSize = { 1.25f, 1.34f, 1.34f, 1.48f, 1.8f };

    public Collider lastTouched;
    public Collider currentTouched;
    public Camera tableCamera;
    public int previousTouchCount;
    public int touchCount;

    void Start()
    {
        ScreenSizeWatcher.Subscribe(OnScreenSizeChanged);
    }

    void OnDestroy()
    {
        ScreenSizeWatcher.SizeChanged -= OnScreenSizeChanged;
    }

    public void OnScreenSizeChanged(int kind)
    {
        if (kind < 1 || kind > 5 || tableCamera == null) return;
        tableCamera.transform.localPosition = new Vector3(0f, FrameY[kind - 1], CameraZ);
        tableCamera.orthographicSize = FrameSize[kind - 1];
    }

    public Collider RaycastTouchedTile()
    {
        if (tableCamera == null) return null;
        Touch[] touches = Input.touches;
        if (touches.Length == 0) return null;
        Vector2 p = touches[0].position;
        Ray ray = tableCamera.ScreenPointToRay(new Vector3(p.x, p.y, 0f));
        RaycastHit hit;
        if (!Physics.Raycast(ray, out hit, float.PositiveInfinity, Physics.kDefaultRaycastLayers)) return null;
        Collider c = hit.collider;
        if (c == null || !string.Equals(c.tag, OwnTileTag, System.StringComparison.Ordinal)) return null;
        // A tagged collider without a tile is not a tile.
        if (c.GetComponent<Majiang>() == null) return null;
        return c;
    }

    static Majiang TileOf(Collider c)
    {
        return c != null ? c.GetComponent<Majiang>() : null;
    }

    void Update()
    {
        int previous = previousTouchCount;
        touchCount = Input.touchCount;
        if (previous == 0 && touchCount > 0)
        {
            currentTouched = RaycastTouchedTile();
            Majiang tile = TileOf(currentTouched);
            if (tile != null) tile.OnTileEnter();
        }
        else if (previous > 0 && touchCount == 0)
        {
            if (lastTouched != null && currentTouched != null)
            {
                Majiang tile = TileOf(currentTouched);
                if (tile != null)
                {
                    tile.OnTileClick();
                    tile.OnTileExit();
                }
            }
        }
        else if (touchCount > 0)
        {
            currentTouched = RaycastTouchedTile();
            if (currentTouched != lastTouched && lastTouched != null)
            {
                Majiang left = TileOf(lastTouched);
                if (left != null) left.OnTileExit();
            }
            if (currentTouched != null && currentTouched != lastTouched)
            {
                Majiang entered = TileOf(currentTouched);
                if (entered != null) entered.OnTileEnter();
            }
        }
        else
        {
            currentTouched = null;
        }
        previousTouchCount = touchCount;
        lastTouched = currentTouched;
    }
}
