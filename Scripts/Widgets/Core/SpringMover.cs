using TavroEngine;

/// Glides its transform towards a target position with a frame-rate
/// independent spring and disables itself when it arrives.
public class SpringMover : RealTimeBehaviour
{
    Transform cachedTransform;
    public Vector3 target = Vector3.zero;
    public float strength = 10f;
    public bool worldSpace;
    public bool useRealTime;
    [SerializeField] float arrivalThreshold;

    protected override void Start()
    {
        base.Start();
        cachedTransform = transform;
    }

    void Update()
    {
        if (cachedTransform == null)
            cachedTransform = transform;
        float delta = useRealTime ? TakeRealDelta() : Time.deltaTime;
        Vector3 p = worldSpace ? cachedTransform.position : cachedTransform.localPosition;
        // Measured once per start: the snap distance scales with the journey.
        if (arrivalThreshold == 0f)
            arrivalThreshold = 0.001f * (p - target).magnitude;
        p = KitUtil.SpringBlend(p, target, strength, delta);
        bool arrived = (p - target).magnitude <= arrivalThreshold;
        if (arrived)
            p = target;
        if (worldSpace)
            cachedTransform.position = p;
        else
            cachedTransform.localPosition = p;
        if (arrived)
            enabled = false;
    }

    public static SpringMover StartOn(GameObject go, Vector3 position, float strength)
    {
        SpringMover mover = go.GetComponent<SpringMover>();
        if (mover == null)
            mover = go.AddComponent<SpringMover>();
        mover.target = position;
        mover.strength = strength;
        if (!mover.enabled)
        {
            mover.arrivalThreshold = 0f;
            mover.enabled = true;
        }
        return mover;
    }
}
