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

/// Shows the seven texts of a record in seven labels.
public class InfoSheetScreen : ScreenBase
{
    public const string LabelPrefix = "Info Text ";
    public List<TextLabelWidget> labels = new List<TextLabelWidget>();

    protected override void OnScreenInit()
    {
        labels.Clear();
        for (int i = 1; i <= 7; i++)
        {
            GameObject go = FindChild(LabelPrefix + i);
            labels.Add(go != null ? go.GetComponent<TextLabelWidget>() : null);
        }
    }

    public void Show(InfoSheetRecord record)
    {
        if (record == null) return;
        for (int i = 0; i < 7 && i < labels.Count; i++)
            if (labels[i] != null) labels[i].SetText(record[i] ?? "");
        ApplyVisibility(true, true);
    }
}
