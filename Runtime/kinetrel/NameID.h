#pragma once

// Names of the animation runtime are 32-bit IDs: the CRC-32 of the name's
// bytes (reflected polynomial 0xEDB88320, start 0xFFFFFFFF, final
// complement; the zlib and IEEE 802.3 checksum). A fixed table of well-known
// value names lets code name them by index.

#include <cstddef>

#include "Runtime/Utilities/Word.h"
#include "Runtime/Serialize/SerializationTypes.h"

namespace kinetrel
{

UInt32 CRC32(const void* bytes, size_t length, UInt32 crc = 0);
UInt32 NameID(const char* name);

enum
{
    kPredefinedNameCount = 102,
    kGravityWeightName = 43,
    kPositionXName = 92,
    kScaleZName = 101,
};

// The ID of the predefined name at index 0..101 (0 outside).
UInt32 GetPredefinedNameID(int index);
const char* GetPredefinedName(int index);

// Smooths a float towards a target over time.
struct Damper
{
    float m_DampTime = 0.0f;
    float m_Value = 0.0f;

    // With a damp time above 0 the value moves by the share
    // |dt| / (damp time + |dt|) of its distance; else it jumps.
    void Evaluate(float target, float deltaTime);
};

} // namespace kinetrel
