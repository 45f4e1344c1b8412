/*
 * Draws images from a list of operations in the sources and writes pixels out as PNG. PaintImage
 * checks each operation and calls the matching canvas method, in list order, so later shapes cover
 * earlier ones. Shapes pass an inside test and a shade to Fill, which measures coverage per pixel
 * and hands it to Blend; Text and Paste call Blend directly. Pixels stay floats of 0 to 255 until
 * Get or Bytes rounds them, so repeated blending does not pile up rounding errors. Font faces are
 * shared by all canvases through one cache.
 */
#include "tools/DataBuild/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "tools/DataBuild/SourceReader.h"

namespace
{
// Samples per pixel along each axis.
const int kSamples = 4;
// Larger images than this are no image the build draws.
const int kMaxSide = 4096;

float Clamp255(float v) { return std::min(255.f, std::max(0.f, v)); }

// Distance from (px, py) to the segment (x0, y0)-(x1, y1).
float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0, dy = y1 - y0;
    // This is the squared length, which is what the projection below divides by. A segment whose
    // ends coincide gets t = 0 and so measures the distance to that point.
    const float length = dx * dx + dy * dy;
    float t = length > 0 ? ((px - x0) * dx + (py - y0) * dy) / length : 0.f;
    // Clamping to the ends is what rounds off a capsule. For (0, 0)-(10, 0) and the point (13, 4),
    // t goes from 1.3 to 1 and the distance is 5.
    t = std::min(1.f, std::max(0.f, t));
    const float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Even-odd rule: a ray towards larger x flips the answer at each edge it crosses, so areas that an
// outline covers twice count as outside.
bool InsidePolygon(const std::vector<float>& xy, float x, float y)
{
    bool inside = false;
    const size_t n = xy.size() / 2;
    // j trails i by one corner and starts at the last, which closes the outline without repeating
    // the first corner.
    for (size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
        // Comparing with > on both ends counts a corner lying exactly on the ray for just one
        // side. Horizontal edges fail the first test, so the division never sees yj equal to yi.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

// FreeType faces by file, opened once per build.
struct FontCache
{
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces;
    // Faces belong to the library, so they are released before it.
    ~FontCache()
    {
        for (auto& entry : faces)
            if (entry.second != nullptr)
                FT_Done_Face(entry.second);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
    // Gives the cached face or null; the cache keeps ownership, so callers must not release it.
    FT_Face Face(const std::string& file)
    {
        if (library == nullptr && FT_Init_FreeType(&library) != 0)
            return nullptr;
        auto found = faces.find(file);
        if (found != faces.end())
            return found->second;
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0)
            face = nullptr;
        // Failures are stored as null too, so a file that cannot be opened is tried once and not
        // again for each text.
        faces[file] = face;
        return face;
    }
};

FontCache& Fonts()
{
    static FontCache cache;
    return cache;
}
} // namespace

// Appends to out without clearing it, and on failure the codes before the bad byte remain there.
bool DecodeUtf8(const std::string& text, std::vector<uint32_t>& out)
{
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char lead = (unsigned char)text[i];
        // The high bits of the first byte give the length. A continuation byte in this place
        // yields 0 and is refused, as is a sequence cut off by the end of the text.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // Keeps the payload bits of the first byte. For the bytes C3 A9 the mask is 1F, leaving 3,
        // and the next byte makes it (3 << 6) | 29 = E9, in hex.
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; k++)
        {
            const unsigned char next = (unsigned char)text[i + k];
            if ((next >> 6) != 2)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(code);
        i += length;
    }
    return true;
}

// Sides below 1 become 1, so the canvas holds at least one pixel. The buffer size is computed from
// the two members, which must therefore be declared before m_Pixels.
PaintCanvas::PaintCanvas(int width, int height, PaintColor fill)
    : m_Width(std::max(1, width)), m_Height(std::max(1, height)), m_Pixels(size_t(m_Width) * m_Height * 4)
{
    for (size_t i = 0; i < m_Pixels.size(); i += 4)
    {
        m_Pixels[i] = fill.r;
        m_Pixels[i + 1] = fill.g;
        m_Pixels[i + 2] = fill.b;
        m_Pixels[i + 3] = fill.a;
    }
}

void PaintCanvas::Get(int x, int y, uint8_t out[4]) const
{
    // No bounds test here, unlike in Blend: x and y must lie on the canvas.
    const float* p = &m_Pixels[(size_t(y) * m_Width + x) * 4];
    for (int i = 0; i < 4; i++)
        out[i] = uint8_t(std::lround(Clamp255(p[i])));
}

std::vector<uint8_t> PaintCanvas::Bytes() const
{
    std::vector<uint8_t> bytes(m_Pixels.size());
    // Clamping before the conversion matters because a value above 255 would otherwise wrap round
    // in uint8_t.
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = uint8_t(std::lround(Clamp255(m_Pixels[i])));
    return bytes;
}

// Straight-alpha "over": the colour's own alpha times the coverage.
void PaintCanvas::Blend(int x, int y, float coverage, const PaintColor& c)
{
    // Positions off the canvas are dropped here, which lets Text and Paste run over the edges
    // without clipping.
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height || coverage <= 0.f)
        return;
    float* p = &m_Pixels[(size_t(y) * m_Width + x) * 4];
    const float sa = Clamp255(c.a) / 255.f * std::min(1.f, coverage);
    const float da = p[3] / 255.f;
    // White at half coverage over opaque black gives sa = 0.5, oa = 1 and 127.5 per channel. Over
    // a fully transparent pixel oa is 0.5 and the division restores full white, so edges do not
    // darken towards the hidden background.
    const float oa = sa + da * (1 - sa);
    // Both colours are fully transparent here, and the divisions below would be by zero.
    if (oa <= 0.f)
        return;
    p[0] = (c.r * sa + p[0] * da * (1 - sa)) / oa;
    p[1] = (c.g * sa + p[1] * da * (1 - sa)) / oa;
    p[2] = (c.b * sa + p[2] * da * (1 - sa)) / oa;
    p[3] = oa * 255.f;
}

