#pragma once

// Serialized records written by hand, as the binary reader takes them:
// little-endian 32-bit words, strings as a length and their bytes padded
// to four.

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Utilities/Word.h"

inline void PutInt(std::vector<UInt8>& bytes, SInt32 value)
{
    UInt8 raw[4];
    memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
}

inline void PutFloat(std::vector<UInt8>& bytes, float value)
{
    SInt32 raw;
    memcpy(&raw, &value, 4);
    PutInt(bytes, raw);
}

inline void PutString(std::vector<UInt8>& bytes, const std::string& text)
{
    PutInt(bytes, SInt32(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}
