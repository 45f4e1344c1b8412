using System;
using System.Collections.Generic;
using System.Net;
using System.Security.Cryptography;
using System.Text;

namespace TavroTestServer
{
    /// The login server's answer 1/1, field by field as the protocol lays it
    /// out; the session value is sent with the protocol's bytes complemented.
    public sealed class LoginAnswer
    {
        public byte Code = 1;
        public int InfoA = 11;
        /// The plain session value; Encode complements its bytes.
        public int Session = 0x12345678;
        public string Name = "玩家";
        public int UserId = 20001;
        public long[] Amounts = { 1000, 1, 2, 3, 4, 5, 6000 };
        public int Portrait = 3;
        public byte Appearance = 1;
        public int ExtraInt14 = 14;
        public int Privilege = 2;
        public int InfoH = 8;
        public long BigA = 100, BigB = 200, BigC = 300;
        /// The two game-server addresses, each as a dotted text.
        public string GameHostA = "127.0.0.1";
        public string GameHostB = "127.0.0.1";
        public int GamePort;
        public byte RateA = 50, RateB = 100, Flags = 3, SeriesLength = 4;
        public byte BlockKind;
        public int BlockA;
        public byte BlockB;
        public int BlockC;
        public byte InfoC = 6;
        public int Limit = 500000;
        public int Entries;
        /// The shop's products, written in place of the Entries made-up ones when given.
        public readonly List<ProductEntry> Products = new List<ProductEntry>();
        /// The text of codes 7 and 100.
        public string Message = "";

        /// The 32-bit form of an IPv4 address: its first number in the lowest byte.
        public static int AddressValue(string dotted)
        {
            byte[] b = IPAddress.Parse(dotted).GetAddressBytes();
            return b[0] | (b[1] << 8) | (b[2] << 16) | (b[3] << 24);
        }

        /// A copy to fill for one account (the products are shared).
        public LoginAnswer Copy()
        {
            LoginAnswer copy = (LoginAnswer)MemberwiseClone();
            copy.Amounts = (long[])Amounts.Clone();
            return copy;
        }

        public WirePacket Encode()
        {
            BodyWriter w = new BodyWriter().U8(Code);
            if (Code == 7 || Code == 100)
            {
                w.Bytes(Encoding.UTF8.GetBytes(Message));
                return new WirePacket(1, 1, w);
            }
            if (Code != 1 && Code != 2) return new WirePacket(1, 1, w);
            w.I32(InfoA).I32(ProtocolSettings.ComplementSessionBytes(Session)).Text(Name, 32).I32(UserId);
            foreach (long amount in Amounts) w.I64(amount);
            w.I32(Portrait).U8(Appearance).I32(ExtraInt14).I32(Privilege).I32(InfoH).I64(BigA).I64(BigB);
            w.I32(0).I32(0).I64(BigC).I32(0);
            w.I32(AddressValue(GameHostA)).I32(AddressValue(GameHostB)).I32(GamePort).I32(0);
            w.U8(RateA).U8(RateB).U8(Flags).U8(SeriesLength).Zeros(14).U8(BlockKind);
            if (BlockKind == 1) w.I32(BlockA).U8(BlockB).I32(BlockC);
            if (Products.Count > 0)
            {
                w.U8(InfoC).I32(Limit).U8(Products.Count);
                foreach (ProductEntry p in Products)
                    w.I16(p.Price).U8(p.Tier).U8(p.BonusKind).I32(p.Bonus).I32(p.Amount).U8(p.Tag);
                return new WirePacket(1, 1, w);
            }
            w.U8(InfoC).I32(Limit).U8(Entries);
            for (int i = 0; i < Entries; i++) w.I16(i + 1).U8(i).U8(2 * i).I32(-i).I32(i * 1000).U8(7);
            return new WirePacket(1, 1, w);
        }
    }

    /// One product of the shop in answer 1/1: its price, the tier it needs,
    /// the bonus and its kind, the amount of gold it buys and its tag.
    public sealed class ProductEntry
    {
        public int Price;
        public byte Tier;
        public byte BonusKind;
        public int Bonus;
        public int Amount;
        public byte Tag;
    }

    /// The game server's answer 2/1.
    public sealed class GameLoginAnswer
    {
        public byte Code = 1;
        public int InfoB = 0x7788;
        public string Name = "玩家";
        public int UserId = 20001;
        public int Portrait = 3;
        public byte Appearance = 1;
        public long[] Amounts = { 2000, 1, 2, 3, 4, 5, 7000 };
        public long BigA = 10, BigB = 20;
        public int Extra11 = -11, Extra12 = 12;
        public int Privilege = 2;
        public int InfoH = 8;
        public byte TablePosition;
        public int TableId;
        public int PendingValue;
        public byte Flag;

        /// A copy to fill for one account.
        public GameLoginAnswer Copy()
        {
            GameLoginAnswer copy = (GameLoginAnswer)MemberwiseClone();
            copy.Amounts = (long[])Amounts.Clone();
            return copy;
        }

        public WirePacket Encode()
        {
            BodyWriter w = new BodyWriter().U8(Code);
            if (Code != 1) return new WirePacket(2, 1, w);
            w.I32(InfoB).Text(Name, 32).I32(UserId).I32(Portrait).U8(Appearance);
            foreach (long amount in Amounts) w.I64(amount);
            w.I64(BigA).I64(BigB).I64(0).I64(0).I32(Extra11).I32(Extra12).I32(0).I32(Privilege).I32(InfoH);
            w.U8(TablePosition).I32(TableId).I32(PendingValue).U8(Flag);
            return new WirePacket(2, 1, w);
        }
    }

    /// The server's side of the password rule: a 32-character password is a
    /// digest already, any other is digested with the protocol's salt.
    public static class ServerDigest
    {
        public static string Salted(string password)
        {
            using (MD5 md5 = MD5.Create())
            {
                byte[] digest = md5.ComputeHash(Encoding.UTF8.GetBytes(password + ProtocolSettings.DigestSalt));
                StringBuilder hex = new StringBuilder();
                foreach (byte b in digest) hex.Append(b.ToString("x2"));
                return hex.ToString();
            }
        }

        public static string Expected(string password)
        {
            return password.Length == 32 ? password : Salted(password);
        }
    }
}
