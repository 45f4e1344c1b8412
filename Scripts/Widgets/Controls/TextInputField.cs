using TavroEngine;

/// Turns a text label into an editable field. Focus comes from the event
/// camera's selection; on the device the touch-screen keyboard is polled every
/// frame, elsewhere typed characters arrive as input notifications. Shows a
/// hint while empty, a caret while focused, limits the length, can mask the
/// text, and on submit sends a named message to a target object.
public class TextInputField : MonoBehaviour
{
    /// The default submit message; the event relay's submit handler answers it.
    public const string kDefaultSubmitMessage = "NotifySubmit";
    const string kCaret = "|";
    const string kCaretBlinkOff = " ";
    const string kToggleCaret = "ToggleCaret";
    const float kCaretBlinkSeconds = 0.5f;

    /// The field whose submit message is being sent, so that the receiver can read it.
    public static TextInputField submitting;
    /// True while that message comes from the focus moving elsewhere (the
    /// device keyboard put away completes its edit) rather than from the
    /// player confirming the text: a form may keep the text without taking
    /// it as a try.
    public static bool submittingOnLeave;

    /// The label that shows the field; a widget that implements the label contract.
    public UIWidget display;
    public string caretMark = kCaret;
    public GameObject submitTarget;
    public string submitMessage = kDefaultSubmitMessage;
    [SerializeField] string text = "";
    [SerializeField] string hintText = "";
    TouchScreenKeyboard deviceKeyboard;
    bool initialised;
    public int charLimit;
    public bool hideInput;
    public Color typingColor = Color.white;
    public bool blinkCaret;
    public bool useInputMethod = true;
    [SerializeField] Color hintColor = Color.white;

    public string inputText { get { return text; } }

    public string HintText { get { return hintText; } }

    ITextLabel Label { get { return display as ITextLabel; } }

    static bool OnDevice()
    {
        int platform = (int)Application.platform;
        return platform == 8 || platform == 11;
    }

    public void SetText(string value)
    {
        text = value;
        ITextLabel label = Label;
        if (label == null)
            return;
        string shown = string.IsNullOrEmpty(value) ? hintText : value;
        label.ParseColorCodes = false;
        // A value set from code (a saved login, a guest password) is masked
        // like a typed one; only the hint of an empty field stays readable.
        bool focused = IsFocused();
        label.MaskText = hideInput && (focused || !string.IsNullOrEmpty(value));
        label.SetText(focused ? shown + caretMark : shown);
        label.RevealLastChar = focused;
        display.SetColor(focused || shown != hintText ? typingColor : hintColor);
    }

    /// Replaces the hint, shown at once while the field is empty.
    public void SetHint(string value)
    {
        hintText = value ?? "";
        if (string.IsNullOrEmpty(text))
            SetText(text);
    }

    public bool IsFocused() { return UICamera.GetSelection() == gameObject; }

    public void SetFocused(bool focused)
    {
        if (focused)
            UICamera.SetSelection(gameObject);
        else if (IsFocused())
            UICamera.SetSelection(null);
    }

    /// Gives up the focus without completing the edit: the on-screen keyboard
    /// closes and nothing is submitted, as when the field's screen goes
    /// away. Focus moving to another field completes the edit instead.
    public void ReleaseFocus()
    {
        if (deviceKeyboard != null || IsFocused())
            Select(false, false);
        if (IsFocused())
            UICamera.SetSelection(null);
    }

    protected void Init()
    {
        // A screen may focus the field in the frame it shows it, before Start.
        if (initialised)
            return;
        initialised = true;
        if (display == null)
        {
            ITextLabel found = FindLabel();
            display = found as UIWidget;
        }
        ITextLabel label = Label;
        if (label != null)
        {
            hintText = label.Text;
            hintColor = display.GetColor();
            label.ParseColorCodes = false;
        }
    }

    ITextLabel FindLabel()
    {
        UIWidget[] widgets = gameObject.GetComponentsInTree<UIWidget>();
        for (int i = 0; i < widgets.Length; i++)
        {
            ITextLabel label = widgets[i] as ITextLabel;
            if (label != null)
                return label;
        }
        return null;
    }

    protected virtual void Start() { Init(); }

    void OnEnable()
    {
        if (UICamera.HasHighlight(gameObject))
            Select(true, false);
    }

    void OnDisable()
    {
        // The component is already disabled here; the edit still has to end,
        // and the on-screen keyboard closes with the field's screen.
        if (deviceKeyboard != null || IsFocused() || UICamera.HasHighlight(gameObject))
            Select(false, false);
        if (UICamera.GetSelection() == gameObject)
            UICamera.SetSelection(null);
    }

    void NotifySelect(bool selected)
    {
        if (!enabled || !gameObject.activeInHierarchy)
            return;
        Select(selected, true);
    }