void PaintCanvas::Fill(float x0, float y0, float x1, float y1, const Inside& inside, const Shade& shade)
{
    // The box is widened to whole pixels and cut to the canvas; x from 1.5 to 3.2 visits pixels 1,
    // 2 and 3. It must enclose the shape, since nothing outside it is sampled.
    const int px0 = std::max(0, int(std::floor(x0))), py0 = std::max(0, int(std::floor(y0)));
    const int px1 = std::min(m_Width, int(std::ceil(x1))), py1 = std::min(m_Height, int(std::ceil(y1)));
    for (int y = py0; y < py1; y++)
        for (int x = px0; x < px1; x++)
        {
            int hits = 0;
            for (int sy = 0; sy < kSamples; sy++)
                for (int sx = 0; sx < kSamples; sx++)
                    if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples))
                        hits++;
            // The shade is asked once per pixel, at its centre, which may lie outside the shape
            // when just an edge is covered.
            if (hits > 0)
                Blend(x, y, float(hits) / (kSamples * kSamples), shade(x + 0.5f, y + 0.5f));
        }
}

void PaintCanvas::Rect(float x0, float y0, float x1, float y1, float radius, PaintColor color)
{
    Rect(x0, y0, x1, y1, radius, color, color);
}

void PaintCanvas::Rect(float x0, float y0, float x1, float y1, float radius, PaintColor top, PaintColor bottom)
{
    // Corners take at most half the shorter side: a 10 by 4 rectangle asked for radius 5 gets 2.
    radius = std::max(0.f, std::min(radius, std::min(x1 - x0, y1 - y0) / 2));
    Fill(
        x0, y0, x1, y1,
        [=](float x, float y) {
            if (x < x0 || x > x1 || y < y0 || y > y1)
                return false;
            // (cx, cy) is the nearest point of the rectangle shrunk by the radius, so the distance
            // rounds the corners and leaves the straight sides alone. With radius 0 it equals the
            // sample itself and the corners stay square.
            const float cx = std::min(std::max(x, x0 + radius), x1 - radius);
            const float cy = std::min(std::max(y, y0 + radius), y1 - radius);
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
        },
        [=](float, float y) { return top.Mix(bottom, y1 > y0 ? (y - y0) / (y1 - y0) : 0.f); });
}

void PaintCanvas::Circle(float cx, float cy, float r, PaintColor color) { Circle(cx, cy, r, color, color); }

void PaintCanvas::Circle(float cx, float cy, float r, PaintColor top, PaintColor bottom)
{
    // The gradient runs from the top of the circle to its bottom, clamped because a pixel centre
    // can lie slightly beyond either.
    Fill(
        cx - r, cy - r, cx + r, cy + r,
        [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; },
        [=](float, float y) { return top.Mix(bottom, r > 0 ? std::min(1.f, std::max(0.f, (y - cy + r) / (2 * r))) : 0.f); });
}

