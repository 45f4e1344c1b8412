using System;
using System.Text;
using TavroTest;
using TavroTestServer;

[TestGroup("ClientSocket")]
public class MessageDateTests
{
    byte savedConstant;

    [SetUp]
    public void SetUp() { savedConstant = ProtocolSettings.CheckByteConstant; }

    [TearDown]
    public void TearDown() { ProtocolSettings.CheckByteConstant = savedConstant; }

    static string Hex(byte[] bytes, int offset, int count)
    {
        return BitConverter.ToString(bytes, offset, count);
    }

    [Test]
    public void RequestSerialisesToTheProtocolBytes()
    {
        MessageDate m = new MessageDate(2, 10, 7, 9);
        Assert.AreEqual(1, m.WriteByte(1));
        m.sequence = 0x1234;
        m.ComputeCheckByte();
        byte[] wire = m.ToWireBytes();
        // (01 | 5A | 34) & (0A | 07) & 09 = 09 with the default constant.
        const string expected = "FF-00-01-00-34-12-02-00-0A-00-07-00-00-00-09-00-00-00-09-FF-01";
        Assert.AreEqual(expected, Hex(wire, 0, wire.Length));

        // The test server's own codec agrees both ways.
        byte[] server = new WirePacket(2, 10, new byte[] { 1 }) { Sequence = 0x1234, UserId = 7, SessionValue = 9 }.Encode();
        Assert.AreEqual(expected, Hex(server, 0, server.Length));
        WirePacket decoded;
        string problem;
        Assert.AreEqual(21, WirePacket.TryDecode(wire, wire.Length, out decoded, out problem));
        Assert.IsTrue(decoded.HasExpectedCheckByte());
        Assert.AreEqual(0, WirePacket.TryDecode(wire, 20, out decoded, out problem), "body not yet complete");
    }

    [Test]
    public void CheckByteFollowsTheHeaderFormula()
    {
        // constant, body length, sequence, command, sub-command, user id, session value, expected
        object[][] cases =
        {
            new object[] { 0x5A, 0, 0, 0, 0, 0, 0, 0x00 },
            new object[] { 0x5A, 1, 0x1234, 2, 10, 7, 9, 0x09 },
            new object[] { 0x5A, 0x100, 0x200, 1, 0xFF, 0, 0xFF, 0x5A },
            new object[] { 0x5A, 0x100, 0x200, 100, 0xFF, 0, 0xFF, 0x5A },  // command plays no part
            new object[] { 0x00, 0x81, 0x02, 3, 0x80, 3, 0xFF, 0x83 },
            new object[] { 0x5A, 0x10, 0x01, 4, 0x11, -256, -1, 0x11 },      // low bytes of signed values
        };
        foreach (object[] c in cases)
        {
            ProtocolSettings.CheckByteConstant = (byte)(int)c[0];
            MessageDate m = new MessageDate((ushort)(int)c[3], (ushort)(int)c[4], 2048, (int)c[5], (int)c[6]);
            m.bodyLength = (ushort)(int)c[1];
            m.sequence = (ushort)(int)c[2];
            m.ComputeCheckByte();
            string label = "case " + string.Join(",", Array.ConvertAll(c, o => o.ToString()));
            Assert.AreEqual((byte)(int)c[7], m.checkByte, label);
            Assert.AreEqual((byte)(int)c[7], WirePacket.ExpectedCheckByte((int)c[1], (int)c[2], (int)c[4], (int)c[5], (int)c[6]),
                            label + " (server)");
        }
    }

    [Test]
    public void HeaderValidityDependsOnMarkersAndLength()
    {
        // start marker, end marker, body length, valid
        object[][] cases =
        {
            new object[] { 0xFF, 0xFF, 0, true },
            new object[] { 0xFF, 0xFF, 1024, true },
            new object[] { 0xFF, 0xFF, 1025, false },
            new object[] { 0xFE, 0xFF, 10, false },
            new object[] { 0xFF, 0x00, 10, false },
            new object[] { 0xFF, 0xFF, 0xFFFF, false },
        };
        foreach (object[] c in cases)
        {
            byte[] header = new byte[20];
            header[0] = (byte)(int)c[0];
            header[19] = (byte)(int)c[1];
            header[2] = (byte)(int)c[2];
            header[3] = (byte)((int)c[2] >> 8);
            MessageDate m = new MessageDate();
            Assert.AreEqual((bool)c[3], m.ParseHeader(header), "header " + Hex(header, 0, 4));
            Assert.AreEqual((ushort)(int)c[2], m.bodyLength, "fields are filled even when invalid");
        }
    }

