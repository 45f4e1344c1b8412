using System.Collections;
using TavroEngine;

/// The table counter as a label that pops up at the companion tween's
/// reference point and then hands over to that tween.
public class TableCounterLabel : MonoBehaviour
{
    public TweenBase companion;
    /// Where the label pops up (the companion's reference transform).
    public Transform popTarget;
    public TextLabelWidget label;
    public Transform ownTransform;

    static TableCounterLabel instance;
    public static TableCounterLabel Instance { get { return instance; } }

    void Awake()
    {
        if (instance == null) instance = this;
        ownTransform = transform;
        if (label == null) label = GetComponent<TextLabelWidget>();
        if (companion != null) companion.enabled = false;
        gameObject.SetActive(false);
    }

    void OnDestroy()
    {
        if (instance == this) instance = null;
    }

    public void SetValue(int value)
    {
        if (label != null) label.SetText(value.ToString());
    }

    public void Appear()
    {
        gameObject.SetActive(true);
        if (popTarget != null) ownTransform.position = popTarget.position;
        ownTransform.localScale = new Vector3(0.01f, 0.01f, 0.01f);
        StartCoroutine(new CounterLabelPopRoutine(this));
    }

    public void Hide() { gameObject.SetActive(false); }

    public sealed class CounterLabelPopRoutine : IEnumerator
    {
        readonly TableCounterLabel owner;
        readonly Vector3 from = new Vector3(0.01f, 0.01f, 0.01f), to = Vector3.one;
        float t;
        int state;
        object current;

        public CounterLabelPopRoutine(TableCounterLabel owner) { this.owner = owner; }

        public object Current { get { return current; } }

        public bool MoveNext()
        {
            if (owner == null) return false;
            switch (state)
            {
            case 0:
                if (t < 1f)
                {
                    t += 3f * Time.deltaTime;
                    owner.ownTransform.localScale = TableSceneUtil.Lerp(from, to, Mathf.ClampToUnit(t));
                    current = null;
                    return true;
                }
                state = 1;
                current = new WaitForSeconds(1f);
                return true;
            case 1:
                state = 2;
                if (owner.companion != null)
                {
                    owner.companion.enabled = true;
                    owner.companion.Play(true);
                }
                return false;
            default:
                return false;
            }
        }

        public void Reset() { throw new System.NotSupportedException(); }
    }
}
