using System;
using System.Collections.Generic;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Security.Cryptography;
using System.Text;
using System.Threading;

namespace TavroTestServer
{
    /// One scripted answer of the web services: a status and a body text, or
    /// no answer at all until the services stop.
    public sealed class WebAnswer
    {
        public int Status = 200;
        public string Body = "";
        public bool Hang;
        /// A binary body (a picture, a bundle) sent instead of the text.
        public byte[] Bytes;
        /// A body made from the request (an echo of its fields), sent instead of the text.
        public Func<WebServiceRequest, string> Reply;

        public static WebAnswer Binary(byte[] bytes) { return new WebAnswer { Bytes = bytes }; }

        public static WebAnswer Text(string body) { return new WebAnswer { Body = body }; }
        public static WebAnswer Fail(int status) { return new WebAnswer { Status = status, Body = "failed" }; }
        public static WebAnswer Empty() { return new WebAnswer { Body = "" }; }
        public static WebAnswer Never() { return new WebAnswer { Hang = true }; }
        public static WebAnswer From(Func<WebServiceRequest, string> reply) { return new WebAnswer { Reply = reply }; }
        /// A whole answer (its status too) decided from the request.
        public static WebAnswer Decided(Func<WebServiceRequest, WebAnswer> decide) { return new WebAnswer { Decide = decide }; }
        public Func<WebServiceRequest, WebAnswer> Decide;
    }

    /// A request as the services received it: the form fields in posting
    /// order (names and values decoded) or, for the report, the query's.
    public sealed class WebServiceRequest
    {
        public string Method;
        public string Path;
        public string RawQuery;
        public string ContentType;
        public byte[] Body;
        public readonly List<KeyValuePair<string, string>> Fields = new List<KeyValuePair<string, string>>();

        public string FieldNames()
        {
            List<string> names = new List<string>();
            foreach (var f in Fields) names.Add(f.Key);
            return string.Join(",", names.ToArray());
        }

        public string Field(string name)
        {
            foreach (var f in Fields)
                if (f.Key == name) return f.Value;
            return null;
        }
    }

    /// The account web service and the purchase report service on
    /// 127.0.0.1 (an ephemeral port), over HttpListener. Each form must
    /// carry the fields of its kind in their order and a valid signature;
    /// each report a valid key. What does not is answered with status 400
    /// and listed in Refusals. Answers come from per-path scripts, then the
    /// path's standing answer.
    ///
    /// It keeps its own copies of the field names and the signature recipes,
    /// so that a fault on the client's side cannot hide behind the same fault
    /// here; only the protocol settings are shared.
    public sealed class WebServices : IDisposable
    {
        public const string AccountPath = "/account";
        public const string CodeCheckPath = "/account/check";
        public const string NameCheckPath = "/account/name";
        public const string VerificationPath = "/account/verify";
        public const string SettingsPath = "/account/settings";
        public const string ReportPath = "/pay/report";
        /// The web payment page, opened in the browser with the purchase's
        /// account, login kind, amount, signature and slot.
        public const string PaymentPagePath = "/pay/page";
        /// The payment page's form: the page's order number, posted once.
        public const string PaymentConfirmPath = "/pay/confirm";
        /// A new guest account: "account|name|value|value|password|kind".
        public const string GuestPath = "/account/guest";

        const string Account = "account", AccountV = "mobile", Number1 = "channel", Number2 = "kind", Number3 = "sex",
                     ValueV = "step", Name = "nickname", Secret = "password", Sign = "sign";

        static readonly string[] AccountFields = { Account, Name, Number1, Secret, Number2, Number3, Sign };
        static readonly string[] CheckFields = { Account, Number1, Sign };
        static readonly string[] VerificationFields = { AccountV, Number1, ValueV, Sign };
        static readonly string[] NameFields = { Name };
        static readonly string[] SettingsFields = { Account, Number1, Number2, Number3, Sign };
        static readonly string[] ReportFields = { "user", "step", "order", "slot", "key" };
        static readonly string[] GuestFields = { "platform", Number1 };
        static readonly string[] PaymentPageFields = { Account, Number2, "amount", Sign, "slot" };
        static readonly string[] PaymentConfirmFields = { "order" };

