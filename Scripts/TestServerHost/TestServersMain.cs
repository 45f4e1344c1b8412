using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Threading;
using TavroTestServer;

namespace TavroTestServers
{
    /// Runs the login and game servers and the account web service on free
    /// loopback ports with standing answers: a new guest account on request,
    /// a verification code for every number, every account form accepted,
    /// the recorded room list, room details and
    /// a room entered. Prints one line with the addresses, then serves until
    /// the process is stopped (or standard input closes, if asked).
    ///   mono TavroTestServers.exe [--until-input-closes] [--arranged-hand | --arranged-hands N | --discard-win-hand | --choice-hand]
    ///                             [--bundle FILE]
    ///   -> "TestServers: login 127.0.0.1:P web http://127.0.0.1:Q"
    /// With --arranged-hand every table deals the arranged hand of
    /// ArrangedHandWall instead of a shuffled wall; with --arranged-hands N
    /// the first N hands of each game connection are the arranged one and
    /// the later ones shuffled; with --discard-win-hand the hand of
    /// DiscardWinHandWall; with --choice-hand the hand of ChoiceHandWall.
    /// With --bundle the web service serves that asset bundle file (the data
    /// build's badge atlas) at ShopCatalog.BundlePath.
    public static class Program
    {
        public const int Conversations = 1000;
        public const string GuestAnswer = "guest1001|游客1001|0|0|guest-1001|0";
        public const string VerificationCode = "246810";

        static bool arrangedHand;
        static bool discardWinHand;
        static bool choiceHand;
        /// The arranged hands before the shuffled ones (--arranged-hands N).
        static int arrangedHands;
        /// The bundle file served (--bundle FILE), or null.
        static string bundleFile;
        const string Usage =
            "usage: TavroTestServers.exe [--until-input-closes] [--arranged-hand | --arranged-hands N | --discard-win-hand | --choice-hand] [--bundle FILE]";

        /// A hand for playing by hand: the client (the dealer) holds a pair of
        /// 10s and its 14th tile is 33; the next seat discards a 10, which the
        /// client may pung; the other seats then discard honours the client
        /// cannot claim, and the client's next draw, 24, completes its hand
        /// (after it discards 25) for a win on its own draw. The others hold
        /// no pair of 25 or 33, so they claim none of those discards.
        public static List<byte> ArrangedHandWall(int seed) { return ArrangedHand(seed, false); }

        /// The arranged hand won on a discard instead: the last seat draws
        /// the client's winning tile, 24, and throws it.
        public static List<byte> DiscardWinHandWall(int seed) { return ArrangedHand(seed, true); }

        static List<byte> ArrangedHand(int seed, bool discardWin)
        {
            var others = new List<byte> { 4, 5, 6, 17, 18, 26, 27, 28, 29, 32, 34, 35, 36 };
            var hands = new[]
            {
                new List<byte> { 10, 10, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25 },
                new List<byte>(others), new List<byte>(others), new List<byte>(others),
            };
            var draws = discardWin ? new List<byte> { 33, 10, 1, 2, 24 } : new List<byte> { 33, 10, 1, 2, 3, 24 };
            return ScriptedTable.ArrangedWall(hands, draws, seed);
        }

        /// A hand whose first turn offers a choice: the client (the dealer)
        /// holds four 10s and four 11s, so the kong button opens two choice
        /// tiles, one per concealed kong; its 14th tile is 33.
        public static List<byte> ChoiceHandWall(int seed)
        {
            var hands = new[]
            {
                new List<byte> { 10, 10, 10, 10, 11, 11, 11, 11, 21, 22, 23, 25, 26 }, null, null, null,
            };
            return ScriptedTable.ArrangedWall(hands, new List<byte> { 33 }, seed);
        }

