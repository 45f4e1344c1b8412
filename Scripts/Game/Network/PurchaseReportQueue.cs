using System;
using System.Collections.Generic;
using System.Globalization;
using TavroEngine;

/// One completed store purchase that the payment service has not confirmed:
/// the display user id, the price step, the store's transaction text (its
/// identifier, receipt, bundle and version) and the login slot.
public sealed class PurchaseReport
{
    public int userId;
    public string step;
    public string transaction;
    public int slot;

    public string Key()
    {
        return SocketUtil.Md5Hex(Decimal(userId) + step + transaction + Decimal(slot) +
                                 ProtocolSettings.PurchaseReportKeySuffix);
    }

    /// The report's address: the values percent-encoded, the key computed
    /// over the values as they are.
    public string Address(string baseAddress)
    {
        return (baseAddress ?? "") + MessageLogic.ReportFragment1 + Decimal(userId) + MessageLogic.ReportFragment2 +
               QueryText.Escape(step) + MessageLogic.ReportFragment3 + QueryText.Escape(transaction) +
               MessageLogic.ReportFragment4 + Decimal(slot) + MessageLogic.ReportFragment5 + Key();
    }

    internal string Line()
    {
        return Decimal(userId) + " " + QueryText.Escape(step) + " " + QueryText.Escape(transaction) + " " +
               Decimal(slot);
    }

    internal static PurchaseReport FromLine(string line)
    {
        string[] parts = line.Split(' ');
        if (parts.Length != 4) return null;
        PurchaseReport report = new PurchaseReport();
        report.step = QueryText.Unescape(parts[1]);
        report.transaction = QueryText.Unescape(parts[2]);
        if (!int.TryParse(parts[0], NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out report.userId) ||
            !int.TryParse(parts[3], NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out report.slot) ||
            report.step == null || report.transaction == null)
            return null;
        return report;
    }

    static string Decimal(int value)
    {
        return value.ToString(CultureInfo.InvariantCulture);
    }
}

/// The purchase reports still to be confirmed, kept in the protected store
/// (a file beside the saved settings that only the user may read, replaced
/// atomically on every change) so that a paid purchase is reported again at
/// the next start or login until the service answers. It holds what the
/// report carries and nothing else.
public static class PurchaseReportQueue
{
    public const string StoreKey = "PendingPurchaseReports";

    public static List<PurchaseReport> Load()
    {
        List<PurchaseReport> reports = new List<PurchaseReport>();
        if (!ProtectedStore.HasKey(StoreKey)) return reports;
        foreach (string line in ProtectedStore.GetString(StoreKey).Split('\n'))
        {
            if (line.Length == 0) continue;
            PurchaseReport report = PurchaseReport.FromLine(line);
            if (report != null) reports.Add(report);
            else Debug.LogError("PurchaseReportQueue: a damaged entry of the pending purchase reports is dropped");
        }
        return reports;
    }

    /// Adds the report unless the same one is queued already; false when the
    /// store refused the write (the report is still sent, but would not
    /// survive a restart).
    public static bool Add(PurchaseReport report)
    {
        List<PurchaseReport> reports = Load();
        string line = report.Line();
        foreach (PurchaseReport queued in reports)
            if (queued.Line() == line) return true;
        reports.Add(report);
        return Save(reports);
    }

    public static bool Remove(PurchaseReport report)
    {
        List<PurchaseReport> reports = Load();
        string line = report.Line();
        reports.RemoveAll(r => r.Line() == line);
        return Save(reports);
    }

    static bool Save(List<PurchaseReport> reports)
    {
        try
        {
            if (reports.Count == 0)
            {
                if (ProtectedStore.HasKey(StoreKey)) ProtectedStore.DeleteKey(StoreKey);
                return true;
            }
            List<string> lines = new List<string>();
            foreach (PurchaseReport r in reports) lines.Add(r.Line());
            ProtectedStore.SetString(StoreKey, string.Join("\n", lines.ToArray()));
            return true;
        }
        catch (PlayerPrefsWriteException)
        {
            Debug.LogError("PurchaseReportQueue: the pending purchase reports could not be stored");
            return false;
        }
    }
}
