#pragma once

// Loading the player's later levels (found through LevelLookup.h): level k
// (k >= 1) is the file that the build settings name for it ("level%d" with
// k - 1) with its shared assets "sharedassets%d.assets" (k). A single load
// replaces the scene, keeping the objects marked with MarkDontDestroyOnLoad;
// an additive load merges the level into the current one.
//
// The completion steps (PlayerCompleteLoadLevel, IntegrateAdditiveLevel) run
// on the main thread once a level's objects have been read and wait for
// integration in the persistent manager; the preload manager reads them on
// its thread (StartLevelLoad) and ends with these steps through
// FinishPreloadedLevel, which start-up installs. PlayerLoadLevel is the
// synchronous entry point that does both on the calling thread.
//
// Every load, the first level's included, ends here: this file owns the
// filling of the manager slots from what a load brought and the end of a
// loaded file, and start-up (Player.cpp) calls into it, never the reverse.

#include <string>
#include <vector>

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Misc/LevelLookup.h"

class AwakeQueue;
class Object;

// A fresh manager as if reset in the editor: its defaults, awake, named.
Object* CreateDefaultManager(ClassID classID);
// Fills every slot from the managers alive after a level load; level slots
// without one get a fresh default manager.
void CollectLoadedManagers(AwakeQueue& queue);
// Unloads the file's stream unless it was loaded explicitly and awakes what
// the load brought.
void FinishLoadingFile(const std::string& path, AwakeQueue& queue);

// Reads the level's files on this thread and completes the load at once.
// False (nothing loaded) when the level cannot be resolved or read; damaged,
// when given, is set then to whether its files were found damaged.
bool PlayerLoadLevel(const std::string& name, int index, bool additive, bool* damaged = nullptr);

// Reads a level's shared assets and scene objects; they wait for integration
// in the persistent manager. False when the level file cannot be read.
bool ReadLevelFiles(const std::string& path, const std::string& sharedPath);

// Why a level's files cannot be read whole, naming the file ("" when they
// can): the level file missing or refused, its shared assets refused (or
// missing while the level refers to them), or an object of either found
// corrupt so far. Opens the files' headers; reads no object.
std::string GetLevelFilesProblem(const std::string& path, const std::string& sharedPath);
// Before a later level is loaded (by either path): false, with an engine
// error that scripts' log handlers see, when its files cannot be read whole;
// the current scene is then left as it is.
bool CheckLevelFilesBeforeLoad(const std::string& name, int index, const std::string& path,
                               const std::string& sharedPath);

// The preload manager's main-thread end of every level load it read: the
// steps below for the load mode (its LevelLoadFinisher).
void FinishPreloadedLevel(int mode, int levelIndex, const std::string& levelPath,
                          const std::vector<SInt32>& levelInstanceIDs);
// The first level's end (load mode LoadFirstLevel), from "mainData".
void IntegrateFirstLevel(AwakeQueue& queue);
// Called on the main thread as a single level replaces the current one,
// before its objects are swapped (the shell puts its keyboard away).
typedef void (*LevelWillLoadCallback)();
void SetLevelWillLoadCallback(LevelWillLoadCallback callback);
void PlayerCompleteLoadLevel(int index, const std::string& path, AwakeQueue& queue);
void IntegrateAdditiveLevel(const std::string& path, AwakeQueue& queue);
// The steps a single load shares: managers collected, objects awakened,
// unused assets freed, quality settings applied.
void FinishLevelLoad(const std::string& path, AwakeQueue& queue);
// An additive level's lightmaps joined to the current level's.
void MergeLevelLightmapSettings(AwakeQueue& queue);
// Moves the lightmap indices of an additive level's renderers past the
// current level's lightmaps, and tells its terrains by how much.
void ShiftLightmapIndicesOfLoadedLevel(AwakeQueue& queue);
void UnloadSceneObjects();
// Game objects that are neither persistent nor marked to survive.
void CollectSceneGameObjects(std::vector<InstanceID>& ids);
void CollectLevelGameManagers(std::vector<InstanceID>& ids);
