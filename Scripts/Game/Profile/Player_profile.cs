using System;
using System.Globalization;
using System.Text;
using System.Text.RegularExpressions;
using TavroEngine;

/// The profile operations shared by the hub and the screens: the saved login
/// slots, platform checks, pages, launch arguments, the resolution fit, text
/// checks, time texts and the level and tier rules of experience.
public partial class Player
{
    // Saved-settings keys of a login slot: the prefix and the slot number.
    const string SlotAccountKey = "LoginAccount";
    const string SlotSecretKey = "LoginSecret";
    const string SlotKindKey = "LoginKind";

    // Functions of the hosting page on web players.
    const string PageQuitFunction = "QuitGame";
    const string PageNotifyFunction = "NotifyPage";
    const string PageOpenFunction = "OpenPage";

    const string HelpFragment1 = "?channel=";
    const string HelpFragment2 = "&platform=";
    const string HelpFragment3 = "&slot=";
    const string HelpFragment4 = "&value=";

    const string NamePattern = @"^[\p{L}\p{Nd}_]+$";
    const string PatternA = @"^[A-Za-z0-9_]+$";
    const string PatternB = @"^[0-9]+$";
    const string PatternC = @"^[^@\s]+@[^@\s]+\.[^@\s]+$";

    // Appended to decimal seconds to make 100-nanosecond ticks.
    const string TickSuffix = "0000000";
    const string DateFormat = "MM/dd ";
    const string TimeFormat = "HH:mm";
    public const string ClockSeparator = ":";
    const string TwoDigits = "00";
    const string EllipsisText = "...";

    public const int WebPlayerPlatform = 3;
    public const int WebPlayerPlatformB = 5;
    public const int AndroidPlatform = 11;

    static int Platform()
    {
        return (int)Application.platform;
    }

    public static bool IsWebPlayer()
    {
        int p = Platform();
        return p == WebPlayerPlatform || p == WebPlayerPlatformB;
    }

    public static bool IsMobileOrEditorPlatform()
    {
        int p = Platform();
        return p == AndroidPlatform || p == 8 || p == 7 || p == 0;
    }

    public static void QuitWebPlayer()
    {
        Application.ExternalCall(PageQuitFunction);
    }

    public static void QuitApplication()
    {
        if (IsWebPlayer()) QuitWebPlayer();
        else Application.Quit();
    }

    public static void NotifyWebPage()
    {
        if (IsWebPlayer()) Application.ExternalCall(PageNotifyFunction);
    }

    public static void OpenPage(string url)
    {
        if (IsWebPlayer()) Application.ExternalCall(PageOpenFunction, url);
        else Application.OpenURL(url);
    }

    public static void OpenHelpPage()
    {
        ConfigRecord config = GameConfigTable.Config;
        OpenPage(GameConfigTable.HelpPageAddress + HelpFragment1 + Decimal(config.screenValue) + HelpFragment2 +
                 Decimal(Platform()) + HelpFragment3 + Decimal(config.profileKey) + HelpFragment4 +
                 Decimal(config.configNumber));
    }

    /// The digest that signs purchases: MD5 of the text and the protocol's
    /// signature suffix.
    public static string HashWithSuffix(string text)
    {
        return SocketUtil.Md5Hex((text ?? "") + ProtocolSettings.PurchaseSignatureSuffix);
    }

    /// Account, secret and kind from the command line (program, a, b, c);
    /// false, assigning nothing, with fewer than four elements. A kind that
    /// is not a decimal number raises a format error naming it.
    public static bool ReadLaunchArguments(out string a, out string b, out int c)
    {
        return ReadLaunchArguments(Environment.GetCommandLineArgs(), out a, out b, out c);
    }

    public static bool ReadLaunchArguments(string[] arguments, out string a, out string b, out int c)
    {
        a = null;
        b = null;
        c = 0;
        int kind;
        if (arguments == null || arguments.Length < 4) return false;
        if (!int.TryParse(arguments[3], NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out kind))
            throw new FormatException("Player.ReadLaunchArguments: the kind \"" + arguments[3] +
                                      "\" of the command line is not a decimal number");
        a = arguments[1];
        b = arguments[2];
        c = kind;
        return true;
    }

    /// The largest supported resolution cut to the aspect; refresh rate 0.
    public static Resolution FitResolution(float aspect)
    {
        Resolution result;
        TryFitResolution(aspect, out result);
        return result;
    }

