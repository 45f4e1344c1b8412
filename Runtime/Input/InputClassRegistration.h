#pragma once

// The classes of the input area: the input manager and the time manager.
// Handed to the class registry as one area.
void RegisterInputClasses();
