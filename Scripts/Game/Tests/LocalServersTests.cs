using System;
using System.Collections.Generic;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Text;
using System.Text.RegularExpressions;
using TavroTest;
using TavroTestServer;
using Assert = TavroTest.Assert;

namespace TavroGameTests
{
    /// The local servers as ./run.sh starts them, asked over their own
    /// sockets and web addresses as any client could: what they refuse,
    /// what they credit and what they keep.
    [TestGroup("LocalServices")]
    public class LocalServersTests
    {
        LocalServers local;
        readonly List<string> log = new List<string>();

        // An account the services know from the start (user id 1001001).
        const string Guest = "guest1001", GuestName = "游客1001", GuestPassword = "guest-1001";

        [SetUp]
        public void SetUp()
        {
            log.Clear();
            local = new LocalServers();
            local.Log = line => { lock (log) log.Add(line); };
            local.Start();
            Assert.IsTrue(local.AddAccount(Guest, GuestPassword, GuestName));
        }

        [TearDown]
        public void TearDown() { local.Dispose(); }

        string Log() { lock (log) return string.Join("\n", log.ToArray()); }

        /// A raw game-protocol connection to one of the servers.
        sealed class Client : IDisposable
        {
            readonly TcpClient tcp = new TcpClient();
            readonly NetworkStream stream;
            byte[] pending = new byte[0];

            public Client(int port)
            {
                tcp.Connect(IPAddress.Loopback, port);
                stream = tcp.GetStream();
                stream.ReadTimeout = 5000;
            }

            public void Send(ushort command, ushort sub, BodyWriter body)
            {
                byte[] bytes = new WirePacket(command, sub, body).Encode();
                stream.Write(bytes, 0, bytes.Length);
            }

            /// The next answer, or null when the server closed the connection.
            public WirePacket Read()
            {
                while (true)
                {
                    WirePacket packet;
                    string problem;
                    int length = WirePacket.TryDecode(pending, pending.Length, out packet, out problem);
                    if (length < 0) throw new InvalidDataException(problem);
                    if (length > 0)
                    {
                        byte[] rest = new byte[pending.Length - length];
                        Array.Copy(pending, length, rest, 0, rest.Length);
                        pending = rest;
                        return packet;
                    }
                    byte[] buffer = new byte[4096];
                    int n;
                    try
                    {
                        n = stream.Read(buffer, 0, buffer.Length);
                    }
                    catch (IOException)
                    {
                        return null;
                    }
                    if (n <= 0) return null;
                    byte[] more = new byte[pending.Length + n];
                    pending.CopyTo(more, 0);
                    Array.Copy(buffer, 0, more, pending.Length, n);
                    pending = more;
                }
            }

            /// Answers until one of the command and sub-command.
            public WirePacket ReadUntil(ushort command, ushort sub)
            {
                for (WirePacket p = Read(); p != null; p = Read())
                    if (p.Command == command && p.SubCommand == sub) return p;
                return null;
            }

            public void Dispose() { tcp.Close(); }
        }

        static BodyWriter SignInBody(string account, string password)
        {
            return new BodyWriter().Text(account, 32).Text(MessageDate.SaltedMd5(password), 32).I32(0).I32(0).U8(8);
        }

        static BodyWriter GameLoginBody(string account, string password)
        {
            return new BodyWriter().I32(0).I32(5).Text(account, 32).Text(MessageDate.SaltedMd5(password), 32).I32(0).U8(8);
        }

        /// The login answer's code, user id and amounts (gold first).
        static void ReadLogin(WirePacket answer, out int code, out int userId, out string name, out long[] amounts)
        {
            BodyReader r = answer.Reader();
            code = r.U8();
            userId = 0;
            name = "";
            amounts = new long[7];
            if (code != 1) return;
            r.I32();
            r.I32();
            name = r.Text(32);
            userId = r.I32();
            for (int i = 0; i < 7; i++) amounts[i] = r.I64();
        }

        /// The game login answer's code, name, user id, picture and amounts.
        static void ReadGameLogin(WirePacket answer, out int code, out string name, out int userId, out int portrait,
                                  out long[] amounts)
        {
            BodyReader r = answer.Reader();
            code = r.U8();
            name = "";
            userId = portrait = 0;
            amounts = new long[7];
            if (code != 1) return;
            r.I32();
            name = r.Text(32);
            userId = r.I32();
            portrait = r.I32();
            r.U8();
            for (int i = 0; i < 7; i++) amounts[i] = r.I64();
        }

        /// A signed-in game connection of the account, its login answer read.
        Client GameLogin(string account, string password, out long[] amounts)
        {
            Client c = new Client(local.Servers.GamePort);
            c.Send(2, 1, GameLoginBody(account, password));
            int code, userId, portrait;
            string name;
            ReadGameLogin(c.ReadUntil(2, 1), out code, out name, out userId, out portrait, out amounts);
            Assert.AreEqual(1, code, "the game login of " + account);
            return c;
        }