    [Test]
    public void HeaderRoundTripsEveryField()
    {
        MessageDate m = new MessageDate(100, 65535, 0, -123456789, int.MinValue);
        m.bodyLength = 1024;
        m.sequence = 29999;
        m.reserved = 0;
        m.ComputeCheckByte();
        byte[] header = new byte[20];
        Assert.IsTrue(m.WriteHeader(header));
        MessageDate back = new MessageDate();
        Assert.IsTrue(back.ParseHeader(header));
        Assert.AreEqual((ushort)1024, back.bodyLength);
        Assert.AreEqual((ushort)29999, back.sequence);
        Assert.AreEqual((ushort)100, back.command);
        Assert.AreEqual((ushort)65535, back.subCommand);
        Assert.AreEqual(-123456789, back.userId);
        Assert.AreEqual(int.MinValue, back.sessionValue);
        Assert.AreEqual(m.checkByte, back.checkByte);
    }

    [Test]
    public void ShortHeaderBuffersAreRefused()
    {
        MessageDate m = new MessageDate(1, 1, 0, 0);
        byte[] small = new byte[19];
        Assert.IsFalse(m.WriteHeader(small));
        Assert.AreSequenceEqual(new byte[19], small, "nothing written");
        MessageDate parsed = new MessageDate();
        Assert.IsFalse(parsed.ParseHeader(new byte[] { 0xFF, 0, 0 }));
        Assert.IsFalse(parsed.ParseHeader(null));
        Assert.AreEqual((byte)0, parsed.startMarker, "a short source changes nothing");
    }

    [Test]
    public void IntegerWritersAppendLittleEndian()
    {
        MessageDate m = new MessageDate(2, 11, 0, 0);
        Assert.AreEqual(1, m.WriteByte(0xAB));
        Assert.AreEqual(2, m.WriteSByte(-1));
        Assert.AreEqual(4, m.WriteInt16(-2));
        Assert.AreEqual(6, m.WriteUInt16(0x1234));
        Assert.AreEqual(10, m.WriteInt32(-2));
        Assert.AreEqual(14, m.WriteUInt32(0xFFFFFFFE));
        Assert.AreEqual(22, m.WriteInt64(0x0102030405060708));
        Assert.AreEqual("AB-FF-FE-FF-34-12-FE-FF-FF-FF-FE-FF-FF-FF-08-07-06-05-04-03-02-01", Hex(m.body, 0, 22));
    }

    [Test]
    public void TextFieldsKeepTheirWidth()
    {
        // text, width, expected field bytes; fields are followed by a marker byte
        object[][] cases =
        {
            new object[] { "ab", 4, "61-62-00-00" },
            new object[] { "", 2, "00-00" },
            new object[] { "abcd", 4, "61-62-63-64" },
            new object[] { "abcdef", 4, "61-62-63-64" },
            new object[] { "a\u00e9b", 2, "61-00" },                // é is two bytes: not split
            new object[] { "\u20ac\u20ac", 5, "E2-82-AC-00-00" },   // € is three bytes
            new object[] { "\u4e2d\u6587", 6, "E4-B8-AD-E6-96-87" },
            new object[] { null, 3, "00-00-00" },
        };
        foreach (object[] c in cases)
        {
            MessageDate m = new MessageDate(2, 31, 0, 0);
            int width = (int)c[1];
            Assert.AreEqual(width, m.WriteText((string)c[0], width), "advance for " + c[0]);
            m.WriteByte(0x7E);
            Assert.AreEqual((string)c[2] + "-7E", Hex(m.body, 0, width + 1), "field for " + c[0]);
        }
    }

    [Test]
    public void LongTextDoesNotRunIntoTheNextField()
    {
        MessageDate m = new MessageDate(2, 31, 0, 0);
        string text = "0123456789012345678901234567890123456789";  // 40 bytes
        m.WriteText(text, 32);
        Assert.AreEqual(36, m.WriteInt32(5));
        Assert.AreSequenceEqual(Encoding.ASCII.GetBytes(text.Substring(0, 32)), Sub(m.body, 0, 32));
        Assert.AreEqual("05-00-00-00", Hex(m.body, 32, 4));
        Assert.AreEqual("00-00-00-00", Hex(m.body, 36, 4), "no surplus of the text beyond the field");
        Assert.AreEqual(36, m.GetBodyLength());
    }

    [Test]
    public void TextWithByteLimitKeepsAClosingZero()
    {
        MessageDate m = new MessageDate(1, 1, 0, 0);
        m.WriteText(new string('x', 40), 32, 31);
        Assert.AreEqual(32, m.GetBodyLength());
        Assert.AreEqual((byte)'x', m.body[30]);
        Assert.AreEqual((byte)0, m.body[31]);
    }

    static byte[] Sub(byte[] a, int offset, int count)
    {
        byte[] r = new byte[count];
        Array.Copy(a, offset, r, 0, count);
        return r;
    }

    [Test]
    public void WritesPastTheBufferFailCleanly()
    {
        Action<MessageDate>[] writers =
        {
            m => m.WriteInt32(1),
            m => m.WriteInt64(1),
            m => m.WriteText("abcd", 4),
            m => m.WriteBytes(new byte[4], 0, 4),
            m => m.AppendBytes(new byte[4]),
        };
        foreach (Action<MessageDate> write in writers)
        {
            MessageDate m = new MessageDate(2, 21, 3, 0, 0);
            m.WriteByte(0x11);
            MessageWriteException e = Assert.Throws<MessageWriteException>(() => write(m));
            Assert.IsTrue(e.Message.Contains("2/21"), "the error names the message: " + e.Message);
            Assert.AreEqual(1, m.GetBodyLength(), "write position unchanged");
            Assert.AreEqual("11-00-00", Hex(m.body, 0, 3), "no byte written");
            Assert.IsTrue(m.WriteFailed);
        }
        MessageDate empty = new MessageDate();
        Assert.Throws<MessageWriteException>(() => empty.WriteByte(1));
    }

