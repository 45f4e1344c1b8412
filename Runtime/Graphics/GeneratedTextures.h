#pragma once

// The standard textures shaders fall back to (white, black, grey, a flat
// normal map, ramps, the light attenuation lookup, the halo falloff and the
// default texture of each dimension), made in code once per process when
// graphics start and bound to the device's built-in texture names.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture2D;
class Cubemap;

// Fills one texel at `texel` (the format's bytes) of a width x height image.
typedef void GeneratedTexelFunction(Texture2D* texture, uint8_t* texel, int x, int y, int width, int height);

// Creates and binds every generated texture; later calls return at once.
// Needs the graphics device.
void CreateGeneratedTextures();
// Frees them at engine clean-up; the next CreateGeneratedTextures makes
// them again.
void DestroyGeneratedTextures();

// The texture a texture environment without one binds, by dimension (0
// when there is none of that kind).
TextureName GetDefaultTextureName(int dimension);
TextureName GetBlackTextureName();
Texture2D* GetWhiteTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloFalloffTexture();

Texture2D* CreateGeneratedTexture2D(int width, int height, int format, GeneratedTexelFunction* generator,
                                    bool buildMipMaps);
Cubemap* CreateGeneratedCubemap(int edge, int format, GeneratedTexelFunction* generator);
