#pragma once
// What the engine's settings managers reach of the shell: the quality level
// remembered in the saved settings, the new resolution request a level's
// anti-aliasing or sync asks for, and the Library folder that holds the
// download cache.
#include <string>

// Installs the quality settings' services; call before the global managers
// are read, so the saved level is the one the first frame uses.
void InstallQualitySettingsServices();

// A new anti-aliasing or sync count reaches the drawing surface through the
// screen manager: the resolution in use (or the one still pending) is asked
// for again, and taking that request rebuilds the surface
// (RebuildDrawingSurfaceWithNextResolution). Nothing without a screen manager.
void RefreshScreenResolution();

// The application's Library folder, next to its Documents folder
// ("$XDG_DATA_HOME/tavro/<application>/Library"); made on first use.
std::string GetLibraryDirectory();
