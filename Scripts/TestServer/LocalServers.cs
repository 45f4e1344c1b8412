using System;
using System.Collections.Generic;
using System.Globalization;
using System.Net;
using System.Security.Cryptography;
using System.Text;

namespace TavroTestServer
{
    /// The login server, the game server and the account web service that
    /// ./run.sh gives every player, on loopback and free ports. They check
    /// what a real service checks, within what the protocol allows: a
    /// sign-in (1/1) and a game login (2/1) only for a known account with its
    /// own password digest; a name registered once; the web payment page
    /// signed, paid on the page and credited server-side to the account it
    /// names, once per page; the shop forms on the real clock, once each, for
    /// accounts only. Each account keeps its wallet, safe box, items and
    /// rewards for the life of the services, across its sign-ins.
    public sealed class LocalServers : IDisposable
    {
        /// The guest accounts the web service hands out, one new account per
        /// request ("account|name|value|value|password|kind"), which the
        /// client then registers: "guest1001" with the nickname "游客1001"
        /// first, and a password of its own. One guest account for everyone
        /// was everyone's: its wallet, its notices and its sign-ins.
        public const string GuestPrefix = "guest", GuestNamePrefix = "游客";
        public const int FirstGuest = 1001;
        /// The code the account service "sends" to every number; it is told
        /// where the services run (Tell), in place of a text message.
        public const string VerificationCode = "246810";
        /// Game and login connections served, each by a script of its own.
        public const int Conversations = 1000;
        /// Account service answers: free, a taken account name, a taken nickname.
        public const string Free = "0", AccountTaken = "3", NicknameTaken = "4";

        public readonly SignInServers Servers = new SignInServers();
        public readonly WebServices Web = new WebServices();
        public readonly LoginAccounts Logins = new LoginAccounts();
        public readonly ServiceAccounts Accounts = new ServiceAccounts();
        /// The wall of a hand by its number on the connection (from 1); by
        /// default every hand is a new shuffle.
        public Func<int, List<byte>> WallOfHand;
        /// The bar tiles every table names with its wild tile (4/11); none
        /// by default. A seat that draws one lays it out.
        public List<byte> BarTiles = new List<byte>();
        /// One line of the services' log.
        public Action<string> Log = line => { };
        /// What the services tell the person running them (the text message
        /// with a verification code).
        public Action<string> Tell = line => { };
        /// The clock in seconds that the keep-alive gives out and that the
        /// shop forms are checked against.
        public Func<int> Clock = () => (int)DateTimeOffset.UtcNow.ToUnixTimeSeconds();

        readonly object gate = new object();
        readonly Random random = new Random();
        /// The payment pages issued and not yet paid: order -> (account, price step).
        readonly Dictionary<string, KeyValuePair<ServiceAccount, int>> pages =
            new Dictionary<string, KeyValuePair<ServiceAccount, int>>(StringComparer.Ordinal);

        int nextGuest = FirstGuest;

        public LocalServers()
        {
            DescribeGuest();
        }

        /// A new account with its password and nickname; false, and nothing
        /// changes, when the name (any case) has an account already.
        public bool AddAccount(string login, string password, string nickname)
        {
            if (!Logins.Add(login, password)) return false;
            Accounts.Create(login, nickname);
            return true;
        }

        /// The answer of the guest service: a new account, not yet registered.
        public string NewGuest()
        {
            int n;
            lock (gate)
            {
                do n = nextGuest++;
                while (Logins.Knows(GuestPrefix + n.ToString(CultureInfo.InvariantCulture)));
            }
            string number = n.ToString(CultureInfo.InvariantCulture);
            return GuestPrefix + number + "|" + GuestNamePrefix + number + "|0|0|" + NewOrder().Substring(0, 12) + "|0";
        }

        public int LoginPort { get { return Servers.LoginPort; } }
        public string WebAddress { get { return "http://127.0.0.1:" + Web.Port.ToString(CultureInfo.InvariantCulture); } }

