#pragma once

// The one serializer of typed values on a kit bit stream, for both
// directions: writing writes the value, reading overwrites it. With a
// reference state (the state sent or received last time) every value but
// bools carries a change bit and the new state is built as it goes.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/NetworkViewID.h"

namespace NetworkKit
{
class BitStream;
}

class NetworkValuePacker
{
public:
    NetworkValuePacker(NetworkKit::BitStream& stream, bool reading);
    // Reference-state mode when newState is given.
    NetworkValuePacker(NetworkKit::BitStream& stream, const uint8_t* refState, int refStateSize,
                       std::vector<uint8_t>* newState, bool reading);

    void Serialize(bool& value);
    void Serialize(char& value);
    void Serialize(int16_t& value);
    void Serialize(int32_t& value);
    void Serialize(float& value, float threshold = 0.0f);
    void Serialize(Vector3f& value, float threshold = 0.0f);
    void Serialize(Quaternionf& value, float threshold = 0.0f);
    void Serialize(NetworkViewID& value);
    void Serialize(std::string& value);
    // Without reference state only.
    void Serialize(uint8_t* bytes, int length);

    bool IsReading() const { return m_IsReading; }
    bool IsWriting() const { return !m_IsReading; }
    bool DidWriteData() const { return m_DidWriteData; }
    bool ReadOK() const { return m_ReadOK; }
    NetworkKit::BitStream& GetBitStream() { return m_BitStream; }

private:
    bool HasReference() const { return m_NewState != nullptr; }
    void TakeReference(void* out, int size);
    void Append(const void* data, int size);
    template<class T>
    void SerializeNumber(T& value, bool (*changed)(const T&, const T&, float), float threshold);

    NetworkKit::BitStream& m_BitStream;
    int m_ReadPos = 0;
    const uint8_t* m_RefState = nullptr;
    int m_RefStateSize = 0;
    std::vector<uint8_t>* m_NewState = nullptr;
    int m_WritePos = 0;
    bool m_DidWriteData = false;
    bool m_IsReading;
    bool m_ReadOK = true;
};
