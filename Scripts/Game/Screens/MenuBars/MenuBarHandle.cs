using TavroEngine;

/// The pull handle of a menu bar: a click pulls the bar out or puts it away,
/// and the bar's "PutAway" message puts it away. The bar rests at its local
/// origin, off the screen's edge, and is out at `outPosition`; it slides
/// between the two.
public class MenuBarHandle : MonoBehaviour
{
    public Transform bar;
    public Vector3 outPosition = new Vector3(0f, -80f, 0f);
    /// Screen units the bar moves per second.
    public float speed = 600f;
    public bool isOut;

    void Start()
    {
        if (bar == null && transform.parent != null) bar = transform.parent.Find(MenuBarNames.Bar);
    }

    void NotifyClick()
    {
        isOut = !isOut;
    }

    public void PutAway()
    {
        isOut = false;
    }

    public void PullOut()
    {
        isOut = true;
    }

    void Update()
    {
        if (bar == null) return;
        Vector3 target = isOut ? outPosition : Vector3.zero;
        Vector3 at = bar.localPosition;
        Vector3 left = target - at;
        float step = speed * Time.deltaTime;
        float distance = left.magnitude;
        bar.localPosition = distance <= step || distance == 0f ? target : at + left * (step / distance);
    }
}
