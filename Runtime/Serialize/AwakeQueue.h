#pragma once

// Objects that come into existence together are awakened in an order that
// lets each find its dependencies awake: managers, plain assets, rigid
// bodies, game objects and components, terrain data, script behaviours.

#include <string>
#include <vector>

#include "Runtime/Serialize/SerializationTypes.h"

class Object;

class AwakeQueue
{
public:
    enum
    {
        kManagerQueue = 0,
        kAssetQueue = 1,
        kRigidbodyQueue = 2,
        kGameObjectAndComponentQueue = 3,
        kTerrainDataQueue = 4,
        kScriptBehaviourQueue = 5,
        kQueueCount = 6
    };

    struct Item
    {
        Object* object;
        SInt32 instanceID;
        SInt32 classID;
    };

    static int QueueOfClass(SInt32 classID);

    void Reserve(size_t count);
    void Add(Object& object);
    void RegisterInIDMap();
    void AwakeAll(int mode);
    // Only the loaded-objects check of AwakeAll, without the awakes: for
    // objects read and then discarded.
    void CheckLoaded();
    void AwakeAllInScriptOrder(int mode);
    void AwakeQueueSorted(int queue, int mode);
    void ClearQueue(int queue);
    const std::vector<Item>& GetQueue(int queue) const { return m_Queues[queue]; }

    // The execution order of a script behaviour's script; 0 for anything
    // else. Set by the scripting area, which owns script behaviours.
    typedef int ExecutionOrderFunction(Object& object);
    static void SetExecutionOrderFunction(ExecutionOrderFunction* function);

    // Run by AwakeAll over objects just read from a file, once all of them
    // are in the ID map and before any awakes: the scene area checks there
    // what the data say of game objects, components and the hierarchy.
    typedef void LoadedObjectsCheck(const AwakeQueue& queue);
    static void SetLoadedObjectsCheck(LoadedObjectsCheck* check);

    // The file the queued scene objects were read from, for the check's
    // reports (a persistent object's file is known by its ID); empty when
    // not known.
    void SetFilePath(const std::string& path) { m_FilePath = path; }
    const std::string& GetFilePath() const { return m_FilePath; }

private:
    void AwakeItems(std::vector<Item>& queue, int mode);

    std::vector<Item> m_Queues[kQueueCount];
    std::string m_FilePath;
};
