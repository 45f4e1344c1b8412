#pragma once

// Pictures the build paints into PNG files of the data folder, for what
// serves them beside the game (the local services' catalogue pictures):
// {"pictures": [{"name": "shop-item101", "draw": {painted image, Painter.h}}, ...]}
// Each is "<name>.png", RGBA.

#include <string>
#include <vector>

class SourceValue;

// Writes the pictures into the current folder and appends their file names
// to `files`; the error, or "".
std::string BuildPictures(const SourceValue& pictures, std::vector<std::string>& files);