        /// Where the own amounts of a results answer (3/5) start.
        const int ResultsAmounts = 72;

        static long WalletOf(WirePacket results)
        {
            return BitConverter.ToInt64(results.Body, ResultsAmounts);
        }

        string Post(string path, string form, out int status)
        {
            using (WebClient web = new WebClient())
            {
                web.Headers[HttpRequestHeader.ContentType] = "application/x-www-form-urlencoded";
                web.Encoding = Encoding.UTF8;
                try
                {
                    status = 200;
                    return web.UploadString(local.Web.Address(path), form);
                }
                catch (WebException e)
                {
                    status = e.Response != null ? (int)((HttpWebResponse)e.Response).StatusCode : -1;
                    return "";
                }
            }
        }

        string Get(string pathAndQuery, out int status)
        {
            using (WebClient web = new WebClient())
            {
                web.Encoding = Encoding.UTF8;
                try
                {
                    status = 200;
                    return web.DownloadString(local.Web.Address(pathAndQuery));
                }
                catch (WebException e)
                {
                    status = e.Response != null ? (int)((HttpWebResponse)e.Response).StatusCode : -1;
                    return "";
                }
            }
        }

        static string Form(params string[] pairs)
        {
            List<string> parts = new List<string>();
            for (int i = 0; i + 1 < pairs.Length; i += 2)
                parts.Add(Uri.EscapeDataString(pairs[i]) + "=" + Uri.EscapeDataString(pairs[i + 1]));
            return string.Join("&", parts.ToArray());
        }

        string Register(string account, string password, string nickname)
        {
            string digest = MessageDate.SaltedMd5(password);
            int status;
            string answer = Post(WebServices.AccountPath,
                                 Form("account", account, "nickname", nickname, "channel", "1", "password", digest, "kind",
                                      "1", "sex", "0", "sign", MessageDate.SaltedMd5(account + "1" + digest + "1" + "0")),
                                 out status);
            Assert.AreEqual(200, status, "the registration of " + account);
            return answer;
        }

        [Test]
        public void AGameLoginIsTakenOnlyForAKnownAccountWithItsOwnDigest()
        {
            Assert.AreEqual(LocalServers.Free, Register("wangwei88", "secret2", "王伟"));
            // (first request, account, password, accepted)
            var cases = new[]
            {
                new { sub = 1, account = Guest, password = GuestPassword, accepted = true },
                new { sub = 1, account = "WangWei88", password = "secret2", accepted = true },
                new { sub = 1, account = Guest, password = "secret2", accepted = false },
                new { sub = 1, account = "wangwei88", password = GuestPassword, accepted = false },
                new { sub = 1, account = "nobody", password = "secret2", accepted = false },
                new { sub = 1, account = "", password = "", accepted = false },
                new { sub = 10, account = Guest, password = GuestPassword, accepted = false },
            };
            foreach (var c in cases)
            {
                string what = "2/" + c.sub + " of '" + c.account + "' with '" + c.password + "'";
                using (Client client = new Client(local.Servers.GamePort))
                {
                    client.Send(2, (ushort)c.sub, GameLoginBody(c.account, c.password));
                    WirePacket answer = client.Read();
                    Assert.IsNotNull(answer, what + ": answered");
                    Assert.AreEqual("2/1", answer.Command + "/" + answer.SubCommand, what);
                    int code, userId, portrait;
                    string name;
                    long[] amounts;
                    ReadGameLogin(answer, out code, out name, out userId, out portrait, out amounts);
                    Assert.AreEqual(c.accepted, code == 1, what);
                    if (!c.accepted)
                    {
                        Assert.IsNull(client.Read(), what + ": the connection is closed");
                        continue;
                    }
                    Assert.AreEqual(c.account.ToLowerInvariant() == Guest ? GuestName : "王伟",
                                    name, what);
                    Assert.AreEqual(c.account.ToLowerInvariant() == Guest ? 1001001 : 1001002, userId, what);
                }
            }
        }

        [Test]
        public void AMadeUpGameLoginDoesNotTakeTheAccountsLiveConnectionOrItsCredit()
        {
            long[] amounts;
            using (Client own = GameLogin(Guest, GuestPassword, out amounts))
            using (Client thief = new Client(local.Servers.GamePort))
            {
                thief.Send(2, 1, GameLoginBody(Guest, "guessed"));
                Assert.IsNull(thief.ReadUntil(3, 5), "the made-up login is refused and closed");
                ServiceAccount guest = local.Accounts.FindLogin(Guest);
                Assert.IsTrue(local.Accounts.CreditPayment(guest, 6, 30000, "order 1", amounts, l => { }));
                Assert.AreEqual(amounts[0] + 30000, WalletOf(own.ReadUntil(3, 5)), "the credit reaches the own connection");
            }
        }

