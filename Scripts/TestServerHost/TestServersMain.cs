using System;
using System.Collections.Generic;
using System.Globalization;
using System.Threading;
using TavroTestServer;

namespace TavroTestServers
{
    /// Runs the login and game servers and the account web service on free
    /// loopback ports with standing answers: a new guest account on request,
    /// every account form accepted, the recorded room list, room details and
    /// a room entered. Prints one line with the addresses, then serves until
    /// the process is stopped (or standard input closes, if asked).
    ///   mono TavroTestServers.exe [--until-input-closes]
    ///   -> "TestServers: login 127.0.0.1:P web http://127.0.0.1:Q"
    public static class Program
    {
        public const int Conversations = 1000;
        public const string GuestAnswer = "guest1001|游客1001|0|0|guest-1001|0";

        public static int Main(string[] args)
        {
            if (args.Length > 1 || (args.Length == 1 && args[0] != "--until-input-closes"))
            {
                Console.Error.WriteLine("usage: TavroTestServers.exe [--until-input-closes]");
                return 2;
            }
            SignInServers servers = new SignInServers();
            servers.ExtraAnswers = RoomAnswersFor;
            WebServices web = new WebServices();
            try
            {
                servers.Start();
                // Each connection runs a script of its own: enough for every
                // sign-in of a long session.
                for (int i = 1; i < Conversations; i++)
                {
                    servers.LoginServer.Then(servers.StandardLoginScript());
                    servers.GameServer.Then(servers.StandardGameScript());
                }
                web.Standing(WebServices.GuestPath, WebAnswer.Text(GuestAnswer));
                foreach (string path in new[] { WebServices.AccountPath, WebServices.CodeCheckPath,
                                                WebServices.NameCheckPath, WebServices.SettingsPath })
                    web.Standing(path, WebAnswer.Text("0"));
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

        /// The room details (2/12) for each room asked about, and entering a
        /// room (2/11) always succeeds.
        static IEnumerable<WirePacket> RoomAnswersFor(WirePacket request)
        {
            if (request.Command == 2 && request.SubCommand == 12)
            {
                int id = request.Reader().I32();
                yield return RoomAnswers.Details(id, 0, "房间 " + id, "点击进入房间", "条件不足，不能进入");
            }
            if (request.Command == 2 && request.SubCommand == 11)
            {
                BodyReader r = request.Reader();
                r.U8();
                yield return RoomAnswers.Entered(r.I32());
            }
        }
    }
}
