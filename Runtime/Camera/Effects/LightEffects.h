#pragma once

// The halos and lens flares of lights, through the halo and flare managers.

#include "Runtime/Camera/Lighting/Light.h"

LightEffectSources& GetLightEffectSources();

// A light's halo colour: its colour times the halo strength, intensity and
// its own alpha, each channel clamped and packed to 8 bits.
ColorRGBA32 LightHaloColor(const ColorRGBAf& color, float intensity, float haloStrength);