        public LocalServers Start()
        {
            Servers.LoginScript = LoginScript();
            Servers.GameScript = GameScript();
            Servers.Start();
            for (int i = 1; i < Conversations; i++)
            {
                Servers.LoginServer.Then(LoginScript());
                Servers.GameServer.Then(GameScript());
            }
            ServeWeb();
            return this;
        }

        public void Dispose()
        {
            Web.Dispose();
            Servers.Dispose();
        }

        /// The account as a new player has it: a daily reward to collect, the
        /// shop's products and the starting amounts.
        void DescribeGuest()
        {
            LoginAnswer login = Servers.Login;
            GameLoginAnswer game = Servers.GameLogin;
            login.Name = game.Name = GuestNamePrefix + FirstGuest.ToString(CultureInfo.InvariantCulture);
            // An id past the low range, whose accounts the safe box refuses.
            login.UserId = game.UserId = 1001001;
            // 2000 gold, 30 ingots, 12 tickets, 20 diamonds and 5 cups.
            login.Amounts = new long[] { 2000, 30, 12, 20, 0, 5, 0 };
            game.Amounts = (long[])login.Amounts.Clone();
            login.BlockKind = 1;
            login.BlockA = 3;
            login.BlockB = 0;
            login.BlockC = DailyReward;
            login.Limit = 1000;
            // A series of one hand: the desktop's play reward asks for its
            // reward (2/50 with 2) after every hand.
            login.SeriesLength = 1;
            // No feature flag: the menu bar keeps its shop, item-buy and item-code buttons.
            login.Flags = 0;
            // Priced at the six price steps the shop sells; the payment page
            // of a step credits the product's gold.
            int[][] products =
            {
                new[] { 6, 0, 0, 0, 60000, 0 }, new[] { 18, 0, 0, 18000, 180000, 1 }, new[] { 50, 1, 0, 50000, 500000, 2 },
                new[] { 118, 2, 1, 20, 1180000, 3 }, new[] { 258, 3, 1, 60, 2580000, 0 }, new[] { 588, 5, 1, 150, 5880000, 1 },
            };
            foreach (int[] p in products)
                login.Products.Add(new ProductEntry
                {
                    Price = p[0], Tier = (byte)p[1], BonusKind = (byte)p[2], Bonus = p[3], Amount = p[4], Tag = (byte)p[5],
                });
        }

        /// The gold of the daily reward, paid at the first sign-in of a day.
        public const int DailyReward = 15;

        /// The gold the shop shows for the product of the price step, or 0.
        public long GoldOfStep(int step)
        {
            foreach (ProductEntry p in Servers.Login.Products)
                if (p.Price == step) return (long)p.Amount * Servers.Login.RateA / 100;
            return 0;
        }

        // ---- Sign-in ----

        static long Today() { return DateTimeOffset.UtcNow.ToUnixTimeSeconds() / 86400; }

        /// The sign-in (1/1): the account's own password is accepted, a wrong
        /// one or an unknown account refused with the codes the client shows
        /// as a failed sign-in. The answer carries the account's own name,
        /// picture and amounts, with the daily reward paid at the first
        /// sign-in of the day.
        ServerScript LoginScript()
        {
            return new ServerScript().Answer(1, request =>
            {
                LogRequest(request);
                if (request.Command != 1 || request.SubCommand != 1)
                    throw new ScriptFailure("expected request 1/1, got " + request);
                string name;
                byte code = Logins.Check(request, out name);
                ServiceAccount account = code == LoginAccounts.Accepted ? Accounts.FindLogin(name) : null;
                if (account == null)
                {
                    Log("sign-in of '" + name + "' refused: " +
                        (code == LoginAccounts.WrongPassword ? "wrong password" : "no such account"));
                    return new[] { new LoginAnswer { Code = code == LoginAccounts.Accepted ? LoginAccounts.UnknownAccount : code }.Encode() };
                }
                LoginAnswer answer = Servers.Login.Copy();
                lock (account.Gate)
                {
                    long[] amounts = account.AmountsOr(Servers.GameLogin.Amounts);
                    if (account.TakeReward("daily " + Today().ToString(CultureInfo.InvariantCulture)))
                        amounts[0] += answer.BlockC;
                    else
                        answer.BlockKind = 0;
                    answer.Amounts = (long[])amounts.Clone();
                }
                answer.Name = account.Nickname ?? name;
                answer.UserId = account.UserId;
                answer.Portrait = account.Portrait;
                answer.Appearance = account.Appearance;
                return new[] { answer.Encode() };
            });
        }

