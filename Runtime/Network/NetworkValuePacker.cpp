#include "Runtime/Network/NetworkValuePacker.h"

#include <cmath>
#include <cstring>

#include "Platform/NetworkKit/BitStream.h"

using NetworkKit::BitStream;

namespace
{
// Numbers on the wire in network byte order, whatever their size.
bool WireWrite(BitStream& s, const char& v) { s.WriteUInt8(uint8_t(v)); return true; }
bool WireWrite(BitStream& s, const int16_t& v) { s.WriteUInt16(uint16_t(v)); return true; }
bool WireWrite(BitStream& s, const int32_t& v) { s.WriteInt32(v); return true; }
bool WireWrite(BitStream& s, const float& v) { s.WriteFloat(v); return true; }
bool WireWrite(BitStream& s, const NetworkViewID& v) { return WriteViewID(s, v); }
bool WireRead(BitStream& s, char& v)
{
    uint8_t b;
    if (!s.ReadUInt8(b))
        return false;
    v = char(b);
    return true;
}
bool WireRead(BitStream& s, int16_t& v)
{
    uint16_t b;
    if (!s.ReadUInt16(b))
        return false;
    v = int16_t(b);
    return true;
}
bool WireRead(BitStream& s, int32_t& v) { return s.ReadInt32(v); }
bool WireRead(BitStream& s, float& v) { return s.ReadFloat(v); }
bool WireRead(BitStream& s, NetworkViewID& v) { return ReadViewID(s, v); }

template<class T>
bool Differs(const T& a, const T& b, float)
{
    return !(a == b);
}
bool FloatDiffers(const float& a, const float& b, float threshold)
{
    return !(std::fabs(a - b) < threshold);
}

// The in-memory state form of a view ID: level prefix, ID, type.
const int kViewIDStateSize = 12;
} // namespace

NetworkValuePacker::NetworkValuePacker(BitStream& stream, bool reading) : m_BitStream(stream), m_IsReading(reading) {}

NetworkValuePacker::NetworkValuePacker(BitStream& stream, const uint8_t* refState, int refStateSize,
                                       std::vector<uint8_t>* newState, bool reading)
    : m_BitStream(stream), m_RefState(refState), m_RefStateSize(refState != nullptr ? refStateSize : 0),
      m_NewState(newState), m_IsReading(reading)
{
}

void NetworkValuePacker::TakeReference(void* out, int size)
{
    if (m_RefState != nullptr && m_ReadPos >= 0 && m_ReadPos + size <= m_RefStateSize)
        std::memcpy(out, m_RefState + m_ReadPos, size_t(size));
    else
        std::memset(out, 0, size_t(size));
    m_ReadPos += size;
}

void NetworkValuePacker::Append(const void* data, int size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_NewState->insert(m_NewState->end(), bytes, bytes + size);
    m_WritePos += size;
}

template<class T>
void NetworkValuePacker::SerializeNumber(T& value, bool (*changed)(const T&, const T&, float), float threshold)
{
    if (!HasReference())
    {
        if (m_IsReading)
        {
            if (!WireRead(m_BitStream, value))
                m_ReadOK = false;
        }
        else
        {
            WireWrite(m_BitStream, value);
            m_DidWriteData = true;
        }
        return;
    }
    T reference;
    TakeReference(&reference, int(sizeof(T)));
    if (m_IsReading)
    {
        bool bit = false;
        if (!m_BitStream.ReadBit(bit))
        {
            m_ReadOK = false;
            value = reference;
        }
        else if (!bit)
        {
            value = reference;
        }
        else if (!WireRead(m_BitStream, value))
        {
            m_ReadOK = false;
            value = reference;
        }
        Append(&value, int(sizeof(T)));
        return;
    }
    if (!changed(value, reference, threshold))
    {
        m_BitStream.Write0();
        Append(&reference, int(sizeof(T)));
        return;
    }
    m_BitStream.Write1();
    WireWrite(m_BitStream, value);
    Append(&value, int(sizeof(T)));
    m_DidWriteData = true;
}

