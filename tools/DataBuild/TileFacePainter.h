#pragma once

// The drawings of the tile faces: pips, bamboo sticks, numerals with their
// suit sign, and the honour, flower and season pictures, painted on a face
// canvas laid out on a 90 x 128 grid (scaled to the canvas).

#include <string>

#include "tools/DataBuild/Painter.h"

// What one face shows.
struct TileFaceDesign
{
    int code = 0;
    std::string text;
    PaintColor color = PaintColor(24, 28, 40);
    int dots = 0, bamboo = 0;
    std::string numeral, suit, picture;
};

// Paints the design onto the face; false when its text cannot be drawn.
bool PaintTileFace(PaintCanvas& face, const TileFaceDesign& design, const std::string& fontFile);
