#include "PlatformDependent/iPhonePlayer/CameraFrameCopy.h"

#include <cstring>

void CopyCameraFrame(const uint8_t* source, int sourceBytesPerRow, int width, int height, uint32_t* destination,
                     int destinationRowPixels)
{
    const size_t rowBytes = size_t(width) * 4;
    for (int y = 0; y < height; y++)
        memcpy(destination + size_t(height - 1 - y) * size_t(destinationRowPixels),
               source + size_t(y) * size_t(sourceBytesPerRow), rowBytes);
}
