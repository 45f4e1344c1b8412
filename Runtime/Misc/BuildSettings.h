#pragma once

// What the build put into the player: the ordered levels, the version of the
// tool that wrote the data, the serialization hashes of the engine classes and
// a few build flags. Read from "mainData"; lives in manager slot 11.

#include "Runtime/BaseClasses/GameManager.h"

#include <map>
#include <string>
#include <vector>

class BuildSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(BuildSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(BuildSettings)
public:
    BuildSettings(MemLabelId label, ObjectCreationMode mode);

    // Rebuilds the level file names: level 0 is "mainData", level k "level<k-1>".
    void OnAwake(int mode) override;

    int GetLevelCount() const { return int(levels.size()); }
    std::string GetLevelFileName(int index) const;
    std::string GetLevelNameAt(int index) const;
    int FindLevelIndex(const std::string& name) const;
    UInt32 LookupRuntimeClassHash(int classID) const;
    int GetNumericVersion() const { return m_NumericVersion; }

    // Whether a script of the game has one of the mouse-event messages.
    bool GetUsesOnMouseEvents() const { return usesOnMouseEvents; }

    std::vector<std::string> levels;
    std::map<SInt32, UInt32> runtimeClassHashes;
    bool isEmbedded;
    bool enableDynamicBatching;
    bool isDebugBuild;
    bool usesOnMouseEvents;
    std::string m_Version;

private:
    std::vector<std::string> m_LevelFileNames;
    int m_NumericVersion;
};

BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsPtr();
