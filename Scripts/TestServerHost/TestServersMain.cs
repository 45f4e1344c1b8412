using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Threading;
using TavroTestServer;

namespace TavroTestServers
{
    /// Runs the local servers (LocalServers: the login and game servers and
    /// the account web service) on free loopback ports. Prints one line with
    /// the addresses, then serves until the process is stopped (or standard
    /// input closes, if asked). Its log goes to standard output; what the
    /// services tell the person running them (a verification code's text
    /// message) goes to standard error as well.
    ///   mono TavroTestServers.exe [--until-input-closes]
    ///                             [--arranged-hand | --arranged-hands N | --discard-win-hand | --choice-hand | --lay-out-hand | --kong-chow-hand]
    ///                             [--bundle FILE] [--pictures FOLDER]
    ///   -> "TestServers: login 127.0.0.1:P web http://127.0.0.1:Q"
    /// Every hand deals a wall shuffled anew; with --arranged-hand every
    /// table deals the arranged hand of ArrangedHandWall instead; with
    /// --arranged-hands N the first N hands of each game connection are
    /// arranged hands, in turn ArrangedHandWall and ArrangedHandWallB (the
    /// same play on other tiles), and the later ones shuffled; with --discard-win-hand the hand of
    /// DiscardWinHandWall; with --choice-hand the hand of ChoiceHandWall;
    /// with --lay-out-hand the hand of LayOutHandWall, whose tables name
    /// LayOutBarTile as their bar tile; with --kong-chow-hand the hand of
    /// KongChowHandWall.
    /// With --bundle the web service serves that asset bundle file (the data
    /// build's badge atlas) at ShopCatalog.BundlePath; with --pictures the
    /// catalogue's item pictures are those the data build painted into that
    /// folder (its data folder) instead of plain colour tiles.
    public static class Program
    {
        static bool arrangedHand;
        static bool discardWinHand;
        static bool choiceHand;
        static bool layOutHand;
        static bool kongChowHand;
        /// The arranged hands before the shuffled ones (--arranged-hands N).
        static int arrangedHands;
        /// The bundle file served (--bundle FILE), or null.
        static string bundleFile;
        /// The folder of the catalogue's pictures (--pictures FOLDER), or null.
        static string picturesFolder;
        const string Usage =
            "usage: TavroTestServers.exe [--until-input-closes] [--arranged-hand | --arranged-hands N | --discard-win-hand | --choice-hand | --lay-out-hand | --kong-chow-hand] [--bundle FILE] [--pictures FOLDER]";

        /// A hand for playing by hand: the client (the dealer) holds a pair of
        /// 10s and its 14th tile is 33; the next seat discards a 10, which the
        /// client may pung; the other seats then discard honours the client
        /// cannot claim, and the client's next draw, 24, completes its hand
        /// (after it discards 25) for a win on its own draw. The others hold
        /// no pair of 25 or 33, so they claim none of those discards.
        public static List<byte> ArrangedHandWall(int seed) { return ArrangedHand(seed, false); }

        /// The arranged hand on other tiles, played with the same clicks: the
        /// runs 11-13 and 14-16 become 12-14 and 15-17, so the sorted hand
        /// keeps its places (a second arranged hand of a connection is not the
        /// first one dealt again).
        public static List<byte> ArrangedHandWallB(int seed)
        {
            var hands = new[]
            {
                new List<byte> { 10, 10, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25 },
                new List<byte>(OtherHands), new List<byte>(OtherHands), new List<byte>(OtherHands),
            };
            return ScriptedTable.ArrangedWall(hands, new List<byte> { 33, 10, 1, 2, 3, 24 }, seed);
        }

        /// What the other seats hold in the arranged hands: no pair of the
        /// client's discards.
        static readonly byte[] OtherHands = { 4, 5, 6, 17, 18, 26, 27, 28, 29, 32, 34, 35, 36 };

        /// The arranged hand won on a discard instead: the last seat draws
        /// the client's winning tile, 24, and throws it.
        public static List<byte> DiscardWinHandWall(int seed) { return ArrangedHand(seed, true); }

