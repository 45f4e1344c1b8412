#pragma once

// The classes of the graphics area (textures), handed to the class registry
// as one area.
void RegisterGraphicsClasses();
