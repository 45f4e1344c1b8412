#include "Runtime/Serialize/AwakeQueue.h"

#include <algorithm>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDRegistry.h"
#include "Runtime/Utilities/Prefetch.h"

namespace
{
AwakeQueue::ExecutionOrderFunction* gExecutionOrder = nullptr;
AwakeQueue::LoadedObjectsCheck* gLoadedObjectsCheck = nullptr;

// What an awakening reads of the objects of a level: a game object or a
// component is about this big.
const size_t kAwakenedBytes = 256;

Object* FindItemObject(SInt32 instanceID)
{
    Object* object = LookUpObjectInIDMap(instanceID);
    return object ? object : LoadPersistentObject(instanceID);
}

int ExecutionOrderOf(const AwakeQueue::Item& item)
{
    if (gExecutionOrder == nullptr)
        return 0;
    Object* object = FindItemObject(item.instanceID);
    if (object == nullptr || !object->IsDerivedFrom(kMonoBehaviourClassID))
        return 0;
    return gExecutionOrder(*object);
}
} // namespace

void AwakeQueue::SetExecutionOrderFunction(ExecutionOrderFunction* function)
{
    gExecutionOrder = function;
}

int AwakeQueue::QueueOfClass(SInt32 classID)
{
    if (classID == kMonoBehaviourClassID)
        return kScriptBehaviourQueue;
    if (classID == kTerrainDataClassID)
        return kTerrainDataQueue;
    if (classID == kRigidbodyClassID)
        return kRigidbodyQueue;
    if (classID == kGameObjectClassID || Object::IsDerivedFrom(classID, kComponentClassID))
        return kGameObjectAndComponentQueue;
    if (Object::IsDerivedFrom(classID, kGameManagerClassID))
        return kManagerQueue;
    return kAssetQueue;
}

void AwakeQueue::Reserve(size_t count)
{
    for (int i = kAssetQueue; i < kQueueCount; i++)
        m_Queues[i].reserve(count);
}

void AwakeQueue::Add(Object& object)
{
    Item item = {&object, object.GetInstanceID(), object.GetClassID()};
    m_Queues[QueueOfClass(item.classID)].push_back(item);
}

void AwakeQueue::RegisterInIDMap()
{
    ObjectIDMapLock lock;
    size_t count = 0;
    for (const std::vector<Item>& queue : m_Queues)
        count += queue.size();
    if (count != 0)
        ReserveIDMapEntries(count);
    for (std::vector<Item>& queue : m_Queues)
    {
        for (Item& item : queue)
            RegisterObjectInIDMap(item.object);
    }
}

void AwakeQueue::AwakeItems(std::vector<Item>& queue, int mode)
{
    for (size_t i = 0; i < queue.size(); i++)
    {
        // The stored pointer is not trusted: the object may have been
        // destroyed by an earlier item's awakening. (Asking for its memory
        // ahead of the visit is harmless even then.)
        if (i + kPrefetchDistance < queue.size())
            PrefetchBytes(queue[i + kPrefetchDistance].object, kAwakenedBytes);
        const Item& item = queue[i];
        if (item.instanceID == 0)
            continue;
        Object* object = FindItemObject(item.instanceID);
        if (object)
            object->OnAwake(mode);
    }
}

void AwakeQueue::SetLoadedObjectsCheck(LoadedObjectsCheck* check)
{
    gLoadedObjectsCheck = check;
}

void AwakeQueue::AwakeAll(int mode)
{
    // Mode bit 1: read from a file.
    if ((mode & 1) && gLoadedObjectsCheck != nullptr)
        gLoadedObjectsCheck(*this);
    for (int i = 0; i < kQueueCount; i++)
        AwakeQueueSorted(i, mode);
}

void AwakeQueue::CheckLoaded()
{
    if (gLoadedObjectsCheck != nullptr)
        gLoadedObjectsCheck(*this);
}

void AwakeQueue::AwakeAllInScriptOrder(int mode)
{
    for (int i = 0; i < kQueueCount; i++)
    {
        if (i == kScriptBehaviourQueue)
        {
            std::vector<Item>& queue = m_Queues[i];
            std::vector<std::pair<int, Item>> ordered;
            ordered.reserve(queue.size());
            for (const Item& item : queue)
                ordered.push_back({ExecutionOrderOf(item), item});
            std::sort(ordered.begin(), ordered.end(),
                      [](const std::pair<int, Item>& a, const std::pair<int, Item>& b) {
                          if (a.first != b.first)
                              return a.first < b.first;
                          return a.second.instanceID > b.second.instanceID;
                      });
            for (size_t j = 0; j < queue.size(); j++)
                queue[j] = ordered[j].second;
        }
        AwakeItems(m_Queues[i], mode);
    }
}

void AwakeQueue::AwakeQueueSorted(int queue, int mode)
{
    std::vector<Item>& items = m_Queues[queue];
    // A level's objects are queued as read, in the order of their IDs: the
    // check is one walk over the queue, where sorting a sorted queue of tens
    // of thousands takes as many as its log2 of them.
    auto byID = [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; };
    if (!std::is_sorted(items.begin(), items.end(), byID))
        std::sort(items.begin(), items.end(), byID);
    AwakeItems(items, mode);
}

void AwakeQueue::ClearQueue(int queue)
{
    std::vector<Item>().swap(m_Queues[queue]);
}
