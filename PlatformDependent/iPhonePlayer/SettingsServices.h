#pragma once
// What the engine's settings managers reach of the shell: the quality level
// remembered in the saved settings, the render-target rebuild a new level's
// anti-aliasing or sync asks for, and the Library folder that holds the
// download cache.
#include <string>

// Installs the quality settings' services; call before the global managers
// are read, so the saved level is the one the first frame uses.
// `refreshScreenResolution` may be null (nothing is rebuilt).
void InstallQualitySettingsServices(void (*refreshScreenResolution)());

// The application's Library folder, next to its Documents folder
// ("$XDG_DATA_HOME/tavro/<application>/Library"); made on first use.
std::string GetLibraryDirectory();
