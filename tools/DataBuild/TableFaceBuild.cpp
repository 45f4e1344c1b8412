/*
 * Turns the description of the tile faces into named RGBA textures, two for each entry: a normal
 * face, and an alternative with another background, a corner flag and a star. BuildTileFaceAssets
 * reads and checks the shared settings, tries the font once, then walks the entries, drawing each
 * face on a canvas of its own and pasting it into the tile's canvas, where PaintBody adds the edge
 * and the back beside it. The finished textures collect in one list. A failure at an entry frees
 * what the list holds, so the caller gets all faces or an empty list with the reason.
 */
#include "tools/DataBuild/TableFaceBuild.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tools/DataBuild/Painter.h"
#include "tools/DataBuild/TileFacePainter.h"
#include "tools/DataBuild/SourceReader.h"
#include "tools/DataBuild/TextureBuild.h"

namespace
{
// An absent colour leaves out at the caller's default. The components are gathered as integers
// first, so out changes only after all three have passed the check for 0 to 255.
bool GetColor(const SourceValue& source, PaintColor& out, std::string& error)
{
    if (source.IsMissing())
        return true;
    if (!source.CheckList(error))
        return false;
    if (source.Size() != 3)
    {
        error = source.Refuse("is not an [r, g, b] colour");
        return false;
    }
    int c[3];
    for (size_t i = 0; i < 3; i++)
        if (!source[i].GetInteger(c[i], error, 0, 255))
            return false;
    out = PaintColor(float(c[0]), float(c[1]), float(c[2]));
    return true;
}

// Gives null when the texture cannot be set up, after destroying the half-made object; otherwise
// the new texture passes to the caller.
Texture2D* MakeTexture(const PaintCanvas& canvas, const std::string& name)
{
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    texture->SetName(name.c_str());
    const int width = canvas.Width(), height = canvas.Height();
    if (!texture->InitTexture(width, height, kTexFormatRGBA32, kTextureMipMap, 1))
    {
        Object::DestroyAndFree(texture);
        return nullptr;
    }
    StoreCanvasInTexture(canvas, *texture);
    texture->GetSettings().m_FilterMode = 1;
    texture->GetSettings().m_WrapMode = 1;
    return texture;
}

void FreeAll(std::vector<TileFaceTexture>& made)
{
    for (TileFaceTexture& face : made)
        Object::DestroyAndFree(face.texture);
    made.clear();
}

// The strip beside the face: the edge (the face's ivory layer, then the
// back's colour) above, the back below.
void PaintBody(PaintCanvas& canvas, int faceWidth, PaintColor side, PaintColor back)
{
    const int width = canvas.Width(), height = canvas.Height();
    if (faceWidth >= width)
        return;
    // The edge takes 55% of the strip's upper half: with a width of 128 and a face of 90 the split
    // lies at 90 + 38 * 0.55 = 110.9.
    const float split = faceWidth + (width - faceWidth) * 0.55f;
    canvas.Rect(float(faceWidth), 0, split, height / 2.f, 0, side);
    canvas.Rect(split, 0, float(width), height / 2.f, 0, back);
    canvas.Rect(float(faceWidth), height / 2.f, float(width), float(height), 0, back);
}
} // namespace