        /// One game connection: the game login (2/1) of a known account with
        /// its own digest, refused otherwise; then the hall of the account and
        /// a table of its own.
        ServerScript GameScript()
        {
            GameConnection connection = null;
            return new ServerScript().Do(c =>
            {
                c.ReadTimeoutMs = 0;
                WirePacket request = c.ReadPacketOrEnd();
                if (request == null) return;
                LogRequest(request);
                connection = SignIn(request, c);
                if (connection == null) c.Close();
            }).AnswerAll(request => connection != null ? connection.Answer(request) : new WirePacket[0],
                         HallSession.EndsConnection)
              .Do(c =>
              {
                  if (connection == null) return;
                  connection.Hall.Account.SignedOut(connection.Hall);
                  Log("the game connection is closed as its chat line asked");
              }).Close();
        }

        /// The connection of the game login, or null when it is refused (the
        /// refusal is sent): the newest connection of an account becomes its
        /// live session, so a login of another account's name without its
        /// password must never get there.
        GameConnection SignIn(WirePacket request, ServerConnection c)
        {
            string name = "";
            byte code = request.Command == 2 && request.SubCommand == 1
                            ? Logins.Check(request, LoginAccounts.GameLoginAccountOffset, out name)
                            : LoginAccounts.UnknownAccount;
            ServiceAccount account = code == LoginAccounts.Accepted ? Accounts.FindLogin(name) : null;
            if (account == null)
            {
                Log("game login of '" + name + "' refused: " +
                    (request.Command != 2 || request.SubCommand != 1 ? "no game login first"
                     : code == LoginAccounts.WrongPassword ? "wrong password" : "no such account"));
                c.TryWrite(new GameLoginAnswer { Code = 0 }.Encode().Encode());
                return null;
            }
            GameLoginAnswer answer = Servers.GameLogin.Copy();
            answer.Name = account.Nickname ?? name;
            answer.UserId = account.UserId;
            answer.Portrait = account.Portrait;
            answer.Appearance = account.Appearance;
            HallSession hall = new HallSession(answer, account, Clock);
            lock (account.Gate) answer.Amounts = (long[])account.Amounts.Clone();
            Func<int, List<byte>> walls = WallOfHand ?? (hand => ShuffledWall());
            ScriptedTable table = new ScriptedTable(walls(1));
            table.WallOfHand = walls;
            table.Bar = new List<byte>(BarTiles);
            GameConnection connection = new GameConnection(this, hall, table, answer);
            account.SignedIn(hall, bytes => c.TryWrite(bytes));
            c.Write(answer.Encode().Encode());
            return connection;
        }

        /// A wall of its own for every hand (the wall was seeded with the
        /// connection's number and dealt again for every hand of it).
        List<byte> ShuffledWall()
        {
            int seed;
            lock (gate) seed = random.Next();
            return ScriptedTable.ShuffledWall(seed);
        }

        public void LogRequest(WirePacket request)
        {
            Log("request " + HallSession.Describe(request));
        }

        // ---- The web service ----