        static List<byte> ArrangedHand(int seed, bool discardWin)
        {
            var others = new List<byte>(OtherHands);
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
        /// tiles, one per concealed kong; its 14th tile is 33. A kong's
        /// replacement is the wild tile, 7, so the turn after the first kong
        /// offers a choice again: laying the wild tile out, or the other kong.
        public static List<byte> ChoiceHandWall(int seed)
        {
            var hands = new[]
            {
                new List<byte> { 10, 10, 10, 10, 11, 11, 11, 11, 21, 22, 23, 25, 26 }, null, null, null,
            };
            return ScriptedTable.ArrangedWall(hands, new List<byte> { 33, 7 }, seed);
        }

        /// The bar tile of the lay-out hand's tables.
        public const byte LayOutBarTile = 5;

        /// A hand whose turns lay special tiles out: the client (the dealer)
        /// holds the wild tile, 7, and its first turn offers to lay it out;
        /// the replacement draw is the bar tile, 5, offered likewise; the
        /// next replacement, 33, is the one the client throws, of which the
        /// others hold one at most. Each other seat then draws one of the
        /// other three 5s, lays it out and throws its replacement, an honour
        /// the client cannot claim. The client's tiles are far apart, so no
        /// first turn wins, even with the wild tile as a joker.
        public static List<byte> LayOutHandWall(int seed)
        {
            var hands = new[]
            {
                new List<byte> { 7, 10, 12, 14, 16, 18, 21, 23, 25, 27, 29, 33, 33 }, null, null, null,
            };
            return ScriptedTable.ArrangedWall(hands, new List<byte> { 36, 5, 33, 5, 1, 5, 2, 5, 3 }, seed);
        }

        /// A hand won with a concealed kong and a chow among its melds: the
        /// client (the dealer) holds four 10s, its 14th tile is the honour 5
        /// and the kong's replacement the honour 6, the two it throws (the
        /// turn timer throws the drawn tile, and after a claim the last of
        /// the sorted hand, an honour); the third seat throws 23, which the
        /// client may chow with its 21 and 22; the others draw and throw tiles
        /// the client cannot claim, and the client's next draw, 18, completes
        /// 12-14, 15-17 and the pair of 18s for a win on its own draw. The
        /// others hold no 5 or 6.
        public static List<byte> KongChowHandWall(int seed)
        {
            var others = new List<byte> { 1, 2, 3, 4, 26, 27, 28, 29, 32, 33, 35, 36, 38 };
            var hands = new[]
            {
                new List<byte> { 10, 10, 10, 10, 12, 13, 14, 15, 16, 17, 18, 21, 22 },
                new List<byte>(others), new List<byte>(others), new List<byte>(others),
            };
            return ScriptedTable.ArrangedWall(hands, new List<byte> { 5, 6, 1, 2, 23, 3, 4, 38, 18 }, seed);
        }

        public static int Main(string[] args)
        {
            for (int i = 0; i < args.Length; i++)
            {
                string arg = args[i];
                if (arg == "--until-input-closes" || arg == "--arranged-hand" || arg == "--discard-win-hand" ||
                    arg == "--choice-hand" || arg == "--lay-out-hand" || arg == "--kong-chow-hand") continue;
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
                if (arg == "--pictures" && i + 1 < args.Length && picturesFolder == null)
                {
                    picturesFolder = args[++i];
                    continue;
                }
                Console.Error.WriteLine(Usage);
                return 2;
            }
            arrangedHand = Array.IndexOf(args, "--arranged-hand") >= 0;
            discardWinHand = Array.IndexOf(args, "--discard-win-hand") >= 0;
            choiceHand = Array.IndexOf(args, "--choice-hand") >= 0;
            layOutHand = Array.IndexOf(args, "--lay-out-hand") >= 0;
            kongChowHand = Array.IndexOf(args, "--kong-chow-hand") >= 0;
            if ((arrangedHand ? 1 : 0) + (arrangedHands > 0 ? 1 : 0) + (discardWinHand ? 1 : 0) + (choiceHand ? 1 : 0) +
                (layOutHand ? 1 : 0) + (kongChowHand ? 1 : 0) > 1)
            {
                Console.Error.WriteLine("TestServers: --arranged-hand, --arranged-hands, --discard-win-hand, --choice-hand, --lay-out-hand and --kong-chow-hand deal different hands; pick one");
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
            LocalServers local = new LocalServers();
            local.Log = Log;
            // A stand-in for the text message: told where ./run.sh runs.
            local.Tell = line =>
            {
                Log(line);
                Console.Error.WriteLine("TestServers: " + line);
                Console.Error.Flush();
            };
            local.WallOfHand = WallOfHand();
            if (layOutHand) local.BarTiles = new List<byte> { LayOutBarTile };
            local.Web.Requested += r => Log("web " + r.Method + " " + r.Path);
            try
            {
                local.Start();
                if (bundle != null) local.Web.Standing(ShopCatalog.BundlePath, WebAnswer.Binary(bundle));
                string refusal = picturesFolder != null ? ShopCatalog.ServePictures(local.Web, picturesFolder) : null;
                if (refusal != null)
                {
                    Console.Error.WriteLine("TestServers: " + refusal);
                    return 2;
                }
                Console.WriteLine("TestServers: login 127.0.0.1:" + local.LoginPort.ToString(CultureInfo.InvariantCulture)
                                  + " web " + local.WebAddress);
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
                foreach (string failure in local.Servers.Failures) Console.Error.WriteLine("TestServers: " + failure);
                return 0;
            }
            catch (Exception e)
            {
                Console.Error.WriteLine("TestServers: cannot serve: " + e.Message);
                return 1;
            }
            finally
            {
                local.Dispose();
            }
        }

        /// The wall of each hand by its number on a connection: the arranged
        /// hands of the options, a new shuffle for every other hand.
        static Func<int, List<byte>> WallOfHand()
        {
            Random random = new Random();
            object gate = new object();
            Func<List<byte>> shuffled = () =>
            {
                int seed;
                lock (gate) seed = random.Next();
                return ScriptedTable.ShuffledWall(seed);
            };
            Func<List<byte>> arranged = () =>
            {
                int seed;
                lock (gate) seed = random.Next();
                return arrangedHand || arrangedHands > 0 ? ArrangedHandWall(seed) : discardWinHand ? DiscardWinHandWall(seed)
                       : choiceHand ? ChoiceHandWall(seed) : layOutHand ? LayOutHandWall(seed)
                       : kongChowHand ? KongChowHandWall(seed) : null;
            };
            if (arrangedHands > 0)
                return hand =>
                {
                    if (hand > arrangedHands) return shuffled();
                    if (hand % 2 == 1) return arranged();
                    int seed;
                    lock (gate) seed = random.Next();
                    return ArrangedHandWallB(seed);
                };
            if (arrangedHand || discardWinHand || choiceHand || layOutHand || kongChowHand) return hand => arranged();
            return hand => shuffled();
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
    }
}
