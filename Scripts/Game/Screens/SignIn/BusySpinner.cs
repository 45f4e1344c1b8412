using System.Collections;
using TavroEngine;

/// The wait indicator of the sign-in: a child image that turns by 5 degrees
/// every frame while it is shown.
public class BusySpinner : MonoBehaviour
{
    public const string SpinnerPartName = "Spinner Image";
    public const float StepDegrees = 5f;

    public static WidgetPanel indicator;
    public static Transform spinnerPart;
    public static BusySpinner instance;
    public static bool spinning;
    /// Spin routines started, for the log and the tests.
    public static int routinesStarted;

    void Awake()
    {
        instance = this;
        indicator = GetComponent<WidgetPanel>();
        if (indicator != null) indicator.enabled = false;
        spinnerPart = transform.Find(SpinnerPartName);
        spinning = false;
    }

    void OnDestroy()
    {
        if (instance != this) return;
        instance = null;
        indicator = null;
        spinnerPart = null;
        spinning = false;
    }

    public static void Show()
    {
        if (spinning) return;
        Debug.Log("BusySpinner: shown");
        if (indicator != null) indicator.enabled = true;
        spinning = true;
        if (instance != null)
        {
            routinesStarted++;
            instance.StartCoroutine(Spin());
        }
    }

    public static void Hide()
    {
        spinning = false;
        if (indicator != null) indicator.enabled = false;
    }

    static IEnumerator Spin()
    {
        while (spinning)
        {
            if (spinnerPart != null)
                spinnerPart.localRotation = spinnerPart.localRotation * Quaternion.AngleAxis(StepDegrees, new Vector3(0f, 0f, 1f));
            yield return null;
        }
    }
}
