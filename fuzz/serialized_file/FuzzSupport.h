/*
 * Builds four complete serialized files in memory. An object's bytes come from running a record's
 * Transfer against a binary writer, or in one case from a raw list. MakeFuzzSeeds then wraps them
 * with SerializedFileWriter, or, for the last file, lays out header and metadata itself. The order
 * of the record's fields is set in Transfer, so a change there changes the record bytes in every
 * seed that holds one.
 */
#pragma once

// What the serialized-file fuzz target and its seed generator share: a
// record using every kind of field, and the fixtures the seeds are made of.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/MetadataStream.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

struct FuzzRecord
{
    DECLARE_SERIALIZE_NO_PPTR(FuzzRecord)

    SInt32 m_Count = 0;
    float m_Scale = 0;
    bool m_Enabled = false;
    UInt8 m_Mode = 0;
    std::string m_Name;
    std::vector<SInt32> m_Values;
    std::vector<UInt8> m_Bytes;
    std::vector<std::string> m_Tags;
    std::map<std::string, SInt32> m_Table;
    std::set<SInt32> m_Keys;
    std::vector<std::vector<UInt16>> m_Nested;
};

template<class TransferFunction>
void FuzzRecord::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Count);
    TRANSFER(m_Scale);
    TRANSFER(m_Enabled);
    TRANSFER(m_Mode);
    // Pads after the two small fields so the name starts aligned. Moving this call shifts the
    // bytes of the fields after it.
    transfer.Align();
    TRANSFER(m_Name);
    TRANSFER(m_Values);
    TRANSFER(m_Bytes);
    TRANSFER(m_Tags);
    TRANSFER(m_Table);
    TRANSFER(m_Keys);
    TRANSFER(m_Nested);
}

// Takes a copy because Transfer is not const: callers can pass a temporary, and their own record
// stays unchanged.
inline std::vector<UInt8> SerializeFuzzRecord(FuzzRecord record)
{
    std::vector<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryTransferWriter transfer;
    transfer.InitWrite(writer, 0);
    record.Transfer(transfer);
    transfer.CompleteWriting();
    return bytes;
}

// The round-trip fixtures, as whole files.
inline std::vector<std::vector<UInt8>> MakeFuzzSeeds()
{
    std::vector<std::vector<UInt8>> seeds;
    FuzzRecord full;
    full.m_Count = 3;
    full.m_Scale = 1.5f;
    full.m_Enabled = true;
    full.m_Name = "seed";
    full.m_Values = {1, 2, 3};
    full.m_Bytes = {1, 2, 3, 4, 5};
    full.m_Tags = {"a", "bc"};
    full.m_Table = {{"k", 1}};
    full.m_Keys = {7, 9};
    full.m_Nested = {{1, 2}, {}};

    {
        SerializedFileWriter writer;
        writer.AddObject(1, 1, std::vector<UInt8>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        seeds.emplace_back();
        writer.WriteToVector(seeds.back());
    }
    {
        SerializedFileWriter writer;
        writer.AddObject(1, 49, SerializeFuzzRecord(full));
        // A default record, so its string and containers are written empty.
        writer.AddObject(2, 114, SerializeFuzzRecord(FuzzRecord()));
        FileIdentifier external;
        external.pathName = "sharedassets0.assets";
        writer.AddExternalReference(external);
        seeds.emplace_back();
        writer.WriteToVector(seeds.back());
    }
    {
        SerializedFileWriter writer;
        writer.SetBigEndianMetadata(true);
        writer.SetWideLocalIDs(true);
        TypeTree tree;
        GenerateTypeTreeOf(full, tree);
        // The tree goes in under 49, the class of the object added next, so that it describes that
        // object.
        writer.AddTypeTree(49, tree);
        writer.AddObject(4, 49, SerializeFuzzRecord(full));
        seeds.emplace_back();
        writer.WriteToVector(seeds.back());
    }
    {
        // Version 8: metadata at the end, led by its endianness byte.
        std::vector<UInt8> object = SerializeFuzzRecord(full);
        std::vector<UInt8> meta;
        MetadataWriter m(meta, false);
        m.WriteUInt8(0);
        m.WriteString(kSerializedEngineVersion);
        m.WriteSInt32(9);
        m.WriteSInt32(0);
        m.WriteSInt32(0);
        m.WriteSInt32(1);
        m.WriteSInt32(1);
        // Offset of the object from the start of the file: it follows directly after the 20-byte
        // header.
        m.WriteUInt32(20);
        m.WriteUInt32((UInt32)object.size());
        m.WriteSInt32(0);
        m.WriteUInt16(49);
        m.WriteUInt16(0);
        m.WriteSInt32(0);
        m.WriteString("");
        std::vector<UInt8> file(20, 0);
        // The header is filled last because it needs both sizes. With a 100-byte object and 60
        // bytes of metadata it holds 60 at byte 0, 180 at byte 4 and the version at byte 8; bytes
        // 12 to 19 stay zero.
        WriteBigEndian32(&file[0], (UInt32)meta.size());
        WriteBigEndian32(&file[4], (UInt32)(20 + object.size() + meta.size()));
        WriteBigEndian32(&file[8], 8);
        file.insert(file.end(), object.begin(), object.end());
        file.insert(file.end(), meta.begin(), meta.end());
        seeds.push_back(file);
    }
    return seeds;
}
