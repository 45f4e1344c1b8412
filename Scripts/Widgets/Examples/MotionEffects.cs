using TavroEngine;

/// Trails its parent's position with a lag per axis, keeping the offset it
/// had from the parent at start.
public class FollowPositionLag : MonoBehaviour
{
    Transform ownTransform;
    public int orderIndex;
    public Vector3 speed = new Vector3(10f, 10f, 10f);
    public bool realTimeClock;
    Vector3 relativePosition;
    Vector3 trailPosition;

    void Start()
    {
        ownTransform = transform;
        relativePosition = ownTransform.localPosition;
        if (realTimeClock)
            UpdateManager.RegisterRealtimeUpdate(this, orderIndex, Step);
        else
            UpdateManager.RegisterLateUpdate(this, orderIndex, Step);
    }

    void OnEnable()
    {
        ownTransform = transform;
        trailPosition = ownTransform.position;
    }

    public void Step(float delta)
    {
        Transform parent = ownTransform != null ? ownTransform.parent : null;
        if (parent == null)
            return;
        Vector3 goal = parent.position + parent.rotation * relativePosition;
        trailPosition.x = Mathf.Lerp(trailPosition.x, goal.x, Mathf.ClampToUnit(delta * speed.x));
        trailPosition.y = Mathf.Lerp(trailPosition.y, goal.y, Mathf.ClampToUnit(delta * speed.y));
        trailPosition.z = Mathf.Lerp(trailPosition.z, goal.z, Mathf.ClampToUnit(delta * speed.z));
        ownTransform.position = trailPosition;
    }
}

/// Trails its parent's rotation with a lag.
public class FollowRotationLag : MonoBehaviour
{
    Transform ownTransform;
    public int orderIndex;
    public float speed = 10f;
    public bool realTimeClock;
    Quaternion relativeRotation = Quaternion.identity;
    Quaternion trailRotation = Quaternion.identity;

    void Start()
    {
        ownTransform = transform;
        relativeRotation = ownTransform.localRotation;
        trailRotation = ownTransform.rotation;
        if (realTimeClock)
            UpdateManager.RegisterRealtimeUpdate(this, orderIndex, Step);
        else
            UpdateManager.RegisterLateUpdate(this, orderIndex, Step);
    }

    public void Step(float delta)
    {
        Transform parent = ownTransform != null ? ownTransform.parent : null;
        if (parent == null)
            return;
        trailRotation = Quaternion.Slerp(trailRotation, parent.rotation * relativeRotation, delta * speed);
        ownTransform.rotation = trailRotation;
    }
}

/// Turns its object towards a target at a given rate.
public class TargetTurner : MonoBehaviour
{
    public Transform target;
    Transform ownTransform;
    public float speed = 8f;

    void Start() { ownTransform = transform; }

    void LateUpdate()
    {
        if (target == null || ownTransform == null)
            return;
        Vector3 dir = target.position - ownTransform.position;
        if (dir.magnitude > 0.001f)
        {
            Quaternion look = Quaternion.LookRotation(dir);
            ownTransform.rotation = Quaternion.Slerp(ownTransform.rotation, look, Mathf.ClampToUnit(speed * Time.deltaTime));
        }
    }
}

/// Tilts its object a few degrees towards the pointer, on real time.
public class PointerParallax : RealTimeBehaviour
{
    Transform ownTransform;
    public Vector2 degrees = new Vector2(5f, 3f);
    public float range = 1f;
    Quaternion startRotation = Quaternion.identity;
    Vector2 current = Vector2.zero;

    public Vector2 Current { get { return current; } }

    protected override void Start()
    {
        base.Start();
        ownTransform = transform;
        startRotation = ownTransform.localRotation;
    }

    void Update()
    {
        float delta = TakeRealDelta();
        if (ownTransform == null)
            return;
        Vector3 p = Input.mousePosition;
        float halfWidth = Screen.width * 0.5f;
        float halfHeight = Screen.height * 0.5f;
        if (range < 0.1f)
            range = 0.1f;
        float x = Mathf.Clamp((p.x - halfWidth) / halfWidth / range, -1f, 1f);
        float y = Mathf.Clamp((p.y - halfHeight) / halfHeight / range, -1f, 1f);
        current = Vector2.InterpolateClamped(current, new Vector2(x, y), delta * 5f);
        ownTransform.localRotation = startRotation *
                                     Quaternion.FromEulerDegrees(-current.y * degrees.y, current.x * degrees.x, 0f);
    }
}

