using System;
using TavroEngine;
using TavroTest;

namespace TavroEngineTests
{
    [TestGroup("Colors")]
    public class ColorTests
    {
        [Test]
        public void ConstructionAndNamedColours()
        {
            Assert.AreBitEqual(1f, new Color(0.2f, 0.4f, 0.6f).a);
            Assert.AreBitEqual(0f, Color.transparent.a);
            Assert.AreEqual(new Color(1f, 235f / 255f, 4f / 255f, 1f), Color.yellow);
            Assert.IsFalse(Color.yellow == new Color(1f, 1f, 0f, 1f));
            Assert.AreEqual(Color.gray, Color.grey);
            Assert.AreEqual(new Color(1f, 0f, 1f, 1f), Color.magenta);
            Assert.AreNear(1.0, Color.white.luma, 1e-6);
            Assert.AreBitEqual(0.299f, Color.red.luma);
        }

        [Test]
        public void FloatToByteTruncatesAfterClamping()
        {
            Color32 c = new Color(0.5f, 1f, -0.2f, 2f);
            Assert.AreEqual(new Color32(127, 255, 0, 255), c);
            Color32 d = new Color(0.999f, 0f, float.NegativeInfinity, 1f / 255f);
            Assert.AreEqual(new Color32(254, 0, 0, 1), d);
        }

        [Test]
        public void EveryByteSurvivesTheRoundTrip()
        {
            for (int k = 0; k < 256; k++)
            {
                byte b = (byte)k;
                Color32 back = (Color)new Color32(b, b, b, b);
                Assert.AreEqual(new Color32(b, b, b, b), back, "byte " + k);
            }
        }

        [Test]
        public void ByteInterpolationClampsAndTruncates()
        {
            Color32 black = new Color32(0, 0, 0, 255);
            Color32 white = new Color32(255, 255, 255, 0);
            Assert.AreEqual(new Color32(127, 127, 127, 127), Color32.InterpolateClamped(black, white, 0.5f));
            Assert.AreEqual(new Color32(127, 127, 127, 127), Color32.InterpolateClamped(white, black, 0.5f));
            Assert.AreEqual(white, Color32.InterpolateClamped(black, white, 2f));
            Assert.AreEqual(black, Color32.InterpolateClamped(black, white, -1f));
        }

        [Test]
        public void EqualityGoesThroughFourVectors()
        {
            Color a = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            Color b = new Color(0.1f + 1e-06f, 0.2f, 0.3f, 0.4f);
            Assert.IsTrue(a == b);
            Assert.IsFalse(a.Equals(b));
            Color n = new Color(float.NaN, 0f, 0f, 1f);
            Color m = n;
            Assert.IsFalse(n == m || n != m);
            Assert.IsTrue(n.Equals(m));
            Assert.IsFalse(a.Equals((Vector4)a), "a boxed Vector4 is not a colour");
            Assert.AreEqual(((Vector4)a).GetHashCode(), a.GetHashCode());
            Assert.AreEqual(1065353216 >> 1, Color.transparent.GetHashCode() ^ new Color(0f, 0f, 0f, 1f).GetHashCode());
        }

        [Test]
        public void ChannelsArithmeticAndInterpolation()
        {
            Color c = new Color(0.5f, 0.25f, 1f, 0.5f);
            Assert.AreBitEqual(0.25f, c[1]);
            c[3] = 1f;
            Assert.AreEqual(new Color(0.5f, 0.25f, 1f, 1f), c);
            Assert.Throws<IndexOutOfRangeException>(() => { float f = c[4]; });
            Assert.Throws<IndexOutOfRangeException>(() => { c[-1] = 0f; });
            Assert.AreEqual(new Color(0.25f, 0.0625f, 1f, 1f), c * c);
            Assert.AreEqual(new Color(1f, 0.5f, 2f, 2f), 2f * c);
            Assert.AreEqual(new Color(0.25f, 0.125f, 0.5f, 0.5f), c / 2f);
            Assert.AreEqual(Color.white, Color.InterpolateClamped(Color.black, Color.white, 3f));
            Assert.AreEqual(new Color(0.5f, 0.5f, 0.5f, 1f), Color.InterpolateClamped(Color.black, Color.white, 0.5f));
        }

        [Test]
        public void ColourSpaceConversionKeepsAlpha()
        {
            Color c = new Color(0.5f, 0f, 1f, 0.3f);
            Color linear = c.asLinear;
            Assert.AreNear(0.21404114, linear.r, 1e-6);
            Assert.AreBitEqual(0f, linear.g);
            Assert.AreNear(1.0, linear.b, 1e-6);
            Assert.AreBitEqual(0.3f, linear.a);
            Assert.AreNear(0.5, linear.asGamma.r, 1e-5);
            Assert.AreBitEqual(0.3f, linear.asGamma.a);
        }

        [Test]
        public void TextForms()
        {
            Assert.AreEqual("RGBA(1.000, 0.500, 0.000, 1.000)", new Color(1f, 0.5f, 0f).ToString());
            Assert.AreEqual("RGBA(1.0, 0.5, 0.0, 1.0)", new Color(1f, 0.5f, 0f).ToString("F1"));
            Assert.AreEqual("RGBA(255, 128, 0, 1)", new Color32(255, 128, 0, 1).ToString());
            Assert.AreEqual("RGBA(FF, 80, 00, 01)", new Color32(255, 128, 0, 1).ToString("X2"));
        }
    }
}