        void ServeWeb()
        {
            Web.Clock = () => Clock();
            Web.KnowsUser = user =>
            {
                int id;
                return int.TryParse(user, NumberStyles.None, CultureInfo.InvariantCulture, out id) &&
                       Accounts.Find(id) != null;
            };
            ShopCatalog.Serve(Web);
            Web.Standing(WebServices.GuestPath, WebAnswer.From(r => NewGuest()));
            Web.Standing(WebServices.VerificationPath, WebAnswer.From(r =>
            {
                Tell("the text message to " + r.Field("mobile") + ": your verification code is " + VerificationCode);
                return WebServices.VerificationAnswer(VerificationCode, r.Field("mobile"));
            }));
            Web.Standing(WebServices.CodeCheckPath, WebAnswer.From(r => Logins.Knows(r.Field("account")) ? AccountTaken : Free));
            Web.Standing(WebServices.NameCheckPath, WebAnswer.From(r => Accounts.NicknameTaken(r.Field("nickname")) ? NicknameTaken : Free));
            Web.Standing(WebServices.AccountPath, WebAnswer.From(Register));
            Web.Standing(WebServices.SettingsPath, WebAnswer.From(Settings));
            Web.Standing(WebServices.ReportPath, WebAnswer.Decided(Report));
            Web.Standing(WebServices.PaymentPagePath, WebAnswer.Decided(PaymentPage));
            Web.Standing(WebServices.PaymentConfirmPath, WebAnswer.Decided(Pay));
            Web.Standing(WebServices.ShopPurchasePath, WebAnswer.From(ShopPurchase));
        }

        /// An item of the catalogue bought with the purchase form (the
        /// services checked its signature, clock and user): its price taken
        /// from the account's balance of its currency and what it holds
        /// credited, and the cups left answered; refused when the balance is
        /// short. The account's live game connection is sent its amounts when
        /// the item held some (the gold of a gold pack).
        string ShopPurchase(WebServiceRequest r)
        {
            int userId, itemId;
            ShopCatalog.Item item = null;
            ServiceAccount account = int.TryParse(r.Field("user"), NumberStyles.None, CultureInfo.InvariantCulture, out userId)
                                         ? Accounts.Find(userId) : null;
            if (int.TryParse(r.Field("item"), NumberStyles.None, CultureInfo.InvariantCulture, out itemId))
                item = ShopCatalog.Sold(itemId);
            if (account == null || item == null) return ShopCatalog.PurchaseAnswer(ShopCatalog.PurchaseRefused, 0);
            long cups;
            lock (account.Gate)
            {
                long[] amounts = account.AmountsOr(Servers.GameLogin.Amounts);
                if (!ShopCatalog.Pay(item, 1, amounts))
                {
                    Log("purchase of " + item.Name + " by user " + userId + " refused: the balance is short");
                    return ShopCatalog.PurchaseAnswer(ShopCatalog.PurchaseRefused, amounts[ShopCatalog.CupCurrency]);
                }
                cups = amounts[ShopCatalog.CupCurrency];
            }
            string credited = ShopCatalog.Credited(item, 1);
            Log("user " + userId + " bought " + item.Name + " for " + item.Price + " of amount " + item.Currency +
                (credited.Length > 0 ? ", credited " + credited : ""));
            HallSession hall;
            Action<byte[]> send;
            if (item.Gives > 0 && account.Live(out hall, out send)) send(hall.AmountsNow().Encode());
            return ShopCatalog.PurchaseAnswer(ShopCatalog.PurchaseTaken, cups);
        }

        /// A new account with its password, once per name and nickname.
        string Register(WebServiceRequest r)
        {
            string name = r.Field("account");
            string nickname = r.Field("nickname");
            if (Logins.Knows(name))
            {
                Log("registration of '" + name + "' refused: the name is taken");
                return AccountTaken;
            }
            if (Accounts.NicknameTaken(nickname))
            {
                Log("registration of '" + name + "' refused: the nickname is taken");
                return NicknameTaken;
            }
            // Two registrations of one name at once: the second finds it taken here.
            if (!AddAccount(name, r.Field("password"), nickname)) return AccountTaken;
            Log("account '" + name + "' registered");
            return Free;
        }

