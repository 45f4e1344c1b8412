#pragma once

// Bringing the engine from an empty process to its first frame and back:
// the global managers from "mainData", the first level with its shared
// assets, the pause state and the quit and clean-up path.

#include <string>
#include <vector>

#include "Runtime/Misc/LevelLookup.h"

class PersistentManager;

enum PlayerPauseState
{
    kPlayerRunning = 0,
    kPlayerPausing = 1,
    kPlayerPaused = 2,
};

// Everything that needs no graphics device: the persistent manager over the
// data folder, the class registry, the manager context and the five managers
// preloaded from "mainData".
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& bundleFolder);
// Makes the relative paths among the environment's variables that the engine
// reads (HOME, the XDG folders, TMPDIR, ...) absolute from the working
// directory; PlayerInitEngineNoGraphics starts with it, before it enters the
// data folder, and a program that reads them earlier calls it first.
void ResolveRelativeEnvironmentPaths();
// The rest of the global managers (slots 0 to 17).
bool PlayerInitEngineGraphics();
bool InitializeEngine();
bool InitializeEngineGraphics();
// The player's persistent manager: files by path name, each read through two
// cache blocks.
PersistentManager* CreatePlayerPersistentManager();
// Once the device exists, the player settings' colour space as the device
// can render it becomes the engine's active colour space (the preload, with
// no device, could only decide gamma).
void StoreDeviceColorSpace();

void PreloadGlobalManagers(std::string& error, const std::string& path);
void PlayerLoadGlobalManagers(std::string& error, const std::string& path);
// Empty when every global slot holds exactly one manager.
void CheckManagerInstances(std::string& text);

// Loads level 0 of "mainData" with "sharedassets0.assets" and returns when it
// is in memory and awake; time starts at 0 then. False, with an error naming
// the file and why, when either cannot be read whole: the shared assets are
// checked before the level is read (a damaged copy would strip every
// script), the level's objects after. The player then stops.
bool PlayerLoadFirstLevel();

void SetPlayerPause(int state);
int GetPlayerPause();

// False when a script cancelled the quit (only when force is false).
bool NotifyPlayerQuit(bool force);
bool PlayerCleanup(bool cleanupEngine, bool force);
// The platform's parts of the clean-up: the saved settings written to
// storage once the quit is certain, and the touch state reset at its end.
// Each host installs what it has; null entries are skipped.
struct PlayerPlatformCleanup
{
    void (*syncSavedSettings)();
    void (*resetTouches)();
};
void SetPlayerPlatformCleanup(const PlayerPlatformCleanup* cleanup);
void CleanupEngine();
void CleanupAllObjects();
void SleepWhileLoading();

extern const char* const kEngineVersion;
