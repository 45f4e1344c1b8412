#pragma once

// The terrain's engine classes: the terrain data asset and the terrain
// collider.

void RegisterTerrainClasses();
