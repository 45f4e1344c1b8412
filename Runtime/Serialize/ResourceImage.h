#pragma once

// A side file of a serialized file whose bytes transfer routines address by
// (size, offset) instead of storing them inline. A streamed image keeps only
// its path; any other holds the whole file in memory.

#include <string>
#include <vector>

#include "Runtime/Serialize/SerializationTypes.h"

class ResourceImage
{
public:
    ResourceImage(const std::string& path, bool streamed);

    UInt8* GetData() { return m_Data.empty() ? nullptr : m_Data.data(); }
    size_t GetSize() const { return m_Data.size(); }
    const std::string& GetPath() const { return m_Path; }
    bool IsStreamed() const { return m_Streamed; }

private:
    std::vector<UInt8> m_Data;
    std::string m_Path;
    bool m_Streamed;
};

// Suffixes of the three images, in the order the reader keeps them.
extern const char* const kResourceImageSuffixes[3];
