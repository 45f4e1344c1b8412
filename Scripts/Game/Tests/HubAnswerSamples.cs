using TavroTestServer;

namespace TavroGameTests
{
    /// A whole body of every answer the hub parses, each taking its longest
    /// path once Prepare made the hub ready for it (a known match for 2/21
    /// and 2/22, the local player for 3/5).
    static class HubAnswerSamples
    {
        public const int MatchId = 501;
        public const int UserId = 20001;

        public static void Prepare(HubFixture hub)
        {
            BodyWriter list = new BodyWriter().U8(0).U8(1);
            RecordedAnswers.Match(list, 2, MatchId, 6);
            hub.Deliver(2, 20, list);
            GameState.seats[0].userId = UserId;
        }

        static BodyWriter W() { return new BodyWriter(); }

        public static BodyWriter LoginAccepted()
        {
            LoginAnswer answer = new LoginAnswer { GameHostA = "0.0.0.0", GameHostB = "0.0.0.0", GamePort = 9, BlockKind = 1, Entries = 1 };
            return W().Bytes(answer.Encode().Body);
        }

        static BodyWriter GameLoginAccepted()
        {
            return W().Bytes(new GameLoginAnswer { UserId = UserId }.Encode().Body);
        }

        static BodyWriter Results()
        {
            BodyWriter w = W().I32(3).U8(0).U8(0).I64(0).U8(0).I32(0).I32(0).I32(UserId).I32(5).I32(6).I64(7).U8(0).I32(0);
            w.I32(8).I32(9).I64(10).I64(11);
            for (int i = 0; i < 7; i++) w.I64(20 + i);
            return w.I32(14).I64(0).U8(0);
        }

        static BodyWriter MatchDetails()
        {
            BodyWriter w = W().U8(2).I32(MatchId).I32(0).I32(6).I32(7).Text("details", 100);
            for (int i = 0; i < 21; i++) w.I32(i + 1);
            return w.U8(1).U8(2).U8(3).U8(4).I32(9).Text("sub", 32);
        }

        static BodyWriter SeatList()
        {
            BodyWriter w = W().I32(12).I32(1).I32(2).I32(3).U8(0).U8(0).U8(1);
            return w.U8(0).I32(0).I32(30).I32(UserId).Text("seat", 32).Zeros(122 - 45);
        }

        /// Answer, its whole body, the lengths a test cuts it to.
        public static readonly object[][] Cases =
        {
            new object[] { 1, 1, LoginAccepted(), new[] { 0, 1, 100, 188, 203 } },
            new object[] { 1, 2, W().U8(0).U8(0).U8(5), new[] { 0, 2 } },
            new object[] { 2, 1, GameLoginAccepted(), new[] { 0, 1, 45, 163 } },
            new object[] { 2, 10, W().U8(0), new[] { 0 } },
            new object[] { 2, 11, W().U8(1).U8(1).I32(9).U8(2).I32(MatchId).I32(5).U8(6).I32(7).U8(1).U8(0).I32(0), new[] { 0, 1, 2, 5, 25 } },
            new object[] { 2, 12, W().I32(9).U8(1).I64(0).Text("room", 128).Text("enter", 128).Text("blocked", 128), new[] { 0, 4, 13, 396 } },
            new object[] { 2, 13, W().U8(1).I32(3).I32(0).I32(0).I32(2).U8(0).Text("ok", 2), new[] { 0, 1, 17 } },
            new object[] { 2, 20, W().U8(0).U8(0), new[] { 0, 1 } },
            new object[] { 2, 21, MatchDetails(), new[] { 0, 4, 9, 12, 120, 240 } },
            new object[] { 2, 22, W().U8(2).I32(MatchId).I32(1).I32(2).I32(3).I32(0), new[] { 0, 4, 5, 20 } },
            new object[] { 2, 23, W().U8(1).U8(1).U8(2).I32(MatchId).I32(0).I32(0), new[] { 0, 1, 2, 6, 14 } },
            new object[] { 2, 24, W().U8(0).U8(0), new[] { 0, 1 } },
            new object[] { 2, 25, W().U8(1).U8(1).I32(6).U8(3).I32(44).I32(0).I32(0), new[] { 0, 5, 10, 18 } },
            new object[] { 2, 26, W().I32(0).I32(2).I32(MatchId).I32(3), new[] { 0, 4, 15 } },
            new object[] { 2, 30, W().U8(1).U8(0).I64(-9).U8(0), new[] { 0, 1, 9, 10 } },
            new object[] { 2, 31, W().U8(4).U8(5).I64(6).I64(7), new[] { 0, 2, 10, 17 } },
            new object[] { 2, 32, W().I64(-1).U8(1), new[] { 0, 5, 8 } },
            new object[] { 2, 33, W().U8(1).U8(0).I64(0).I64(0), new[] { 0, 1, 17 } },
            new object[] { 2, 50, W().U8(1).U8(1).Zeros(28), new[] { 0, 1, 2, 29 } },
            new object[] { 2, 70, W().U8(1).I32(0).I32(0).U8(2).I32(50).Text("ok", 2), new[] { 0, 1, 13 } },
            new object[] { 2, 71, W().U8(1).U8(1).U8(1).U8(0).I32(7), new[] { 0, 1, 7 } },
            new object[] { 2, 60, W().U8(1).I32(0).U8(0).Zeros(32), new[] { 0, 1, 5, 6, 37 } },
            new object[] { 2, 99, W().I32(8).U8(3).I32(601).I32(1).U8(2).I32(3).U8(4).U8(2).I32(90).I32(0), new[] { 0, 4, 18, 27 } },
            new object[] { 3, 1, W().U8(1).U8(1).U8(2).I32(7).I32(1).I32(0), new[] { 0, 1, 2, 14 } },
            new object[] { 3, 3, SeatList(), new[] { 0, 18, 19, 140 } },
            new object[] { 3, 5, Results(), new[] { 0, 4, 26, 27, 50, 138 } },
            new object[] { 3, 6, W().I32(0).U8(0).U8(0).I64(0).I64(0), new[] { 0, 21 } },
            new object[] { 3, 10, W().U8(3).U8(1).U8(0).I32(5).I32(0).I32(9).I32(0).I32(0).U8(0), new[] { 0, 3, 22, 23 } },
            new object[] { 4, 1, W().U8(1).U8(2), new[] { 0, 1 } },
            new object[] { 100, 1, W().I32(1).I32(42), new[] { 0, 4, 7 } },
        };

    }
}