        public static int Main(string[] args)
        {
            for (int i = 0; i < args.Length; i++)
            {
                string arg = args[i];
                if (arg == "--until-input-closes" || arg == "--arranged-hand" || arg == "--discard-win-hand" ||
                    arg == "--choice-hand") continue;
                if (arg == "--arranged-hands" && i + 1 < args.Length &&
                    int.TryParse(args[i + 1], NumberStyles.None, CultureInfo.InvariantCulture, out arrangedHands) &&
                    arrangedHands > 0)
                {
                    i++;
                    continue;
                }
                if (arg == "--bundle" && i + 1 < args.Length && bundleFile == null)
                {
                    bundleFile = args[++i];
                    continue;
                }
                Console.Error.WriteLine(Usage);
                return 2;
            }
            arrangedHand = Array.IndexOf(args, "--arranged-hand") >= 0;
            discardWinHand = Array.IndexOf(args, "--discard-win-hand") >= 0;
            choiceHand = Array.IndexOf(args, "--choice-hand") >= 0;
            if ((arrangedHand ? 1 : 0) + (arrangedHands > 0 ? 1 : 0) + (discardWinHand ? 1 : 0) + (choiceHand ? 1 : 0) > 1)
            {
                Console.Error.WriteLine("TestServers: --arranged-hand, --arranged-hands, --discard-win-hand and --choice-hand deal different hands; pick one");
                return 2;
            }
            byte[] bundle = null;
            if (bundleFile != null)
            {
                try { bundle = File.ReadAllBytes(bundleFile); }
                catch (Exception e)
                {
                    Console.Error.WriteLine("TestServers: the bundle " + bundleFile + " cannot be read: " + e.Message);
                    return 2;
                }
            }
            SignInServers servers = new SignInServers();
            DescribeAccount(servers);
            loginAnswer = servers.Login;
            servers.LoginScript = LoginScript(servers);
            // The first connection plays at a table of its own as well.
            servers.GameScript = TableGameScript(servers, 0);
            WebServices web = new WebServices();
            // The shop forms are signed with the clock the game server gives out.
            web.Clock = () => RecordedAnswers.Clock;
            web.Requested += r => Log("web " + r.Method + " " + r.Path);
            try
            {
                servers.Start();
                // Each connection runs a script of its own: enough for every
                // sign-in of a long session.
                for (int i = 1; i < Conversations; i++)
                {
                    servers.LoginServer.Then(LoginScript(servers));
                    servers.GameServer.Then(TableGameScript(servers, i));
                }
                ShopCatalog.Serve(web);
                if (bundle != null) web.Standing(ShopCatalog.BundlePath, WebAnswer.Binary(bundle));
                web.Standing(WebServices.GuestPath, WebAnswer.Text(GuestAnswer));
                // A verification code is "sent" to every number asked for; the
                // account service takes any code with the registration.
                web.Standing(WebServices.VerificationPath,
                             WebAnswer.From(r => WebServices.VerificationAnswer(VerificationCode, r.Field("mobile"))));
                foreach (string path in new[] { WebServices.CodeCheckPath, WebServices.NameCheckPath, WebServices.SettingsPath })
                    web.Standing(path, WebAnswer.Text("0"));
                // A registered account signs in with its own password from then on.
                web.Standing(WebServices.AccountPath, WebAnswer.From(Register));
                // A store purchase whose report carries a valid key is credited
                // to the account it names, on that account's live game connection.
                web.Standing(WebServices.ReportPath, WebAnswer.Decided(CreditReport));
                web.Standing(WebServices.PaymentPagePath, WebAnswer.From(PaymentPage));
                Console.WriteLine("TestServers: login 127.0.0.1:" + servers.LoginPort.ToString(CultureInfo.InvariantCulture)
                                  + " web http://127.0.0.1:" + web.Port.ToString(CultureInfo.InvariantCulture));
                Console.Out.Flush();
                // Serves until the process is stopped (the launcher ends it when the
                // player quits), or until standard input closes when it is a pipe.
                ManualResetEvent stop = new ManualResetEvent(false);
                if (Array.IndexOf(args, "--until-input-closes") >= 0)
                {
                    Thread watcher = new Thread(() =>
                    {
                        try
                        {
                            while (Console.In.ReadLine() != null) { }
                        }
                        catch (Exception) { }
                        stop.Set();
                    });
                    watcher.IsBackground = true;
                    watcher.Start();
                }
                stop.WaitOne();
                foreach (string failure in servers.Failures) Console.Error.WriteLine("TestServers: " + failure);
                return 0;
            }
            catch (Exception e)
            {
                Console.Error.WriteLine("TestServers: cannot serve: " + e.Message);
                return 1;
            }
            finally
            {
                web.Dispose();
                servers.Dispose();
            }
        }

        /// One game connection: the game login, then the recorded and room
        /// answers, a seat at table 1 for the seat request (3/1) with three
        /// scripted players beside it, and the table's play by a scripted
        /// table dealing from a wall shuffled with the connection's number.
        /// The player thinks longer than a read timeout between requests.
        static ServerScript TableGameScript(SignInServers servers, int seed)
        {
            List<byte> wall = arrangedHand || arrangedHands > 0 ? ArrangedHandWall(seed) : discardWinHand ? DiscardWinHandWall(seed)
                            : choiceHand ? ChoiceHandWall(seed) : ScriptedTable.ShuffledWall(seed);
            ScriptedTable table = new ScriptedTable(wall);
            if (arrangedHands > 0)
            {
                List<byte> shuffled = ScriptedTable.ShuffledWall(seed);
                int arranged = arrangedHands;
                table.WallOfHand = hand => hand <= arranged ? wall : shuffled;
            }
            HallSession hall = new HallSession(servers.GameLogin, accounts.Open(servers.GameLogin.UserId));
            return new ServerScript().Expect(2, 1, LogRequest).Do(c =>
            {
                hall.Account.SignedIn(hall, bytes => c.TryWrite(bytes));
                c.ReadTimeoutMs = 0;
                c.Write(servers.GameLogin.Encode().Encode());
            }).AnswerAll(request => TableAnswersFor(request, table, hall, servers), HallSession.EndsConnection)
              .Do(c =>
              {
                  hall.Account.SignedOut(hall);
                  Log("the game connection is closed as its chat line asked");
              }).Close();
        }

