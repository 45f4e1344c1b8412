#pragma once

// Internal calls of the engine test host for the widget toolkit's tests:
// shaders made by a test become findable by name, as the data build's
// registered ones are.
void RegisterWidgetHostProbes();
// Releases what the probes made (the shader registry when they made it).
void CleanupWidgetHostProbes();
