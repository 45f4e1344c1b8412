using System.Collections;
using TavroEngine;

/// A one-line notice of the table text set, hidden again after a delay
/// unless it is sticky; the table hides it when the next hand begins.
public class TableNoticePanel : MonoBehaviour
{
    public const string LabelName = "Label";

    public TextLabelWidget label;
    public bool sticky;

    static TableNoticePanel instance;
    public static TableNoticePanel Instance { get { return instance; } }

    void Start()
    {
        if (instance == null) instance = this;
        if (label == null)
        {
            Transform t = transform.Find(LabelName);
            if (t != null) label = t.GetComponent<TextLabelWidget>();
        }
        gameObject.SetActive(false);
    }

    void OnDestroy()
    {
        if (instance == this) instance = null;
    }

    public void Hide() { gameObject.SetActive(false); }

    public void ShowNotice(int kind, float seconds)
    {
        gameObject.SetActive(true);
        string text = null;
        switch (kind)
        {
        case 1: sticky = true; text = TableTextSet.Entry(26); break;
        case 2: sticky = false; text = TableTextSet.Entry(27); break;
        case 3: text = TableTextSet.Entry(29); break;
        case 4: text = TableTextSet.Entry(33); break;
        }
        if (text != null && label != null) label.SetText(text);
        if (seconds > 0f) StartCoroutine(HideLater(seconds));
    }

    IEnumerator HideLater(float seconds)
    {
        yield return new WaitForSeconds(seconds);
        if (!sticky) Hide();
    }
}
