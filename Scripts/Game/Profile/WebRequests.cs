using System;
using System.Collections;
using System.Text;
using System.Text.RegularExpressions;
using TavroEngine;

/// Which flow of the account screens a web result belongs to.
public enum Reg_Type
{
    None = 0,
    /// A new account (its request runs the verification step first).
    Register = 1,
    /// A change of an existing account's values.
    Modify = 2,
    Bind = 3,
}

public delegate void RequestCallback(Reg_Type mode, int code);
public delegate void CodeCallback(Reg_Type mode, int code, string account, string codeText);

/// The account web service: five form posts to configured addresses, signed
/// with the salted digest, whose short answers become result codes for the
/// screens; the checks the account screens apply to typed texts; the text
/// recoding of names. Each request is a coroutine the caller starts on one
/// of its behaviours. Nothing of a form or an answer is logged: forms carry
/// account names and the digest of a password.
public static partial class WebRequests
{
    public const string FieldAccount = "account";
    public const string FieldAccountV = "mobile";
    public const string FieldNumber1 = "channel";
    public const string FieldNumber2 = "kind";
    public const string FieldNumber3 = "sex";
    public const string FieldValueV = "step";
    public const string FieldName = "nickname";
    public const string FieldSecret = "password";
    public const string FieldSign = "sign";

    public const string AnswerKey1 = "1";
    public const string AnswerKey2 = "2";
    public const string AnswerKey3 = "3";
    public const string AnswerKey4 = "4";
    public const string AnswerKey5 = "5";

    /// The encoding of names on the account service's side.
    public const string TextEncodingName = "gb2312";

    const string PatternA = @"^[A-Za-z0-9_]+$";
    const string PatternB = @"^[\x21-\x7E]+$";
    const string PatternC = @"^[A-Za-z0-9_.@\-]+$";

    public const int VerificationAnswerLength = 18;
    const int VerificationCodeLength = 6;
    const int VerificationAccountStart = 7;

    static readonly string[] AccountAnswers = { AnswerKey0, AnswerKey1, AnswerKey2, AnswerKey3, AnswerKey4, AnswerKey5 };
    static readonly string[] CheckAnswers = { AnswerKey0, AnswerKey1, AnswerKey2, AnswerKey3 };

    // ---- Requests ----

    /// The account request; in mode 1 first the verification step, which
    /// ends the task without a callback unless the service's answer carries
    /// typedCode for this account.
    public static IEnumerator RequestAccount(Reg_Type mode, string account, string secret, string name, int number1,
                                             int number2, int number3, string typedCode, RequestCallback done)
    {
        account = account ?? "";
        if (mode == Reg_Type.Register)
        {
            WWWForm check = new WWWForm();
            check.AddFieldText(FieldAccountV, account);
            check.AddFieldInt(FieldNumber1, number1);
            check.AddFieldText(FieldValueV, AnswerKey0);
            check.AddFieldText(FieldSign, MessageDate.SaltedMd5(account + Decimal(number1) + AnswerKey0));
            Answer verification = new Answer();
            IEnumerator posting = Post(GameConfigTable.VerificationCodeAddress, check, verification);
            while (posting.MoveNext()) yield return posting.Current;
            if (!IsVerificationFor(verification.Text, account, typedCode)) yield break;
        }
        WWWForm form = new WWWForm();
        string digest = MessageDate.SaltedMd5(secret ?? "");
        form.AddFieldText(FieldAccount, account);
        form.AddFieldText(FieldName, RecodeText(name));
        form.AddFieldInt(FieldNumber1, number1);
        form.AddFieldText(FieldSecret, digest);
        form.AddFieldInt(FieldNumber2, number2);
        form.AddFieldInt(FieldNumber3, number3);
        form.AddFieldText(FieldSign, MessageDate.SaltedMd5(account + Decimal(number1) + digest + Decimal(number2) +
                                                           Decimal(number3)));
        Answer answer = new Answer();
        IEnumerator main = Post(GameConfigTable.AccountRequestAddress, form, answer);
        while (main.MoveNext()) yield return main.Current;
        if (done != null) done(mode, CodeOf(answer.Text, AccountAnswers));
    }

    public static IEnumerator RequestAccountCheck(Reg_Type mode, object ignored, string account, int number,
                                                  RequestCallback done)
    {
        account = account ?? "";
        WWWForm form = new WWWForm();
        form.AddFieldText(FieldAccount, account);
        form.AddFieldInt(FieldNumber1, number);
        form.AddFieldText(FieldSign, MessageDate.SaltedMd5(account + Decimal(number)));
        Answer answer = new Answer();
        IEnumerator posting = Post(GameConfigTable.CodeCheckAddress, form, answer);
        while (posting.MoveNext()) yield return posting.Current;
        if (done != null) done(mode, CodeOf(answer.Text, CheckAnswers));
    }

    /// Asks the service to send a verification code for the account; its
    /// answer for that account hands the account and the code on.
    public static IEnumerator RequestVerificationCode(string account, int number, CodeCallback done)
    {
        account = account ?? "";
        string v = Decimal(GameConfigTable.Config.screenValue);
        WWWForm form = new WWWForm();
        form.AddFieldText(FieldAccountV, account);
        form.AddFieldText(FieldNumber1, v);
        form.AddFieldInt(FieldValueV, number);
        form.AddFieldText(FieldSign, MessageDate.SaltedMd5(account + v + Decimal(number)));
        Answer answer = new Answer();
        IEnumerator posting = Post(GameConfigTable.VerificationCodeAddress, form, answer);
        while (posting.MoveNext()) yield return posting.Current;
        if (done == null) yield break;
        string text = answer.Text;
        if (text != null && text.Length == VerificationAnswerLength && AccountOf(text) == account)
            done(Reg_Type.Register, 0, AccountOf(text), text.Substring(0, VerificationCodeLength));
        else
            done(Reg_Type.Register, -1, "", "");
    }

