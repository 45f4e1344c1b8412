using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using System.Threading;
using TavroTestServer;

namespace TavroLobbyRun
{
    /// The loopback login and game servers of a headless lobby run:
    /// LobbyRunServer.exe <port file> [seconds]. Writes the login server's
    /// port to the file, answers the sign-in with a daily reward, sends every
    /// chat line back with a system notice, and after the first one reports
    /// a table reward and an award. Ends when the player has gone, or after
    /// the given seconds (30 by default); exits 1 when a script failed.
    static class LobbyRunServer
    {
        static bool rewarded;

        static IEnumerable<WirePacket> Answers(WirePacket request)
        {
            if (request.Command != 3 || request.SubCommand != 10) yield break;
            yield return new WirePacket(3, 10, request.Body);
            yield return new WirePacket(3, 10, new BodyWriter().U8(1).U8(1).U8(0).I32(3).Zeros(16)
                                                               .Bytes(Encoding.UTF8.GetBytes("欢迎来到麻将大厅")));
            if (rewarded) yield break;
            rewarded = true;
            yield return new WirePacket(2, 50, Amounts(2, 0, 7));
            yield return new WirePacket(2, 50, Amounts(3, 0, 0, 0, 0, 0, 20));
        }

        static BodyWriter Amounts(int key, params int[] amounts)
        {
            BodyWriter body = new BodyWriter().U8(key).U8(1);
            for (int i = 0; i < 7; i++) body.I32(i < amounts.Length ? amounts[i] : 0);
            return body;
        }

        static int Main(string[] args)
        {
            if (args.Length < 1)
            {
                Console.WriteLine("usage: LobbyRunServer.exe <port file> [seconds]");
                return 2;
            }
            int seconds = args.Length > 1 ? int.Parse(args[1]) : 30;
            using (SignInServers servers = new SignInServers())
            {
                servers.Login.BlockKind = 1;
                servers.Login.BlockA = 3;
                servers.Login.BlockB = 2;
                servers.Login.BlockC = 50;
                servers.ExtraAnswers = Answers;
                servers.Start();
                File.WriteAllText(args[0] + ".tmp", servers.LoginPort.ToString());
                File.Move(args[0] + ".tmp", args[0]);
                Console.WriteLine("LobbyRunServer: login server on port " + servers.LoginPort);
                DateTime end = DateTime.UtcNow.AddSeconds(seconds);
                bool connected = false;
                while (DateTime.UtcNow < end)
                {
                    if (servers.GameServer.ConnectionCount > 0) connected = true;
                    if (connected && servers.GameServer.WaitForScripts(0)) break;
                    Thread.Sleep(20);
                }
                Console.WriteLine("LobbyRunServer: " + servers.GameServer.Received.Count + " game requests");
                foreach (string failure in servers.Failures) Console.WriteLine("LobbyRunServer: " + failure);
                return servers.Failures.Count == 0 ? 0 : 1;
            }
        }
    }
}
