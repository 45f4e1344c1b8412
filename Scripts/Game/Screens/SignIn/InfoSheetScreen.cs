using System.Collections.Generic;
using TavroEngine;

/// A record of seven texts for the info sheet.
public sealed class InfoSheetRecord
{
    public string text1 = "", text2 = "", text3 = "", text4 = "", text5 = "", text6 = "", text7 = "";

    public string this[int i]
    {
        get
        {
            switch (i)
            {
            case 0: return text1;
            case 1: return text2;
            case 2: return text3;
            case 3: return text4;
            case 4: return text5;
            case 5: return text6;
            default: return text7;
            }
        }
    }
}

/// Shows the seven texts of a record in seven labels: the game's help
/// (the text asset "Tables/InfoSheet"), opened by the sign-in screen's 说明.
/// Its close leads back to the screen it was opened from: the sign-in
/// screen before the lobby is entered, the hall in it.
public class InfoSheetScreen : ScreenBase
{
    public const string ScreenName = "Info Sheet";
    public const string LabelPrefix = "Info Text ";
    public const string CloseName = "Info Close";
    public const string HelpPath = "Tables/InfoSheet";
    public const string SignInName = "Sign In";
    public List<TextLabelWidget> labels = new List<TextLabelWidget>();

    protected override void OnScreenInit()
    {
        labels.Clear();
        for (int i = 1; i <= 7; i++)
        {
            GameObject go = FindChild(LabelPrefix + i);
            labels.Add(go != null ? go.GetComponent<TextLabelWidget>() : null);
        }
        GameObject close = FindChild(CloseName);
        if (close != null) ScreenParts.Relay(close).clickHandler = OnCloseClicked;
    }

    static void OnCloseClicked(GameObject ignored)
    {
        ScreenBase sheet = Find(ScreenName);
        if (sheet != null) sheet.ApplyVisibility(false, false);
        SetScreenVisible(MessageLogic.Phase == 3 ? HallController.HallScreenName : SignInName, true);
    }

    /// The game's help in the scene's sheet; a missing sheet or an unreadable
    /// text asset is logged and nothing opens.
    public static void ShowHelp()
    {
        InfoSheetScreen sheet = Find(ScreenName) as InfoSheetScreen;
        if (sheet == null)
        {
            Debug.LogWarning("InfoSheetScreen: no info sheet in the scene");
            return;
        }
        InfoSheetRecord record = TableText.Read<InfoSheetRecord>(HelpPath);
        if (record == null) return;
        sheet.Show(record);
        Debug.Log("InfoSheetScreen: " + record.text1 + " is shown");
    }

    public void Show(InfoSheetRecord record)
    {
        if (record == null) return;
        for (int i = 0; i < 7 && i < labels.Count; i++)
            if (labels[i] != null) labels[i].SetText(record[i] ?? "");
        ApplyVisibility(true, true);
    }
}
