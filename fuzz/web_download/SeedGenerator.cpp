// Writes the seed corpus of the web download fuzz target into the folder
// given as the first argument: valid web stream files (LZMA and raw, one and
// two packed files), a body that is no web stream and a stream whose LZMA
// body decodes to more than its header declares, each behind prefixes that
// cut it into deliveries of several sizes and take the download's other
// ways (WebDownloadFuzzer.cpp says what the four bytes mean).

#include "fuzz/web_stream/SeedStreams.h"

#include <cstdio>
#include <string>
#include <vector>

static std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    uint8_t buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    return bytes;
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: web_download_seeds <folder>\n");
        return 1;
    }
    std::string folder = argv[1];
    std::vector<std::vector<uint8_t>> bodies = ValidSeedStreams();
    const std::string text = "{\"table\": \"east\", \"seats\": 4}";
    bodies.push_back(std::vector<uint8_t>(text.begin(), text.end()));
    std::vector<uint8_t> lying = ReadFile(TAVRO_SOURCE_DIR "/PlatformDependent/CommonWebPlugin/Tests/Fixtures/"
                                          "lzma-body-longer-than-declared.bin");
    if (!lying.empty())
        bodies.push_back(lying);

    // flags, delivery size, variation, the delivery the flags act after.
    const uint8_t prefixes[][4] = {
        {0x00, 5, 0, 0},  {0x02, 5, 0, 0},  {0x01, 2, 7, 0},  {0x03, 0, 0, 0},  {0x04, 3, 9, 0},
        {0x08, 2, 0, 1},  {0x10, 1, 0, 0},  {0x20, 2, 3, 1},  {0x40, 2, 0, 0},  {0x81, 4, 5, 0},
    };
    int n = 0;
    for (const std::vector<uint8_t>& body : bodies)
        for (const uint8_t* prefix : prefixes)
        {
            std::vector<uint8_t> seed(prefix, prefix + 4);
            seed.insert(seed.end(), body.begin(), body.end());
            WriteSeed(folder + "/seed" + std::to_string(n++), seed);
        }
    return 0;
}
