using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.Runtime.InteropServices;
using TavroEngine;
using Debug = TavroEngine.Debug;

/// Purchase forwarding: the shop's purchases go to the hosting page, the
/// shell's purchase bridge or the web payment page; the bridge's answers come
/// back as "StartIPhonePayCallBack" and completed store purchases are
/// reported to the payment service until it confirms them.
public partial class MessageLogic
{
    const string PagePurchaseFunction = "PayForGame";

    const string PayFragment1 = "?account=";
    const string PayFragment2 = "&kind=";
    const string PayFragment3 = "&amount=";
    const string PayFragment4 = "&sign=";
    const string PayFragment5 = "&slot=";

    public const string ReportFragment1 = "?user=";
    public const string ReportFragment2 = "&step=";
    public const string ReportFragment3 = "&order=";
    public const string ReportFragment4 = "&slot=";
    public const string ReportFragment5 = "&key=";

    const string PurchaseLogPrefix = "MessageLogic: purchase answer ";
    const string PurchaseLogMiddle = " / ";

    /// Attempts of one round of a report; a report not confirmed after them
    /// stays queued for the next start or login.
    public const int ReportAttempts = 3;
    /// Seconds one report attempt may wait for the service.
    public static float ReportTimeoutSeconds = 30f;

    const int DesktopEditorPlatform = 0;
    const int DesktopPlayerPlatform = 1;
    const int DevicePlayerPlatform = 8;

    [DllImport("__Internal")]
    static extern void _iosIapManager(int displayUserId, int loginKind, int amount, int slot);

    // Reports with a routine running, by their stored line, so that a start
    // and a login in quick succession do not send one report twice at once.
    readonly HashSet<string> reportsInFlight = new HashSet<string>();

    /// 1 when nobody is logged in (nothing is forwarded), 0 when the hosting
    /// page took the purchase, -1 when the bridge or the payment page did.
    public static int RequestPurchase(int amount)
    {
        AccountRecord account = Account;
        if (!account.loggedIn) return 1;
        int slot = GameConfigTable.Config.profileKey;
        string signature = PurchaseSignature(Decimal(amount));
        if (Player.IsWebPlayer())
        {
            Application.ExternalCall(PagePurchaseFunction, account.account ?? "", account.loginKind, amount, signature,
                                     slot);
            return 0;
        }
        int platform = (int)Application.platform;
        if (platform == DevicePlayerPlatform || platform == DesktopEditorPlatform || platform == DesktopPlayerPlatform)
        {
            try
            {
                _iosIapManager(account.displayUserId, account.loginKind, amount, slot);
            }
            catch (Exception e)
            {
                if (!(e is DllNotFoundException) && !(e is EntryPointNotFoundException)) throw;
                Debug.LogError("MessageLogic: this player has no purchase bridge");
            }
            return -1;
        }
        OpenPaymentPage(Decimal(amount));
        return -1;
    }

    /// The signature of a purchase of the amount text by the logged-in account.
    static string PurchaseSignature(string amountText)
    {
        return Player.HashWithSuffix((Account.account ?? "") + Decimal(Account.loginKind) + amountText);
    }

    /// The web payment page's address for an amount text; the values are
    /// percent-encoded, the signature is computed over them as they are.
    public static string PaymentPageAddress(string amountText)
    {
        AccountRecord account = Account;
        return GameConfigTable.PaymentPageAddress + PayFragment1 + QueryText.Escape(account.account) + PayFragment2 +
               Decimal(account.loginKind) + PayFragment3 + QueryText.Escape(amountText) + PayFragment4 +
               PurchaseSignature(amountText) + PayFragment5 + Decimal(GameConfigTable.Config.profileKey);
    }

    /// Opens the payment page in the browser; its address is logged, as the
    /// player pays there, outside the game.
    public static void OpenPaymentPage(string amountText)
    {
        string address = PaymentPageAddress(amountText);
        Debug.Log(PaymentPageLog + address);
        Player.OpenPage(address);
    }

    public const string PaymentPageLog = "MessageLogic: the payment page opens: ";

    /// The purchase bridge's answer: "0_" and a failure text, "<amount>_0"
    /// (go to the payment page), or "<step>_V3[]..." for a completed store
    /// purchase. It is split at its first "_" only: the store's transaction
    /// text may hold more of them. An answer without one is dropped.
    public void StartIPhonePayCallBack(string text)
    {
        int split = text != null ? text.IndexOf('_') : -1;
        if (split < 0)
        {
            Debug.LogError("MessageLogic: a purchase answer without '_' is dropped");
            return;
        }
        string a = text.Substring(0, split);
        string b = text.Substring(split + 1);
        // The transaction text holds the receipt: only its length is logged.
        bool completed = a != "0" && b.Length > 2;
        Debug.Log(PurchaseLogPrefix + a + PurchaseLogMiddle +
                  (completed ? "(a store transaction of " + b.Length + " characters)" : b));
        if (a == "0")
        {
            PanelSwitcher.ShowNoticeDialog(b, null);
            return;
        }
        if (!completed)
        {
            OpenPaymentPage(a);
            return;
        }
        PurchaseReport report = new PurchaseReport();
        report.userId = Account.displayUserId;
        report.step = a;
        report.transaction = b;
        report.slot = GameConfigTable.Config.profileKey;
        // Queued before the first attempt: a purchase paid for must reach
        // the service even when the player stops before it answers.
        PurchaseReportQueue.Add(report);
        StartReport(report);
    }

    /// Sends every queued report that has no routine running: at start and
    /// after each game login.
    public void ResendPurchaseReports()
    {
        foreach (PurchaseReport report in PurchaseReportQueue.Load()) StartReport(report);
    }

    void StartReport(PurchaseReport report)
    {
        if (!reportsInFlight.Add(report.Line())) return;
        StartCoroutine(ReportPurchaseRoutine(report));
    }

    /// Up to ReportAttempts requests; the first with a non-empty answer
    /// confirms the report, which then leaves the queue.
    IEnumerator ReportPurchaseRoutine(PurchaseReport report)
    {
        string address = report.Address(GameConfigTable.PurchaseReportAddress);
        for (int attempt = 0; attempt < ReportAttempts; attempt++)
        {
            WWW www;
            try
            {
                www = new WWW(address);
            }
            catch (Exception)
            {
                break;
            }
            Stopwatch clock = Stopwatch.StartNew();
            bool timedOut = false;
            while (!www.isDone)
            {
                if (clock.Elapsed.TotalSeconds > ReportTimeoutSeconds)
                {
                    timedOut = true;
                    break;
                }
                yield return null;
            }
            string answer = null;
            if (!timedOut)
            {
                try
                {
                    if (string.IsNullOrEmpty(www.error)) answer = www.text;
                }
                catch (Exception)
                {
                    answer = null;
                }
            }
            www.Dispose();
            if (!string.IsNullOrEmpty(answer))
            {
                PurchaseReportQueue.Remove(report);
                reportsInFlight.Remove(report.Line());
                yield break;
            }
        }
        Debug.LogWarning("MessageLogic: the payment service did not confirm a purchase; it is reported again at the " +
                         "next start or login");
        reportsInFlight.Remove(report.Line());
    }

    static string Decimal(int value)
    {
        return value.ToString(CultureInfo.InvariantCulture);
    }
}
