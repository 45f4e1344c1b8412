// Writes a seed corpus of valid web stream files (raw and LZMA, one and
// several levels) and
// download cache "__info" files into the folder given as the first argument.

#include "fuzz/web_stream/SeedStreams.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: web_stream_seeds <folder>\n");
        return 1;
    }
    std::string folder = argv[1];
    int n = 0;
    for (const std::vector<uint8_t>& stream : ValidSeedStreams())
        WriteSeed(folder + "/seed" + std::to_string(n++), stream);
    for (bool compressed : {true, false})
        WriteSeed(folder + "/seed" + std::to_string(n++), BuildWebStreamFile(BuildWebStreamData({}), compressed, {4}, 1));
    // Download cache "__info" files: a bundle folder's and a cache's.
    for (const char* info : {"-1\n1700000000\n2\nCAB-a\nCAB-a.resS\n", "1712960000\n1\n1700000000\n"})
        WriteSeed(folder + "/seed" + std::to_string(n++), std::vector<uint8_t>(info, info + strlen(info)));
    return 0;
}
