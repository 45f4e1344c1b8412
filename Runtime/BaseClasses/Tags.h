#pragma once

// Names of tags and layers. The tables are program-wide: the built-in
// entries are registered at start-up and the project's own ones come from
// the tag manager in the global managers' file. The TagManager holds no tag
// data itself; its transfer serializes the tables.

#include <string>

#include "Runtime/BaseClasses/GameManager.h"

enum
{
    kUntagged = 0,
    kRespawnTag = 1,
    kFinishTag = 2,
    kEditorOnlyTag = 3,
    kMainCameraTag = 5,
    kPlayerTag = 6,
    kGameControllerTag = 7,
    // The i-th project tag has ID kFirstUserTag + i.
    kFirstUserTag = 20000,
    kLastUserTag = 30000,

    kNumLayers = 32,
    kDefaultLayer = 0,
    kFirstUserLayer = 8,
};

class TagManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(TagManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(TagManager)
public:
    TagManager(MemLabelId label, ObjectCreationMode mode);

    virtual void TagManagerHook() {}

    // Clears the tables, then enters the built-in tags and layers.
    static void RegisterDefaultTagsAndLayers();
    // The first registration of a name or an ID stays.
    static void RegisterTag(UInt32 id, const std::string& name);
    static void RegisterLayer(UInt32 index, const std::string& name);
    // -1 for an unknown name.
    static int TagNameToID(const std::string& name);
    // The empty string for an unknown ID.
    static const std::string& TagIDToName(int id);
    static int LayerNameToIndex(const std::string& name);
    // Outside 0..31: reported, and the empty string.
    static const std::string& LayerIndexToName(int index);
    static int DefaultLayer() { return kDefaultLayer; }
    // Frees the tables (engine shutdown).
    static void CleanupTagsAndLayers();
};