    /// Focus on or off. A device keyboard put away by focus moving elsewhere
    /// completes the edit as its done key would (the line is submitted), unless
    /// the field itself goes away (<paramref name="submitOnLeave"/> false).
    void Select(bool selected, bool submitOnLeave)
    {
        Init();
        ITextLabel label = Label;
        if (label == null)
            return;
        if (selected)
        {
            if (blinkCaret)
                InvokeRepeating(kToggleCaret, 0f, kCaretBlinkSeconds);
            text = label.Text == hintText ? "" : label.Text;
            display.SetColor(typingColor);
            if (hideInput)
                label.MaskText = true;
            if (OnDevice())
            {
                // A masked field is a password: the keyboard's editing view must
                // not show it in the clear either.
                deviceKeyboard = TouchScreenKeyboard.Open(text, TouchScreenKeyboardType.Default, true, false, hideInput,
                                                          false, "");
                return;
            }
            Input.imeCompositionMode = useInputMethod ? IMECompositionMode.On : IMECompositionMode.Off;
            Camera camera = UICamera.GetEventCamera();
            if (camera != null)
            {
                Vector2 shift = display.PivotShift();
                Vector2 corner = new Vector2(shift.x, shift.y + display.UnitSize().y);
                Vector3 world = display.transform.TransformPoint(new Vector3(corner.x, corner.y, 0f));
                Vector3 screen = camera.WorldToScreenPoint(world);
                Input.compositionCursorPos = new Vector2(screen.x, screen.y);
            }
            RefreshDisplay();
            return;
        }
        if (deviceKeyboard != null)
        {
            // Focus moved elsewhere: the keyboard is put away, which completes
            // its edit. There is one on-screen keyboard, and the field that takes
            // the focus may open it again in this frame, so the completion is
            // handled here rather than by the next frame's polling: the field
            // keeps what was typed so far and submits it, then the caret goes.
            TouchScreenKeyboard keyboard = deviceKeyboard;
            deviceKeyboard = null;
            if (keyboard.text != null)
                text = keyboard.text;
            keyboard.active = false;
            if (submitOnLeave)
                SendSubmit(true);
        }
        if (blinkCaret)
            CancelInvoke(kToggleCaret);
        if (string.IsNullOrEmpty(text))
        {
            label.SetText(hintText);
            display.SetColor(hintColor);
            if (hideInput)
                label.MaskText = false;
        }
        else
            label.SetText(text);
        label.RevealLastChar = false;
        Input.imeCompositionMode = IMECompositionMode.Off;
    }

    protected virtual void Update()
    {
        if (deviceKeyboard == null)
            return;
        string typed = deviceKeyboard.text;
        if (typed != text)
        {
            text = typed;
            RefreshDisplay();
        }
        if (deviceKeyboard.done)
        {
            deviceKeyboard = null;
            Submit();
        }
    }

    void NotifyInput(string typed)
    {
        if (!IsFocused() || !enabled || !gameObject.activeInHierarchy || OnDevice() || typed == null)
            return;
        for (int i = 0; i < typed.Length; i++)
        {
            char c = typed[i];
            if (c == '\b')
            {
                if (text.Length > 0)
                    text = text.Substring(0, text.Length - 1);
            }
            else if (c == '\r' || c == '\n')
            {
                Submit();
                return;
            }
            else if (c >= ' ')
                text += c;
        }
        RefreshDisplay();
    }

    void Submit()
    {
        SendSubmit(false);
        SetFocused(false);
    }

    void SendSubmit(bool onLeave)
    {
        submitting = this;
        submittingOnLeave = onLeave;
        if (submitTarget == null)
            submitTarget = gameObject;
        try
        {
            submitTarget.SendMessage(submitMessage, SendMessageOptions.DontRequireReceiver);
        }
        finally
        {
            submitting = null;
            submittingOnLeave = false;
        }
    }

    protected void RefreshDisplay()
    {
        if (charLimit > 0 && text.Length > charLimit)
            text = text.Substring(0, charLimit);
        ITextLabel label = Label;
        if (label == null)
            return;
        bool focused = IsFocused();
        string s = focused ? text + Input.compositionString + caretMark : text;
        float scaleX = display.transform.localScale.x;
        string wrapped = label.BreakIntoLines(s, scaleX != 0f ? label.WrapWidth / scaleX : 0f, true, false);
        if (wrapped == null)
            return;
        if (!label.AllowLineBreaks)
        {
            int lastBreak = wrapped.LastIndexOf('\n');
            wrapped = lastBreak >= 0 ? wrapped.Substring(lastBreak + 1) : wrapped;
        }
        label.SetText(wrapped);
        label.RevealLastChar = focused;
    }

    void ToggleCaret()
    {
        caretMark = caretMark == kCaret ? kCaretBlinkOff : kCaret;
        RefreshDisplay();
    }
}
