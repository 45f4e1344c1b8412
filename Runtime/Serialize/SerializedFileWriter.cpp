/*
 * Gathers objects, external references and type trees in memory and lays them out as one file
 * image. WriteToVector first fixes each object's offset, because the object table inside the
 * metadata holds them, then builds the metadata, and places the data once the metadata's size is
 * known. Byte order and ID width are looked at only during that call, so they can be set before or
 * after objects are added. WriteToFile puts the same image on disk.
 */
#include "Runtime/Serialize/SerializedFileWriter.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Serialize/MetadataStream.h"
#include "Runtime/Serialize/TypeTreeBlob.h"
#include "Runtime/Utilities/LogAssert.h"

SerializedFileWriter::SerializedFileWriter()
    : m_EngineVersion(kSerializedEngineVersion), m_TargetPlatform(SerializedFile::kPlayerTargetPlatform),
      m_BigEndian(false), m_WideLocalIDs(false)
{
}

bool SerializedFileWriter::AddObject(SInt32 localID, SInt16 classID, const std::vector<UInt8>& data, SInt32 typeID)
{
    // m_Objects stays sorted between calls, so the first entry not below localID is either the
    // repeated ID or the place to insert.
    auto at = std::lower_bound(m_Objects.begin(), m_Objects.end(), localID,
                               [](const PendingObject& o, SInt32 id) { return o.localID < id; });
    if (at != m_Objects.end() && at->localID == localID)
        return false;
    m_Objects.insert(at, PendingObject{localID, classID, typeID, data});
    return true;
}

SInt32 SerializedFileWriter::AddExternalReference(const FileIdentifier& reference)
{
    m_Externals.push_back(reference);
    // The size after the push is the ID, so numbering starts at 1: ID 1 is m_Externals[0].
    return (SInt32)m_Externals.size();
}

void SerializedFileWriter::AddTypeTree(SInt32 classID, const TypeTree& tree)
{
    m_TypeTrees.push_back({classID, tree});
}

void SerializedFileWriter::WriteToVector(std::vector<UInt8>& out) const
{
    // Offsets count from the start of the data area. Objects of 5 and 3 bytes get starts 0 and 8
    // and a dataSize of 11; nothing pads the last one.
    std::vector<size_t> starts;
    size_t dataSize = 0;
    for (const PendingObject& object : m_Objects)
    {
        dataSize = (dataSize + kObjectAlignment - 1) / kObjectAlignment * kObjectAlignment;
        starts.push_back(dataSize);
        dataSize += object.data.size();
    }

    std::vector<UInt8> metadata;
    MetadataWriter meta(metadata, m_BigEndian);
    meta.WriteString(m_EngineVersion);
    meta.WriteSInt32(m_TargetPlatform);
    meta.WriteSInt32((SInt32)m_TypeTrees.size());
    for (const auto& type : m_TypeTrees)
    {
        meta.WriteSInt32(type.first);
        WriteTypeTreeBlob(type.second, meta);
    }
    meta.WriteSInt32(m_WideLocalIDs ? 1 : 0);
    meta.WriteSInt32((SInt32)m_Objects.size());
    for (size_t i = 0; i < m_Objects.size(); i++)
    {
        const PendingObject& object = m_Objects[i];
        if (m_WideLocalIDs)
        {
            // 8 bytes, the low-order word carrying the ID.
            UInt32 low = (UInt32)object.localID;
            // Copies the sign into the upper word, so -2 becomes 0xFFFFFFFF and 0xFFFFFFFE, the
            // same value in 64 bits.
            UInt32 high = object.localID < 0 ? 0xFFFFFFFFu : 0u;
            meta.WriteUInt32(m_BigEndian ? high : low);
            meta.WriteUInt32(m_BigEndian ? low : high);
        }
        else
            meta.WriteSInt32(object.localID);
        // Relative to the data offset, unlike SerializedObjectEntry::byteStart, which includes it.
        meta.WriteUInt32((UInt32)starts[i]);
        meta.WriteUInt32((UInt32)object.data.size());
        meta.WriteSInt32(object.typeID);
        meta.WriteUInt16((UInt16)object.classID);
        meta.WriteUInt16(0);
    }
    meta.WriteSInt32((SInt32)m_Externals.size());
    for (const FileIdentifier& external : m_Externals)
    {
        meta.WriteString(std::string());
        for (UInt32 word : external.guid)
            meta.WriteUInt32(word);
        meta.WriteSInt32(external.type);
        meta.WriteString(external.pathName);
    }
    meta.WriteString(std::string());

    size_t metadataEnd = SerializedFile::kHeaderSize + metadata.size();
    // With 50 bytes of metadata the metadata ends at 70 and the data starts at 72. As this base is
    // a multiple of 8, the relative starts are aligned in the file too.
    size_t dataOffset = (metadataEnd + kObjectAlignment - 1) / kObjectAlignment * kObjectAlignment;
    size_t fileSize = dataOffset + dataSize;

    // The zero fill also supplies the reserved header bytes and the gaps between objects, which no
    // later line writes.
    out.assign(fileSize, 0);
    WriteBigEndian32(&out[0], (UInt32)metadata.size());
    WriteBigEndian32(&out[4], (UInt32)fileSize);
    WriteBigEndian32(&out[8], SerializedFile::kCurrentVersion);
    WriteBigEndian32(&out[12], (UInt32)dataOffset);
    out[16] = m_BigEndian ? 1 : 0;
    std::copy(metadata.begin(), metadata.end(), out.begin() + SerializedFile::kHeaderSize);
    for (size_t i = 0; i < m_Objects.size(); i++)
        std::copy(m_Objects[i].data.begin(), m_Objects[i].data.end(), out.begin() + dataOffset + starts[i]);
}

bool SerializedFileWriter::WriteToFile(const std::string& path) const
{
    std::vector<UInt8> bytes;
    WriteToVector(bytes);
    std::string temporary = path + ".tmp";
    FILE* file = fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        ErrorString(FormatToString("Could not open file %s for write", temporary.c_str()));
        return false;
    }
    bool written = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so the file is closed even after a short write; it can
    // also fail itself when buffered bytes do not reach the disk.
    written = fclose(file) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0)
    {
        remove(temporary.c_str());
        ErrorString(FormatToString("Could not write file %s", path.c_str()));
        return false;
    }
    return true;
}
