using System;
using System.IO;
using System.Text;

namespace TavroTestServer
{
    /// Builds answer bodies field by field, little-endian.
    public sealed class BodyWriter
    {
        readonly MemoryStream stream = new MemoryStream();
        readonly BinaryWriter writer;

        public BodyWriter() { writer = new BinaryWriter(stream); }

        public BodyWriter U8(int v) { writer.Write((byte)v); return this; }
        public BodyWriter I16(int v) { writer.Write((short)v); return this; }
        public BodyWriter U16(int v) { writer.Write((ushort)v); return this; }
        public BodyWriter I32(int v) { writer.Write(v); return this; }
        public BodyWriter U32(uint v) { writer.Write(v); return this; }
        public BodyWriter I64(long v) { writer.Write(v); return this; }
        public BodyWriter Bytes(params byte[] v) { writer.Write(v); return this; }
        public BodyWriter Zeros(int n) { writer.Write(new byte[n]); return this; }

        /// A fixed-width field: the text's UTF-8 bytes (cut to the width), then zeros.
        public BodyWriter Text(string text, int width)
        {
            byte[] bytes = Encoding.UTF8.GetBytes(text ?? "");
            byte[] field = new byte[width];
            Array.Copy(bytes, field, Math.Min(bytes.Length, width));
            writer.Write(field);
            return this;
        }

        public int Length { get { writer.Flush(); return (int)stream.Length; } }

        public byte[] ToArray()
        {
            writer.Flush();
            return stream.ToArray();
        }
    }

    /// Reads request bodies field by field, little-endian; throws past the end,
    /// so that a test learns when a request is shorter than it should be.
    public sealed class BodyReader
    {
        readonly BinaryReader reader;
        readonly byte[] body;

        public BodyReader(byte[] body)
        {
            this.body = body;
            reader = new BinaryReader(new MemoryStream(body));
        }

        public int Position { get { return (int)reader.BaseStream.Position; } }
        public int Remaining { get { return body.Length - Position; } }

        public byte U8() { return reader.ReadByte(); }
        public short I16() { return reader.ReadInt16(); }
        public ushort U16() { return reader.ReadUInt16(); }
        public int I32() { return reader.ReadInt32(); }
        public uint U32() { return reader.ReadUInt32(); }
        public long I64() { return reader.ReadInt64(); }
        public byte[] Bytes(int n)
        {
            byte[] b = reader.ReadBytes(n);
            if (b.Length != n) throw new EndOfStreamException("body ends after " + b.Length + " of " + n + " bytes");
            return b;
        }

        /// A fixed-width text field up to its first zero byte.
        public string Text(int width)
        {
            byte[] field = Bytes(width);
            int end = Array.IndexOf(field, (byte)0);
            return Encoding.UTF8.GetString(field, 0, end < 0 ? width : end);
        }
    }
}
