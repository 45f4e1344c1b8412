#pragma once

// The launch images the shell shows while the engine starts, drawn here:
// {"launchImages": {"background": [r, g, b], "tile": [r, g, b],
//  "edge": [r, g, b], "images": [{"name": "Default@2x", "size": [640, 960]}, ...]}}
// Each image is the background with one upright tile in its middle and a
// title band in the tile colour near its top (so it has an up); the
// files are "<name>.png" in the data folder.

#include <string>
#include <vector>

class SourceValue;

// Writes the images into the current folder and appends their file names
// to `files`; the error, or "".
std::string BuildLaunchImages(const SourceValue& images, std::vector<std::string>& files);
