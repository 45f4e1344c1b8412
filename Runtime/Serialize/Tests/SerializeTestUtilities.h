/*
 * Gives the serialization tests a record to send through the code and a builder for laying out
 * bytes by hand. A record's templated Transfer serves writing, reading and type tree generation
 * alike, so the order of its lines is the order in the stream. ByteBuilder lets a test state a
 * layout without relying on the writer.
 */
#pragma once

// Helpers shared by the serialization tests: console capture and small
// fixture records.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"


// A record that uses every kind of field the visitors know.
struct SampleRecord
{
    DECLARE_SERIALIZE_NO_PPTR(SampleRecord)

    SInt32 m_Count = 0;
    float m_Scale = 0.0f;
    bool m_Enabled = false;
    UInt8 m_Mode = 0;
    std::string m_Name;
    std::vector<SInt32> m_Values;
    std::vector<UInt8> m_Bytes;
    std::vector<std::string> m_Tags;
    std::map<std::string, SInt32> m_Table;
    std::set<SInt32> m_Keys;

    // Covers the same ten fields as Transfer; a field added there but not here could be lost in a
    // round trip unnoticed.
    bool operator==(const SampleRecord& o) const
    {
        return m_Count == o.m_Count && m_Scale == o.m_Scale && m_Enabled == o.m_Enabled && m_Mode == o.m_Mode &&
               m_Name == o.m_Name && m_Values == o.m_Values && m_Bytes == o.m_Bytes && m_Tags == o.m_Tags &&
               m_Table == o.m_Table && m_Keys == o.m_Keys;
    }
};

template<class TransferFunction>
void SampleRecord::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Count);
    TRANSFER(m_Scale);
    TRANSFER(m_Enabled);
    TRANSFER(m_Mode);
    transfer.Align();
    TRANSFER(m_Name);
    TRANSFER(m_Values);
    TRANSFER(m_Bytes);
    TRANSFER(m_Tags);
    TRANSFER(m_Table);
    TRANSFER(m_Keys);
}

// Includes an empty tag, a negative count and keys given out of order, which the set sorts to 2,
// 4, 9.
inline SampleRecord MakeSampleRecord()
{
    SampleRecord r;
    r.m_Count = -7;
    r.m_Scale = 2.5f;
    r.m_Enabled = true;
    r.m_Mode = 3;
    r.m_Name = "hello";
    r.m_Values = {1, 2, 3};
    r.m_Bytes = {9, 8, 7, 6, 5};
    r.m_Tags = {"a", "", "tile"};
    r.m_Table = {{"east", 1}, {"west", 3}};
    r.m_Keys = {4, 2, 9};
    return r;
}

// Bytes of little-endian values, for hand-made fixtures.
class ByteBuilder
{
public:
    ByteBuilder& U8(UInt8 v)
    {
        bytes.push_back(v);
        return *this;
    }
    // Low byte first: U16(0x1234) appends 34 12, and U32 appends its low half first.
    ByteBuilder& U16(UInt16 v) { return U8((UInt8)v).U8((UInt8)(v >> 8)); }
    ByteBuilder& U32(UInt32 v) { return U16((UInt16)v).U16((UInt16)(v >> 16)); }
    ByteBuilder& BE32(UInt32 v) { return U8((UInt8)(v >> 24)).U8((UInt8)(v >> 16)).U8((UInt8)(v >> 8)).U8((UInt8)v); }
    // The closing NUL is added here, so Str("") still appends one zero byte.
    ByteBuilder& Str(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return U8(0);
    }
    ByteBuilder& Raw(const std::vector<UInt8>& b)
    {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    ByteBuilder& Zeros(size_t n)
    {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    std::vector<UInt8> bytes;
};