        readonly HttpListener listener = new HttpListener();
        readonly Thread thread;
        readonly object gate = new object();
        readonly Dictionary<string, Queue<WebAnswer>> scripts = new Dictionary<string, Queue<WebAnswer>>();
        readonly Dictionary<string, WebAnswer> standing = new Dictionary<string, WebAnswer>();
        readonly List<WebServiceRequest> received = new List<WebServiceRequest>();
        readonly List<string> refusals = new List<string>();
        readonly ManualResetEvent stopping = new ManualResetEvent(false);

        public int Port { get; private set; }

        /// The services' clock in seconds, against which the time a signed
        /// shop form carries is checked: the time of day by default; a
        /// service beside a game server uses the clock that server gives out,
        /// which is the one the client signs with.
        public Func<long> Clock = () => DateTimeOffset.UtcNow.ToUnixTimeSeconds();
        /// How far a form's time may be from the clock, either way.
        public const long ClockTolerance = 300;
        /// Whether a shop form's user is an account of the services; null
        /// takes every user (services that keep no accounts).
        public Func<string, bool> KnowsUser;
        // The signatures of the shop forms taken: a form sent again is refused.
        readonly HashSet<string> formsTaken = new HashSet<string>(StringComparer.Ordinal);

        /// Raised on the services' threads for every request, as it was read.
        public event Action<WebServiceRequest> Requested;

        public WebServices()
        {
            Port = FreePort();
            listener.Prefixes.Add("http://127.0.0.1:" + Port + "/");
            listener.Start();
            standing[ReportPath] = WebAnswer.Text("ok");
            thread = new Thread(Serve);
            thread.IsBackground = true;
            thread.Start();
        }

        public string Address(string path) { return "http://127.0.0.1:" + Port + path; }

        /// Answers for the next requests of the path, in order.
        public void Script(string path, params WebAnswer[] answers)
        {
            lock (gate)
            {
                Queue<WebAnswer> queue;
                if (!scripts.TryGetValue(path, out queue)) scripts[path] = queue = new Queue<WebAnswer>();
                foreach (WebAnswer a in answers) queue.Enqueue(a);
            }
        }

        /// The answer of the path once its script is used up.
        public void Standing(string path, WebAnswer answer)
        {
            lock (gate) standing[path] = answer;
        }

        public List<WebServiceRequest> Received
        {
            get { lock (gate) return new List<WebServiceRequest>(received); }
        }

        public List<WebServiceRequest> ReceivedAt(string path)
        {
            List<WebServiceRequest> list = new List<WebServiceRequest>();
            foreach (WebServiceRequest r in Received)
                if (r.Path == path) list.Add(r);
            return list;
        }

        public string Refusals
        {
            get { lock (gate) return string.Join("; ", refusals.ToArray()); }
        }

        /// The 18 characters of a verification answer: the six-character
        /// code, a separator and the eleven-character account.
        public static string VerificationAnswer(string code, string account)
        {
            return code + "|" + account;
        }

        public static string Salted(string text) { return ServerDigest.Salted(text); }

        public static string ReportKey(string user, string step, string order, string slot)
        {
            return Md5(user + step + order + slot + ProtocolSettings.PurchaseReportKeySuffix);
        }

        /// The signature of a purchase of the amount by the account of the
        /// login kind, as the payment page's address carries it.
        public static string PurchaseSignature(string account, string kind, string amount)
        {
            return Md5(account + kind + amount + ProtocolSettings.PurchaseSignatureSuffix);
        }

        static string Md5(string text)
        {
            using (MD5 md5 = MD5.Create())
            {
                StringBuilder hex = new StringBuilder();
                foreach (byte b in md5.ComputeHash(Encoding.UTF8.GetBytes(text))) hex.Append(b.ToString("x2"));
                return hex.ToString();
            }
        }

        static int FreePort()
        {
            TcpListener probe = new TcpListener(IPAddress.Loopback, 0);
            probe.Start();
            int port = ((IPEndPoint)probe.LocalEndpoint).Port;
            probe.Stop();
            return port;
        }

        void Serve()
        {
            while (true)
            {
                HttpListenerContext context;
                try
                {
                    context = listener.GetContext();
                }
                catch (Exception)
                {
                    return;
                }
                ThreadPool.QueueUserWorkItem(_ => Handle(context));
            }
        }

