#pragma once

// The table's tile faces, drawn by the build with FreeType: one face and one
// alternative face (a highlighted background) per tile code, each a texture
// the resources list by path, so scripts load them by name:
// {"class": "TileFaces", "firstId": N, "path": "Table/Faces/tile_",
//  "alternativeSuffix": "_alt", "font": font file, "size": [width, height],
//  "textSize": pixels, "background": [r, g, b], "alternativeBackground":
//  [r, g, b], "border": [r, g, b],
//  "faces": [{"code": 1-255, "text": "lines split by \n", "color": [r, g, b]}]}.
// The face of code c is path + c, its alternative path + c + suffix; their
// shared asset ids are firstId + 2i and firstId + 2i + 1 for the i-th face.

#include <string>
#include <vector>

class SourceValue;
class Texture2D;

struct TileFaceTexture
{
    int id = 0;
    std::string resourcePath;
    Texture2D* texture = nullptr;
};

// Answers every face, not yet persistent, or an empty list with the reason
// in `error` (nothing is left allocated then).
std::vector<TileFaceTexture> BuildTileFaceAssets(const SourceValue& asset, std::string& error);
