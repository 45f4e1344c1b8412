using TavroEngine;

/// Where a part of the lobby stands on the desktop and web players, whose
/// hall carries the system bar along its top (phones, tablets and the
/// editor hide the bar): there the part moves to `position` and, when it is
/// a clipping panel, clips to `clipRect`; elsewhere it keeps the layout its
/// scene gives it. The hall's marquee scrolls across the whole top on a
/// phone and left of the system bar on a desktop: one layout for both left
/// the phone's texts coming out of nothing in the middle of the window.
public class DesktopPlacement : MonoBehaviour
{
    public Vector3 position;
    /// The panel's clip region on the desktop (centre x, centre y, width,
    /// height); a region without width or height leaves the panel's own.
    public Vector4 clipRect;

    void Awake()
    {
        if (Player.IsMobileOrEditorPlatform()) return;
        transform.localPosition = position;
        WidgetPanel panel = GetComponent<WidgetPanel>();
        if (panel != null && clipRect.z > 0f && clipRect.w > 0f) panel.ClipRect = clipRect;
    }
}
