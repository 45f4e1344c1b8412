#pragma once

// Registers the camera effect classes: halos, lens flares and projectors.
void RegisterCameraEffectsClasses();
