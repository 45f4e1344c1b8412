// Writes the scene-loading fuzz target's seeds into the folder given first:
// each of the data folder's level files (given after it) alone, then each
// pair of them as a sequence of two levels (LevelSequence.h).

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/scene_loading/LevelSequence.h"

namespace
{
bool Read(const char* path, std::string& bytes)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
        return false;
    char buffer[65536];
    size_t read;
    while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, read);
    bool good = ferror(file) == 0;
    fclose(file);
    return good;
}

bool Write(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool good = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && good;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        fprintf(stderr, "usage: scene_loading_seeds <folder> <level file>...\n");
        return 1;
    }
    const std::string folder = argv[1];
    std::vector<std::string> levels(size_t(argc - 2));
    for (int i = 2; i < argc; i++)
    {
        if (!Read(argv[i], levels[size_t(i - 2)]))
        {
            fprintf(stderr, "scene_loading_seeds: cannot read %s\n", argv[i]);
            return 1;
        }
    }
    int n = 0;
    bool good = true;
    for (const std::string& level : levels)
        good = Write(folder + "/seed" + std::to_string(n++), level) && good;
    for (const std::string& first : levels)
        for (const std::string& second : levels)
            good = Write(folder + "/seed" + std::to_string(n++), JoinLevelSequence({first, second})) && good;
    if (!good)
        fprintf(stderr, "scene_loading_seeds: cannot write the seeds into %s\n", folder.c_str());
    return good ? 0 : 1;
}