/// A constant turn, on the object's rigid body in the fixed-step loop when
/// it has one, else on its transform each frame.
public class SpinComponent : MonoBehaviour
{
    Rigidbody body;
    Transform ownTransform;
    public Vector3 turnsPerSecond = new Vector3(0f, 0.1f, 0f);

    void Start()
    {
        ownTransform = transform;
        body = rigidbody;
    }

    void Update()
    {
        if (body == null)
            ApplySpin(Time.deltaTime);
    }

    void FixedUpdate()
    {
        if (body != null)
            ApplySpin(Time.deltaTime);
    }

    public void ApplySpin(float delta)
    {
        Quaternion turn = Quaternion.FromEulerDegrees(turnsPerSecond * (delta * 360f));
        if (body == null)
        {
            if (ownTransform == null)
                ownTransform = transform;
            ownTransform.rotation = ownTransform.rotation * turn;
        }
        else
        {
            body.MoveRotation(body.rotation * turn);
        }
    }
}

/// Turns a target (or its own object) about y as the pointer drags across it.
public class DragSpin : MonoBehaviour
{
    public Transform target;
    Transform ownTransform;

    void Start() { ownTransform = transform; }

    void NotifyDrag(Vector2 delta)
    {
        Transform t = target != null ? target : (ownTransform != null ? ownTransform : transform);
        t.localRotation = Quaternion.FromEulerDegrees(0f, -0.5f * delta.x, 0f) * t.localRotation;
    }
}

/// Turns a window about y by where it stands in the interface camera's view:
/// by -degrees at the left edge, +degrees at the right.
public class ViewportYaw : MonoBehaviour
{
    public Camera interfaceCamera;
    Transform ownTransform;
    public int orderIndex;
    public float degrees = 20f;

    void Start()
    {
        if (interfaceCamera == null)
            interfaceCamera = KitTools.CameraForLayer(gameObject.layer);
        ownTransform = transform;
        UpdateManager.RegisterRealtimeUpdate(this, orderIndex, Step);
    }

    void OnDisable()
    {
        transform.localRotation = Quaternion.identity;
    }

    public void Step(float delta)
    {
        if (interfaceCamera == null || ownTransform == null)
            return;
        Vector3 v = interfaceCamera.WorldToViewportPoint(ownTransform.position);
        ownTransform.localRotation = Quaternion.FromEulerDegrees(0f, (v.x * 2f - 1f) * degrees, 0f);
    }
}

/// Leans a panel against its sideways motion; it springs back upright.
public class DragTilt : MonoBehaviour
{
    Transform ownTransform;
    public int orderIndex;
    public float degrees = 30f;
    Vector3 lastPosition;
    float angle;
    bool needsInit = true;

    public float Angle { get { return angle; } }

    void Start() { UpdateManager.RegisterRealtimeUpdate(this, orderIndex, Step); }

    void OnEnable() { needsInit = true; }

    public void Step(float delta)
    {
        if (needsInit)
        {
            needsInit = false;
            ownTransform = transform;
            lastPosition = ownTransform.position;
        }
        Vector3 position = ownTransform.position;
        Vector3 moved = position - lastPosition;
        lastPosition = position;
        angle += moved.x * degrees;
        angle = KitUtil.SpringBlend(angle, 0f, 20f, delta);
        ownTransform.localRotation = Quaternion.FromEulerDegrees(0f, 0f, -angle);
    }
}

/// Follows the quality level with the global maximum shader level of detail.
public class QualityShaderLod : MonoBehaviour
{
    int appliedLod = 600;

    void Update()
    {
        int lod = (QualitySettings.GetQualityLevel() + 1) * 100;
        if (lod != appliedLod)
        {
            appliedLod = lod;
            Shader.globalMaximumLOD = lod;
        }
    }
}
