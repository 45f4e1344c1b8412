#pragma once

// Internal calls of the engine test host for the widget toolkit's tests:
// shaders made by a test become findable by name, as the data build's
// registered ones are; scripted touches, mouse and keys reach the input as
// the shell feeds it; the device's draw-call count.
void RegisterWidgetHostProbes();
// Makes the input manager when the host has none; after the classes start.
void PrepareWidgetHost();
// Releases what the probes made (the shader registry when they made it).
void CleanupWidgetHostProbes();
