using System;
using System.Collections.Generic;

namespace TavroTestServer
{
    /// The game server's answers to the requests a client sends right after
    /// its game-server login, as one session of the server gave them: the
    /// clock, the account values, two rooms, one match per category with
    /// details, the sign-ups, the results and the achievements.
    public static class RecordedAnswers
    {
        public const int Clock = 1000;
        public const int RoomA = 1;
        public const int RoomB = 2;
        public const int MatchOfKind2 = 501;
        public const int MatchOfKind3 = 601;
        public const int MatchOfKind4 = 701;
        public const ulong AccountNumber = 123456789012UL;

        /// The recorded answers to one request (none for requests it does not answer).
        public static IEnumerable<WirePacket> Respond(WirePacket request)
        {
            BodyReader r = request.Reader();
            switch (request.Command * 1000 + request.SubCommand)
            {
            case 100001: return One(KeepAlive());
            case 2033: return One(new WirePacket(2, 33, new BodyWriter().U8(1).U8(0).I64(5).I64(6)));
            case 2032: return One(new WirePacket(2, 32, new BodyWriter().I64((long)AccountNumber).U8(1)));
            case 2010: return One(RoomList());
            case 2020: return One(MatchList(r.U8()));
            case 2021: return One(MatchDetails(r.U8(), r.I32()));
            case 2024: return One(new WirePacket(2, 24, new BodyWriter().U8(1).U8(1).U8(2).I32(MatchOfKind2).I32(0).U8(0)));
            case 3005: return One(Results(20001, 2));
            case 2060: return One(Achievements());
            default: return new WirePacket[0];
            }
        }

        static IEnumerable<WirePacket> One(WirePacket p) { return new[] { p }; }

        public static WirePacket KeepAlive()
        {
            return new WirePacket(100, 1, new BodyWriter().I32(0).I32(Clock));
        }

        /// Two rooms: A needs 1000 of amount 0 and at most 50000, B level 3
        /// and 20 of amount 2.
        public static WirePacket RoomList()
        {
            BodyWriter w = new BodyWriter().U8(2);
            Room(w, RoomA, "新手场", 0, new[] { 1000 }, new[] { 50000 });
            Room(w, RoomB, "高手场", 3, new[] { 0, 0, 20 }, new[] { 0, 0, 0 });
            return new WirePacket(2, 10, w);
        }

        public static void Room(BodyWriter w, int id, string name, int level, int[] lower, int[] upper)
        {
            w.I32(id).U8(7).U8(0).I32(2500).I32(level).I32(10).I32(20).U8(1).U8(3).U8(4).Text(name, 36);
            w.U8(lower.Length);
            foreach (int v in lower) w.I32(v);
            foreach (int v in upper) w.I32(v);
        }

        public static WirePacket MatchList(int kind)
        {
            int id = kind == 2 ? MatchOfKind2 : kind == 3 ? MatchOfKind3 : MatchOfKind4;
            BodyWriter w = new BodyWriter().U8(0).U8(1);
            Match(w, kind, id, RoomA);
            return new WirePacket(2, 20, w);
        }

        /// One entry of a match list: opening, start and end at 900, 1100 and 2000.
        public static void Match(BodyWriter w, int kind, int id, int room)
        {
            w.U8(kind).I32(id);
            int[] values = { 77, 900, 1100, 2000, 0, 0, 0, 0, room };
            foreach (int v in values) w.I32(v);
            w.Text("Match " + id, 32);
        }

        public static WirePacket MatchDetails(int kind, int id)
        {
            BodyWriter w = new BodyWriter().U8(kind).I32(id).I32(0).I32(66).I32(67).Text("The weekly match", 100);
            int[] pool = { 10000, 0, 0, 0, 0, 0, 0 };
            int[] fees = { 100, 0, 5, 0, 0, 0, 0 };
            int[] bonus = { 50, 0, 0, 0, 0, 0, 0 };
            foreach (int v in pool) w.I32(v);
            foreach (int v in fees) w.I32(v);
            foreach (int v in bonus) w.I32(v);
            w.U8(50).U8(30).U8(10).U8(10).I32(13).Text("weekly", 32);
            return new WirePacket(2, 21, w);
        }

        /// A player's results (answer 3/5) for the user at table position 0.
        public static WirePacket Results(int userId, int reason)
        {
            return Results(userId, reason, new long[] { 3000, 3001, 3002, 3003, 3004, 3005, 3006 });
        }

        /// The same with the player's seven amounts.
        public static WirePacket Results(int userId, int reason, long[] amounts)
        {
            BodyWriter w = new BodyWriter().I32(reason).U8(0).U8(0).I64(0).U8(0).I32(0).I32(0).I32(userId);
            w.I32(4).I32(9).I64(301).U8(0).I32(0).I32(111).I32(112).I64(101).I64(201);
            for (int kind = 0; kind < 7; kind++) w.I64(amounts[kind]);
            w.I32(114).I64(0).U8(0);
            return new WirePacket(3, 5, w);
        }

        public static WirePacket Achievements()
        {
            BodyWriter w = new BodyWriter().U8(1).I32(0).U8(0);
            for (int j = 0; j < 8; j++) w.I32(10 * j);
            return new WirePacket(2, 60, w);
        }
    }
}
