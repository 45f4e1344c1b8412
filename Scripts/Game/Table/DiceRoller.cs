using System.Collections;
using TavroEngine;
using Random = TavroEngine.Random;

/// Two dice that tumble apart and back while the roller spins, and settle
/// on the dealt values; three seconds later they vanish.
public class DiceRoller : MonoBehaviour
{
    public const string DieAName = "DieA";
    public const string DieBName = "DieB";

    public Transform dieA;
    public Transform dieB;

    static DiceRoller instance;
    public static DiceRoller Instance { get { return instance; } }

    static readonly Vector3 NearA = new Vector3(0f, 0f, -0.13f), FarA = new Vector3(0f, 0f, -0.25f);
    static readonly Vector3 NearB = new Vector3(0f, 0f, 0.13f), FarB = new Vector3(0f, 0f, 0.25f);

    void Start()
    {
        if (instance == null) instance = this;
        if (dieA == null) dieA = transform.Find(DieAName);
        if (dieB == null) dieB = transform.Find(DieBName);
        SetDice(false);
    }

    void OnDestroy()
    {
        if (instance == this) instance = null;
    }

    void SetDice(bool on)
    {
        if (dieA != null) dieA.gameObject.SetActive(on);
        if (dieB != null) dieB.gameObject.SetActive(on);
    }

    public void Roll(byte a, byte b, float seconds) { StartCoroutine(RollRoutine(a, b, seconds)); }

    public static Quaternion GetFaceRotation(int value)
    {
        Quaternion face;
        Vector3 axis;
        switch (value)
        {
        case 2: face = Quaternion.AngleAxis(-90f, new Vector3(1f, 0f, 0f)); axis = new Vector3(0f, 0f, 1f); break;
        case 3: face = Quaternion.AngleAxis(90f, new Vector3(0f, 0f, 1f)); axis = new Vector3(-1f, 0f, 0f); break;
        case 4: face = Quaternion.AngleAxis(-90f, new Vector3(0f, 0f, 1f)); axis = new Vector3(-1f, 0f, 0f); break;
        case 5: face = Quaternion.AngleAxis(90f, new Vector3(1f, 0f, 0f)); axis = new Vector3(0f, 0f, 1f); break;
        case 6: face = Quaternion.AngleAxis(180f, new Vector3(1f, 0f, 0f)); axis = new Vector3(0f, 1f, 0f); break;
        default: face = Quaternion.identity; axis = new Vector3(0f, 1f, 0f); break;
        }
        return Quaternion.identity * face * Quaternion.AngleAxis(Random.Range(0, 360), axis);
    }

    IEnumerator RollRoutine(byte a, byte b, float d)
    {
        float elapsed = 0f;
        float split = 0.7f * d;
        SetDice(true);
        Quaternion finalA = GetFaceRotation(a), finalB = GetFaceRotation(b);
        while (elapsed < d)
        {
            float t = elapsed / d;
            transform.localRotation = transform.localRotation * Quaternion.AngleAxis(Time.deltaTime * 3000f * (1f - t), new Vector3(0f, 1f, 0f));
            if (dieA != null && dieB != null)
            {
                if (elapsed < split)
                {
                    t = Mathf.ClampToUnit(elapsed / split);
                    dieA.localPosition = TableSceneUtil.Lerp(NearA, FarA, t);
                    dieB.localPosition = TableSceneUtil.Lerp(NearB, FarB, t);
                    dieA.rotation = Random.rotation;
                    dieB.rotation = Random.rotation;
                }
                else
                {
                    t = Mathf.ClampToUnit((elapsed - split) / (d - split));
                    dieA.localPosition = TableSceneUtil.Lerp(FarA, NearA, t);
                    dieB.localPosition = TableSceneUtil.Lerp(FarB, NearB, t);
                    dieA.rotation = Quaternion.Slerp(dieA.rotation, finalA, t);
                    dieB.rotation = Quaternion.Slerp(dieB.rotation, finalB, t);
                }
            }
            yield return null;
            elapsed += Time.deltaTime;
        }
        yield return new WaitForSeconds(3f);
        SetDice(false);
    }
}