    public static void StartVerificationCode(MonoBehaviour host, string account, int number, CodeCallback done)
    {
        host.StartCoroutine(RequestVerificationCode(account, number, done));
    }

    public static IEnumerator RequestNameCheck(Reg_Type mode, string name, object ignored, RequestCallback done)
    {
        WWWForm form = new WWWForm();
        form.AddFieldText(FieldName, RecodeText(name));
        Answer answer = new Answer();
        IEnumerator posting = Post(GameConfigTable.NameCheckAddress, form, answer);
        while (posting.MoveNext()) yield return posting.Current;
        int code = -1;
        string text = answer.Text;
        if (text == AnswerKey0) code = 0;
        else if (text == AnswerKey1) code = 1;
        else if (text == AnswerKey4) code = 4;
        else if (text == AnswerKey5) code = 5;
        if (done != null) done(mode, code);
    }

    /// The answer is not examined: 0 once one was read, -1 when the request
    /// failed.
    public static IEnumerator RequestAccountValues(string account, int value1, int value2, int value3, object ignoredA,
                                                   object ignoredB, RequestCallback done)
    {
        account = account ?? "";
        WWWForm form = new WWWForm();
        form.AddFieldText(FieldAccount, account);
        form.AddFieldInt(FieldNumber1, value1);
        form.AddFieldInt(FieldNumber2, value2);
        form.AddFieldInt(FieldNumber3, value3);
        form.AddFieldText(FieldSign,
                          MessageDate.SaltedMd5(account + Decimal(value1) + Decimal(value2) + Decimal(value3)));
        Answer answer = new Answer();
        IEnumerator posting = Post(GameConfigTable.SettingsRequestAddress, form, answer);
        while (posting.MoveNext()) yield return posting.Current;
        if (done != null) done(Reg_Type.Modify, answer.Text != null ? 0 : -1);
    }

    // ---- Text checks: 0 acceptable, 1 length, 2 content ----

    public static int ValidateText5To30A(string s) { return CheckText(s, 5, 30, PatternA); }
    public static int ValidateText5To30B(string s) { return CheckText(s, 5, 30, PatternB); }
    public static int ValidateText6To20(string s) { return CheckText(s, 6, 20, PatternC); }

    /// Names: their length in the service's encoding, no separator, no
    /// leading digit.
    public static int ValidateText5To15(string s)
    {
        if (s == null) return 1;
        int bytes = ServiceEncoding().GetByteCount(s);
        if (bytes < 5 || bytes > 15) return 1;
        if (s.IndexOf(SeparatorText, StringComparison.Ordinal) >= 0) return 2;
        if (s[0] >= '0' && s[0] <= '9') return 2;
        return 0;
    }

    // A separator at the very start counts too: it used to pass the check.
    static int CheckText(string s, int min, int max, string pattern)
    {
        if (s == null || s.Length < min || s.Length > max) return 1;
        if (s.IndexOf(SeparatorText, StringComparison.Ordinal) >= 0) return 2;
        return new Regex(pattern).IsMatch(s) ? 0 : 2;
    }

    /// The name as the account service stores it. Encoding it in the
    /// service's encoding and reading the bytes back as UTF-8 leaves ASCII
    /// as it is and turns every other character into U+FFFD; since that round
    /// trip either gives the text back or loses it, the text is kept as it
    /// is (null becomes "").
    public static string RecodeText(string s)
    {
        return s ?? "";
    }

    static Encoding serviceEncoding;

    static Encoding ServiceEncoding()
    {
        if (serviceEncoding == null) serviceEncoding = Encoding.GetEncoding(TextEncodingName);
        return serviceEncoding;
    }

    // ---- The exchange ----

    /// A request's answer: the trimmed body text, or null when the request
    /// failed or its text could not be read.
    sealed class Answer
    {
        public string Text;
    }

    /// Posts the form and waits, frame by frame, for as long as the answer
    /// is pending: the task has no time limit of its own, the web layer's
    /// connection limit ends a request to a service that is not there.
    static IEnumerator Post(string address, WWWForm form, Answer answer)
    {
        WWW www;
        try
        {
            www = new WWW(address ?? "", form);
        }
        catch (Exception)
        {
            Debug.LogError("WebRequests: a request could not be started");
            yield break;
        }
        while (!www.isDone) yield return null;
        try
        {
            if (string.IsNullOrEmpty(www.error)) answer.Text = (www.text ?? "").Trim();
        }
        catch (Exception)
        {
            answer.Text = null;
        }
        www.Dispose();
    }

    static int CodeOf(string text, string[] keys)
    {
        if (string.IsNullOrEmpty(text)) return -1;
        int index = Array.IndexOf(keys, text);
        return index;
    }

    static bool IsVerificationFor(string text, string account, string typedCode)
    {
        if (text == null || text.Length != VerificationAnswerLength) return false;
        if (text == AnswerKey0 || text == AnswerKey1 || text == AnswerKey2) return false;
        return text.Substring(0, VerificationCodeLength) == (typedCode ?? "") && AccountOf(text) == account;
    }

    static string AccountOf(string verification)
    {
        return verification.Substring(VerificationAccountStart);
    }
}
