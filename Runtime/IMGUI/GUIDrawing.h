#pragma once

// What GUI drawing needs of the renderer: a nine-slice textured quad with
// one of the GUI materials, a laid-out text with the text material, the
// white texture of cursors and selections and the clip texture. The
// rendering side, which owns the materials and the clip texture, installs
// the one set at start-up; without it (no graphics) styles measure but draw
// nothing.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

class Texture;
class TextMeshGenerator2;

enum GUIMaterialKind
{
    kGUIBlendMaterial = 0,
    kGUIBlitMaterial = 1,
};

struct GUIDrawingServices
{
    // The texture over the screen rectangle (GUI coordinates) from the source
    // rectangle (texture coordinates), its edges kept unscaled by the four
    // borders (pixels), tinted by the colour, with every pass of the material.
    void (*drawTexture)(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right,
                        int top, int bottom, ColorRGBA32 color, GUIMaterialKind material);
    // The generator's mesh at the offset, in the colour, with every pass of
    // the text material and the generator's font texture.
    void (*drawText)(TextMeshGenerator2& generator, const Vector2f& offset, const ColorRGBAf& color);
    Texture* (*getWhiteTexture)();
    // Makes the clip texture (and its global shader texture) when needed.
    void (*initializeClipTexture)();
};

// Null uninstalls.
void SetGUIDrawingServices(const GUIDrawingServices* services);
const GUIDrawingServices* GetGUIDrawingServices();
