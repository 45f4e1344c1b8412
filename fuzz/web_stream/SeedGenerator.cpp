// Writes a seed corpus of valid web stream files (raw and LZMA, one and
// several levels) and
// download cache "__info" files into the folder given as the first argument.

#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"

#include <cstdio>
#include <cstring>
#include <string>

static void Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: web_stream_seeds <folder>\n");
        return 1;
    }
    std::string folder = argv[1];
    std::vector<uint8_t> small(300), larger(5000);
    for (size_t i = 0; i < larger.size(); ++i)
        larger[i] = uint8_t((i * 7) % 13);
    std::vector<uint8_t> one = BuildWebStreamData({{"CAB-a", small}});
    std::vector<uint8_t> two = BuildWebStreamData({{"CAB-a", larger}, {"CAB-a.resS", small}});
    int n = 0;
    for (bool compressed : {true, false})
    {
        Write(folder + "/seed" + std::to_string(n++), BuildWebStreamFile(one, compressed, {uint32_t(one.size())}, 1));
        Write(folder + "/seed" + std::to_string(n++),
              BuildWebStreamFile(two, compressed, {uint32_t(two.size() / 2), uint32_t(two.size())}, 1));
        Write(folder + "/seed" + std::to_string(n++), BuildWebStreamFile(BuildWebStreamData({}), compressed, {4}, 1));
    }
    // Download cache "__info" files: a bundle folder's and a cache's.
    for (const char* info : {"-1\n1700000000\n2\nCAB-a\nCAB-a.resS\n", "1712960000\n1\n1700000000\n"})
        Write(folder + "/seed" + std::to_string(n++), std::vector<uint8_t>(info, info + strlen(info)));
    return 0;
}
