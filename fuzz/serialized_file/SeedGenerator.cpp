// Writes the fuzz target's seed corpus: the round-trip fixtures.

#include <cstdio>
#include <string>

#include "fuzz/serialized_file/FuzzSupport.h"

// Numbers the buffers from MakeFuzzSeeds as seed0, seed1 and so on in a folder that must already
// exist, and exits with 1 at the first failed open or short write.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    std::vector<std::vector<UInt8>> seeds = MakeFuzzSeeds();
    for (size_t i = 0; i < seeds.size(); i++)
    {
        std::string path = std::string(argv[1]) + "/seed" + std::to_string(i);
        FILE* file = fopen(path.c_str(), "wb");
        // An empty seed passes, since fwrite returns 0, equal to its size.
        if (!file || fwrite(seeds[i].data(), 1, seeds[i].size(), file) != seeds[i].size())
            return 1;
        fclose(file);
    }
    return 0;
}