    /// False, with an empty resolution, when the platform lists none (a
    /// headless player): the caller keeps the size it has.
    public static bool TryFitResolution(float aspect, out Resolution result)
    {
        Resolution[] all = Screen.resolutions;
        result = new Resolution();
        if (all == null || all.Length == 0) return false;
        Resolution largest = all[all.Length - 1];
        int height;
        result.width = FitWidth(largest.width, largest.height, aspect, out height);
        result.height = height;
        result.refreshRate = 0;
        return result.width > 0 && result.height > 0;
    }

    /// The width and height of the fit for a w x h screen; the single-precision
    /// aspect is widened to double for the division, as the screens expect.
    public static int FitWidth(int w, int h, float aspect, out int height)
    {
        float ratio = (float)w / h;
        height = h;
        if (ratio == aspect) return w;
        // A narrower screen gives up height first; the width then follows
        // from the truncated height, so 1024x768 fits as 1022x639.
        if (ratio < aspect) height = (int)(w / (double)aspect);
        return (int)(height * (double)aspect);
    }

    // ---- Saved login slots ----

    /// Account and kind go to the saved settings; of the secret only its
    /// salted digest, the form both login requests send, goes to the
    /// protected store, so a saved login signs in and the password itself
    /// never rests on disk. A secret an older version left in the saved
    /// settings is removed there. A store that refuses a write raises the
    /// saved-settings error and nothing after it runs.
    public static void SaveLoginSlot(int slot, string account, string secret, int kind)
    {
        string n = Decimal(slot);
        PlayerPrefs.SetString(SlotAccountKey + n, account ?? "");
        PlayerPrefs.SetInt(SlotKindKey + n, kind);
        ProtectedStore.SetString(SlotSecretKey + n, SavedSecret(secret));
        if (PlayerPrefs.HasKey(SlotSecretKey + n)) PlayerPrefs.DeleteKey(SlotSecretKey + n);
        PlayerPrefs.Save();
    }

    /// What a login slot keeps of a secret: its digest; an empty secret stays empty.
    static string SavedSecret(string secret)
    {
        return string.IsNullOrEmpty(secret) ? "" : MessageLogic.PasswordField(secret);
    }

    /// Fills the caller's values from the entries that exist and tells
    /// whether account and secret are both non-empty; the secret given is
    /// the saved digest. A clear secret that an older version kept (in the
    /// protected store, or in the saved settings) is replaced by its digest
    /// in the protected store and removed from the saved settings; when the
    /// store refuses the write, the digest is still given and the old entry
    /// stays where it was for the next try.
    public static bool LoadLoginSlot(int slot, ref string account, ref string secret, ref int kind)
    {
        string n = Decimal(slot);
        if (PlayerPrefs.HasKey(SlotAccountKey + n)) account = PlayerPrefs.GetString(SlotAccountKey + n);
        if (PlayerPrefs.HasKey(SlotKindKey + n)) kind = PlayerPrefs.GetInt(SlotKindKey + n);
        string secretKey = SlotSecretKey + n;
        bool inStore = ProtectedStore.HasKey(secretKey);
        bool inSettings = PlayerPrefs.HasKey(secretKey);
        if (!inStore && !inSettings) return !string.IsNullOrEmpty(account) && !string.IsNullOrEmpty(secret);
        string stored = inStore ? ProtectedStore.GetString(secretKey) : PlayerPrefs.GetString(secretKey);
        string digest = SavedSecret(stored);
        secret = digest;
        bool written = true;
        if (digest != stored || !inStore)
        {
            try
            {
                ProtectedStore.SetString(secretKey, digest);
            }
            catch (PlayerPrefsWriteException)
            {
                written = false;
                Debug.LogError("Player: the login secret of slot " + n + " could not be kept as its digest in the " +
                               "protected store; the older entry stays for the next try");
            }
        }
        if (written && inSettings)
        {
            PlayerPrefs.DeleteKey(secretKey);
            PlayerPrefs.Save();
        }
        return !string.IsNullOrEmpty(account) && !string.IsNullOrEmpty(secret);
    }

    // ---- Text checks ----

    public static bool CheckNameText(string s)
    {
        if (s == null) return false;
        string t = s.Trim();
        return t.Length >= 3 && t.Length <= 32 && new Regex(NamePattern).IsMatch(t);
    }

