using System;
using System.IO;

namespace TavroTestServer
{
    /// One message as the server sees it on the wire.
    public sealed class WirePacket
    {
        public const int HeaderLength = 20;
        public const int BodyLimit = 1024;

        public byte Reserved;
        public ushort Sequence;
        public ushort Command;
        public ushort SubCommand;
        public int UserId;
        public int SessionValue;
        /// The check byte to send; null sends the computed one.
        public byte? CheckByteOverride;
        /// The check byte found in a decoded header.
        public byte CheckByte;
        public byte[] Body = new byte[0];

        public WirePacket() { }

        public WirePacket(ushort command, ushort subCommand, byte[] body)
        {
            Command = command;
            SubCommand = subCommand;
            Body = body ?? new byte[0];
        }

        public WirePacket(ushort command, ushort subCommand, BodyWriter body)
            : this(command, subCommand, body.ToArray())
        {
        }

        public override string ToString()
        {
            return Command + "/" + SubCommand + " seq " + Sequence + " (" + Body.Length + " body bytes)";
        }

        /// Written from the protocol's header table: low byte of the body length,
        /// the constant and the sequence OR-ed; AND the sub-command and user id
        /// OR-ed; AND the session value.
        public static byte ExpectedCheckByte(int bodyLength, int sequence, int subCommand, int userId, int sessionValue)
        {
            int a = (bodyLength % 256) | ClientSettings.CheckConstant | (sequence % 256);
            int b = (subCommand % 256) | (userId & 255);
            return (byte)(a & b & sessionValue & 255);
        }

        public byte[] Encode()
        {
            MemoryStream stream = new MemoryStream(HeaderLength + Body.Length);
            using (BinaryWriter w = new BinaryWriter(stream))
            {
                w.Write((byte)0xFF);
                w.Write(Reserved);
                w.Write((ushort)Body.Length);
                w.Write(Sequence);
                w.Write(Command);
                w.Write(SubCommand);
                w.Write(UserId);
                w.Write(SessionValue);
                w.Write(CheckByteOverride ?? ExpectedCheckByte(Body.Length, Sequence, SubCommand, UserId, SessionValue));
                w.Write((byte)0xFF);
                w.Write(Body);
            }
            return stream.ToArray();
        }

        /// Decodes the header at the front of data (count bytes valid). Returns the
        /// whole message's length when it has fully arrived, 0 when more bytes are
        /// needed, -1 with a reason when the header is not one of the protocol's.
        public static int TryDecode(byte[] data, int count, out WirePacket packet, out string problem)
        {
            packet = null;
            problem = null;
            if (count < HeaderLength) return 0;
            if (data[0] != 0xFF || data[19] != 0xFF)
            {
                problem = "header markers are " + data[0].ToString("X2") + " and " + data[19].ToString("X2");
                return -1;
            }
            int length = BitConverter.ToUInt16(data, 2);
            if (length > BodyLimit)
            {
                problem = "body length " + length + " is over " + BodyLimit;
                return -1;
            }
            if (count < HeaderLength + length) return 0;
            packet = new WirePacket
            {
                Reserved = data[1],
                Sequence = BitConverter.ToUInt16(data, 4),
                Command = BitConverter.ToUInt16(data, 6),
                SubCommand = BitConverter.ToUInt16(data, 8),
                UserId = BitConverter.ToInt32(data, 10),
                SessionValue = BitConverter.ToInt32(data, 14),
                CheckByte = data[18],
                Body = new byte[length],
            };
            Array.Copy(data, HeaderLength, packet.Body, 0, length);
            return HeaderLength + length;
        }

        public bool HasExpectedCheckByte()
        {
            return CheckByte == ExpectedCheckByte(Body.Length, Sequence, SubCommand, UserId, SessionValue);
        }

        public BodyReader Reader() { return new BodyReader(Body); }
    }

    /// The constants the server shares with the client.
    static class ClientSettings
    {
        public static int CheckConstant { get { return ProtocolSettings.CheckByteConstant; } }
    }
}
