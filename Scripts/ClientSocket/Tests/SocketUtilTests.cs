using System;
using TavroTest;

[TestGroup("ClientSocket")]
public class SocketUtilTests
{
    [Test]
    public void Md5HexMatchesKnownDigests()
    {
        string[][] cases =
        {
            new[] { "", "d41d8cd98f00b204e9800998ecf8427e" },
            new[] { "abc", "900150983cd24fb0d6963f7d28e17f72" },
            new[] { "The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6" },
        };
        foreach (string[] c in cases)
            Assert.AreEqual(c[1], SocketUtil.Md5Hex(c[0]), "digest of \"" + c[0] + "\"");
        Assert.AreEqual(SocketUtil.Md5Hex(""), SocketUtil.Md5Hex(null));
    }

    [Test]
    public void SaltedDigestAppendsTheSalt()
    {
        string saved = ProtocolSettings.DigestSalt;
        try
        {
            ProtocolSettings.DigestSalt = "bc";
            Assert.AreEqual("900150983cd24fb0d6963f7d28e17f72", MessageDate.SaltedMd5("a"));
            Assert.AreEqual(32, MessageDate.SaltedMd5("").Length);
        }
        finally
        {
            ProtocolSettings.DigestSalt = saved;
        }
    }

    [Test]
    public void IntegerPutsCheckTheWholeSpan()
    {
        // array length, offset, returns, array afterwards
        object[][] cases =
        {
            new object[] { 4, 0, true, "01-00-00-00" },
            new object[] { 6, 2, true, "00-00-01-00-00-00" },
            new object[] { 3, 0, false, "00-00-00" },
            new object[] { 4, 1, false, "00-00-00-00" },   // would pass the end: nothing written
            new object[] { 4, -1, false, "00-00-00-00" },
        };
        foreach (object[] c in cases)
        {
            byte[] array = new byte[(int)c[0]];
            Assert.AreEqual((bool)c[2], SocketUtil.PutInt32(1, array, (int)c[1]), "length " + c[0] + " offset " + c[1]);
            Assert.AreEqual((string)c[3], BitConverter.ToString(array));
        }
        byte[] wide = new byte[10];
        Assert.IsTrue(SocketUtil.PutInt64(-2, wide, 1));
        Assert.IsTrue(SocketUtil.PutUInt16(0xBEEF, wide));
        Assert.IsFalse(SocketUtil.PutInt16(1, wide, 9));
        Assert.IsFalse(SocketUtil.PutInt32(1, null, 0));
        Assert.AreEqual("EF-BE-FF-FF-FF-FF-FF-FF-FF-00", BitConverter.ToString(wide));
    }

    [Test]
    public void ScrambleGivesTheDocumentedDigits()
    {
        // input, turn, scrambled
        object[][] cases =
        {
            new object[] { "ab", 11, "113949" },
            new object[] { "Tavro9!", 37, "3799248844844076" },
            new object[] { "a\"b", 20, "202-9510" },   // '"' is not in the alphabet
        };
        foreach (object[] c in cases)
            Assert.AreEqual((string)c[2], MessageDate.Scramble((string)c[0], (int)c[1]), "scramble of " + c[0]);
        Assert.AreEqual("", MessageDate.Unscramble("202-9510"), "a missing character does not come back");
    }

    [Test]
    public void ScrambleRoundTripsForEveryTurn()
    {
        string[] inputs = { "a", "player01", "Z~!x_9", "abcdefghijklmnopqrstuvwxyz0123456789" };
        foreach (string input in inputs)
            for (int turn = 11; turn <= 60; turn++)
                Assert.AreEqual(input, MessageDate.Unscramble(MessageDate.Scramble(input, turn)), input + " turn " + turn);
        for (int i = 0; i < 200; i++)
        {
            string s = MessageDate.Scramble("hello");
            int turn = int.Parse(s.Substring(0, 2));
            Assert.IsTrue(turn >= 11 && turn <= 59, "drawn turn " + turn);
            Assert.AreEqual("hello", MessageDate.Unscramble(s));
        }
    }

    [Test]
    public void BadInputsGiveTheEmptyText()
    {
        string[] notScrambled = { "", "ab", "1", "10394", "61394", "0x3949", "11 3949", "11-1-1" };
        foreach (string text in notScrambled)
            Assert.AreEqual("", MessageDate.Unscramble(text), "unscramble of \"" + text + "\"");
        Assert.AreEqual("", MessageDate.Unscramble(null));
        string[] notInput = { "", "with space", "caf\u00e9", new string('a', 65), null };
        foreach (string text in notInput)
            Assert.AreEqual("", MessageDate.Scramble(text), "scramble of \"" + text + "\"");
        Assert.AreEqual("", MessageDate.Scramble("ab", 10));
        Assert.AreEqual("", MessageDate.Scramble("ab", 61));
    }

    [Test]
    public void UnscrambleIgnoresAnOddLastCharacter()
    {
        Assert.AreEqual("ab", MessageDate.Unscramble("1139497"));
        Assert.AreEqual("ab", MessageDate.Unscramble("60" + MessageDate.Scramble("ab", 60).Substring(2)));
    }
}
