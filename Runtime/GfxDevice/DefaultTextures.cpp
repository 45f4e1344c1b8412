/*
 * Stores one texture name per dimension code; codes outside 0 to 5 read as 0 and are ignored on
 * writing.
 */
#include "Runtime/GfxDevice/DefaultTextures.h"

namespace
{
const int kDimensionCount = 6;
TextureName gDefaultTextures[kDimensionCount] = {0, 0, 0, 0, 0, 0};
} // namespace

TextureName GetDefaultTexture(int dimension)
{
    if (dimension < 0 || dimension >= kDimensionCount)
        return 0;
    // Codes 1, 3 and 4 get no fallback and stay 0 until set.
    if (gDefaultTextures[dimension] == 0 && (dimension == 0 || dimension == 5))
        return gDefaultTextures[kTexDim2D];
    return gDefaultTextures[dimension];
}

void SetDefaultTexture(int dimension, TextureName texture)
{
    if (dimension >= 0 && dimension < kDimensionCount)
        gDefaultTextures[dimension] = texture;
}