void PaintCanvas::Ring(float cx, float cy, float r, float width, PaintColor color)
{
    // The band grows inwards from r, and a width of r or more fills the whole disc.
    const float inner = std::max(0.f, r - width);
    Fill(
        cx - r, cy - r, cx + r, cy + r,
        [=](float x, float y) {
            const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            return d <= r * r && d >= inner * inner;
        },
        [=](float, float) { return color; });
}

void PaintCanvas::Ellipse(float cx, float cy, float rx, float ry, PaintColor color)
{
    Fill(
        cx - rx, cy - ry, cx + rx, cy + ry,
        [=](float x, float y) {
            // Scaling by the two radii turns the test into one against the unit circle.
            const float u = (x - cx) / rx, v = (y - cy) / ry;
            return u * u + v * v <= 1.f;
        },
        [=](float, float) { return color; });
}

void PaintCanvas::Capsule(float x0, float y0, float x1, float y1, float r, PaintColor color)
{
    // The segment's box is widened by r on each side to make room for the round ends.
    Fill(
        std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r,
        [=](float x, float y) { return SegmentDistance(x, y, x0, y0, x1, y1) <= r; },
        [=](float, float) { return color; });
}

void PaintCanvas::Star(float cx, float cy, float outer, float inner, int points, PaintColor color)
{
    std::vector<float> xy;
    points = std::max(3, points);
    for (int i = 0; i < 2 * points; i++)
    {
        // Corners alternate between the outer and inner radius, starting at -90 degrees, which
        // points up because y grows downwards. Five points make ten corners, 36 degrees apart.
        const float angle = float(M_PI) * i / points - float(M_PI) / 2;
        const float r = (i % 2 == 0) ? outer : inner;
        xy.push_back(cx + r * std::cos(angle));
        xy.push_back(cy + r * std::sin(angle));
    }
    Polygon(xy, color);
}

void PaintCanvas::Polygon(const std::vector<float>& xy, PaintColor color)
{
    // Fewer than three corners enclose no area, so nothing is drawn.
    if (xy.size() < 6)
        return;
    float x0 = xy[0], x1 = xy[0], y0 = xy[1], y1 = xy[1];
    for (size_t i = 0; i + 1 < xy.size(); i += 2)
    {
        x0 = std::min(x0, xy[i]);
        x1 = std::max(x1, xy[i]);
        y0 = std::min(y0, xy[i + 1]);
        y1 = std::max(y1, xy[i + 1]);
    }
    // Holding xy by reference is fine because Fill finishes before this method returns.
    Fill(x0, y0, x1, y1, [&](float x, float y) { return InsidePolygon(xy, x, y); },
         [=](float, float) { return color; });
}

// Draws one line of text centred in the box. False means that the font, the UTF-8 or a glyph
// failed, and then the canvas is untouched, since drawing starts after the last glyph has loaded.
// The box does not clip: ink larger than it spills over evenly.
bool PaintCanvas::Text(const std::string& fontFile, const std::string& utf8, float x0, float y0, float x1, float y1,
                       float size, PaintColor color, float bold)
{
    std::vector<uint32_t> codes;
    FT_Face face = Fonts().Face(fontFile);
    // The face is shared through the cache and keeps the size of its last user, so the size is set
    // on every call. Fractions are cut off, and a width of 0 tells FreeType to follow the height.
    if (face == nullptr || !DecodeUtf8(utf8, codes) || FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(1.f, size))) != 0)
        return false;
    // Glyphs rendered once to learn the ink's extent, so that the ink (not
    // the line box) is centred.
    struct Glyph
    {
        std::vector<uint8_t> coverage;
        int width = 0, rows = 0, left = 0, top = 0, advance = 0;
    };
    std::vector<Glyph> glyphs;
    // The extents start inside out, so they stay reversed if no glyph has ink.
    int pen = 0, inkLeft = 1 << 20, inkRight = -(1 << 20), inkTop = 1 << 20, inkBottom = -(1 << 20);
    for (uint32_t code : codes)
    {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        // Index 0 means that the font has no such character. The text is refused rather than drawn
        // with a placeholder box. Embedded bitmaps are skipped so that scalable fonts deliver
        // outlines, which the emboldening needs.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0)
            return false;
        // FreeType measures in 64ths of a pixel, so bold 1.5 becomes 96. This has to happen
        // between loading and rendering.
        if (bold > 0 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&face->glyph->outline, FT_Pos(bold * 64));
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return false;
        const FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.width = int(slot->bitmap.width);
        g.rows = int(slot->bitmap.rows);
        g.left = pen + slot->bitmap_left;
        // FreeType counts up from the baseline while the canvas counts down, hence the sign.
        g.top = -slot->bitmap_top;
        // The advance is cut to whole pixels and widened by the whole part of bold, making room
        // for the thicker strokes.
        g.advance = int(slot->advance.x >> 6) + int(bold);
        // The coverage is copied because the next FT_Load_Glyph reuses the face's slot.
        g.coverage.resize(size_t(g.width) * g.rows);
        for (int row = 0; row < g.rows; row++)
            for (int col = 0; col < g.width; col++)
                g.coverage[size_t(row) * g.width + col] = slot->bitmap.buffer[row * slot->bitmap.pitch + col];
        // A space has no ink and must not stretch the extents, yet it still moves the pen below.
        if (g.width > 0 && g.rows > 0)
        {
            inkLeft = std::min(inkLeft, g.left);
            inkRight = std::max(inkRight, g.left + g.width);
            inkTop = std::min(inkTop, g.top);
            inkBottom = std::max(inkBottom, g.top + g.rows);
        }
        pen += g.advance;
        glyphs.push_back(std::move(g));
    }
    // Empty or blank text counts as drawn.
    if (inkRight < inkLeft)
        return true;
    // With a box from 0 to 100 and ink from 3 to 43 the offset is 50 - 23 = 27, so the ink covers
    // 30 to 70.
    const int offsetX = int(std::lround((x0 + x1) / 2 - (inkLeft + inkRight) / 2.f));
    const int offsetY = int(std::lround((y0 + y1) / 2 - (inkTop + inkBottom) / 2.f));
    for (const Glyph& g : glyphs)
        for (int row = 0; row < g.rows; row++)
            for (int col = 0; col < g.width; col++)
                Blend(offsetX + g.left + col, offsetY + g.top + row, g.coverage[size_t(row) * g.width + col] / 255.f,
                      color);
    return true;
}

