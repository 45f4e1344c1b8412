using System;
using System.IO;
using System.Text;
using System.Xml;
using System.Xml.Serialization;

/// Records to XML text and back, UTF-8 in memory.
public static class XmlText
{
    // A serializer maps its type by reflection when it is made, which costs
    // more than reading a table's document: one per type, made once. The
    // serializer's reading and writing are safe from any thread.
    static class SerializerOf<T>
    {
        public static readonly XmlSerializer Instance = new XmlSerializer(typeof(T));
    }

    public static string Serialize<T>(T value)
    {
        XmlSerializer serializer = SerializerOf<T>.Instance;
        using (MemoryStream stream = new MemoryStream())
        {
            serializer.Serialize(stream, value);
            return Encoding.UTF8.GetString(stream.ToArray());
        }
    }

    /// A document that does not describe a T raises the serializer's error.
    /// Documents come from assets and the network: a DTD is refused and no
    /// outside entity or schema is ever fetched, so a document can neither
    /// expand entities without bound nor read local files.
    public static T Deserialize<T>(string text)
    {
        XmlSerializer serializer = SerializerOf<T>.Instance;
        XmlReaderSettings settings = new XmlReaderSettings
        {
            DtdProcessing = DtdProcessing.Prohibit,
            XmlResolver = null,
        };
        using (MemoryStream stream = new MemoryStream(Encoding.UTF8.GetBytes(text ?? "")))
        using (XmlReader reader = XmlReader.Create(stream, settings))
            return (T)serializer.Deserialize(reader);
    }
}