    [Test]
    public void WriteBytesChecksItsSource()
    {
        MessageDate m = new MessageDate(2, 1, 0, 0);
        byte[] source = { 1, 2, 3, 4 };
        Assert.AreEqual(-1, m.WriteBytes(source, 2, 3));
        Assert.AreEqual(-1, m.WriteBytes(source, -1, 2));
        Assert.AreEqual(-1, m.WriteBytes(null, 0, 0));
        Assert.AreEqual(0, m.GetBodyLength());
        Assert.IsFalse(m.WriteFailed, "a bad source is the caller's error, not an overflow");
        Assert.AreEqual(2, m.WriteBytes(source, 2, 2));
        Assert.AreEqual(6, m.AppendBytes(source));
        Assert.AreEqual("03-04-01-02-03-04", Hex(m.body, 0, 6));
    }

    static MessageDate Received(params byte[] body)
    {
        MessageDate m = new MessageDate();
        m.body = body;
        m.bodyLength = (ushort)body.Length;
        return m;
    }

    [Test]
    public void ReadersReturnDefaultsOnShortage()
    {
        MessageDate m = Received(1, 2, 3);
        m.readPosition = 0;
        Assert.AreEqual(0, m.ReadInt32());
        Assert.AreEqual(0, m.GetReadPosition(), "ReadInt32 does not move");
        int i;
        Assert.AreEqual(-1, m.TryReadInt32(out i));
        Assert.AreEqual(0L, m.ReadInt64());
        Assert.AreEqual(0UL, m.ReadUInt64());
        Assert.AreEqual(0u, m.ReadUInt32());
        Assert.AreEqual("", m.ReadText(4));
        Assert.AreEqual(-1, m.TryReadBytes(new byte[4]));
        string hex;
        Assert.AreEqual(-1, m.TryReadHexText(out hex, 4));
        Assert.AreEqual(0, m.GetReadPosition());

        Assert.AreEqual((short)0x0201, m.ReadInt16());
        Assert.AreEqual((byte)3, m.ReadByte());
        Assert.AreEqual((byte)0, m.ReadByte());
        Assert.AreEqual((sbyte)-1, m.ReadSByte(), "ReadSByte's default is -1");
        Assert.AreEqual((ushort)0, m.ReadUInt16());
        Assert.AreEqual(3, m.GetReadPosition());
        Assert.AreEqual("", m.ReadRemainingText(Encoding.UTF8));
    }

    [Test]
    public void HugeCountsFromAMessageAreShortages()
    {
        // Counts a handler read from the body: their sum with the read
        // position must not wrap round to a small number that passes.
        foreach (int count in new[] { int.MaxValue, int.MaxValue - 1, int.MinValue, -1 })
        {
            MessageDate m = Received(1, 2, 3, 4);
            m.ReadByte();
            Assert.AreEqual("", m.ReadText(count), "ReadText " + count);
            string hex;
            Assert.AreEqual(-1, m.TryReadHexText(out hex, count), "TryReadHexText " + count);
            Assert.AreEqual(1, m.GetReadPosition(), "nothing taken for " + count);
        }
    }

    [Test]
    public void ReadersDecodeLittleEndian()
    {
        MessageDate m = Received(0xFE, 0xFF, 0xFF, 0xFF, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x81, 0x80);
        Assert.AreEqual(-2, m.ReadInt32());
        ulong u;
        Assert.AreEqual(8, m.TryReadUInt64(out u));
        Assert.AreEqual(0x8102030405060708UL, u);
        Assert.AreEqual((sbyte)-128, m.ReadSByte());
        Assert.AreEqual(13, m.GetReadPosition());
    }

    [Test]
    public void TextReadersKeepZerosAndDecode()
    {
        MessageDate m = Received(0x41, 0, 0, 0, 0xE4, 0xB8, 0xAD, 0x0A, 0xFF);
        Assert.AreEqual("A\0\0\0", m.ReadText(4));
        Assert.AreEqual("\u4e2d", m.ReadText(3, Encoding.UTF8));
        string hex;
        Assert.AreEqual(2, m.TryReadHexText(out hex, 2));
        Assert.AreEqual("0A-FF", hex);
        Assert.AreEqual("", m.ReadRemainingText(Encoding.UTF8));

        MessageDate rest = Received(0x31, 0x32, 0x33);
        rest.ReadByte();
        Assert.AreEqual("23", rest.ReadRemainingText(Encoding.ASCII));
        Assert.AreEqual(3, rest.GetReadPosition());
    }
}
