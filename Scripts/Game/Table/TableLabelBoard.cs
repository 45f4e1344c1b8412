using TavroEngine;

/// The table's message labels, reachable through a static array that the
/// last board to wake replaces.
public class TableLabelBoard : MonoBehaviour
{
    public const float ShowSeconds = 10f;

    static TextBubble[] shared = new TextBubble[0];

    public TextBubble[] labels;

    void Awake()
    {
        shared = labels != null ? (TextBubble[])labels.Clone() : new TextBubble[0];
    }

    void OnDestroy()
    {
        // A board that goes takes its labels with it.
        if (labels != null && shared.Length == labels.Length)
        {
            bool same = true;
            for (int i = 0; i < labels.Length && same; i++) same = ReferenceEquals(shared[i], labels[i]);
            if (same) shared = new TextBubble[0];
        }
    }

    /// Shows the text on the numbered label; an index outside the labels or
    /// an empty slot shows nothing.
    public static void ShowText(int index, string text)
    {
        if (index < 0 || index >= shared.Length) return;
        TextBubble label = shared[index];
        if (label == null) return;
        label.Show(text, ShowSeconds);
    }
}
