using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// One glyph of a font: its character, where it lies in the font
    /// texture, the quad it is drawn as and how far the pen moves.
    [StructLayout(LayoutKind.Sequential)]
    public struct CharacterInfo
    {
        public int index;
        public Rect uv;
        public Rect vert;
        public float width;
        public int size;
        public FontStyle style;
        public bool flipped;
    }
}
