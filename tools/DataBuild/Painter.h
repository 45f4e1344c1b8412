#pragma once

// A small anti-aliased painter for the images the build draws itself (tile
// faces, the table's marks and effects, interface sprites): filled shapes
// sampled sixteen times a pixel, gradients, and text through FreeType.
// Pixels are RGBA, top row first, straight alpha.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SourceValue;

struct PaintColor
{
    float r = 0, g = 0, b = 0, a = 255;
    PaintColor() = default;
    PaintColor(float r_, float g_, float b_, float a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    PaintColor Mix(const PaintColor& other, float t) const
    {
        return PaintColor(r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t);
    }
};

class PaintCanvas
{
public:
    PaintCanvas(int width, int height, PaintColor fill = PaintColor(0, 0, 0, 0));

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    const std::vector<float>& Pixels() const { return m_Pixels; }
    // The pixel at (x, y) as 8-bit RGBA.
    void Get(int x, int y, uint8_t out[4]) const;
    std::vector<uint8_t> Bytes() const;

    // Shapes; coordinates in pixels, (0, 0) the top-left corner of the image.
    // A `to` colour makes a vertical gradient from the shape's top to its bottom.
    void Rect(float x0, float y0, float x1, float y1, float radius, PaintColor color);
    void Rect(float x0, float y0, float x1, float y1, float radius, PaintColor top, PaintColor bottom);
    void Circle(float cx, float cy, float r, PaintColor color);
    void Circle(float cx, float cy, float r, PaintColor top, PaintColor bottom);
    void Ring(float cx, float cy, float r, float width, PaintColor color);
    void Ellipse(float cx, float cy, float rx, float ry, PaintColor color);
    // A thick line with round ends.
    void Capsule(float x0, float y0, float x1, float y1, float r, PaintColor color);
    // A star of `points` tips; the first tip points up.
    void Star(float cx, float cy, float outer, float inner, int points, PaintColor color);
    void Polygon(const std::vector<float>& xy, PaintColor color);

    // Text centred in a box; false when the font cannot be read or lacks a
    // character. `bold` thickens the strokes by that many pixels.
    bool Text(const std::string& fontFile, const std::string& utf8, float x0, float y0, float x1, float y1,
              float size, PaintColor color, float bold = 0.f);

    // Copies another canvas in at (x, y), composited over this one.
    void Paste(const PaintCanvas& other, int x, int y);

private:
    typedef std::function<bool(float, float)> Inside;
    typedef std::function<PaintColor(float, float)> Shade;
    void Fill(float x0, float y0, float x1, float y1, const Inside& inside, const Shade& shade);
    void Blend(int x, int y, float coverage, const PaintColor& c);

    int m_Width, m_Height;
    std::vector<float> m_Pixels;
};

// Paints an image described by a source value:
// {"size": [w, h], "font": file, "ops": [op, ...]}, each op one of
//   {"rect": [x0, y0, x1, y1], "radius": r, "color": [r, g, b, a], "to": [r, g, b, a]}
//   {"circle": [cx, cy, r], "color": ..., "to": ...}
//   {"ring": [cx, cy, r, width], "color": ...}
//   {"capsule": [x0, y0, x1, y1, r], "color": ...}
//   {"star": [cx, cy, outer, inner], "points": 5, "color": ...}
//   {"polygon": [x0, y0, x1, y1, x2, y2, ...], "color": ...}
//   {"text": "...", "box": [x0, y0, x1, y1], "size": px, "color": ..., "bold": px, "font": file}
// Colours take an optional alpha (255 when left out).
bool PaintImage(const SourceValue& source, PaintCanvas*& out, std::string& error);

// The code points of UTF-8 text; false on a malformed sequence.
bool DecodeUtf8(const std::string& text, std::vector<uint32_t>& out);

// Encodes RGBA32 pixels (rows as the image encoder takes them) as a PNG file;
// "" when written, else what went wrong.
std::string WriteRgbaPng(const std::string& file, int width, int height, const std::vector<uint8_t>& pixels);
