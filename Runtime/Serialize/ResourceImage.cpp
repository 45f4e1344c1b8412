#include "Runtime/Serialize/ResourceImage.h"

#include <cstdio>

#include "Runtime/Utilities/LogAssert.h"

const char* const kResourceImageSuffixes[3] = {"resG", "res", "resS"};

ResourceImage::ResourceImage(const std::string& path, bool streamed) : m_Path(path), m_Streamed(streamed)
{
    if (streamed)
        return;
    FILE* file = fopen(path.c_str(), "rb");
    long size = -1;
    if (file && fseek(file, 0, SEEK_END) == 0)
        size = ftell(file);
    if (file == nullptr || size < 0 || fseek(file, 0, SEEK_SET) != 0)
    {
        ErrorString("Resource image couldn't be loaded completely");
        if (file)
            fclose(file);
        return;
    }
    m_Data.resize((size_t)size);
    size_t got = size ? fread(m_Data.data(), 1, (size_t)size, file) : 0;
    fclose(file);
    if (got != (size_t)size)
    {
        // The bytes that did arrive are kept; the rest stay zero rather than
        // holding whatever the allocator left there.
        ErrorString("Resource image couldn't be loaded completely");
    }
}
