#pragma once

// The textures bound where a texture property has none: one per dimension
// code (0 none, 1 1D, 2 2D, 3 3D, 4 cube, 5 any). 0 until the texture side
// has made them; "none" and "any" fall back to the 2D one.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

TextureName GetDefaultTexture(int dimension);
void SetDefaultTexture(int dimension, TextureName texture);