        static LoginAnswer loginAnswer;
        /// The accounts for the life of the servers: a credited transaction
        /// or a one-time reward stays taken across sign-ins.
        static readonly ServiceAccounts accounts = new ServiceAccounts();

        /// The purchase report's answer (the services refuse one whose key
        /// does not match before this): the step's gold goes to the account
        /// the report names, which is told at once.
        static WebAnswer CreditReport(WebServiceRequest r)
        {
            int step;
            if (!int.TryParse(r.Field("step"), NumberStyles.None, CultureInfo.InvariantCulture, out step))
            {
                Log("purchase report with the step '" + r.Field("step") + "' refused");
                return WebAnswer.Text("refused");
            }
            // The gold the shop shows for the product of that price.
            long gold = 0;
            foreach (ProductEntry p in loginAnswer.Products)
                if (p.Price == step) gold = (long)p.Amount * loginAnswer.RateA / 100;
            if (gold <= 0)
            {
                Log("purchase report for " + step.ToString(CultureInfo.InvariantCulture) + " yuan, which no product costs, refused");
                return WebAnswer.Text("refused");
            }
            return accounts.CreditReport(r.Field("user"), step, gold, r.Field("order"), Log);
        }

        /// The web payment page a platform without the store opens.
        static string PaymentPage(WebServiceRequest r)
        {
            return "<html><head><meta charset=\"utf-8\"><title>充值</title></head><body><h1>充值 " +
                   System.Net.WebUtility.HtmlEncode(r.Field("amount")) + " 元</h1><p>账号 " +
                   System.Net.WebUtility.HtmlEncode(r.Field("account")) + "</p></body></html>";
        }

        /// The accounts the login server signs in: the guest account the web
        /// service hands out and every account registered since the start.
        static readonly LoginAccounts logins = NewLogins();

        static LoginAccounts NewLogins()
        {
            LoginAccounts known = new LoginAccounts();
            string[] guest = GuestAnswer.Split('|');
            known.Add(guest[0], guest[4]);
            return known;
        }

        static string Register(WebServiceRequest r)
        {
            logins.Add(r.Field("account"), r.Field("password"));
            Log("account '" + r.Field("account") + "' registered");
            return "0";
        }

        /// The sign-in (1/1): the account's own password is accepted, a wrong
        /// one or an unknown account refused with the codes the client shows
        /// as a failed sign-in.
        static ServerScript LoginScript(SignInServers servers)
        {
            return new ServerScript().Answer(1, request =>
            {
                LogRequest(request);
                if (request.Command != 1 || request.SubCommand != 1)
                    throw new ScriptFailure("expected request 1/1, got " + request);
                string account;
                byte code = logins.Check(request, out account);
                if (code == LoginAccounts.Accepted) return new[] { servers.Login.Encode() };
                Log("sign-in of '" + account + "' refused: " +
                    (code == LoginAccounts.WrongPassword ? "wrong password" : "no such account"));
                return new[] { new LoginAnswer { Code = code }.Encode() };
            });
        }

        static readonly object logGate = new object();

        /// One line of the servers' log; the launcher and the tests read it.
        public static void Log(string line)
        {
            lock (logGate)
            {
                Console.WriteLine("TestServers: " + line);
                Console.Out.Flush();
            }
        }

        static void LogRequest(WirePacket request)
        {
            Log("request " + HallSession.Describe(request));
        }

