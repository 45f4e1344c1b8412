using System;
using System.Collections.Generic;
using System.Text;

namespace TavroGameTests
{
    /// A discarded tile as the rules see it.
    public sealed class DiscardedTile : IRuleTile
    {
        readonly byte code, seat;

        public DiscardedTile(byte code, byte seat)
        {
            this.code = code;
            this.seat = seat;
        }

        public byte GetCode() { return code; }
        public byte GetOwnerSeat() { return seat; }
    }

    /// Positions written as text: tiles as "11 11 12", melds and offers as
    /// "Pung:14 ChowLow:21".
    public static class RulesText
    {
        public static List<byte> Tiles(string text)
        {
            List<byte> tiles = new List<byte>();
            foreach (string part in text.Split(new[] { ' ' }, StringSplitOptions.RemoveEmptyEntries))
                tiles.Add(byte.Parse(part));
            return tiles;
        }

        public static List<TileOperation> Operations(string text)
        {
            List<TileOperation> operations = new List<TileOperation>();
            foreach (string part in text.Split(new[] { ' ' }, StringSplitOptions.RemoveEmptyEntries))
            {
                string[] pair = part.Split(':');
                operations.Add(new TileOperation((PaiOper)Enum.Parse(typeof(PaiOper), pair[0]), byte.Parse(pair[1])));
            }
            return operations;
        }

        public static string Show(IEnumerable<TileOperation> operations)
        {
            StringBuilder text = new StringBuilder();
            foreach (TileOperation op in operations)
            {
                if (text.Length > 0)
                    text.Append(' ');
                text.Append(op.kind).Append(':').Append(op.tile);
            }
            return text.ToString();
        }

        public static string ShowCounts(byte[] counts)
        {
            StringBuilder text = new StringBuilder();
            for (int c = 0; c < counts.Length; c++)
            {
                for (int k = 0; k < counts[c]; k++)
                {
                    if (text.Length > 0)
                        text.Append(' ');
                    text.Append(c);
                }
            }
            return text.ToString();
        }

        public static byte[] Counts(string text)
        {
            byte[] counts = new byte[46];
            foreach (byte code in Tiles(text))
                counts[code]++;
            return counts;
        }

        /// A rule engine holding the position: Load with the melds as the
        /// table restores them.
        public static TileRules Position(string hand, string melds, string wild, string bar)
        {
            TileRules rules = new TileRules();
            rules.Reset();
            List<TileOperation> meldList = Operations(melds);
            List<byte> meldTiles = new List<byte>();
            List<PaiOper> meldKinds = new List<PaiOper>();
            foreach (TileOperation m in meldList)
            {
                meldTiles.Add(m.tile);
                meldKinds.Add(m.kind);
            }
            rules.Load(wild == null ? null : Tiles(wild), bar == null ? null : Tiles(bar), Tiles(hand), meldTiles, meldKinds);
            return rules;
        }
    }
}
