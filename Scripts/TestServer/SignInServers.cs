using System;
using System.Collections.Generic;

namespace TavroTestServer
{
    /// The two servers of a sign-in on loopback: a login server and a game
    /// server, each on its own ephemeral port. The login server answers 1/1
    /// with Login, naming the game server's port; the game server answers 2/1
    /// with GameLogin and then every request with the recorded answers.
    /// Scripts may be replaced before Start for other conversations.
    public sealed class SignInServers : IDisposable
    {
        public readonly LoginAnswer Login = new LoginAnswer();
        public readonly GameLoginAnswer GameLogin = new GameLoginAnswer();
        public ScriptedServer LoginServer { get; private set; }
        public ScriptedServer GameServer { get; private set; }

        /// The script of the login server's first connection; null gives the standard one.
        public ServerScript LoginScript;
        /// The script of the game server's first connection; null gives the standard one.
        public ServerScript GameScript;
        /// Further answers of the game server after the recorded ones, per request.
        public Func<WirePacket, IEnumerable<WirePacket>> ExtraAnswers;

        public SignInServers Start()
        {
            // The game server first: the login answer names its port.
            GameServer = new ScriptedServer(GameScript ?? StandardGameScript()).Start();
            Login.GamePort = GameServer.Port;
            LoginServer = new ScriptedServer(LoginScript ?? StandardLoginScript()).Start();
            return this;
        }

        public int LoginPort { get { return LoginServer.Port; } }
        public int GamePort { get { return GameServer.Port; } }

        public ServerScript StandardLoginScript()
        {
            return new ServerScript().Expect(1, 1).Do(c => c.Write(Login.Encode().Encode()));
        }

        public ServerScript StandardGameScript()
        {
            return new ServerScript().Expect(2, 1).Do(c => c.Write(GameLogin.Encode().Encode())).AnswerAll(Answer);
        }

        IEnumerable<WirePacket> Answer(WirePacket request)
        {
            foreach (WirePacket p in RecordedAnswers.Respond(request)) yield return p;
            Func<WirePacket, IEnumerable<WirePacket>> extra = ExtraAnswers;
            if (extra != null)
                foreach (WirePacket p in extra(request)) yield return p;
        }

        /// Every failure either server recorded.
        public List<string> Failures
        {
            get
            {
                List<string> all = new List<string>();
                if (LoginServer != null) all.AddRange(LoginServer.Failures);
                if (GameServer != null) all.AddRange(GameServer.Failures);
                return all;
            }
        }

        public void Dispose()
        {
            if (LoginServer != null) LoginServer.Stop();
            if (GameServer != null) GameServer.Stop();
        }
    }
}