        void Handle(HttpListenerContext context)
        {
            try
            {
                WebServiceRequest request = Read(context.Request);
                Action<WebServiceRequest> requested = Requested;
                if (requested != null) requested(request);
                string refusal = Check(request);
                WebAnswer answer;
                lock (gate)
                {
                    received.Add(request);
                    if (refusal != null) refusals.Add(request.Path + ": " + refusal);
                    answer = NextAnswer(request.Path);
                }
                if (refusal != null) answer = new WebAnswer { Status = 400, Body = "refused" };
                if (answer.Decide != null)
                {
                    // A decided answer of 400 or more is a refusal like the checks'.
                    answer = answer.Decide(request);
                    if (answer.Status >= 400)
                        lock (gate) refusals.Add(request.Path + ": " + answer.Body);
                }
                if (answer.Hang)
                {
                    stopping.WaitOne();
                    context.Response.Abort();
                    return;
                }
                string text = answer.Reply != null ? answer.Reply(request) : answer.Body;
                byte[] body = answer.Bytes ?? Encoding.UTF8.GetBytes(text ?? "");
                context.Response.StatusCode = answer.Status;
                context.Response.ContentType = "text/plain; charset=utf-8";
                context.Response.ContentLength64 = body.Length;
                context.Response.OutputStream.Write(body, 0, body.Length);
                context.Response.OutputStream.Close();
            }
            catch (Exception)
            {
                try { context.Response.Abort(); }
                catch (Exception) { }
            }
        }

        WebAnswer NextAnswer(string path)
        {
            Queue<WebAnswer> queue;
            if (scripts.TryGetValue(path, out queue) && queue.Count > 0) return queue.Dequeue();
            WebAnswer answer;
            return standing.TryGetValue(path, out answer) ? answer : WebAnswer.Text("");
        }

        static WebServiceRequest Read(HttpListenerRequest r)
        {
            WebServiceRequest request = new WebServiceRequest();
            request.Method = r.HttpMethod;
            string raw = r.RawUrl ?? "";
            int question = raw.IndexOf('?');
            request.Path = question < 0 ? raw : raw.Substring(0, question);
            request.RawQuery = question < 0 ? "" : raw.Substring(question + 1);
            request.ContentType = r.ContentType;
            using (MemoryStream body = new MemoryStream())
            {
                if (r.HasEntityBody) r.InputStream.CopyTo(body);
                request.Body = body.ToArray();
            }
            if (request.Method == "POST")
                ParsePairs(Encoding.ASCII.GetString(request.Body), true, request.Fields);
            else
                ParsePairs(request.RawQuery, false, request.Fields);
            return request;
        }

        /// "name=value&..." with percent escapes; in form bodies "+" is a space.
        static void ParsePairs(string text, bool form, List<KeyValuePair<string, string>> into)
        {
            if (text.Length == 0) return;
            foreach (string pair in text.Split('&'))
            {
                int eq = pair.IndexOf('=');
                string name = eq < 0 ? pair : pair.Substring(0, eq);
                string value = eq < 0 ? "" : pair.Substring(eq + 1);
                into.Add(new KeyValuePair<string, string>(Decode(name, form), Decode(value, form)));
            }
        }

        static string Decode(string text, bool form)
        {
            List<byte> bytes = new List<byte>();
            for (int i = 0; i < text.Length; i++)
            {
                char c = text[i];
                if (c == '%' && i + 2 < text.Length)
                {
                    bytes.Add(Convert.ToByte(text.Substring(i + 1, 2), 16));
                    i += 2;
                }
                else if (c == '+' && form)
                    bytes.Add((byte)' ');
                else
                    bytes.Add((byte)c);
            }
            return Encoding.UTF8.GetString(bytes.ToArray());
        }

