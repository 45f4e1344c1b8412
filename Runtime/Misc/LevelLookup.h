#pragma once

// The player's level state that every layer may ask about: the loaded level
// index, the objects kept across single loads, and the lookup of a level by
// name or index to its files. Loading itself (the completion steps that swap
// the scene) is the player's, in Runtime/Misc/Player/LevelLoading.h; a loader
// that reads a level in the background resolves it here and queues it on the
// preload manager (StartLevelLoad).

#include <string>
#include <vector>

class Object;

// -1 before the first level, then the index of the last single load.
int GetLoadedLevelIndex();
void SetLoadedLevelIndex(int index);

// Instance IDs of the objects that survive single loads (0 for a null
// object); entries of objects that are gone are dropped at the next load.
std::vector<int>& GetKeptObjectList();
void ClearKeptObjectList();
bool IsInKeptObjectList(int instanceID);
void MarkDontDestroyOnLoad(Object* object);

// Name or index (-1 for by name) to the level file and its shared assets:
// a streamed level "BuildPlayer-<name>" first, else the build settings'
// level. Reports the build-settings error and returns false for a level that
// does not exist.
bool ResolveLevelPaths(const std::string& name, int index, std::string& path, std::string& sharedPath,
                       int& outIndex);
bool HasStreamedLevel(const std::string& name);
// The build settings' level count and the loaded level's name there.
int GetLevelCount();
std::string GetLoadedLevelName();