    public static bool IsLength6To30(string s)
    {
        return s != null && s.Length >= 6 && s.Length <= 30;
    }

    public static bool MatchesPatternA(string s) { return s != null && new Regex(PatternA).IsMatch(s); }
    public static bool MatchesPatternB(string s) { return s != null && new Regex(PatternB).IsMatch(s); }
    public static bool MatchesPatternC(string s) { return s != null && new Regex(PatternC).IsMatch(s); }

    public static string Ellipsize(string s, int max)
    {
        if (s == null || s.Length <= max + 2) return s;
        return s.Substring(0, max) + EllipsisText;
    }

    // ---- Time texts ----

    /// Seconds since 1970 in local time. A text that is not a decimal number
    /// of seconds (or one past the calendar) raises a format error naming it.
    public static DateTime FromUnixSeconds(string seconds)
    {
        DateTime result;
        if (!TryFromUnixSeconds(seconds, out result))
            throw new FormatException("Player.FromUnixSeconds: \"" + seconds + "\" is not a decimal number of seconds");
        return result;
    }

    static bool TryFromUnixSeconds(string seconds, out DateTime result)
    {
        DateTime epoch = new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc).ToLocalTime();
        result = epoch;
        long ticks;
        if (!long.TryParse(seconds + TickSuffix, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out ticks))
            return false;
        try
        {
            result = epoch + new TimeSpan(ticks);
            return true;
        }
        catch (ArgumentOutOfRangeException)
        {
            return false;
        }
    }

    /// "today", "tomorrow" or the date, then the time of when; "" when either
    /// text is not a number of seconds.
    public static string FormatDayAndTime(string nowSeconds, string whenSeconds)
    {
        DateTime now, when;
        if (!TryFromUnixSeconds(nowSeconds, out now) || !TryFromUnixSeconds(whenSeconds, out when)) return "";
        string prefix;
        if (now.Date == when.Date) prefix = TextTable.Texts.todayText;
        else if (now.Date.AddDays(1) == when.Date) prefix = TextTable.Texts.tomorrowText;
        else prefix = when.ToString(DateFormat, CultureInfo.InvariantCulture);
        return prefix + when.ToString(TimeFormat, CultureInfo.InvariantCulture);
    }

    public static string FormatDuration(int seconds)
    {
        int h = seconds / 3600, m = (seconds - h * 3600) / 60, s = seconds % 60;
        StringBuilder text = new StringBuilder();
        if (h > 0) text.Append(Decimal(h)).Append(TextTable.Texts.hourUnit);
        if (m > 0) text.Append(Decimal(m)).Append(TextTable.Texts.minuteUnit);
        if (s > 0) text.Append(Decimal(s)).Append(TextTable.Texts.secondUnit);
        return text.ToString();
    }

    public static string FormatClock(int seconds)
    {
        int h = seconds / 3600, m = (seconds - h * 3600) / 60, s = seconds % 60;
        string text = h > 0 ? Decimal(h) + ClockSeparator : "";
        return text + m.ToString(TwoDigits, CultureInfo.InvariantCulture) + ClockSeparator +
               s.ToString(TwoDigits, CultureInfo.InvariantCulture);
    }

    // ---- Levels and tiers ----

    /// Each level needs 1.87 times the experience of the one before, from 400.
    /// The factor is the single-precision 1.87 widened, which the level
    /// boundaries the server shows were computed with.
    public static int LevelFromExperience(long exp)
    {
        double threshold = 400.0;
        double factor = 1.87f;
        int steps = 0;
        while (threshold < exp)
        {
            threshold *= factor;
            steps++;
        }
        return steps > 0 ? steps - 1 : 0;
    }

    public static int TierOfLevel(int level)
    {
        return level > 29 ? 5 : level / 5;
    }

    public static int TierFromExperience(long exp)
    {
        return TierOfLevel(LevelFromExperience(exp));
    }

    /// The tier name of a level; "" for a negative level or a missing name.
    public static string TierName(int level)
    {
        if (level < 0) return "";
        return TextTable.Lookup(TextTable.TierNames, TierOfLevel(level));
    }

    public static string TierNameFromExperience(long exp)
    {
        return TierName(LevelFromExperience(exp));
    }

    static string Decimal(long value)
    {
        return value.ToString(CultureInfo.InvariantCulture);
    }
}
