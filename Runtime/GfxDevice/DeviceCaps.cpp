/*
 * Gives the capabilities record its defaults and answers the questions a device asks while filling
 * it: extensions, entry points, device facts and a memory estimate. The platform side installs
 * callbacks first; without them the extension and device queries answer false. The extension text
 * is cached after the first successful read.
 */
#include "Runtime/GfxDevice/DeviceCaps.h"

#include <dlfcn.h>
#include <cstring>
#include <string>

GfxDeviceCaps DeviceCaps;

GfxDeviceCaps::GfxDeviceCaps()
{
    // The two format arrays have no initialisers in the class, so each entry is filled here.
    for (int i = 0; i < kTexFormatCount; ++i)
        supportsTextureFormat[i] = i <= 13;
    for (int i = 0; i < kRTFormatCount; ++i)
        supportsRenderTextureFormat[i] = (i == kRTFormatDefault || i == kRTFormatDefaultHDR);
}

int GfxDeviceCaps::CountImageEffectRenderTextureFormats() const
{
    int count = 0;
    for (int format = 0; format < kRTFormatCount; ++format)
        if (supportsRenderTextureFormat[format] && !IsDepthRenderTextureFormat(format))
            ++count;
    return count;
}

namespace
{
GLExtensionStringReader gExtensionReader = nullptr;
std::string gExtensions;
bool gExtensionsRead = false;
GLProcResolver gProcResolver = nullptr;
void* gSelfHandle = nullptr;
bool gSelfOpened = false;
} // namespace

bool FindGLExtension(const char* extensions, const char* name)
{
    if (extensions == nullptr || name == nullptr || name[0] == 0 || strchr(name, ' ') != nullptr)
        return false;
    size_t length = strlen(name);
    const char* start = extensions;
    for (;;)
    {
        const char* where = strstr(start, name);
        if (where == nullptr)
            return false;
        const char* end = where + length;
        if ((where == extensions || where[-1] == ' ') && (*end == ' ' || *end == 0))
            return true;
        // Resuming after the rejected match skips no whole word: the name holds no space, so no
        // word can start inside it.
        start = end;
    }
}

void SetGLExtensionStringReader(GLExtensionStringReader reader)
{
    gExtensionReader = reader;
    gExtensions.clear();
    gExtensionsRead = false;
}

bool QueryGLExtension(const char* name)
{
    if (!gExtensionsRead)
    {
        const char* text = gExtensionReader != nullptr ? gExtensionReader() : nullptr;
        if (text == nullptr)
            return false;
        // The text is copied, so later queries do not depend on the reader's pointer staying
        // valid.
        gExtensions = text;
        gExtensionsRead = true;
    }
    return FindGLExtension(gExtensions.c_str(), name);
}

int DetectNpotSupport(bool es2)
{
    // Full support is tested first, since a driver may list the limited extensions as well.
    if (QueryGLExtension("GL_OES_texture_npot") || QueryGLExtension("GL_ARB_texture_non_power_of_two"))
        return 2;
    if (es2 || QueryGLExtension("GL_APPLE_texture_2D_limited_npot") || QueryGLExtension("GL_IMG_texture_npot"))
        return 1;
    return 0;
}

void SetGLProcResolver(GLProcResolver resolver)
{
    gProcResolver = resolver;
}

void* GetGLProcAddress(const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (!gSelfOpened)
    {
        gSelfHandle = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL);
        // Set even when dlopen fails, so the open is tried once and later calls go straight to the
        // resolver.
        gSelfOpened = true;
    }
    void* symbol = gSelfHandle != nullptr ? dlsym(gSelfHandle, name) : nullptr;
    if (symbol == nullptr && gProcResolver != nullptr)
        symbol = gProcResolver(name);
    return symbol;
}

namespace
{
DeviceGenerationReader gGenerationReader = nullptr;
SystemVersionRangeTest gVersionRangeTest = nullptr;
} // namespace

void SetDeviceFactReaders(DeviceGenerationReader generation, SystemVersionRangeTest versionInRange)
{
    gGenerationReader = generation;
    gVersionRangeTest = versionInRange;
}

bool DetectPartialColorMaskWorkaround()
{
    if (gGenerationReader == nullptr || gVersionRangeTest == nullptr)
        return false;
    return gGenerationReader() == 10 && gVersionRangeTest("4.3", "5.0");
}

// For 3000, p is 4096 and the result is min(1096, 1024) = 1024. For 2048, p equals m and the first
// term is 0, so the floor m / 16 gives 128.
int EstimateVideoMemoryMB(int m)
{
    if (m <= 0)
        return 0;
    // 64-bit: the power of two above a count near the 32-bit limit would
    // overflow.
    long long p = 1;
    while (p < m)
        p <<= 1;
    long long value = p - m < p / 4 ? p - m : p / 4;
    return int(value > m / 16 ? value : m / 16);
}
