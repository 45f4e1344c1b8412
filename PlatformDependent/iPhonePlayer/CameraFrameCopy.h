#pragma once
// The copy of one camera frame into a video texture's frame buffer: rows
// bottom first (the texture's origin is at the bottom), each row only the
// picture's width × 4 bytes of the source row (camera rows carry padding),
// destination rows `destinationRowPixels` apart (the buffer keeps a spare
// column).
#include <cstdint>

void CopyCameraFrame(const uint8_t* source, int sourceBytesPerRow, int width, int height, uint32_t* destination,
                     int destinationRowPixels);