void PaintCanvas::Paste(const PaintCanvas& other, int x, int y)
{
    for (int row = 0; row < other.m_Height; row++)
        for (int col = 0; col < other.m_Width; col++)
        {
            const float* p = &other.m_Pixels[(size_t(row) * other.m_Width + col) * 4];
            // Full coverage leaves the pasted pixel's own alpha in charge, so transparent parts
            // let this canvas show through.
            Blend(x + col, y + row, 1.f, PaintColor(p[0], p[1], p[2], p[3]));
        }
}

namespace
{
// The list must have exactly count entries, and out needs room for as many. On failure some of
// them may already be overwritten.
bool ReadNumbers(const SourceValue& value, size_t count, float* out, std::string& error)
{
    if (!value.Json().is_array() || value.Size() != count)
    {
        error = value.Refuse("is not a list of " + std::to_string(count) + " numbers");
        return false;
    }
    for (size_t i = 0; i < count; i++)
        if (!value[i].Get(out[i], error))
            return false;
    return true;
}

bool ReadColor(const SourceValue& value, PaintColor& out, std::string& error)
{
    // A colour left out keeps whatever default the caller put in out.
    if (value.IsMissing())
        return true;
    if (!value.Json().is_array() || (value.Size() != 3 && value.Size() != 4))
    {
        error = value.Refuse("is not an [r, g, b] or [r, g, b, a] colour");
        return false;
    }
    // Alpha starts at 255, so [r, g, b] is opaque.
    int c[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < value.Size(); i++)
        if (!value[i].GetInteger(c[i], error, 0, 255))
            return false;
    out = PaintColor(float(c[0]), float(c[1]), float(c[2]), float(c[3]));
    return true;
}
} // namespace

