#pragma once

// The light falloff over the squared, range-normalised distance d that the
// attenuation lookup texture holds: 1 / (1 + 25 d), faded linearly to 0
// between d = 0.64 and d = 1, and 0 beyond.
float LightAttenuationFalloff(float d);
