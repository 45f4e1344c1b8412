using TavroEngine;

/// On the chat input's object: the Return key starts typing, and the Return
/// that confirms the text sends it; the release of that same key does not
/// select the input again.
public class ChatInputKeys : MonoBehaviour
{
    public const int ReturnKey = 13;

    public TextInputField input;
    public bool justSubmitted;

    void Start()
    {
        input = GetComponent<TextInputField>();
    }

    // The entry starts hidden: its send button may submit before this
    // behaviour's first frame.
    TextInputField Field
    {
        get
        {
            if (input == null) input = GetComponent<TextInputField>();
            return input;
        }
    }

    void Update()
    {
        if (!Input.GetKeyUp((KeyCode)ReturnKey)) return;
        if (!justSubmitted && Field != null && !input.IsFocused())
            input.SetFocused(true);
        justSubmitted = false;
    }

    // The input sends its submit message under this name.
    void NotifySubmit() { Submit(); }

    public void Submit()
    {
        string words = Field != null ? KitTools.RemoveColorSymbols(input.inputText) : null;
        if (!string.IsNullOrEmpty(words) && ChatScreen.instance != null)
        {
            ChatScreen.instance.SendTyped(words);
            input.SetText("");
            input.SetFocused(false);
        }
        justSubmitted = true;
    }
}