std::vector<TileFaceTexture> BuildTileFaceAssets(const SourceValue& asset, std::string& error)
{
    std::vector<TileFaceTexture> made;
    std::string path, suffix = "_alt", font;
    int firstId = 0, textSize = 0, faceWidth = 0;
    PaintColor background(240, 236, 220), alternative(250, 214, 120), border(60, 110, 80), back(22, 112, 84),
        marking(214, 36, 36);
    if (!asset["path"].Get(path, error) || !asset["alternativeSuffix"].Get(suffix, error) ||
        !asset["font"].Get(font, error) || !asset["firstId"].GetInteger(firstId, error, 1) ||
        !GetColor(asset["background"], background, error) ||
        !GetColor(asset["alternativeBackground"], alternative, error) || !GetColor(asset["border"], border, error) ||
        !GetColor(asset["back"], back, error) || !GetColor(asset["marking"], marking, error))
        return made;
    const SourceValue size = asset["size"], faces = asset["faces"];
    int width = 0, height = 0;
    if (!size.CheckList(error) || !faces.CheckList(error))
        return made;
    // The count is tested first, so the entries are read only when there are two. A wrong count
    // leaves error empty while a failed read has filled it, so error must come in empty for the
    // test below to tell them apart.
    if (size.Size() != 2 || !size[0].GetInteger(width, error, 8, 1024) || !size[1].GetInteger(height, error, 8, 1024))
    {
        if (error.empty())
            error = size.Refuse("is not a [width, height] in pixels");
        return made;
    }
    // The face fills the tile unless "faceWidth" narrows it, so this default has to be set before
    // the read.
    faceWidth = width;
    if (!asset["textSize"].GetInteger(textSize, error, 0, height) ||
        !asset["faceWidth"].GetInteger(faceWidth, error, 8, width))
        return made;
    if (path.empty() || font.empty() || asset["firstId"].IsMissing())
    {
        error = asset.Refuse("needs a \"firstId\", a \"path\" and a \"font\"");
        return made;
    }
    {
        // Drawing one letter on a scratch canvas tries the font before any texture exists, so a
        // bad font is reported under "font" and needs no cleanup.
        PaintCanvas probe(8, 8);
        if (!probe.Text(font, "A", 0, 0, 8, 8, 8, PaintColor()))
        {
            error = asset["font"].Refuse("is not a font file FreeType can open");
            return made;
        }
    }
    for (size_t i = 0; i < faces.Size(); i++)
    {
        const SourceValue entry = faces[i];
        TileFaceDesign design;
        if (!entry.CheckObject(error) || !entry["code"].GetInteger(design.code, error, 1, 255) ||
            !entry["text"].Get(design.text, error) || !GetColor(entry["color"], design.color, error) ||
            !entry["dots"].GetInteger(design.dots, error, 0, 9) ||
            !entry["bamboo"].GetInteger(design.bamboo, error, 0, 9) || !entry["numeral"].Get(design.numeral, error) ||
            !entry["suit"].Get(design.suit, error) || !entry["picture"].Get(design.picture, error))
        {
            FreeAll(made);
            return made;
        }
        std::vector<uint32_t> codes;
        if (!DecodeUtf8(design.text + design.numeral + design.suit, codes))
        {
            FreeAll(made);
            error = entry["text"].Refuse("is not UTF-8 text");
            return made;
        }
        for (int alt = 0; alt < 2; alt++)
        {
            PaintCanvas canvas(width, height, border);
            // The face: a thin rim, then the face lighter towards its top.
            PaintCanvas face(faceWidth, height, border);
            // The rim is a thirtieth of the face's width and at least one pixel: 3 for a face of
            // 90.
            const float edge = std::max(1.f, faceWidth / 30.f);
            const PaintColor fill = alt ? alternative : background;
            face.Rect(edge, edge, faceWidth - edge, height - edge, edge * 2,
                      fill.Mix(PaintColor(255, 255, 255), 0.35f), fill);
            bool drawn;
            if (textSize > 0 && design.dots == 0 && design.bamboo == 0 && design.numeral.empty() && design.picture.empty())
            {
                // A face of lines at a set size.
                drawn = true;
                std::vector<std::string> lines;
                size_t start = 0;
                // The loop runs one step past the text so that its end closes the last line.
                // "a\nb" gives two lines, and an empty text gives one empty line, which keeps the
                // division below from meeting zero lines.
                for (size_t k = 0; k <= design.text.size(); k++)
                    if (k == design.text.size() || design.text[k] == '\n')
                        lines.push_back(design.text.substr(start, k - start)), start = k + 1;
                const float step = float(height) / lines.size();
                for (size_t k = 0; k < lines.size() && drawn; k++)
                    drawn = lines[k].empty() ||
                            face.Text(font, lines[k], 0, step * k, float(faceWidth), step * (k + 1), float(textSize),
                                      design.color);
            }
            else
                drawn = PaintTileFace(face, design, font);
            if (alt)
            {
                // The special tile's marking: a corner flag and a star.
                const float s = std::min(faceWidth / 90.f, height / 128.f);
                // Lengths are in units of a 90 by 128 face: there s is 1 and the flag's legs are
                // 30 pixels, while a 90 by 64 face halves them.
                face.Polygon({faceWidth - edge - 30 * s, edge, faceWidth - edge, edge, faceWidth - edge, edge + 30 * s},
                             marking);
                face.Star(faceWidth - edge - 9 * s, edge + 9 * s, 6 * s, 2.6f * s, 5, PaintColor(255, 236, 120));
            }
            canvas.Paste(face, 0, 0);
            PaintBody(canvas, faceWidth, background.Mix(PaintColor(0, 0, 0), 0.08f), back);
            const std::string resource = path + std::to_string(design.code) + (alt ? suffix : std::string());
            // The texture takes the part after the last slash as its name. Without a slash, rfind
            // gives npos, whose + 1 wraps to 0, so the whole path is used.
            Texture2D* texture = drawn ? MakeTexture(canvas, resource.substr(resource.rfind('/') + 1)) : nullptr;
            if (texture == nullptr)
            {
                FreeAll(made);
                error = entry.Refuse("cannot be drawn");
                return made;
            }
            TileFaceTexture made1;
            // Ids go by position and not by code: with firstId 40 the second entry gets 42 and its
            // alternative 43.
            made1.id = firstId + int(2 * i) + alt;
            made1.resourcePath = resource;
            made1.texture = texture;
            made.push_back(made1);
        }
    }
    return made;
}
