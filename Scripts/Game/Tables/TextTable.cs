using System;

/// The named interface texts the hub and the records use.
public sealed class TextRecord
{
    public string todayText = "Today ";
    public string tomorrowText = "Tomorrow ";
    public string hourUnit = "h";
    public string minuteUnit = "min";
    public string secondUnit = "s";
    /// Placed after a room's required level.
    public string requiredLevelText1 = " level";
    public string requiredLevelText2 = " or above. ";
    /// The name of amount kind 0 in a room's amount text.
    public string amountKindName = "points";
    public string firstPlaceText = "1st";
    public string secondPlaceText = "2nd";
    public string thirdPlaceText = "3rd";
    /// Between the number of paid places and the label end of the 4th-on label.
    public string fromFourthMiddleText = "th: ";
    /// The escape key's question.
    public string quitQuestion = "Quit the game?";
    /// Answer 3/5 with reason 3.
    public string resultsNotice = "Your results have been updated.";
    /// The third refused send without a connection, on Android and elsewhere.
    public string connectionChoiceText = "The connection to the server was lost. Quit the game?";
    public string connectionNoticeText = "The connection to the server was lost. The game will close.";
}

public static class TextTable
{
    public static TextRecord Texts = new TextRecord();

    /// By currency index 0..7.
    public static string[] CurrencyNames =
    {
        "coins", "gold", "tickets", "gems", "stars", "cups", "experience", "medals",
    };

    /// By tier 0..5.
    public static string[] TierNames = { "Novice", "Apprentice", "Player", "Expert", "Master", "Grandmaster" };

    /// By power of ten; entries 3, 4 and 8 are used.
    public static string[] NumberUnits = { "", "", "", "\u5343", "\u4e07", "", "", "", "\u4ebf" };

    /// Called once by the hub when it wakes; the texts are already in place.
    public static void Load()
    {
        if (Texts == null) Texts = new TextRecord();
    }

    /// The entry at index, "" for an index the list does not have: a currency
    /// or tier index from the server once ended a text with an index error.
    public static string Lookup(string[] list, int index)
    {
        return list != null && index >= 0 && index < list.Length && list[index] != null ? list[index] : "";
    }

    public static string CurrencyName(int index)
    {
        return Lookup(CurrencyNames, index);
    }
}
