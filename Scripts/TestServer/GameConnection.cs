using System;
using System.Collections.Generic;
using System.Text;

namespace TavroTestServer
{
    /// One signed-in game connection of the local servers: the recorded
    /// answers, the account's hall, a seat at table 1 for the seat request
    /// (3/1) with three scripted players beside it, and the table's play.
    /// What the client's seat wins or loses at a hand's end goes into the
    /// account's wallet.
    public sealed class GameConnection
    {
        public readonly HallSession Hall;
        public readonly ScriptedTable Table;
        readonly GameLoginAnswer own;
        readonly LocalServers servers;

        /// What the next seat says at the table's first deal.
        public const string Greeting = "大家好，多多关照！";

        public GameConnection(LocalServers servers, HallSession hall, ScriptedTable table, GameLoginAnswer own)
        {
            this.servers = servers;
            Hall = hall;
            Table = table;
            this.own = own;
        }

        public IEnumerable<WirePacket> Answer(WirePacket request)
        {
            servers.LogRequest(request);
            List<WirePacket> answers = new List<WirePacket>();
            if (!HallSession.Replaces(request)) answers.AddRange(RecordedAnswers.Respond(request));
            answers.AddRange(Hall.Respond(request));
            // Leaving the room after a hand: the rewards not yet paid follow.
            if (request.Command == 2 && request.SubCommand == 11 && request.Body.Length > 0 && request.Body[0] == 2)
                answers.AddRange(Hall.HandRewards());
            if (request.Command == 3 && request.SubCommand == 3) answers.Add(TableState(1));
            if (request.Command == 3 && request.SubCommand == 1)
            {
                byte mode = request.Body.Length > 0 ? request.Body[0] : (byte)0;
                if (mode == 2)
                {
                    // Leaving: the seat is given up, and the rewards of a
                    // hand not yet paid (a drawn one) follow.
                    answers.Add(new WirePacket(3, 1, new BodyWriter().U8(1).U8(2).U8(0).I32(0).I32(0).I32(0)));
                    answers.AddRange(Hall.HandRewards());
                }
                else if (Hall.SeatsInHall(request))
                {
                    answers.Add(HallSession.WaitingForMatch());
                }
                else
                {
                    answers.Add(TableState(1));
                    // Table 1, of kind 1, with 12 players in the room.
                    answers.Add(new WirePacket(3, 1, new BodyWriter().U8(1).U8(1).U8(Table.ClientChair).I32(1).I32(1).I32(12)));
                }
            }
            int before = Table.Log.Count;
            foreach (WirePacket p in Table.Respond(request))
            {
                answers.Add(p);
                if (p.Command == ScriptedTable.CommandTable && p.SubCommand == DealSub && p.Body.Length > DealTiles)
                    servers.Log("table: hand " + Table.HandsStarted + " deals " +
                                BitConverter.ToString(p.Body, DealTiles, p.Body.Length - DealTiles));
                long coins;
                if (HandCoins(p, Table.ClientChair, out coins))
                {
                    Hall.HandPlayed(coins);
                    servers.Log("table: the hand paid the player " + coins);
                    // The client asks for nothing after a drawn hand: its
                    // rewards come with its end, as a won hand's come with
                    // the table's state the client asks for after it.
                    if (p.Body[0] == DrawnEnd) answers.AddRange(Hall.HandRewards());
                }
            }
            // The next seat greets the table once its first hand is dealt.
            if (request.Command == ScriptedTable.CommandTable && request.SubCommand == 1 && Table.HandsStarted == 1)
            {
                byte chair = (byte)((Table.ClientChair + 1) % 4);
                answers.Add(HallSession.SeatLine(chair, "电脑" + chair, Greeting));
            }
            List<string> log = Table.Log;
            for (int i = before; i < log.Count; i++) servers.Log("table: " + log[i]);
            return answers;
        }

        /// The deal (4/10) and where its tiles start: after the seats, the dice and the count.
        const ushort DealSub = 10;
        const int DealTiles = 8;

        /// The sub-command of a hand's end: a result (first byte 1) or a drawn game (2).
        public const ushort HandEnd = 50;
        const byte DrawnEnd = 2;

        /// True for a hand's end, with the coins the seat's entry of a result
        /// carries (0 for a drawn game, which pays nobody).
        public static bool HandCoins(WirePacket packet, byte chair, out long coins)
        {
            coins = 0;
            if (packet.Command != ScriptedTable.CommandTable || packet.SubCommand != HandEnd || packet.Body.Length == 0)
                return false;
            if (packet.Body[0] != 1) return packet.Body[0] == DrawnEnd;
            BodyReader r = packet.Reader();
            r.Bytes(18 + 24);
            int tiles = r.U8();
            for (int counted = 0; counted < tiles;)
            {
                r.U8();
                counted += r.U8();
            }
            r.Bytes(3);
            int entries = r.U8();
            const int EntryBytes = 30;
            if (chair >= entries) return true;
            r.Bytes(chair * EntryBytes + 8);
            coins = r.I64();
            return true;
        }

        /// The table's state (3/3): the client at chair 0 as its game login
        /// named it, with its account's amounts, and three scripted players
        /// at the chairs after it.
        WirePacket TableState(int tableNumber)
        {
            BodyWriter w = new BodyWriter().I32(tableNumber).I32(0).I32(0).I32(0).U8(0).U8(0).U8(4);
            long[] amounts;
            lock (Hall.Account.Gate) amounts = (long[])Hall.Account.Amounts.Clone();
            w.Bytes(PlayerBlock(0, own.UserId, own.Name, own.Portrait, amounts));
            for (byte chair = 1; chair < 4; chair++)
                w.Bytes(PlayerBlock(chair, 2000 + chair, "电脑" + chair, chair, ScriptedAmounts(chair)));
            return new WirePacket(3, 3, w);
        }

        /// A scripted player's coins and cups (amounts 0 and 5).
        public static long[] ScriptedAmounts(byte chair)
        {
            return new long[] { 5000, 0, 0, 0, 0, 4 * chair, 0 };
        }

        /// The amounts a player block carries, by their place in it.
        static readonly int[] BlockAmountOffsets = { 62, -1, -1, 78, -1, 70, 86, 102 };

        static byte[] PlayerBlock(byte chair, int userId, string name, int portrait, long[] amounts)
        {
            byte[] block = new byte[122];
            block[0] = chair;
            BitConverter.GetBytes(10).CopyTo(block, 5);
            BitConverter.GetBytes(userId).CopyTo(block, 9);
            byte[] text = Encoding.UTF8.GetBytes(name);
            Array.Copy(text, 0, block, 13, Math.Min(text.Length, 32));
            BitConverter.GetBytes(portrait).CopyTo(block, 45);
            for (int kind = 0; kind < amounts.Length && kind < BlockAmountOffsets.Length; kind++)
                if (BlockAmountOffsets[kind] >= 0) BitConverter.GetBytes(amounts[kind]).CopyTo(block, BlockAmountOffsets[kind]);
            return block;
        }
    }
}
