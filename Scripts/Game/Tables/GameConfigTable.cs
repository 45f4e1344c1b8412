using System;
using TavroEngine;

/// The game's configuration, read from its text asset.
public sealed class ConfigRecord
{
    public string caption = "";
    /// Where the sound manager loads its clips from.
    public string soundLocation = "";
    /// Row 0 of the value table, comma-separated.
    public string firstValues = "0,1,2,3";
    /// Row 1 of the value table, comma-separated.
    public string secondValues = "4,5,6,7";
    /// The saved-login slot number; appended to the saved-setting keys of
    /// the account and sent with logins and purchases.
    public int profileKey = 1;
    /// The second login value of request 1/1.
    public int configNumber = 258;
    public int screenValue;
    /// Hands per series; answer 1/1 replaces it, 0 means no series.
    public int serverLimit = 30;
    /// The login kind of a saved or quick sign-in without one.
    public int defaultLoginKind;
    /// The password of the lobby's quick guest sign-in; it leaves the client
    /// only as the hub's digest and is never logged.
    public string guestPassword = "tavro-guest";
}

public static class GameConfigTable
{
    public const string ConfigPath = "Tables/GameConfig";

    public static ConfigRecord Config = new ConfigRecord();
    /// Two rows, one column per item of the first row's list.
    public static int[,] ValueTable = BuildValueTable(Config);

    /// Login servers tried first, in a shuffled order, then the fallback ones in order.
    public static string[] LoginHosts = { "127.0.0.1" };
    public static string[] FallbackLoginHosts = new string[0];
    public static string[] WebBaseAddresses = new string[0];
    /// Bundles loaded on platforms other than the device and the editors.
    public static string[] BundleList = new string[0];
    public static string PaymentPageAddress = "";
    /// The payment service that completed store purchases are reported to.
    public static string PurchaseReportAddress = "";
    public static string HelpPageAddress = "";
    /// The catalogue, its pictures and the purchase and profile forms: each
    /// download tries these in turn.
    public static string[] CatalogAddresses = new string[0];
    public static string[] PurchaseAddresses = new string[0];
    public static string[] ProfileAddresses = new string[0];

    /// Portrait pictures: row 0 the first look set, row 1 the second.
    public static string[,] PortraitNames =
    {
        { "portrait_a0", "portrait_a1", "portrait_a2", "portrait_a3" },
        { "portrait_b0", "portrait_b1", "portrait_b2", "portrait_b3" },
    };

    public static string AccountRequestAddress = "";
    public static string CodeCheckAddress = "";
    public static string NameCheckAddress = "";
    public static string VerificationCodeAddress = "";
    public static string SettingsRequestAddress = "";
    /// Where the sign-in screen asks for a new guest account.
    public static string GuestAccountAddress = "";

    /// Reads the configuration asset. A missing or unreadable asset is logged
    /// and the configuration stays as it was.
    public static void Load()
    {
        ConfigRecord read = TableText.Read<ConfigRecord>(ConfigPath);
        if (read != null) Apply(read, ConfigPath);
    }

    /// Takes the record and builds its value table; a value list that does
    /// not parse is logged and leaves both as they were.
    public static bool Apply(ConfigRecord record, string source)
    {
        int[,] table;
        try
        {
            table = BuildValueTable(record);
        }
        catch (Exception e)
        {
            Debug.LogError("Tables: the value lists of " + source + " cannot be read: " + TableText.Describe(e));
            return false;
        }
        Config = record;
        ValueTable = table;
        return true;
    }

    static int[,] BuildValueTable(ConfigRecord record)
    {
        string[] first = TableText.Split(record.firstValues, ',');
        string[] second = TableText.Split(record.secondValues, ',');
        if (second.Length < first.Length)
            throw new FormatException("the second value list has " + second.Length + " items for " + first.Length);
        int[,] table = new int[2, first.Length];
        for (int i = 0; i < first.Length; i++)
        {
            table[0, i] = TableText.ParseInt(first[i]);
            table[1, i] = TableText.ParseInt(second[i]);
        }
        return table;
    }

    /// The value in the row and column, 0 outside the table.
    public static int Value(int row, int column)
    {
        int[,] table = ValueTable;
        if (table == null || row < 0 || row >= table.GetLength(0) || column < 0 || column >= table.GetLength(1))
            return 0;
        return table[row, column];
    }
}