void NetworkValuePacker::Serialize(bool& value)
{
    if (m_IsReading)
    {
        bool bit = false;
        if (m_BitStream.ReadBit(bit))
            value = bit;
        else
            m_ReadOK = false;
        if (HasReference())
        {
            m_ReadPos += 1;
            uint8_t byte = value ? 1 : 0;
            Append(&byte, 1);
        }
        return;
    }
    m_BitStream.WriteBit(value);
    if (!HasReference())
    {
        m_DidWriteData = true;
        return;
    }
    uint8_t reference;
    TakeReference(&reference, 1);
    uint8_t byte = value ? 1 : 0;
    if ((reference != 0) == value)
    {
        Append(&reference, 1);
    }
    else
    {
        Append(&byte, 1);
        m_DidWriteData = true;
    }
}

void NetworkValuePacker::Serialize(char& value) { SerializeNumber<char>(value, &Differs<char>, 0); }
void NetworkValuePacker::Serialize(int16_t& value) { SerializeNumber<int16_t>(value, &Differs<int16_t>, 0); }
void NetworkValuePacker::Serialize(int32_t& value) { SerializeNumber<int32_t>(value, &Differs<int32_t>, 0); }
void NetworkValuePacker::Serialize(float& value, float threshold) { SerializeNumber<float>(value, &FloatDiffers, threshold); }

void NetworkValuePacker::Serialize(Vector3f& value, float threshold)
{
    Serialize(value.x, threshold);
    Serialize(value.y, threshold);
    Serialize(value.z, threshold);
}

void NetworkValuePacker::Serialize(Quaternionf& value, float threshold)
{
    Serialize(value.x, threshold);
    Serialize(value.y, threshold);
    Serialize(value.z, threshold);
    Serialize(value.w, threshold);
}

void NetworkValuePacker::Serialize(NetworkViewID& value)
{
    if (!HasReference())
    {
        SerializeNumber<NetworkViewID>(value, &Differs<NetworkViewID>, 0);
        return;
    }
    // The state form is three 32-bit words, whatever the struct's layout.
    static_assert(sizeof(NetworkViewID) == kViewIDStateSize, "view ID state form");
    SerializeNumber<NetworkViewID>(value, &Differs<NetworkViewID>, 0);
}

void NetworkValuePacker::Serialize(std::string& value)
{
    if (!HasReference())
    {
        if (m_IsReading)
        {
            std::string decoded;
            value = NetworkKit::StringDecode(decoded, m_BitStream, NetworkKit::kMaxCompressedString) ? decoded
                                                                                                       : std::string();
        }
        else
        {
            NetworkKit::StringEncode(value, m_BitStream, NetworkKit::kMaxCompressedString);
            m_DidWriteData = true;
        }
        return;
    }
    // The reference string: its length, then its bytes, when both are there.
    std::string reference;
    if (m_RefState != nullptr && m_ReadPos >= 0 && m_ReadPos + 4 <= m_RefStateSize)
    {
        int32_t length;
        std::memcpy(&length, m_RefState + m_ReadPos, 4);
        m_ReadPos += 4;
        if (length > 0 && length <= m_RefStateSize - m_ReadPos)
            reference.assign(reinterpret_cast<const char*>(m_RefState + m_ReadPos), size_t(length));
        if (length > 0)
            m_ReadPos += length;
    }
    if (m_IsReading)
    {
        bool bit = false;
        std::string decoded;
        if (m_BitStream.ReadBit(bit) && bit &&
            NetworkKit::StringDecode(decoded, m_BitStream, NetworkKit::kMaxCompressedString))
            value = decoded;
        else
            value = reference;
    }
    else if (value != reference)
    {
        m_BitStream.Write1();
        NetworkKit::StringEncode(value, m_BitStream, NetworkKit::kMaxCompressedString);
        m_DidWriteData = true;
    }
    else
    {
        m_BitStream.Write0();
    }
    int32_t length = int32_t(value.size());
    Append(&length, 4);
    Append(value.data(), length);
}

void NetworkValuePacker::Serialize(uint8_t* bytes, int length)
{
    if (length <= 0)
        return;
    if (m_IsReading)
    {
        if (!m_BitStream.ReadBytes(bytes, size_t(length)))
            m_ReadOK = false;
        return;
    }
    m_BitStream.WriteBytes(bytes, size_t(length));
    m_DidWriteData = true;
}