        [Test]
        public void ANameIsRegisteredOnceAndTheChecksSayItIsTaken()
        {
            Func<string, string, string> check = (path, form) =>
            {
                int status;
                string answer = Post(path, form, out status);
                Assert.AreEqual(200, status, path);
                return answer;
            };
            Func<string, string> nameCheck = account =>
                check(WebServices.CodeCheckPath, Form("account", account, "channel", "1", "sign", MessageDate.SaltedMd5(account + "1")));
            Func<string, string> nicknameCheck = nickname => check(WebServices.NameCheckPath, Form("nickname", nickname));
            Assert.AreEqual(LocalServers.Free, nameCheck("13800138000"));
            Assert.AreEqual(LocalServers.Free, nicknameCheck("雀神"));
            Assert.AreEqual(LocalServers.Free, Register("13800138000", "secret1", "雀神"));
            // (account, password, nickname, answer)
            var cases = new[]
            {
                new { account = "13800138000", password = "taken-over", nickname = "别人", answer = LocalServers.AccountTaken },
                new { account = Guest, password = "taken-over", nickname = "别人", answer = LocalServers.AccountTaken },
                new { account = "GUEST1001", password = "taken-over", nickname = "别人", answer = LocalServers.AccountTaken },
                new { account = "13900139000", password = "secret3", nickname = "雀神", answer = LocalServers.NicknameTaken },
            };
            foreach (var c in cases) Assert.AreEqual(c.answer, Register(c.account, c.password, c.nickname), c.account);
            // The guest service hands out a new account each time, which registers.
            int guestStatus;
            string[] first = Post(WebServices.GuestPath, Form("platform", "8", "channel", "1"), out guestStatus).Split('|');
            string[] second = Post(WebServices.GuestPath, Form("platform", "8", "channel", "1"), out guestStatus).Split('|');
            Assert.AreEqual(6, first.Length, string.Join("|", first));
            Assert.AreNotEqual(first[0], second[0], "two guests, two accounts");
            Assert.AreNotEqual(first[4], second[4], "each with a password of its own");
            Assert.AreEqual(LocalServers.Free, Register(first[0], first[4], first[1]));
            Assert.AreEqual(LocalServers.AccountTaken, Register(first[0], second[4], first[1]), "a guest is registered once");
            Assert.AreEqual(LocalServers.AccountTaken, nameCheck("13800138000"));
            Assert.AreEqual(LocalServers.AccountTaken, nameCheck(Guest));
            Assert.AreEqual(LocalServers.NicknameTaken, nicknameCheck("雀神"));
            Assert.AreEqual(LocalServers.Free, nameCheck("13900139000"), "a refused registration made no account");
            // The first password still signs in; the second does not.
            foreach (var pair in new[] { new { password = "secret1", code = 1 }, new { password = "taken-over", code = 5 } })
                using (Client c = new Client(local.LoginPort))
                {
                    c.Send(1, 1, SignInBody("13800138000", pair.password));
                    int code, userId;
                    string name;
                    long[] amounts;
                    ReadLogin(c.ReadUntil(1, 1), out code, out userId, out name, out amounts);
                    Assert.AreEqual(pair.code, code, pair.password);
                    if (code == 1) Assert.AreEqual("雀神", name, "the registered nickname");
                }
            int settings;
            Assert.AreEqual(LocalServers.Free, Post(WebServices.SettingsPath, Form("account", "13800138000", "channel", "1", "kind", "2",
                                                                                   "sex", "4", "sign", MessageDate.SaltedMd5("13800138000" + "1" + "2" + "4")),
                                                    out settings), "the avatar");
            long[] gold;
            using (Client c = new Client(local.Servers.GamePort))
            {
                c.Send(2, 1, GameLoginBody("13800138000", "secret1"));
                int code, userId, portrait;
                string name;
                ReadGameLogin(c.ReadUntil(2, 1), out code, out name, out userId, out portrait, out gold);
                Assert.AreEqual("1 雀神 4", code + " " + name + " " + portrait, "the nickname and the avatar chosen");
            }
        }

        static string PageQuery(string account, string kind, string amount, string sign)
        {
            return WebServices.PaymentPagePath + "?account=" + Uri.EscapeDataString(account) + "&kind=" + kind + "&amount=" +
                   amount + "&sign=" + sign + "&slot=5";
        }

        static string Sign(string account, string kind, string amount)
        {
            return Player.HashWithSuffix(account + kind + amount);
        }

