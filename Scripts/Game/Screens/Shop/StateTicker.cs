using System.Collections.Generic;
using TavroEngine;

/// A strip of the lobby that, while the game state reports a positive
/// purchase value, shows two short texts about it in turn every five
/// seconds, and hides when the value drops to zero or the state says so.
public class StateTicker : ScreenBase
{
    public const string RootName = "Text Root";
    public const string LabelName = "Text";
    public const string Placeholder = "{n}";
    public const string Separator = ": ";

    public Transform textRoot;
    public TextLabelWidget tickerLabel;
    public string tickerTemplate = "";
    public float interval = 5f;
    bool shown;
    static int nextTextIndex;

    public bool Shown { get { return shown; } }

    // The game state's answer stores these before its event B.
    static int LastPurchase { get { return GameState.tableValueB; } }
    static int LastPurchaseExtra { get { return GameState.tableValueC; } }
    static int LastPurchaseFlag { get { return GameState.tableActive; } }

    public void SetShown(bool on)
    {
        if (shown && !on) Debug.Log("StateTicker: put away");
        shown = on;
        gameObject.SetActiveRecursively(on);
        ScreenParts.SetEnabled(view, on);
    }

    protected override void OnScreenInit()
    {
        textRoot = ScreenParts.Find(transform, RootName);
        tickerLabel = ScreenParts.Label(textRoot, LabelName);
        tickerTemplate = ScreenParts.TextOf(tickerLabel);
        MessageLogic.OnGameStateEventB += OnStateEvent;
        InvokeRepeating("ShowNextText", 0f, interval);
        SetShown(false);
    }

    void OnDestroy()
    {
        MessageLogic.OnGameStateEventB -= OnStateEvent;
    }

    public void OnStateEvent(int code, string text)
    {
        if (code == 1)
        {
            // A seat at a numbered table is no value of the hall's: the table
            // level replaces the hall at once (the seat answer's table kind
            // used to flash here as an amount for a frame).
            if (LastPurchaseFlag == 0 || GameState.tableNumber > 0)
            {
                if (shown) SetShown(false);
                return;
            }
            bool wasShown = shown;
            SetShown(true);
            nextTextIndex = 0;
            ShowNextText();
            if (!wasShown) Debug.Log("StateTicker: " + ScreenParts.TextOf(tickerLabel));
        }
        else if ((code == 4 || code == 100) && shown)
        {
            SetShown(false);
        }
    }

    public void ShowNextText()
    {
        if (!shown) return;
        if (LastPurchaseFlag == 0)
        {
            SetShown(false);
            return;
        }
        List<string> texts = new List<string>
        {
            tickerTemplate.Replace(Placeholder, ScreenParts.Decimal(LastPurchase)),
            TextTable.Field(36) + Separator + ScreenParts.Decimal(LastPurchaseExtra),
        };
        if (nextTextIndex >= texts.Count) nextTextIndex = 0;
        ScreenParts.SetText(tickerLabel, texts[nextTextIndex]);
        nextTextIndex++;
    }
}
