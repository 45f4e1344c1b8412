using System.Collections;
using TavroEngine;

/// Moves the table's view to look at the winner's hand and back home.
public class TableCameraMover : MonoBehaviour
{
    public const string MoveClip = "camera_move";
    /// How far in front of each seat's marker tile the view stops; the own
    /// hand, laid on the table's near edge, is seen with its melds beside it
    /// and the compass beyond (nearer, they fall out of the view). The other
    /// seats' hands and melds stay clear of the seats' plates, the clock and
    /// the notice at the window's edges (nearer, the side seats' rows ran
    /// under the opposite plate, the clock and the notice, and the opposite
    /// seat's hand out of the window).
    public static readonly float[] FocusDistances = { 10.5f, 9f, 9f, 10f };
    public static readonly Vector3 NarrowHome = new Vector3(0f, 12.05f, -10.5f);

    public Vector3 homePosition;
    public Vector3 focusPosition;
    public Quaternion homeRotation;
    public Quaternion focusRotation;

    static TableCameraMover instance;
    public static TableCameraMover Instance { get { return instance; } }

    bool subscribed;

    void Awake()
    {
        ScreenSizeWatcher.Subscribe(OnScreenSizeChanged);
        subscribed = true;
        if (instance == null) instance = this;
        homePosition = transform.position;
        homeRotation = transform.rotation;
    }

    void OnDestroy()
    {
        if (subscribed) ScreenSizeWatcher.SizeChanged -= OnScreenSizeChanged;
        subscribed = false;
        if (instance == this) instance = null;
    }

    public void OnScreenSizeChanged(int kind)
    {
        if (kind != 5) return;
        transform.position = NarrowHome;
        homePosition = NarrowHome;
    }

    public void FocusOnWinner(int seat)
    {
        TableController c = TableController.Instance;
        Majiang tile = c != null ? c.GetSeatMarkerTile(seat) : null;
        if (tile == null || seat < 0 || seat > 3) return;
        StartCoroutine(WinFocusRoutine(tile.transform, seat));
    }

    public void FocusOnSeatTile(Transform target, float duration, int seat)
    {
        if (target == null || seat < 0 || seat > 3) return;
        Vector3 d = (homePosition - target.position).normalized;
        focusPosition = target.position + d * FocusDistances[seat];
        focusRotation = Quaternion.LookRotation(target.position - homePosition, Vector3.up);
        StartCoroutine(CameraMoveRoutine(focusPosition, focusRotation, duration));
    }

    public void ReturnHome(float duration)
    {
        StartCoroutine(CameraMoveRoutine(homePosition, homeRotation, duration));
    }

    IEnumerator CameraMoveRoutine(Vector3 position, Quaternion rotation, float duration)
    {
        float elapsed = 0f;
        float start = Time.time;
        SoundManager.PlayEffectIfPresent(MoveClip, SoundChannel.Alert);
        while (elapsed < duration)
        {
            elapsed = Time.time - start;
            float t = duration > 0f ? Mathf.ClampToUnit(elapsed / duration) : 1f;
            transform.position = TableSceneUtil.Lerp(transform.position, position, t);
            transform.rotation = Quaternion.Slerp(transform.rotation, rotation, t);
            yield return null;
        }
    }

    IEnumerator WinFocusRoutine(Transform target, int seat)
    {
        FocusOnSeatTile(target, 1f, seat);
        yield return new WaitForSeconds(2.5f);
        ReturnHome(1f);
        yield return null;
    }
}