        [Test]
        public void ThePaymentPageIsSignedAndPaysTheAccountItNamesOncePerPage()
        {
            string guest = Guest;
            // (query, status)
            var refused = new[]
            {
                new { query = PageQuery(guest, "0", "6", Sign(guest, "0", "18")), what = "a signature over another amount" },
                new { query = PageQuery(guest, "0", "6", Sign(guest, "1", "6")), what = "a signature over another kind" },
                new { query = PageQuery("nobody", "0", "6", Sign("nobody", "0", "6")), what = "no account" },
                new { query = PageQuery(guest, "0", "7", Sign(guest, "0", "7")), what = "no product costs 7" },
                new { query = PageQuery(guest, "0", "-6", Sign(guest, "0", "-6")), what = "a negative amount" },
            };
            int status;
            foreach (var c in refused)
            {
                Assert.AreEqual("", Get(c.query, out status), c.what);
                Assert.AreEqual(400, status, c.what);
            }
            long[] amounts;
            using (Client own = GameLogin(guest, GuestPassword, out amounts))
            {
                string page = Get(PageQuery(guest, "0", "18", Sign(guest, "0", "18")), out status);
                Assert.AreEqual(200, status, page);
                Match order = Regex.Match(page, "action=\"" + WebServices.PaymentConfirmPath + "\".*name=\"order\" value=\"([0-9a-f]{32})\"");
                Assert.IsTrue(order.Success, page);
                string second = Regex.Match(Get(PageQuery(guest, "0", "6", Sign(guest, "0", "6")), out status),
                                            "value=\"([0-9a-f]{32})\"").Groups[1].Value;
                Assert.AreNotEqual(order.Groups[1].Value, second, "every page has an order of its own");
                // (order, status, gold credited)
                var payments = new[]
                {
                    new { order = order.Groups[1].Value, status = 200, credited = local.GoldOfStep(18) },
                    new { order = order.Groups[1].Value, status = 400, credited = 0L },
                    new { order = "0123456789abcdef0123456789abcdef", status = 400, credited = 0L },
                    new { order = "", status = 400, credited = 0L },
                    new { order = second, status = 200, credited = local.GoldOfStep(6) },
                };
                long wallet = amounts[0];
                foreach (var p in payments)
                {
                    Post(WebServices.PaymentConfirmPath, Form("order", p.order), out status);
                    Assert.AreEqual(p.status, status, "order '" + p.order + "'");
                    if (p.credited == 0) continue;
                    WirePacket notice = own.ReadUntil(3, 1);
                    Assert.IsTrue(Encoding.UTF8.GetString(notice.Body, 1, notice.Body.Length - 1).StartsWith("充值成功"), "the notice");
                    wallet += p.credited;
                    Assert.AreEqual(wallet, WalletOf(own.ReadUntil(3, 5)), "order '" + p.order + "'");
                }
                Assert.AreEqual(local.GoldOfStep(18) + local.GoldOfStep(6), wallet - amounts[0]);
                // A store purchase's report, with its key right, credits nothing.
                string user = "1001001", step = "6", transaction = "V3[]1000000000000001", slot = "5";
                Get(WebServices.ReportPath + "?user=" + user + "&step=" + step + "&order=" + Uri.EscapeDataString(transaction) +
                        "&slot=" + slot + "&key=" + WebServices.ReportKey(user, step, transaction, slot), out status);
                Assert.AreEqual(403, status, "a report");
                own.Send(3, 5, new BodyWriter().I32(1));
                Assert.AreEqual(wallet, WalletOf(own.ReadUntil(3, 5)), "nothing credited for the report");
            }
        }