// On success the caller owns the canvas in out; on failure out is null and error holds the reason.
bool PaintImage(const SourceValue& source, PaintCanvas*& out, std::string& error)
{
    out = nullptr;
    float size[2];
    std::string font;
    PaintColor background(0, 0, 0, 0);
    if (!source.CheckObject(error) || !ReadNumbers(source["size"], 2, size, error) ||
        !source["font"].Get(font, error) || !ReadColor(source["background"], background, error))
        return false;
    // Written as a negated range so that a NaN is refused as well. Fractions pass and are cut off
    // below: 64.9 makes 64 pixels.
    if (!(size[0] >= 1 && size[0] <= kMaxSide && size[1] >= 1 && size[1] <= kMaxSide))
    {
        error = source["size"].Refuse("is not a size of 1 to 4096 pixels a side");
        return false;
    }
    const SourceValue ops = source["ops"];
    if (!ops.CheckList(error))
        return false;
    // Owned here until the end, so each early return below frees the canvas.
    std::unique_ptr<PaintCanvas> canvas(new PaintCanvas(int(size[0]), int(size[1]), background));
    for (size_t i = 0; i < ops.Size(); i++)
    {
        const SourceValue op = ops[i];
        PaintColor color(255, 255, 255), to;
        float radius = 0, bold = 0, textSize = 0;
        int points = 5;
        // An operation without its own font falls back to the image's.
        std::string text, opFont = font;
        bool hasTo = !op["to"].IsMissing();
        if (!op.CheckObject(error) || !ReadColor(op["color"], color, error) || !ReadColor(op["to"], to, error) ||
            !op["radius"].Get(radius, error) || !op["bold"].Get(bold, error) || !op["size"].Get(textSize, error) ||
            !op["points"].GetInteger(points, error, 3, 32) || !op["font"].Get(opFont, error))
            return false;
        // Without a second colour both ends of the gradient are the same, which gives a flat fill.
        if (!hasTo)
            to = color;
        // Five is the longest fixed list, needed by the capsule.
        float v[5];
        // The first shape key found in this order decides; an operation with both "rect" and
        // "text" draws just the rectangle.
        if (!op["rect"].IsMissing())
        {
            if (!ReadNumbers(op["rect"], 4, v, error))
                return false;
            canvas->Rect(v[0], v[1], v[2], v[3], radius, color, to);
        }
        else if (!op["circle"].IsMissing())
        {
            if (!ReadNumbers(op["circle"], 3, v, error))
                return false;
            canvas->Circle(v[0], v[1], v[2], color, to);
        }
        else if (!op["ring"].IsMissing())
        {
            if (!ReadNumbers(op["ring"], 4, v, error))
                return false;
            canvas->Ring(v[0], v[1], v[2], v[3], color);
        }
        else if (!op["capsule"].IsMissing())
        {
            if (!ReadNumbers(op["capsule"], 5, v, error))
                return false;
            canvas->Capsule(v[0], v[1], v[2], v[3], v[4], color);
        }
        else if (!op["star"].IsMissing())
        {
            if (!ReadNumbers(op["star"], 4, v, error))
                return false;
            canvas->Star(v[0], v[1], v[2], v[3], points, color);
        }
        else if (!op["polygon"].IsMissing())
        {
            std::vector<float> xy;
            const SourceValue corners = op["polygon"];
            // Corners are one flat list, x and y in turn, so three corners are six numbers and an
            // odd count is refused.
            if (!corners.Json().is_array() || corners.Size() < 6 || corners.Size() % 2 != 0)
            {
                error = corners.Refuse("is not a list of at least three x, y corners");
                return false;
            }
            for (size_t k = 0; k < corners.Size(); k++)
            {
                float value = 0;
                if (!corners[k].Get(value, error))
                    return false;
                xy.push_back(value);
            }
            canvas->Polygon(xy, color);
        }
        else if (!op["text"].IsMissing())
        {
            if (!op["text"].Get(text, error) || !ReadNumbers(op["box"], 4, v, error))
                return false;
            // Neither the operation nor the image named a font. Checking this before Text gives a
            // clearer reason than its plain false.
            if (opFont.empty())
            {
                error = op.Refuse("needs a \"font\" for its text");
                return false;
            }
            // Without a positive size the box height is used: a box of [10, 20, 110, 52] gives 32
            // pixels.
            if (!canvas->Text(opFont, text, v[0], v[1], v[2], v[3], textSize > 0 ? textSize : v[3] - v[1], color, bold))
            {
                error = op.Refuse("cannot be drawn: the font cannot be read or lacks a character");
                return false;
            }
        }
        else
        {
            error = op.Refuse("is not a rect, circle, ring, capsule, star, polygon or text");
            return false;
        }
    }
    out = canvas.release();
    return true;
}

// Answers an empty string on success and the reason otherwise. The pixels must be width * height *
// 4 bytes without row padding, the layout that PaintCanvas::Bytes gives.
std::string WriteRgbaPng(const std::string& file, int width, int height, const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> png;
    PixelImageRef image(kTexFormatRGBA32, width, height, width * 4, const_cast<uint8_t*>(pixels.data()));
    if (!ImageToPNGBytes(image, png))
        return "the image cannot be encoded";
    FILE* out = fopen(file.c_str(), "wb");
    bool written = out != nullptr && fwrite(png.data(), 1, png.size(), out) == png.size();
    // Buffered data may reach the disk only on closing, so a failure here counts as a failed
    // write. The file is closed after a short write too.
    if (out != nullptr && fclose(out) != 0)
        written = false;
    return written ? "" : "writing " + file + " failed";
}