        /// The account as the servers describe it: a guest with a Chinese
        /// name, a daily reward to collect, the shop's products and a safe
        /// box that takes deposits in thousands.
        static void DescribeAccount(SignInServers servers)
        {
            servers.Login.Name = servers.GameLogin.Name = "游客1001";
            // An id past the low range, whose accounts the safe box refuses.
            servers.Login.UserId = servers.GameLogin.UserId = 1001001;
            // 2000 gold, 30 ingots, 12 tickets, 20 diamonds and 5 cups.
            servers.Login.Amounts = servers.GameLogin.Amounts = new long[] { 2000, 30, 12, 20, 0, 5, 0 };
            servers.Login.BlockKind = 1;
            servers.Login.BlockA = 3;
            servers.Login.BlockB = 0;
            servers.Login.BlockC = 15;
            servers.Login.Limit = 1000;
            // A series of one hand: the desktop's play reward asks for its
            // reward (2/50 with 2) after every hand.
            servers.Login.SeriesLength = 1;
            // No feature flag: the menu bar keeps its shop, item-buy and item-code buttons.
            servers.Login.Flags = 0;
            // Priced at the store's six price steps, so that each can be bought
            // in the store; a report of a purchase credits the product's gold.
            int[][] products =
            {
                new[] { 6, 0, 0, 0, 60000, 0 }, new[] { 18, 0, 0, 18000, 180000, 1 }, new[] { 50, 1, 0, 50000, 500000, 2 },
                new[] { 118, 2, 1, 20, 1180000, 3 }, new[] { 258, 3, 1, 60, 2580000, 0 }, new[] { 588, 5, 1, 150, 5880000, 1 },
            };
            foreach (int[] p in products)
                servers.Login.Products.Add(new ProductEntry
                {
                    Price = p[0], Tier = (byte)p[1], BonusKind = (byte)p[2], Bonus = p[3], Amount = p[4], Tag = (byte)p[5],
                });
        }

        static IEnumerable<WirePacket> TableAnswersFor(WirePacket request, ScriptedTable table, HallSession hall,
                                                       SignInServers servers)
        {
            LogRequest(request);
            if (!HallSession.Replaces(request))
                foreach (WirePacket p in RecordedAnswers.Respond(request)) yield return p;
            foreach (WirePacket p in hall.Respond(request)) yield return p;
            if (request.Command == 3 && request.SubCommand == 3) yield return TableState(1, servers);
            if (request.Command == 3 && request.SubCommand == 1)
            {
                byte mode = request.Body.Length > 0 ? request.Body[0] : (byte)0;
                if (mode == 2)
                {
                    // Leaving: the seat is given up.
                    yield return new WirePacket(3, 1, new BodyWriter().U8(1).U8(2).U8(0).I32(0).I32(0).I32(0));
                }
                else if (hall.SeatsInHall(request))
                {
                    yield return HallSession.WaitingForMatch();
                }
                else
                {
                    yield return TableState(1, servers);
                    // Table 1, of kind 1, with 12 players in the room.
                    yield return new WirePacket(3, 1, new BodyWriter().U8(1).U8(1).U8(table.ClientChair).I32(1).I32(1).I32(12));
                }
            }
            int before = table.Log.Count;
            foreach (WirePacket p in table.Respond(request)) yield return p;
            // The next seat greets the table once its first hand is dealt.
            if (request.Command == ScriptedTable.CommandTable && request.SubCommand == 1 && table.HandsStarted == 1)
            {
                byte chair = (byte)((table.ClientChair + 1) % 4);
                yield return HallSession.SeatLine(chair, "电脑" + chair, Greeting);
            }
            List<string> log = table.Log;
            for (int i = before; i < log.Count; i++)
            {
                Console.WriteLine("TestServers: table: " + log[i]);
                Console.Out.Flush();
            }
        }

        /// The table's state (3/3): the client at chair 0 as its game login
        /// named it, and three scripted players at the chairs after it.
        /// What the next seat says at the table's first deal.
        public const string Greeting = "大家好，多多关照！";

        static WirePacket TableState(int tableNumber, SignInServers servers)
        {
            GameLoginAnswer own = servers.GameLogin;
            BodyWriter w = new BodyWriter().I32(tableNumber).I32(0).I32(0).I32(0).U8(0).U8(0).U8(4);
            w.Bytes(PlayerBlock(0, own.UserId, own.Name, own.Portrait, own.Amounts[0]));
            for (byte chair = 1; chair < 4; chair++)
                w.Bytes(PlayerBlock(chair, 2000 + chair, "电脑" + chair, chair, 5000));
            return new WirePacket(3, 3, w);
        }

        static byte[] PlayerBlock(byte chair, int userId, string name, int portrait, long amount)
        {
            byte[] block = new byte[122];
            block[0] = chair;
            BitConverter.GetBytes(10).CopyTo(block, 5);
            BitConverter.GetBytes(userId).CopyTo(block, 9);
            byte[] text = System.Text.Encoding.UTF8.GetBytes(name);
            Array.Copy(text, 0, block, 13, Math.Min(text.Length, 32));
            BitConverter.GetBytes(portrait).CopyTo(block, 45);
            BitConverter.GetBytes(amount).CopyTo(block, 62);
            return block;
        }
    }
}
