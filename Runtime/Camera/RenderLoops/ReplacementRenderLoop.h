#pragma once

// Drawing a camera's visible list with a replacement shader: each material
// slot draws with the replacement shader's sub-shader whose tag value
// matches the slot's own shader's (sub-shader 0 with an empty tag), every
// pass, no lights, nearest first within a sub-shader. Also the per-draw
// level-of-detail fade that every loop sets.

#include <string>

#include "Runtime/Camera/Culler.h"

class GfxDevice;
class Shader;

void RenderWithReplacementShader(VisibleList& visible, Shader* replacement, const std::string& tag);

// The device's fade vector (0, 0, fade, inverseScale) and the
// "ENABLE_LOD_FADE" keyword, on unless the renderer is not fading (0.999).
void SetLodFadeParams(GfxDevice& device, float fade, float inverseScale);
