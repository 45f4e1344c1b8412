using System;
using System.Globalization;
using TavroEngine;

/// The servers the client talks to, read once at start-up from the
/// environment the launcher gives it:
///   TAVRO_LOGIN_SERVER  "host:port" of the login server
///   TAVRO_WEB_SERVICE   "http://host:port", the account web service's base;
///                       each form, the web catalogue with its purchase and
///                       payment-profile forms, the purchase report, the
///                       web payment page and the bundle list go to their
///                       paths under it
/// A setting that is missing leaves the built-in addresses; one that does not
/// parse is logged and leaves them too.
public static class ServerSettings
{
    public const string LoginServerVariable = "TAVRO_LOGIN_SERVER";
    public const string WebServiceVariable = "TAVRO_WEB_SERVICE";

    public const string AccountPath = "/account";
    public const string CodeCheckPath = "/account/check";
    public const string NameCheckPath = "/account/name";
    public const string VerificationPath = "/account/verify";
    public const string SettingsPath = "/account/settings";
    public const string GuestPath = "/account/guest";
    /// The catalogue's folder: the document of each login kind is under it.
    public const string CatalogPath = "/shop/";
    public const string PurchasePath = "/shop/buy";
    public const string ProfilePath = "/shop/profile";
    public const string PurchaseReportPath = "/pay/report";
    public const string PaymentPagePath = "/pay/page";
    /// The asset bundle with the badge atlas, loaded at start on platforms
    /// other than the device and the editors.
    public const string BundlePath = "/shop/badges.tavro3d";

    public static void ApplyFromEnvironment()
    {
        Apply(Environment.GetEnvironmentVariable(LoginServerVariable),
              Environment.GetEnvironmentVariable(WebServiceVariable));
    }

    /// Applies the two settings (null or "" for one not given); false when
    /// one was given but refused.
    public static bool Apply(string loginServer, string webService)
    {
        bool ok = true;
        if (!string.IsNullOrEmpty(loginServer))
        {
            string host;
            int port;
            if (ParseHostPort(loginServer, out host, out port))
            {
                GameConfigTable.LoginHosts = new[] { host };
                GameConfigTable.FallbackLoginHosts = new string[0];
                ConnectionSettings.LoginPort = port;
                Debug.Log("ServerSettings: the login server is " + host + ":" + port.ToString(CultureInfo.InvariantCulture));
            }
            else
            {
                Debug.LogError("ServerSettings: " + LoginServerVariable + " '" + loginServer + "' is no host:port");
                ok = false;
            }
        }
        if (!string.IsNullOrEmpty(webService))
        {
            Uri uri;
            if (Uri.TryCreate(webService, UriKind.Absolute, out uri) && (uri.Scheme == "http" || uri.Scheme == "https"))
            {
                string root = webService.TrimEnd('/');
                GameConfigTable.AccountRequestAddress = root + AccountPath;
                GameConfigTable.CodeCheckAddress = root + CodeCheckPath;
                GameConfigTable.NameCheckAddress = root + NameCheckPath;
                GameConfigTable.VerificationCodeAddress = root + VerificationPath;
                GameConfigTable.SettingsRequestAddress = root + SettingsPath;
                GameConfigTable.GuestAccountAddress = root + GuestPath;
                GameConfigTable.CatalogAddresses = new[] { root + CatalogPath };
                GameConfigTable.PurchaseAddresses = new[] { root + PurchasePath };
                GameConfigTable.ProfileAddresses = new[] { root + ProfilePath };
                GameConfigTable.PurchaseReportAddress = root + PurchaseReportPath;
                GameConfigTable.PaymentPageAddress = root + PaymentPagePath;
                GameConfigTable.BundleList = new[] { root + BundlePath };
                Debug.Log("ServerSettings: the account web service is " + root);
            }
            else
            {
                Debug.LogError("ServerSettings: " + WebServiceVariable + " '" + webService + "' is no http address");
                ok = false;
            }
        }
        return ok;
    }

    /// "host:port" with a port in 1..65535 and a host of letters, digits,
    /// dots and dashes.
    public static bool ParseHostPort(string text, out string host, out int port)
    {
        host = null;
        port = 0;
        int colon = text.LastIndexOf(':');
        if (colon <= 0 || colon == text.Length - 1) return false;
        string name = text.Substring(0, colon);
        foreach (char c in name)
            if (!(char.IsLetterOrDigit(c) && c < 128) && c != '.' && c != '-') return false;
        int value;
        if (!int.TryParse(text.Substring(colon + 1), NumberStyles.None, CultureInfo.InvariantCulture, out value) ||
            value < 1 || value > 65535)
            return false;
        host = name;
        port = value;
        return true;
    }
}