        /// Null when the request is one the services accept, else why not.
        string Check(WebServiceRequest r)
        {
            if (r.Path.StartsWith(ShopPrefix, StringComparison.Ordinal)) return CheckShop(r);
            string[] expected;
            switch (r.Path)
            {
            case AccountPath: expected = AccountFields; break;
            case CodeCheckPath: expected = CheckFields; break;
            case VerificationPath: expected = VerificationFields; break;
            case NameCheckPath: expected = NameFields; break;
            case SettingsPath: expected = SettingsFields; break;
            case ReportPath: expected = ReportFields; break;
            case GuestPath: expected = GuestFields; break;
            case PaymentPagePath: expected = PaymentPageFields; break;
            case PaymentConfirmPath: expected = PaymentConfirmFields; break;
            default: return "no such service";
            }
            string wantMethod = r.Path == ReportPath || r.Path == PaymentPagePath ? "GET" : "POST";
            if (r.Method != wantMethod) return "a " + r.Method + " where a " + wantMethod + " is expected";
            string names = r.FieldNames();
            if (names != string.Join(",", expected)) return "fields " + names + ", expected " + string.Join(",", expected);
            string v0 = r.Fields[0].Value;
            switch (r.Path)
            {
            case AccountPath:
                if (r.Field(Secret).Length != 32) return "the password is no digest";
                return SignatureCheck(r, v0 + r.Field(Number1) + r.Field(Secret) + r.Field(Number2) + r.Field(Number3));
            case CodeCheckPath:
                return SignatureCheck(r, v0 + r.Field(Number1));
            case VerificationPath:
                return SignatureCheck(r, v0 + r.Field(Number1) + r.Field(ValueV));
            case SettingsPath:
                return SignatureCheck(r, v0 + r.Field(Number1) + r.Field(Number2) + r.Field(Number3));
            case ReportPath:
                string key = ReportKey(v0, r.Fields[1].Value, r.Fields[2].Value, r.Fields[3].Value);
                return r.Fields[4].Value == key ? null : "the key does not match";
            case PaymentPagePath:
                return r.Field(Sign) == PurchaseSignature(v0, r.Field(Number2), r.Field("amount"))
                           ? null : "the signature does not match";
            }
            return null;
        }

        /// The web catalogue: documents and pictures by GET, signed purchase
        /// and profile forms by POST.
        public const string ShopPrefix = "/shop/";
        public const string ShopPurchasePath = "/shop/buy";
        public const string ShopProfilePath = "/shop/profile";
        static readonly string[] ShopPurchaseFields = { "user", "item", "p1", "p2", "p3", "p4", "p5", "p6", "time", "sign" };
        static readonly string[] ShopProfileFields = { "user", "time", "sign" };

        string CheckShop(WebServiceRequest r)
        {
            string[] expected = r.Path == ShopPurchasePath ? ShopPurchaseFields : r.Path == ShopProfilePath ? ShopProfileFields : null;
            if (expected == null) return r.Method == "GET" ? null : "a " + r.Method + " for a document";
            if (r.Method != "POST") return "a " + r.Method + " where a POST is expected";
            string names = r.FieldNames();
            if (names != string.Join(",", expected)) return "fields " + names + ", expected " + string.Join(",", expected);
            // The time is signed so that a form cannot be sent again later:
            // one far from the clock is refused (a signature over time=1 was
            // taken before).
            long time;
            if (!long.TryParse(r.Field("time"), System.Globalization.NumberStyles.AllowLeadingSign,
                               System.Globalization.CultureInfo.InvariantCulture, out time))
                return "the time '" + r.Field("time") + "' is no number";
            long now = Clock();
            if (time < now - ClockTolerance || time > now + ClockTolerance)
                return "the time " + time + " is too far from the clock " + now;
            string refusal = r.Path == ShopProfilePath
                                 ? SignatureCheck(r, r.Field("user") + r.Field("time"))
                                 : SignatureCheck(r, r.Field("user") + r.Field("item") + r.Field("p1") + r.Field("p2") +
                                                         r.Field("p4") + r.Field("p6") + r.Field("time"));
            if (refusal != null) return refusal;
            Func<string, bool> knows = KnowsUser;
            if (knows != null && !knows(r.Field("user"))) return "the user " + r.Field("user") + " is no account";
            // A signed form is good once: within the clock's tolerance the
            // same form could be sent again.
            lock (gate)
                if (!formsTaken.Add(r.Path + " " + r.Field("sign"))) return "the form was taken before";
            return null;
        }

        static string SignatureCheck(WebServiceRequest r, string input)
        {
            return r.Field(Sign) == Salted(input) ? null : "the signature does not match";
        }

        public void Dispose()
        {
            stopping.Set();
            try
            {
                listener.Stop();
                listener.Close();
            }
            catch (Exception)
            {
            }
            thread.Join(2000);
        }
    }
}
