/*
 * Turns a list of picture descriptions into PNG files, one at a time: each entry is checked,
 * painted by PaintImage, flipped top to bottom and handed to WriteRgbaPng. The first entry that
 * fails ends the run with its error, and the pictures written before it stay on disk and in
 * `files`. Names must be unique within the list, since two equal ones would share one output file.
 */
#include "tools/DataBuild/PictureBuild.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "tools/DataBuild/Painter.h"
#include "tools/DataBuild/SourceReader.h"

std::string BuildPictures(const SourceValue& pictures, std::vector<std::string>& files)
{
    std::string error;
    if (pictures.IsMissing())
        return "";
    if (!pictures.CheckList(error))
        return error;
    std::set<std::string> names;
    for (size_t i = 0; i < pictures.Size(); i++)
    {
        const SourceValue picture = pictures[i];
        std::string name;
        if (!picture.CheckObject(error) || !picture["name"].Get(name, error))
            return error;
        // The name is a file of the data folder, never a path out of it.
        if (name.empty() || name.find_first_of("/\\") != std::string::npos || name[0] == '.')
            return picture["name"].Refuse("is not a plain file name");
        if (!names.insert(name).second)
            return picture["name"].Refuse("names a picture given before");
        if (picture["draw"].IsMissing())
            return picture.Refuse("has no \"draw\"");
        PaintCanvas* painted = nullptr;
        if (!PaintImage(picture["draw"], painted, error))
            return error;
        // PaintImage hands back a raw pointer; from here the canvas is freed on every way out of
        // the loop body.
        std::unique_ptr<PaintCanvas> canvas(painted);
        const std::vector<uint8_t> fromTop = canvas->Bytes();
        const int width = canvas->Width(), height = canvas->Height();
        // The painter's rows run from the top, an image's from the bottom
        // (the encoder writes its last row first).
        const size_t rowBytes = size_t(width) * 4;
        std::vector<uint8_t> pixels(fromTop.size());
        // With a height of 3, row 0 is copied to row 2, row 1 to row 1 and row 2 to row 0.
        for (int y = 0; y < height; y++)
            std::copy(fromTop.begin() + size_t(y) * rowBytes, fromTop.begin() + size_t(y + 1) * rowBytes,
                      pixels.begin() + size_t(height - 1 - y) * rowBytes);
        const std::string file = name + ".png";
        std::string error = WriteRgbaPng(file, width, height, pixels);
        if (!error.empty())
            return picture.Path() + ": " + error;
        files.push_back(file);
    }
    return "";
}