        /// The picture a new account chose: its kind and number.
        string Settings(WebServiceRequest r)
        {
            ServiceAccount account = Accounts.FindLogin(r.Field("account"));
            int kind, number;
            if (account == null ||
                !int.TryParse(r.Field("kind"), NumberStyles.None, CultureInfo.InvariantCulture, out kind) ||
                !int.TryParse(r.Field("sex"), NumberStyles.None, CultureInfo.InvariantCulture, out number) ||
                kind < 1 || kind > 2 || number < 1 || number > 99)
                return "1";
            lock (account.Gate)
            {
                account.Appearance = (byte)kind;
                account.Portrait = number;
            }
            Log("account '" + account.Login + "' took avatar " + number + " of kind " + kind);
            return Free;
        }

        /// No store takes purchases here: a store purchase (its report) can
        /// only be made up, and its key is one anyone can compute. Nothing is
        /// credited for it; the payment page is the way to pay.
        WebAnswer Report(WebServiceRequest r)
        {
            Log("purchase report of user '" + r.Field("user") + "' refused: there is no store here");
            return new WebAnswer { Status = 403, Body = "no store purchases are taken here" };
        }

        /// The web payment page of a signed purchase by a known account of a
        /// price step the shop sells: a page of its own with an order number
        /// and the button that pays it.
        WebAnswer PaymentPage(WebServiceRequest r)
        {
            ServiceAccount account = Accounts.FindLogin(r.Field("account"));
            int step;
            if (account == null)
                return Refused("the payment page for '" + r.Field("account") + "', which is no account");
            if (!int.TryParse(r.Field("amount"), NumberStyles.None, CultureInfo.InvariantCulture, out step) ||
                GoldOfStep(step) <= 0)
                return Refused("the payment page for " + r.Field("amount") + " yuan, which no product costs");
            string order = NewOrder();
            lock (gate) pages[order] = new KeyValuePair<ServiceAccount, int>(account, step);
            Log("payment page " + order + " issued to user " + account.UserId.ToString(CultureInfo.InvariantCulture) +
                " for " + step.ToString(CultureInfo.InvariantCulture) + " yuan");
            string yuan = step.ToString(CultureInfo.InvariantCulture);
            return WebAnswer.Text(
                "<html><head><meta charset=\"utf-8\"><title>充值</title></head><body><h1>充值 " + yuan + " 元</h1><p>账号 " +
                WebUtility.HtmlEncode(account.Login) + "，购得 " + HallSession.GoldText(GoldOfStep(step)) + "</p>" +
                "<form method=\"post\" action=\"" + WebServices.PaymentConfirmPath + "\"><input type=\"hidden\" name=\"order\" value=\"" +
                order + "\"><button type=\"submit\">支付 " + yuan + " 元</button></form></body></html>");
        }

        /// The payment of a page: its gold goes to the account the page was
        /// issued to, once.
        WebAnswer Pay(WebServiceRequest r)
        {
            string order = r.Field("order");
            KeyValuePair<ServiceAccount, int> page;
            lock (gate)
            {
                if (!pages.TryGetValue(order, out page)) return Refused("a payment of order '" + order + "', which no page open has");
                pages.Remove(order);
            }
            int step = page.Value;
            Accounts.CreditPayment(page.Key, step, GoldOfStep(step), "page " + order, Servers.GameLogin.Amounts, Log);
            return WebAnswer.Text("<html><head><meta charset=\"utf-8\"><title>充值</title></head><body><h1>支付成功</h1><p>" +
                                  HallSession.GoldText(GoldOfStep(step)) + "已存入您的账户</p></body></html>");
        }

        WebAnswer Refused(string what)
        {
            Log(what + " refused");
            return new WebAnswer { Status = 400, Body = "refused" };
        }

        string NewOrder()
        {
            byte[] bytes = new byte[16];
            using (RandomNumberGenerator generator = RandomNumberGenerator.Create()) generator.GetBytes(bytes);
            StringBuilder hex = new StringBuilder();
            foreach (byte b in bytes) hex.Append(b.ToString("x2"));
            return hex.ToString();
        }
    }
}
