/*
 * Encodes a block of RGBA pixels as an 8-bit PNG with libpng, walking the rows from last to first
 * to turn the image upright.
 */
#include "Platform/GL/FramebufferImage.h"

#include <png.h>
#include <cstdio>
#include <vector>

#include "Runtime/Utilities/LogAssert.h"

bool WriteRGBAImageToPNG(const std::string& path, int width, int height, const uint8_t* pixelsBottomUp)
{
    if (width <= 0 || height <= 0 || pixelsBottomUp == nullptr)
    {
        ErrorString("PNG: nothing to write");
        return false;
    }
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        ErrorString(FormatToString("PNG: cannot open '%s' for writing", path.c_str()));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, so a failure in a later png call
    // also lands in this branch, which frees both structs and closes the file. The null tests come
    // first because png_jmpbuf needs a valid struct.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        ErrorString(FormatToString("PNG: cannot encode '%s'", path.c_str()));
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // GL rows come bottom first; PNG wants the top row first.
    for (int y = height - 1; y >= 0; --y)
        png_write_row(png, const_cast<png_bytep>(pixelsBottomUp + size_t(y) * size_t(width) * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so a full disk can first show here.
    return fclose(file) == 0;
}
