#pragma once

// Rendering helpers the render loops and the scripting API share: shader
// warm-up, a renderer's lightmap on the device, the quality level's pass
// options and the world matrix with its kind.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class LightmapSettings;
class Material;

// Draws one degenerate triangle with every pass of every loaded shader in
// every keyword combination its programs were built for, so the device has
// made each GPU program before its first real use. Logs the counts and the
// time taken.
void WarmupAllShaders();

// The renderer's lightmap on the device; true when one was bound.
bool SetupLightmap(const LightmapSettings* settings, int lightmapIndex, const Vector4f& tiling, bool setMatrix);
// The lightmap keywords for an object without a lightmap.
void SetNoLightmapKeywords();

// Bit 0 of a pass's options: the pass needs soft vegetation.
enum { kPassOptionSoftVegetation = 1 };

bool IsSoftVegetationEnabled();
// The options the current quality level allows, as pass option bits.
int GetSupportedPassOptions();
// Whether the pass of the material's active sub-shader may be used at the
// current quality level; false for a pass the sub-shader lacks.
bool IsPassRequireOptionsMet(int passIndex, const Material& material);

void SetWorldMatrixOnDevice(const Matrix4x4f& matrix, int transformKind);
