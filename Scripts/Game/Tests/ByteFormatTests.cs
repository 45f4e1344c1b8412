using System;
using TavroTest;

namespace TavroGameTests
{
    [TestGroup("ScreenTables")]
    public class ByteFormatTests
    {
        [Test]
        public void WritersPutTheLowByteFirst()
        {
            byte[] four = new byte[4];
            Assert.IsTrue(ByteFormat.WriteInt32(0x01020304, four));
            Assert.AreSequenceEqual(new byte[] { 4, 3, 2, 1 }, four);
            byte[] eight = new byte[10];
            Assert.IsTrue(ByteFormat.WriteInt64(-2L, eight, 2));
            Assert.AreSequenceEqual(new byte[] { 0, 0, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff }, eight);
            byte[] two = new byte[3];
            Assert.IsTrue(ByteFormat.WriteInt16(-3, two, 1));
            Assert.AreSequenceEqual(new byte[] { 0, 0xfd, 0xff }, two);
            Assert.IsTrue(ByteFormat.WriteUInt16(0xabcd, two));
            Assert.AreSequenceEqual(new byte[] { 0xcd, 0xab, 0xff }, two);
        }

        // A start index that leaves too few bytes is refused before anything
        // is written.
        [Test]
        public void AWriteThatDoesNotFitLeavesTheArrayUntouched()
        {
            var cases = new[]
            {
                new { width = 2, length = 1, start = 0 },
                new { width = 2, length = 4, start = 3 },
                new { width = 4, length = 4, start = 1 },
                new { width = 4, length = 8, start = -1 },
                new { width = 8, length = 8, start = 1 },
                new { width = 8, length = 7, start = 0 },
            };
            foreach (var c in cases)
            {
                byte[] bytes = new byte[c.length];
                for (int i = 0; i < bytes.Length; i++) bytes[i] = 0x5a;
                bool written = c.width == 2 ? ByteFormat.WriteUInt16(0x1234, bytes, c.start)
                             : c.width == 4 ? ByteFormat.WriteInt32(0x12345678, bytes, c.start)
                                            : ByteFormat.WriteInt64(0x1234567812345678L, bytes, c.start);
                string name = c.width + " bytes at " + c.start + " of " + c.length;
                Assert.IsFalse(written, name);
                foreach (byte b in bytes) Assert.AreEqual((byte)0x5a, b, name);
            }
            Assert.IsFalse(ByteFormat.WriteInt32(1, null));
        }

        [Test]
        public void TextHelpers()
        {
            Assert.AreEqual("127.0.0.1", ByteFormat.FormatIPv4(127 | (1 << 24)));
            Assert.AreEqual("255.255.255.255", ByteFormat.FormatIPv4(-1));
            Assert.AreEqual("00abc", ByteFormat.PadLeft("abc", 5, "0"));
            Assert.AreEqual("abcdef", ByteFormat.PadLeft("abcdef", 5, "0"));
            Assert.AreEqual(" 0001 FFFF", ByteFormat.JoinValues(new short[] { 1, -1, 7 }, 2));
            Assert.AreEqual(" 0001 FFFF 0007", ByteFormat.JoinValues(new short[] { 1, -1, 7 }));
            Assert.AreEqual("AQID", ByteFormat.ToBase64(new byte[] { 1, 2, 3 }));
            Assert.AreEqual("AQI=", ByteFormat.ToBase64(new byte[] { 1, 2, 3 }, 2));
        }
    }
}
