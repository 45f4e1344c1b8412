// What the web stream seed generators share: writing a seed file, and the
// valid web stream files both corpora start from.
#pragma once

#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"

#include <cstdio>
#include <string>
#include <vector>

inline void WriteSeed(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// LZMA and raw, one packed file and two (the second stream in two levels).
inline std::vector<std::vector<uint8_t>> ValidSeedStreams()
{
    std::vector<uint8_t> small(300), larger(5000);
    for (size_t i = 0; i < larger.size(); ++i)
        larger[i] = uint8_t((i * 7) % 13);
    std::vector<uint8_t> one = BuildWebStreamData({{"CAB-a", small}});
    std::vector<uint8_t> two = BuildWebStreamData({{"CAB-a", larger}, {"CAB-a.resS", small}});
    std::vector<std::vector<uint8_t>> streams;
    for (bool compressed : {true, false})
    {
        streams.push_back(BuildWebStreamFile(one, compressed, {uint32_t(one.size())}, 1));
        streams.push_back(BuildWebStreamFile(two, compressed, {uint32_t(two.size() / 2), uint32_t(two.size())}, 1));
    }
    return streams;
}
