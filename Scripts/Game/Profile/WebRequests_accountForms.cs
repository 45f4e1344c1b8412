using System;
using System.Collections;
using System.Globalization;
using System.Text.RegularExpressions;
using TavroEngine;

/// The account forms' requests, each a coroutine over one of the service's
/// requests above, and the account-name rules of the forms:
///   Register          → RequestAccount (kind 1 runs the verification step)
///   CheckAccountName  → RequestAccountCheck
///   CheckNickname     → RequestNameCheck
///   SubmitAvatar      → RequestAccountValues (channel, kind, number)
///   StartAccountRequest (the guest account) → RequestAccount
public static partial class WebRequests
{
    /// The answer of a registration whose verification code the service did
    /// not confirm.
    public const int WrongCodeAnswer = 103;

    /// Refused inside an account name after its first character.
    public const string ReservedNameText = "guest";
    const string RegisterNamePattern = @"^[a-z0-9_]+$";
    const string FormNamePattern = @"^[a-z0-9_.]+$";

    /// The channel number of the forms' configuration text; a text that is
    /// no decimal number counts as 0.
    public static int ChannelNumber(string channel)
    {
        int value;
        return int.TryParse(channel ?? "", NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out value)
                   ? value
                   : 0;
    }

    /// The configuration text the account forms send as their channel.
    public static string ConfiguredChannel()
    {
        return GameConfigTable.Config.screenValue.ToString(CultureInfo.InvariantCulture);
    }

    /// A new account: kind 1 with the typed verification code (which the
    /// service's verification step must confirm; when it does not, the
    /// callback gets the wrong-code answer instead of nothing), kind 2 without.
    public static IEnumerator Register(int kind, string account, string password, string nickname, string channel,
                                       int number2, int number3, string code, RequestCallback done)
    {
        bool called = false;
        RequestCallback inner = (mode, answer) =>
        {
            called = true;
            if (done != null) done(mode, answer);
        };
        IEnumerator request = RequestAccount((Reg_Type)kind, account, password, nickname, ChannelNumber(channel),
                                             number2, number3, code, inner);
        while (request.MoveNext()) yield return request.Current;
        if (!called && done != null) done((Reg_Type)kind, WrongCodeAnswer);
    }

    public static IEnumerator CheckAccountName(int kind, object form, string account, RequestCallback done)
    {
        return RequestAccountCheck((Reg_Type)kind, form, account, ChannelNumber(ConfiguredChannel()), done);
    }

    public static IEnumerator CheckNickname(int kind, string nickname, RequestCallback done)
    {
        return RequestNameCheck((Reg_Type)kind, nickname, null, done);
    }

    public static IEnumerator SubmitAvatar(string account, string channel, int kind, int number, string nickname,
                                           string password, RequestCallback done)
    {
        return RequestAccountValues(account, ChannelNumber(channel), kind, number, nickname, password, done);
    }

    /// The guest account's request: an account request of the given kind
    /// whose completion gets the answer code (0 on success).
    public static IEnumerator StartAccountRequest(int requestKind, string account, string password, string text,
                                                  int kind, int value1, int value2, string fixedText,
                                                  Action<object, int> completion)
    {
        RequestCallback done = (mode, code) =>
        {
            if (completion != null) completion(mode, code);
        };
        return Register(requestKind, account, password, text, kind.ToString(CultureInfo.InvariantCulture), value1,
                        value2, fixedText, done);
    }

    /// The registration form's rule: 5 to 30 characters; the reserved text
    /// after the first character, or a character outside the pattern, is bad
    /// content.
    public static int ValidateRegisterName(string s)
    {
        if (s == null || s.Length < 5 || s.Length > 30) return 1;
        if (s.IndexOf(ReservedNameText, 1, StringComparison.Ordinal) > 0) return 2;
        return new Regex(RegisterNamePattern).IsMatch(s) ? 0 : 2;
    }

    /// The second account form's rule: as the registration's, with a pattern
    /// that also takes dots.
    public static int ValidateAccountName(string s)
    {
        if (s == null || s.Length < 5 || s.Length > 30) return 1;
        if (s.IndexOf(ReservedNameText, 1, StringComparison.Ordinal) > 0) return 2;
        return new Regex(FormNamePattern).IsMatch(s) ? 0 : 2;
    }

    /// The first account form's rule: the registration's, and no leading "_".
    public static int ValidateFormName(string s)
    {
        int length = s == null || s.Length < 5 || s.Length > 30 ? 1 : 0;
        if (length != 0) return length;
        if (s[0] == '_') return 2;
        return ValidateRegisterName(s);
    }

    public const string FieldPlatform = "platform";

    /// Asks the guest-account service for a new guest: a form of the platform
    /// and the configuration number. done gets the answer text, null when
    /// the request failed.
    public static IEnumerator RequestGuestAccount(int platform, int configuration, Action<string> done)
    {
        WWWForm form = new WWWForm();
        form.AddFieldInt(FieldPlatform, platform);
        form.AddFieldInt(FieldNumber1, configuration);
        Answer answer = new Answer();
        IEnumerator posting = Post(GameConfigTable.GuestAccountAddress, form, answer);
        while (posting.MoveNext()) yield return posting.Current;
        if (done != null) done(answer.Text);
    }
}
