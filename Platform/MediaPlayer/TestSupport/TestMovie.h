#pragma once

// Test support: writes a tiny movie with libavcodec (MPEG-4 video in an MP4
// file, optionally AAC sound), one solid colour per frame.

#include <cstdint>
#include <string>
#include <vector>

struct TestColor
{
    uint8_t r, g, b;
};

// False when the encoder or the muxer refuses. With `textured` each frame
// carries a moving pattern over its colour, so the codec has real work.
bool WriteTestMovie(const std::string& path, int width, int height, int fps, const std::vector<TestColor>& frames,
                    bool withSound, bool textured = false);
