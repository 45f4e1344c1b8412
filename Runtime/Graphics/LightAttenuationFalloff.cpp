/*
 * Inverse falloff in d, faded linearly to zero at 1.
 */
#include "Runtime/Graphics/LightAttenuationFalloff.h"

float LightAttenuationFalloff(float d)
{
    const float a = 1.0F / (1.0F + 25.0F * d);
    if (d < 0.64F)
        return a;
    if (d > 1.0F)
        return 0.0F;
    // Meets the first branch at d = 0.64, where both give 1/17.
    return a * (1.0F - (d - 0.64F) / 0.36F);
}
