#pragma once

// The terrain's internal calls, which sit above the script host and the
// shaders: registered after the engine's own areas, once, when the runtime
// has started.

void RegisterTerrainDataBindings();
void RegisterTerrainRendererBindings();
void RegisterDetailRendererBindings();
void RegisterWindZoneBindings();
void RegisterTreeBindings();
void RegisterTreeRendererBindings();

// The areas above, in order; a second call does nothing.
void RegisterTerrainsInternalCalls();
