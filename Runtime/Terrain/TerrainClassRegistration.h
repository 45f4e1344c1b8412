#pragma once

// The terrain's engine classes: the terrain data asset, the terrain
// collider, wind zones and tree components.

void RegisterTerrainClasses();
