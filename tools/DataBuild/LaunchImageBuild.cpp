/*
 * Draws flat launch images pixel by pixel and saves each as a PNG in the current folder.
 * BuildLaunchImages first settles the three colours, then takes the listed images one at a time:
 * check name and size, fill an RGBA buffer, encode it, record the file name. The first error ends
 * the run, so images written before it stay on disk and in the list. Proportions derive from the
 * image's size, so one layout serves both portrait and landscape.
 */
#include "tools/DataBuild/LaunchImageBuild.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/DataBuild/Painter.h"
#include "tools/DataBuild/SourceReader.h"

namespace
{
// A missing colour keeps what the caller put in rgb, which is how the defaults work. On a failure
// rgb may already hold some new channels, so the caller must give up.
bool ReadColour(const SourceValue& value, uint8_t rgb[3], std::string& error)
{
    if (value.IsMissing())
        return true;
    if (!value.CheckList(error))
        return false;
    if (value.Size() != 3)
    {
        error = value.Refuse("is not an [r, g, b] list");
        return false;
    }
    for (size_t i = 0; i < 3; i++)
    {
        int channel = 0;
        if (!value[i].GetInteger(channel, error, 0, 255))
            return false;
        rgb[i] = uint8_t(channel);
    }
    return true;
}

// Inside a rounded rectangle centred at (cx, cy) with half sizes (hw, hh)
// and corner radius r.
bool InRoundedRect(float x, float y, float cx, float cy, float hw, float hh, float r)
{
    // dx and dy measure how far the point lies beyond the straight part of each side; both are
    // zero in the middle, so only the corners are cut by the circle test. A radius of 0 gives
    // square corners, and a negative half size contains no point.
    float dx = std::max(std::fabs(x - cx) - (hw - r), 0.0f);
    float dy = std::max(std::fabs(y - cy) - (hh - r), 0.0f);
    return std::fabs(x - cx) <= hw && std::fabs(y - cy) <= hh && dx * dx + dy * dy <= r * r;
}
} // namespace

std::string BuildLaunchImages(const SourceValue& images, std::vector<std::string>& files)
{
    std::string error;
    if (images.IsMissing())
        return "";
    uint8_t background[3] = {16, 72, 48}, tile[3] = {240, 236, 220}, edge[3] = {40, 120, 80};
    if (!images.CheckObject(error) || !ReadColour(images["background"], background, error) ||
        !ReadColour(images["tile"], tile, error) || !ReadColour(images["edge"], edge, error))
        return error;
    SourceValue list = images["images"];
    if (!list.CheckList(error))
        return error;
    for (size_t i = 0; i < list.Size(); i++)
    {
        std::string name;
        if (!list[i].CheckObject(error) || !list[i]["name"].Get(name, error))
            return error;
        // Separators and a leading dot are refused so that the file lands directly in the current
        // folder.
        if (name.empty() || name.find_first_of("/\\") != std::string::npos || name[0] == '.')
            return list[i]["name"].Refuse("is not a plain file name");
        SourceValue size = list[i]["size"];
        int width = 0, height = 0;
        if (!size.CheckList(error))
            return error;
        // A wrong element count leaves the error empty, so the pair message is made here;
        // otherwise the reader's own error is passed on.
        if (size.Size() != 2 || !size[0].GetInteger(width, error, 1, 4096) ||
            !size[1].GetInteger(height, error, 1, 4096))
            return error.empty() ? size.Refuse("is not a [width, height] pair of 1 to 4096") : error;

        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
        const float cx = width * 0.5f, cy = height * 0.5f;
        // For 640 x 960 this gives hw 89.6, hh 120.96 and r 16.128, with a border of 10.752 below.
        const float hw = std::min(width, height) * 0.14f, hh = hw * 1.35f, r = hw * 0.18f;
        const float border = std::max(1.0f, hw * 0.12f);
        for (int y = 0; y < height; y++)
        {
            for (int x = 0; x < width; x++)
            {
                // Pixels are sampled at their centres, so the shapes stay symmetric about cx and
                // cy.
                const float px = x + 0.5f, py = y + 0.5f;
                const uint8_t* colour = background;
                // A title band near the top: the image has an up.
                if (px >= width * 0.3f && px < width * 0.7f && py >= height * 0.06f && py < height * 0.14f)
                    colour = tile;
                if (InRoundedRect(px, py, cx, cy, hw, hh, r))
                    colour = InRoundedRect(px, py, cx, cy, hw - border, hh - border, std::max(0.0f, r - border))
                                 ? tile
                                 : edge;
                // Drawn from the top; the encoder takes rows from the bottom
                // (it writes its last row first).
                uint8_t* out = &pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
                out[0] = colour[0], out[1] = colour[1], out[2] = colour[2], out[3] = 255;
            }
        }
        const std::string file = name + ".png";
        std::string error = WriteRgbaPng(file, width, height, pixels);
        if (!error.empty())
            return list[i].Path() + ": " + error;
        files.push_back(file);
    }
    return "";
}
