using System;

namespace TavroEngine
{
    /// Colour of four byte channels; layout r, g, b, a as the native ColorRGBA32.
    public struct Color32
    {
        public byte r;
        public byte g;
        public byte b;
        public byte a;

        public Color32(byte r, byte g, byte b, byte a)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            this.a = a;
        }

        // Truncates, keeping the low 8 bits; the clamp keeps it within 0..255.
        static byte ToByte(float channel)
        {
            return (byte)(int)((double)Mathf.ClampToUnit(channel) * 255.0);
        }

        public static implicit operator Color32(Color c)
        {
            return new Color32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
        }

        public static implicit operator Color(Color32 c)
        {
            return new Color(c.r / 255f, c.g / 255f, c.b / 255f, c.a / 255f);
        }

        static byte InterpolateChannel(byte a, byte b, float t)
        {
            float d = (float)(b - a);
            return (byte)(int)(a + (double)d * t);
        }

        public static Color32 InterpolateClamped(Color32 a, Color32 b, float t)
        {
            t = Mathf.ClampToUnit(t);
            return new Color32(InterpolateChannel(a.r, b.r, t), InterpolateChannel(a.g, b.g, t),
                               InterpolateChannel(a.b, b.b, t), InterpolateChannel(a.a, b.a, t));
        }

        public override string ToString()
        {
            return String.Format(Color.kFormatOfStrings, new object[] { r, g, b, a });
        }

        public string ToString(string format)
        {
            return String.Format(Color.kFormatOfStrings,
                                 new object[] { r.ToString(format), g.ToString(format), b.ToString(format),
                                                a.ToString(format) });
        }
    }
}
