#pragma once

// What both OpenGL ES devices do to a texture upload before GL sees it: the
// request's checks, the bytes a mip chain takes, and each level's pixels in
// the format the device uploads (converted or decoded into scratch memory).

#include <cstddef>
#include <cstdint>

// Scratch pixels of one upload, allocated for the first level that needs
// them and reused for the smaller ones.
class UploadScratch
{
public:
    UploadScratch() = default;
    ~UploadScratch();
    UploadScratch(const UploadScratch&) = delete;
    UploadScratch& operator=(const UploadScratch&) = delete;
    uint8_t* Get(size_t bytes);

private:
    uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
};

// The pixels GL gets for one level: the source itself, its conversion into
// `uploadFormat`, or (`decompress`) its decoded RGBA pixels. Null (after an
// error) when the level cannot be turned into the upload format.
const uint8_t* PrepareUploadLevel(bool decompress, int uploadFormat, int sourceFormat, const uint8_t* source, int w,
                                  int h, UploadScratch& scratch);

// Bytes the levels of a width x height image take in the format.
int64_t LevelChainBytes(int width, int height, int format, int mipCount);

// False (after an error naming the device in `api`) for a format, size or
// level count no upload can take, or data shorter than `required`.
bool CheckUploadRequest(const char* api, const char* what, const uint8_t* data, int dataSize, int64_t required,
                        int width, int height, int format, int mipCount);
