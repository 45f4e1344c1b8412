using TavroEngine;

/// The table centre: turned so that the own seat faces the player, the
/// dealer's side marked, the side whose turn it is lit, and a two-digit wall
/// counter.
public class TableCompass : MonoBehaviour
{
    public const byte NoTurn = 5;
    // Horizontal offsets of the digits 0-9 in a texture of ten equal cells.
    static readonly float[] DigitOffsetTable = { 0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f };

    static TableCompass instance;

    public Transform[] sideObjects = new Transform[8];
    public Transform[] turnLights = new Transform[4];
    public Renderer[] digitRenderers = new Renderer[2];
    public float[] digitOffsets = (float[])DigitOffsetTable.Clone();
    public byte turnSeat = NoTurn;

    public static TableCompass Instance { get { return instance; } }

    void Awake()
    {
        if (instance == null) instance = this;
        for (int i = 4; i < 8; i++) SetActive(Side(i), false);
        foreach (Transform light in turnLights) SetActive(light, false);
        SetDigitsEnabled(false);
    }

    void OnDestroy()
    {
        if (instance == this) instance = null;
    }

    Transform Side(int i) { return sideObjects != null && i < sideObjects.Length ? sideObjects[i] : null; }

    static void SetActive(Transform t, bool on)
    {
        if (t != null) t.gameObject.SetActiveRecursively(on);
    }

    void SetDigitsEnabled(bool on)
    {
        if (digitRenderers == null) return;
        foreach (Renderer r in digitRenderers)
            if (r != null) r.enabled = on;
    }

    public void ResetCompass()
    {
        turnSeat = NoTurn;
        foreach (Transform light in turnLights) SetActive(light, false);
        for (int i = 0; i < 4; i++)
        {
            SetActive(Side(i), true);
            SetActive(Side(i + 4), false);
        }
        SetDigitsEnabled(false);
    }

    public void ShowDealer(int dealer)
    {
        Player own = GameState.seats != null ? GameState.seats[0] : null;
        int c = own != null ? own.tablePosition : 0;
        Vector3 angles;
        switch (c)
        {
            case 1: angles = new Vector3(270f, 270f, 0f); break;
            case 2: angles = new Vector3(270f, 0f, 0f); break;
            case 3: angles = new Vector3(270f, 90f, 0f); break;
            default: angles = new Vector3(270f, 180f, 0f); break;
        }
        transform.rotation = Quaternion.FromEulerDegrees(angles);
        int k = ((c + dealer) % 4 + 4) % 4;
        SetActive(Side(k), false);
        SetActive(Side(k + 4), true);
    }

    public void SetTurn(int seat)
    {
        if (seat == turnSeat) return;
        if (seat < 0 || seat >= 4 || turnLights == null || seat >= turnLights.Length)
        {
            Debug.LogError("TableCompass: seat " + seat + " has no turn light");
            return;
        }
        if (turnSeat < 4 && turnSeat < turnLights.Length) SetActive(turnLights[turnSeat], false);
        Transform light = turnLights[seat];
        if (light != null)
        {
            SetActive(light, true);
            Animation anim = light.GetComponent<Animation>();
            if (anim != null) anim.Play();
        }
        turnSeat = (byte)seat;
    }

    public void ShowCount(int value)
    {
        if (digitRenderers == null || digitRenderers.Length < 2 || digitRenderers[0] == null || digitRenderers[1] == null)
            return;
        int n = value - 10;
        if (n < 1 || n > 99)
        {
            SetDigitsEnabled(false);
            return;
        }
        if (!digitRenderers[0].enabled) SetDigitsEnabled(true);
        digitRenderers[0].material.mainTextureOffset = new Vector2(digitOffsets[n / 10], 0f);
        digitRenderers[1].material.mainTextureOffset = new Vector2(digitOffsets[n % 10], 0f);
    }
}
