#pragma once

// The classes of the player's settings and scene area: the player, build,
// quality and render settings, the notification manager and Transform. The
// asset-loading classes of this folder are an area of their own
// (AssetClassRegistration.h). Handed to the class registry as one area.
void RegisterMiscClasses();