        /// A data folder's painted pictures replace the plain tiles, all of
        /// them or none: a folder that lacks one is refused, naming it.
        [Test]
        public void TheCataloguePicturesOfADataFolderAreServed()
        {
            string folder = Path.Combine(Path.GetTempPath(), "shop-pictures-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            try
            {
                int[] ids = ShopCatalog.ItemIds;
                for (int i = 1; i < ids.Length; i++)
                    File.WriteAllBytes(Path.Combine(folder, ShopCatalog.PictureFile(ids[i])), ShopCatalog.Png(8, 8, (byte)i, 0, 0));
                string refusal = ShopCatalog.ServePictures(local.Web, folder);
                Assert.IsTrue(refusal != null && refusal.Contains(ShopCatalog.PictureFile(ids[0])), refusal ?? "taken");
                byte[] tile = Fetch(ShopCatalog.PicturesPath + "item" + ids[1] + ".png");
                Assert.AreEqual(Convert.ToBase64String(ShopCatalog.Png(64, 64, 80, 170, 230)), Convert.ToBase64String(tile),
                                "a refused folder serves nothing of its own");

                File.WriteAllBytes(Path.Combine(folder, ShopCatalog.PictureFile(ids[0])), ShopCatalog.Png(8, 8, 0, 9, 0));
                Assert.IsNull(ShopCatalog.ServePictures(local.Web, folder));
                for (int i = 0; i < ids.Length; i++)
                    Assert.AreEqual(Convert.ToBase64String(File.ReadAllBytes(Path.Combine(folder, ShopCatalog.PictureFile(ids[i])))),
                                    Convert.ToBase64String(Fetch(ShopCatalog.PicturesPath + "item" + ids[i] + ".png")),
                                    "item " + ids[i]);
            }
            finally
            {
                Directory.Delete(folder, true);
            }
        }

        byte[] Fetch(string path)
        {
            using (WebClient web = new WebClient())
                return web.DownloadData(local.Web.Address(path));
        }

        [Test]
        public void AnAccountKeepsItsMoneySafeBoxAndRewardsAcrossSignIns()
        {
            string guest = Guest, right = MessageDate.SaltedMd5(HallSession.DefaultSafePassword);
            long[] first;
            using (Client c = new Client(local.LoginPort))
            {
                c.Send(1, 1, SignInBody(guest, GuestPassword));
                int code, userId;
                string name;
                ReadLogin(c.ReadUntil(1, 1), out code, out userId, out name, out first);
                Assert.AreEqual(2000L + LocalServers.DailyReward, first[0], "the daily reward is paid at the first sign-in");
            }
            long[] amounts;
            using (Client c = GameLogin(guest, GuestPassword, out amounts))
            {
                Assert.AreEqual(first[0], amounts[0]);
                c.Send(2, 31, new BodyWriter().U8(4).Text(right, 32).Text("", 32).I64(20000));
                c.ReadUntil(2, 31);
                local.Accounts.CreditPayment(local.Accounts.FindLogin(guest), 6, 30000, "order 1", amounts, l => { });
                c.Send(2, 50, new BodyWriter().U8(1));
                c.ReadUntil(2, 50);
            }
            using (Client c = GameLogin(guest, GuestPassword, out amounts))
            {
                long expected = first[0] + 20000 + 30000 + HallSession.PresenceReward;
                Assert.AreEqual(expected, amounts[0], "the wallet of the last connection");
                c.Send(2, 31, new BodyWriter().U8(1).Text(right, 32).Text("", 32).I64(0));
                WirePacket safe = c.ReadUntil(2, 31);
                Assert.AreEqual(HallSession.StartingSafe - 20000, BitConverter.ToInt64(safe.Body, 10), "the safe box");
                c.Send(2, 50, new BodyWriter().U8(1));
                WirePacket presence = c.ReadUntil(2, 50);
                Assert.AreEqual(0, BitConverter.ToInt32(presence.Body, 2), "the presence reward was taken");
            }
            using (Client c = new Client(local.LoginPort))
            {
                c.Send(1, 1, SignInBody(guest, GuestPassword));
                int code, userId;
                string name;
                long[] again;
                ReadLogin(c.ReadUntil(1, 1), out code, out userId, out name, out again);
                Assert.AreEqual(first[0] + 20000 + 30000 + HallSession.PresenceReward, again[0],
                                "the next sign-in shows the wallet, without a second daily reward");
            }
        }

        [Test]
        public void EveryHandOfAConnectionIsANewShuffle()
        {
            long[] amounts;
            using (Client c = GameLogin(Guest, GuestPassword, out amounts))
            {
                HashSet<string> deals = new HashSet<string>();
                for (int hand = 0; hand < 3; hand++)
                {
                    c.Send(ScriptedTable.CommandTable, 1, new BodyWriter().U8(1));
                    WirePacket deal = c.ReadUntil(ScriptedTable.CommandTable, 10);
                    Assert.IsNotNull(deal, "hand " + hand);
                    deals.Add(BitConverter.ToString(deal.Body));
                }
                Assert.AreEqual(3, deals.Count, "three hands, three deals");
            }
        }

        [Test]
        public void TheShopFormsAreTakenOnTheClockOnceEachForAccountsOnly()
        {
            long now = DateTimeOffset.UtcNow.ToUnixTimeSeconds();
            Func<string, long, string> form = (user, time) =>
            {
                string t = time.ToString();
                return Form("user", user, "time", t, "sign", MessageDate.SaltedMd5(user + t));
            };
            // (form, status, why)
            var cases = new[]
            {
                new { form = form("1001001", now), status = 200, why = "a form of now" },
                new { form = form("1001001", now), status = 400, why = "the same form again" },
                new { form = form("1001001", now - 1), status = 200, why = "another form a second earlier" },
                new { form = form("1001001", 1000), status = 400, why = "the time 1000" },
                new { form = form("1001001", now + 3600), status = 400, why = "an hour ahead" },
                new { form = form("4321", now), status = 400, why = "no account" },
                new { form = Form("user", "1001001", "time", now.ToString(), "sign", "0"), status = 400, why = "no signature" },
            };
            foreach (var c in cases)
            {
                int status;
                Post(WebServices.ShopProfilePath, c.form, out status);
                Assert.AreEqual(c.status, status, c.why);
            }
        }

        /// The purchase form takes an item's price from its currency and
        /// credits what it holds, once per form; the game connection is sent
        /// the amounts when the item held some.
        [Test]
        public void AnItemOfThePurchaseFormIsPaidAndCreditedOnceAndTheGameIsTold()
        {
            long now = DateTimeOffset.UtcNow.ToUnixTimeSeconds();
            const string user = "1001001";
            long[] amounts;
            using (Client own = GameLogin(Guest, GuestPassword, out amounts))
            {
                long gold = amounts[0], ingots = amounts[1], cups = amounts[ShopCatalog.CupCurrency];
                // (item, taken, the gold, ingots and cups it changes, the
                // game told): the gold pack twice (6 ingots for 10000 gold
                // each), the phone card refused (10 cups, 5 held), the table
                // cloth taken (5 cups), the server-confirmed item and an
                // unknown one refused.
                var cases = new[]
                {
                    new { item = "101", taken = true, gold = 10000L, ingots = -6L, cups = 0L, told = true },
                    new { item = "101", taken = true, gold = 10000L, ingots = -6L, cups = 0L, told = true },
                    new { item = "105", taken = false, gold = 0L, ingots = 0L, cups = 0L, told = false },
                    new { item = "106", taken = true, gold = 0L, ingots = 0L, cups = -5L, told = false },
                    new { item = "107", taken = false, gold = 0L, ingots = 0L, cups = 0L, told = false },
                    new { item = "999", taken = false, gold = 0L, ingots = 0L, cups = 0L, told = false },
                };
                for (int i = 0; i < cases.Length; i++)
                {
                    var c = cases[i];
                    string time = (now - i).ToString();
                    string form = Form("user", user, "item", c.item, "p1", "", "p2", "", "p3", "", "p4", "", "p5", "", "p6", "",
                                       "time", time, "sign", MessageDate.SaltedMd5(user + c.item + time));
                    int status;
                    string answer = Post(WebServices.ShopPurchasePath, form, out status);
                    gold += c.gold;
                    ingots += c.ingots;
                    cups += c.cups;
                    Assert.AreEqual(200, status, c.item);
                    Assert.AreEqual(ShopCatalog.PurchaseAnswer(c.taken ? ShopCatalog.PurchaseTaken : ShopCatalog.PurchaseRefused,
                                                               c.item == "107" || c.item == "999" ? 0 : cups),
                                    answer, "item " + c.item + " (" + i + ")");
                    if (!c.told) continue;
                    WirePacket results = own.ReadUntil(3, 5);
                    Assert.IsNotNull(results, "the game is sent the amounts after item " + c.item + " (" + i + ")");
                    Assert.AreEqual(gold, WalletOf(results), "the gold on hand after item " + c.item + " (" + i + ")");
                    Assert.AreEqual(ingots, BitConverter.ToInt64(results.Body, ResultsAmounts + 8), "the ingots");
                }
                // The amounts the game asks for next carry every change, and only those.
                own.Send(3, 5, new BodyWriter().I32(1));
                WirePacket now5 = own.ReadUntil(3, 5);
                Assert.AreEqual(gold, WalletOf(now5), "the gold");
                Assert.AreEqual(ingots, BitConverter.ToInt64(now5.Body, ResultsAmounts + 8), "the ingots");
                Assert.AreEqual(cups, BitConverter.ToInt64(now5.Body, ResultsAmounts + 8 * ShopCatalog.CupCurrency), "the cups");
            }
        }

        [Test]
        public void ReliefIsPaidBelowTheRoomsMinimumAtMostItsDailyCount()
        {
            ServiceAccount account = new ServiceAccount(7);
            HallSession hall = new HallSession(new GameLoginAnswer { UserId = 7, Amounts = new long[] { 2000, 0, 0, 0, 0, 0, 0 } },
                                               account);
            string right = MessageDate.SaltedMd5(HallSession.DefaultSafePassword);
            // (wallet moved into the safe before, result, paid, wallet after)
            var cases = new[]
            {
                new { deposit = 0L, result = HallSession.ReliefNotNeeded, paid = 0L, wallet = 2000L },
                new { deposit = 1500L, result = HallSession.ReliefPaid, paid = 1000L, wallet = 1500L },
                new { deposit = 0L, result = HallSession.ReliefNotNeeded, paid = 0L, wallet = 1500L },
                new { deposit = 1000L, result = HallSession.ReliefPaid, paid = 1000L, wallet = 1500L },
                new { deposit = 1000L, result = HallSession.ReliefPaid, paid = 1000L, wallet = 1500L },
                new { deposit = 1000L, result = HallSession.ReliefUsedUp, paid = 0L, wallet = 500L },
            };
            foreach (var c in cases)
            {
                if (c.deposit > 0) hall.Respond(new WirePacket(2, 31, new BodyWriter().U8(3).Text(right, 32).Text("", 32).I64(c.deposit)));
                BodyReader r = hall.Respond(new WirePacket(2, 30, new BodyWriter().U8(1).I64(0)))[0].Reader();
                r.U8();
                Assert.AreEqual(c.result + " " + c.paid, r.U8() + " " + r.I64(), "after a deposit of " + c.deposit);
                Assert.AreEqual(c.wallet, account.Amounts[0], "after a deposit of " + c.deposit);
            }
        }

        [Test]
        public void AGiftCodeIsRedeemedOnceAndItsItemTakenOnce()
        {
            ServiceAccount account = new ServiceAccount(7);
            HallSession hall = new HallSession(new GameLoginAnswer { UserId = 7, Amounts = new long[7] }, account);
            HallSession later = new HallSession(new GameLoginAnswer { UserId = 7, Amounts = new long[7] }, account);
            Func<HallSession, int> redeem = session =>
                session.Respond(new WirePacket(2, 13, new BodyWriter().I32(HallSession.GiftCode).U8(1)))[0].Body[0];
            Func<HallSession, string> buy = session =>
            {
                WirePacket p = session.Respond(new WirePacket(2, 11, new BodyWriter().U8(1).I32(HallSession.GiftItem).I32(0)
                                                                        .U8(0).U8(0).I32(0).U8(0).I32(HallSession.GiftReference)))[0];
                return Encoding.UTF8.GetString(p.Body, 1, p.Body.Length - 1);
            };
            Assert.AreEqual(1, redeem(hall), "the first redemption");
            Assert.IsTrue(buy(hall).StartsWith("兑换成功"), "its item");
            Assert.IsTrue(buy(hall).StartsWith("购买失败"), "its item again");
            Assert.AreEqual(2, redeem(hall), "a second redemption");
            Assert.AreEqual(2, redeem(later), "a redemption on a later connection");
            Assert.IsTrue(buy(later).StartsWith("购买失败"), "no fresh item");
        }

        [Test]
        public void AHandsCoinsAndTableRewardGoIntoTheWallet()
        {
            // The coins a seat's entry carries, read back from the result as the table sends it.
            foreach (byte winner in new byte[] { 0, 2 })
                foreach (byte discarder in new byte[] { ScriptedTable.SelfDrawn, 1, 0 })
                {
                    if (discarder == winner) continue;
                    WirePacket result = ScriptedTable.WinResult(winner, discarder, 0, new List<byte> { 1, 1, 2, 3, 4, 5, 6, 10, 10, 10, 21, 22, 23, 24 }, 24);
                    ScriptedTable.ResultEntry[] entries = ScriptedTable.Entries(winner, discarder);
                    for (byte chair = 0; chair < 4; chair++)
                    {
                        long coins;
                        Assert.IsTrue(GameConnection.HandCoins(result, chair, out coins));
                        Assert.AreEqual(entries[chair].Coins, coins, "winner " + winner + ", discarder " + discarder + ", chair " + chair);
                    }
                }
            long none;
            Assert.IsTrue(GameConnection.HandCoins(ScriptedTable.DrawGame(), 0, out none), "a drawn game ends a hand");
            Assert.AreEqual(0L, none);
            Assert.IsFalse(GameConnection.HandCoins(ScriptedTable.Notice(1), 0, out none));

            ServiceAccount account = new ServiceAccount(7);
            HallSession hall = new HallSession(new GameLoginAnswer { UserId = 7, Amounts = new long[] { 2000, 0, 0, 0, 0, 5, 0 } },
                                               account);
            // (coins of the hand, the answers to the table's state after it, wallet, cups)
            var hands = new[]
            {
                new { coins = 300L, sent = "2/50,2/50,3/1", wallet = 2800L, cups = 25L },
                new { coins = -100L, sent = "2/50,3/1", wallet = 3200L, cups = 25L },
                new { coins = 0L, sent = "2/50,3/1", wallet = 3700L, cups = 25L },
                new { coins = -9000L, sent = "2/50,3/1", wallet = 500L, cups = 25L },
            };
            foreach (var h in hands)
            {
                Assert.AreEqual("3/1", Names(hall.Respond(new WirePacket(3, 3, new BodyWriter().I32(1)))), "no hand, no reward");
                hall.HandPlayed(h.coins);
                Assert.AreEqual(h.sent, Names(hall.Respond(new WirePacket(3, 3, new BodyWriter().I32(1)))), "coins " + h.coins);
                WirePacket results = hall.Respond(new WirePacket(3, 5, new BodyWriter().I32(1)))[0];
                Assert.AreEqual(h.wallet + " " + h.cups, WalletOf(results) + " " + BitConverter.ToInt64(results.Body, ResultsAmounts + 5 * 8),
                                "coins " + h.coins);
            }
        }

        [Test]
        public void ADrawnHandsRewardsComeWhenThePlayerLeavesTheTable()
        {
            long[] amounts;
            using (Client c = GameLogin(Guest, GuestPassword, out amounts))
            {
                ServiceAccount account = local.Accounts.FindLogin(Guest);
                HallSessionOf(account).HandPlayed(0);
                c.Send(3, 1, new BodyWriter().U8(2).I32(1).U8(0));
                WirePacket reward = c.ReadUntil(2, 50);
                Assert.AreEqual(2, (int)reward.Body[0], "the table reward");
                c.Send(2, 11, new BodyWriter().U8(2).I32(1).I32(0).U8(0).U8(0).I32(0).U8(0).I32(0));
                c.Send(3, 5, new BodyWriter().I32(1));
                WirePacket results = c.ReadUntil(3, 5);
                Assert.AreEqual(amounts[0] + HallSession.TableReward, WalletOf(results), "paid once");
            }
        }

        /// A drawn hand brings its table reward (and the award, once) with its
        /// end, at the table, as a won hand brings them with the table's state
        /// the client asks for: the hall's popup shows both the same way.
        /// Leaving the table afterwards pays nothing more.
        [Test]
        public void ADrawnHandsRewardsComeWithItsEnd()
        {
            ServiceAccount account = new ServiceAccount(7);
            GameLoginAnswer own = new GameLoginAnswer { UserId = 7, Name = "P", Amounts = new long[] { 2000, 0, 0, 0, 0, 5, 0 } };
            HallSession hall = new HallSession(own, account);
            // The wall runs out at the first draw after the client's discard.
            var table = new ScriptedTable(ScriptedTable.FullSet()) { WallReserve = 136 - 53, OthersClaim = false };
            var connection = new GameConnection(local, hall, table, own);
            var answers = new List<WirePacket>();
            answers.AddRange(connection.Answer(new WirePacket(4, 1, new BodyWriter().U8(1))));
            answers.AddRange(connection.Answer(new WirePacket(4, 10, new BodyWriter().U8(0))));
            answers.AddRange(connection.Answer(new WirePacket(4, 11, new BodyWriter().U8(0))));
            byte discard = table.Hand(0)[13];
            answers.AddRange(connection.Answer(new WirePacket(4, 21, new BodyWriter().U8(0).U8(3).U8(discard).U8(0))));
            Assert.IsTrue(table.HandOver, "the hand is over without a winner");
            string names = Names(answers);
            int end = names.IndexOf("4/50", StringComparison.Ordinal);
            Assert.IsTrue(end >= 0, "the drawn game's end: " + names);
            Assert.IsTrue(names.Substring(end).StartsWith("4/50,2/50,2/50", StringComparison.Ordinal), "its rewards follow it: " + names);
            List<WirePacket> rewards = answers.FindAll(p => p.Command == 2 && p.SubCommand == 50);
            Assert.AreEqual("2 3", rewards[0].Body[0] + " " + rewards[1].Body[0], "the table reward, then the award");
            var leaving = new List<WirePacket>(connection.Answer(new WirePacket(3, 1, new BodyWriter().U8(2).I32(1).U8(0))));
            Assert.AreEqual(0, leaving.FindAll(p => p.Command == 2 && p.SubCommand == 50).Count, "leaving pays nothing more");
            WirePacket results = hall.Respond(new WirePacket(3, 5, new BodyWriter().I32(1)))[0];
            Assert.AreEqual(2000L + HallSession.TableReward, WalletOf(results), "the table reward, paid once");
        }

        /// The table's state carries every seat's coins and cups as the
        /// client reads its player blocks: the account's for the client's
        /// seat (the award's cups too, once paid), the scripted players' own.
        [Test]
        public void TheTablesStateCarriesEachSeatsCoinsAndCups()
        {
            long[] amounts;
            using (Client c = GameLogin(Guest, GuestPassword, out amounts))
            {
                HallSession hall = HallSessionOf(local.Accounts.FindLogin(Guest));
                // (the coins of a hand played before the ask, the client's coins and cups)
                var asks = new[]
                {
                    new { hand = 0L, coins = amounts[0], cups = amounts[5] },
                    new { hand = 300L, coins = amounts[0] + 300 + HallSession.TableReward, cups = amounts[5] + HallSession.AwardCups },
                };
                foreach (var ask in asks)
                {
                    if (ask.hand != 0) hall.HandPlayed(ask.hand);
                    c.Send(3, 3, new BodyWriter().I32(1));
                    WirePacket state = c.ReadUntil(3, 3);
                    Assert.AreEqual(4, (int)state.Body[18], "four player blocks");
                    for (byte chair = 0; chair < 4; chair++)
                    {
                        Player seat = new Player();
                        Assert.AreEqual(122, MessageLogic.ReadPlayerBlock(state.Body, 19 + 122 * chair, seat));
                        long[] expected = chair == 0 ? new[] { ask.coins, ask.cups } : new[] { GameConnection.ScriptedAmounts(chair)[0], GameConnection.ScriptedAmounts(chair)[5] };
                        Assert.AreEqual(expected[0] + " coins " + expected[1] + " cups", seat.GetAmount(0) + " coins " + seat.GetAmount(5) + " cups",
                                        "chair " + chair + " after a hand of " + ask.hand);
                    }
                }
                Assert.IsTrue(GameConnection.ScriptedAmounts(1)[5] > 0, "the scripted players hold cups too");
            }
        }

        static HallSession HallSessionOf(ServiceAccount account)
        {
            HallSession hall;
            Action<byte[]> send;
            Assert.IsTrue(account.Live(out hall, out send), "signed in");
            return hall;
        }

        static string Names(List<WirePacket> answers)
        {
            return string.Join(",", answers.ConvertAll(p => p.Command + "/" + p.SubCommand).ToArray());
        }
    }
}
