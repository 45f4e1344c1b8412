#pragma once

// PNG output of read-back frames, used by image tests when a comparison fails.

#include <cstdint>
#include <string>

// Writes width x height RGBA pixels stored bottom row first (as GL reads
// them) to a PNG file, top row first. Returns false after an engine error.
bool WriteRGBAImageToPNG(const std::string& path, int width, int height, const uint8_t* pixelsBottomUp);
