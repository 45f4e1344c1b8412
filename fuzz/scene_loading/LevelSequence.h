#pragma once

// The scene-loading fuzz target's input: a sequence of level files, each
// ending where the text kNextLevel starts the next. At most kMaxLevels are
// loaded; the last takes the rest of the input, further separators
// included. The seed generator joins levels the same way.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

const char kNextLevel[] = "\n--next level--\n";
const size_t kMaxLevels = 4;

struct LevelBytes
{
    const uint8_t* data;
    size_t size;
};

inline std::vector<LevelBytes> SplitLevelSequence(const uint8_t* data, size_t size)
{
    const size_t separator = sizeof(kNextLevel) - 1;
    std::vector<LevelBytes> levels;
    while (levels.size() + 1 < kMaxLevels)
    {
        // memmem, which libFuzzer watches: the separator joins its
        // dictionary, so mutations split and join levels.
        const void* next = size > 0 ? memmem(data, size, kNextLevel, separator) : nullptr;
        if (next == nullptr)
            break;
        size_t length = size_t(static_cast<const uint8_t*>(next) - data);
        levels.push_back(LevelBytes{data, length});
        data += length + separator;
        size -= length + separator;
    }
    levels.push_back(LevelBytes{data, size});
    return levels;
}

inline std::string JoinLevelSequence(const std::vector<std::string>& levels)
{
    std::string joined;
    for (size_t i = 0; i < levels.size(); i++)
        joined += (i > 0 ? std::string(kNextLevel) : std::string()) + levels[i];
    return joined;
}
