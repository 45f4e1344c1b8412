using System;

/// The configuration values the hub, the player record and the web requests
/// read. Until the configuration asset is read, the defaults below are the
/// configuration; a deployment or a test replaces them before the hub wakes.
public sealed class ConfigRecord
{
    /// Also the saved-login slot number and the slot sent with logins and purchases.
    public int configValue1 = 1;
    /// The second login value of request 1/1.
    public int configValue2;
    public int configValue3;
    public int defaultLoginKind;
    /// Hands per series; answer 1/1 replaces it, 0 means no series.
    public int serverLimit = 30;
}

public static class GameConfigTable
{
    public static ConfigRecord Config = new ConfigRecord();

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

    /// Called once by the hub when it wakes; the values are already in place.
    public static void Load()
    {
        if (Config == null) Config = new ConfigRecord();
    }
}
