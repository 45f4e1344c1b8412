using TavroEngine;

/// The table's speech bubbles, one per seat in the order of the game state's
/// seats, reachable through a static array that the last registry to wake
/// replaces. While a registry lives it is the chat log's seat bubbles, and
/// when no hall's log hears the hub (a table level without the hall beside
/// it) it hands the hub's chat lines to the chat log's routine itself. With
/// the hall's log kept beside the table both handed every line on, and the
/// log held each line of the table twice.
public class TableBubbleRegistry : MonoBehaviour
{
    public const float ShowSeconds = 10f;

    static TextBubble[] shared = new TextBubble[0];

    public TextBubble[] labels;
    bool listening;

    void Awake()
    {
        shared = labels != null ? (TextBubble[])labels.Clone() : new TextBubble[0];
        ChatLogScreen.SeatBubble = ShowSeatBubble;
        MessageLogic.OnMsg3Seat += OnChatLine;
        listening = true;
    }

    void OnDestroy()
    {
        if (listening)
        {
            MessageLogic.OnMsg3Seat -= OnChatLine;
            listening = false;
            if (ChatLogScreen.SeatBubble == (System.Action<int, string, float>)ShowSeatBubble)
                ChatLogScreen.SeatBubble = null;
        }
        // A registry that goes takes its bubbles with it.
        if (labels != null && shared.Length == labels.Length)
        {
            bool same = true;
            for (int i = 0; i < labels.Length && same; i++) same = ReferenceEquals(shared[i], labels[i]);
            if (same) shared = new TextBubble[0];
        }
    }

    void OnChatLine(int kind, int form, int seat, int flags, string text)
    {
        if (ChatLogScreen.HearsTheHub) return;
        ChatLogScreen.AppendChat(kind, form, seat, flags, text);
    }

    void ShowSeatBubble(int seat, string words, float seconds)
    {
        if (seat < 0 || seat >= shared.Length || shared[seat] == null) return;
        ChatLineLog.Line("TableBubbleRegistry: seat " + seat + " says " + words);
        shared[seat].Show(words, seconds);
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
