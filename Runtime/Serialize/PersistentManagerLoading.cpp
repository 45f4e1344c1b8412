// The persistent manager's loading-thread reads and the main thread's
// integration of what they produced.

#include <algorithm>
#include <chrono>
#include <iterator>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDRegistry.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/SpinWait.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Prefetch.h"

namespace
{
double SecondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Advance(LoadProgress* progress, float n)
{
    if (progress)
        progress->Advance(n);
}
} // namespace

bool PersistentManager::IsIndexableID(SInt32 instanceID)
{
    return instanceID != kRegistryEmptyKey && instanceID != kRegistryDeletedKey;
}

bool PersistentManager::IsIndexed(SInt32 instanceID) const
{
    if (!IsIndexableID(instanceID))
        return false;
    auto found = m_IntegrationIndex.find(instanceID);
    return found != m_IntegrationIndex.end() && found->second != m_IntegrationList.end();
}

PersistentManager::IntegrationRecord* PersistentManager::AddIntegrationEntry(SInt32 instanceID, bool sceneObject)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return AddIntegrationEntryLocked(instanceID, sceneObject);
}

PersistentManager::IntegrationRecord* PersistentManager::AddIntegrationEntryLocked(SInt32 instanceID, bool sceneObject)
{
    // Waiting, or integrated already during this request.
    if (!IsIndexableID(instanceID) || m_IntegrationIndex.find(instanceID) != m_IntegrationIndex.end())
        return nullptr;
    IntegrationRecord record;
    record.order = m_IntegrationEntriesAdded.fetch_add(1, std::memory_order_relaxed);
    record.instanceID = instanceID;
    record.sceneObject = sceneObject;
    m_IntegrationList.push_back(record);
    m_PendingRecords.fetch_add(1, std::memory_order_relaxed);
    IntegrationIterator added = std::prev(m_IntegrationList.end());
    m_IntegrationIndex.insert(std::make_pair(instanceID, added));
    return &*added;
}

PersistentManager::IntegrationIterator PersistentManager::FindIntegrationRecord(SInt32 instanceID)
{
    if (!IsIndexableID(instanceID))
        return m_IntegrationList.end();
    auto found = m_IntegrationIndex.find(instanceID);
    return found == m_IntegrationIndex.end() ? m_IntegrationList.end() : found->second;
}

void PersistentManager::EraseIntegrationRecord(IntegrationIterator record)
{
    if (m_ReadingWhileIntegrating)
    {
        m_IntegrationIndex[record->instanceID] = m_IntegrationList.end();
        m_IntegrationList.erase(record);
        m_PendingRecords.fetch_sub(1, std::memory_order_release);
        return;
    }
    m_IntegrationIndex.erase(record->instanceID);
    m_IntegrationList.erase(record);
    m_PendingRecords.fetch_sub(1, std::memory_order_release);
    // The index never shrinks, and erased entries only leave it when it is
    // rehashed, which then doubles it: once drained with many erased, it
    // drops them in place.
    if (++m_IntegrationErased > m_IntegrationIndex.bucket_count() / 4 && m_IntegrationList.empty())
        ClearIntegrationRecords();
}

void PersistentManager::ClearIntegrationRecords()
{
    m_IntegrationIndex.clear_no_resize();
    m_IntegrationErased = 0;
    m_IntegrationList.clear();
    m_PendingRecords.store(0, std::memory_order_release);
}

void PersistentManager::ForgetIntegratedWhileReading()
{
    if (m_IntegrationList.empty())
    {
        ClearIntegrationRecords();
        return;
    }
    for (auto entry = m_IntegrationIndex.begin(); entry != m_IntegrationIndex.end(); ++entry)
    {
        if (entry->second == m_IntegrationList.end())
        {
            m_IntegrationIndex.erase(entry);
            m_IntegrationErased++;
        }
    }
}

bool PersistentManager::HasPendingIntegration()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return !m_IntegrationList.empty();
}

bool PersistentManager::IsHandedOver(const IntegrationRecord& record) const
{
    // Signed: the count of records ever added may wrap.
    return int(record.order - m_HandedOverBefore) < 0;
}

bool PersistentManager::HasReadyIntegration()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return m_IntegrationAllowed && !m_IntegrationList.empty() && m_IntegrationList.front().ready &&
           (!m_ReadingWhileIntegrating || IsHandedOver(m_IntegrationList.front()));
}

bool PersistentManager::IsInstanceIDBeingLoaded(SInt32 instanceID)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return m_LoadedSingly.count(instanceID) != 0 || IsIndexed(instanceID);
}

Object* PersistentManager::FindPendingIntegrationObject(SInt32 instanceID)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    IntegrationIterator found = FindIntegrationRecord(instanceID);
    return found == m_IntegrationList.end() || !found->ready ? nullptr : found->object;
}

void PersistentManager::RemovePendingAndLoadedIDs(SInt32* instanceIDs, int count)
{
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        for (int i = 0; i < count; i++)
        {
            if (IsIndexed(instanceIDs[i]))
                instanceIDs[i] = 0;
        }
    }
    ObjectIDMapLock lock;
    RemoveLoadedInstanceIDs(instanceIDs, count);
}

void PersistentManager::SetIntegrationAllowed(bool allowed)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    m_IntegrationAllowed = allowed;
}

bool PersistentManager::IsIntegrationAllowed()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return m_IntegrationAllowed;
}

Object* PersistentManager::ReadObjectThreaded(SerializedFile& file, SInt32 localID, SInt32 instanceID,
                                              bool persistent, LoadProgress* progress)
{
    IntegrationRecord* record = AddIntegrationEntry(instanceID, !persistent);
    // A list of IDs that names one twice (preload data can) reads it once.
    if (record == nullptr)
    {
        Advance(progress, 1);
        return nullptr;
    }
    Object* object = nullptr;
    file.ReadObject(localID, instanceID, kCreateOnLoadingThread, persistent, &object);
    Advance(progress, 1);
    if (object)
        object->ThreadAwake();
    // List nodes do not move, so the record stays valid while other entries
    // are added; only the main thread removes them, and only ready ones.
    record->object = object;
    record->ready.store(true, std::memory_order_release);
    return object;
}

// The record is handed to the main thread (marked ready) by the batch that
// queued it, in its place.
Object* PersistentManager::ReadQueuedObject(IntegrationRecord& record, SerializedFile& file, SInt32 localID,
                                            LoadProgress* progress)
{
    record.queued = false;
    Object* object = nullptr;
    file.ReadObject(localID, record.instanceID, kCreateOnLoadingThread, true, &object);
    Advance(progress, 1);
    if (object)
        object->ThreadAwake();
    record.object = object;
    return object;
}

Object* PersistentManager::LoadObjectOffMainThread(SInt32 instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    // Queued in the batch being read (by this thread, since it holds the
    // main mutex), after the object that names it: read now, as if it came
    // first.
    IntegrationRecord* queued = nullptr;
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        IntegrationIterator found = FindIntegrationRecord(instanceID);
        // Whoever wrote the record held the main mutex, as this call does.
        if (found != m_IntegrationList.end() && !found->queued)
            return found->object;
        if (found != m_IntegrationList.end())
            queued = &*found;
        // The main thread may have integrated it since the caller looked in
        // the ID map; it does so under the integration mutex.
        else if (Object* integrated = LookUpObjectInIDMapLocked(instanceID))
            return integrated;
    }
    // Each single read may name the next from its ThreadAwake: past a
    // bounded depth a chain of references is left to the file's read.
    if (m_SingleReadDepth >= kMaxSingleReadDepth)
        return nullptr;
    // An object of the file being read whole (its reserved ID range) is read
    // now as that file reads its objects, not persistent; the file's read
    // then passes over it.
    const bool persistent = !m_Remapper->IsInPreallocatedRange(instanceID);
    int fileIndex;
    SInt32 localID;
    if (!m_Remapper->InstanceIDToSerializedObject(instanceID, fileIndex, localID) || fileIndex == -1)
        return nullptr;
    StreamSlot* slot = GetStream(fileIndex);
    if (slot == nullptr || !slot->stream)
        return nullptr;
    SerializedFile* file = slot->stream.get();
    m_ActiveNameSpace.push_back(fileIndex);
    Object* object;
    if (queued != nullptr)
    {
        object = ReadQueuedObject(*queued, *file, localID, nullptr);
    }
    else
    {
        {
            Mutex::AutoLock integration(m_IntegrationMutex);
            m_LoadedSingly.insert(instanceID);
        }
        // The main thread may integrate it as soon as it is read.
        m_SingleReadDepth++;
        object = ReadObjectThreaded(*file, localID, instanceID, persistent, nullptr);
        m_SingleReadDepth--;
        if (object == nullptr)
            object = FindPendingIntegrationObject(instanceID);
    }
    m_ActiveNameSpace.pop_back();
    return object;
}

void PersistentManager::LoadObjectsThreaded(const SInt32* instanceIDs, int count, LoadProgress* progress)
{
    ReadObjectsThreaded(instanceIDs, count, progress, nullptr);
}

void PersistentManager::LoadObjectsThreadedAndIntegrate(const SInt32* instanceIDs, int count, LoadProgress* progress,
                                                        void (*wakeMainThread)())
{
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        m_IntegrationAllowed = true;
        m_ReadingWhileIntegrating = true;
        // Whatever waits from before is read already.
        m_HandedOverBefore = m_IntegrationEntriesAdded.load(std::memory_order_relaxed);
    }
    ReadObjectsThreaded(instanceIDs, count, progress, wakeMainThread);
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        m_ReadingWhileIntegrating = false;
        ForgetIntegratedWhileReading();
    }
    AllowIntegrationAndWait(wakeMainThread);
}

void PersistentManager::ReadObjectsThreaded(const SInt32* instanceIDs, int count, LoadProgress* progress,
                                            void (*wakeMainThread)())
{
    Mutex::AutoLock lock(m_Mutex);
    std::vector<SInt32> ids(instanceIDs, instanceIDs + std::max(count, 0));
    RemovePendingAndLoadedIDs(ids.data(), (int)ids.size());
    // The IDs are queued in batches, under one lock of the integration mutex
    // each, and each object is marked read without it: taking that mutex for
    // every object held the reader back on the main thread's integration
    // beside it. A main thread that integrates as objects come is woken once
    // a batch is read rather than for each (a wake-up costs both threads more
    // than integrating an object), and only once the next batch is queued:
    // woken before, it met the mutex taken for that.
    struct QueuedRead
    {
        IntegrationRecord* record;
        SerializedFile* file;
        int fileIndex;
        SInt32 localID;
    };
    std::vector<QueuedRead> batch;
    batch.reserve(size_t(std::min<size_t>(ids.size(), kIntegrationHandOverBatch)));
    for (size_t start = 0; start < ids.size(); start += kIntegrationHandOverBatch)
    {
        size_t end = std::min(ids.size(), start + size_t(kIntegrationHandOverBatch));
        batch.clear();
        for (size_t i = start; i < end; i++)
        {
            QueuedRead read = {nullptr, nullptr, -1, 0};
            StreamSlot* slot = nullptr;
            if (ids[i] != 0 && m_Remapper->InstanceIDToSerializedObject(ids[i], read.fileIndex, read.localID) &&
                read.fileIndex != -1)
                slot = GetStream(read.fileIndex);
            if (slot != nullptr && slot->stream)
                read.file = slot->stream.get();
            batch.push_back(read);
        }
        {
            Mutex::AutoLock integration(m_IntegrationMutex);
            // The batch before, with what its reads read, is handed over.
            if (m_ReadingWhileIntegrating)
                m_HandedOverBefore = m_IntegrationEntriesAdded.load(std::memory_order_relaxed);
            for (size_t i = start; i < end; i++)
            {
                QueuedRead& read = batch[i - start];
                // An ID named twice, or read alone meanwhile, is read once.
                // One named again after the main thread took its first read
                // in (a reference followed to it integrates it at once) has
                // left the index, and its object is in the ID map: the main
                // thread enters it there under this mutex.
                if (read.file == nullptr || m_LoadedSingly.count(ids[i]) != 0 ||
                    LookUpObjectInIDMap(ids[i]) != nullptr)
                    continue;
                read.record = AddIntegrationEntryLocked(ids[i], false);
                if (read.record != nullptr)
                    read.record->queued = true;
            }
        }
        if (wakeMainThread != nullptr && start > 0)
            wakeMainThread();
        for (QueuedRead& read : batch)
        {
            if (read.record == nullptr)
            {
                Advance(progress, 1);
                continue;
            }
            // Not queued any more: read already, when an object before it
            // named it; it is handed to the main thread only now, in its
            // place, so the record stays until then.
            if (read.record->queued)
            {
                m_ActiveNameSpace.push_back(read.fileIndex);
                ReadQueuedObject(*read.record, *read.file, read.localID, progress);
                m_ActiveNameSpace.pop_back();
            }
            else
            {
                Advance(progress, 1);
            }
            read.record->ready.store(true, std::memory_order_release);
        }
    }
    // The last batch is handed over by the caller (AllowIntegrationAndWait).
    Mutex::AutoLock integration(m_IntegrationMutex);
    m_LoadedSingly.clear();
}

int PersistentManager::LoadWholeFileThreaded(const std::string& path, const SInt32* localIDs, SInt32* outInstanceIDs,
                                             int count, bool preallocate, LoadProgress* progress)
{
    Mutex::AutoLock lock(m_Mutex);
    int fileIndex = InsertPathName(path, true);
    StreamSlot* slot = fileIndex == -1 ? nullptr : GetStream(fileIndex);
    if (slot == nullptr || !slot->stream)
        return 1;
    SerializedFile* file = slot->stream.get();

    std::vector<SInt32> ownLocalIDs;
    std::vector<SInt32> ownInstanceIDs;
    if (count == -1)
    {
        file->GetLoadableLocalIDs(ownLocalIDs);
        localIDs = ownLocalIDs.data();
        count = (int)ownLocalIDs.size();
        if (progress)
            progress->total += (float)count;
        ownInstanceIDs.assign((size_t)count, 0);
        outInstanceIDs = ownInstanceIDs.data();
    }
    if (count < 0)
        count = 0;

    SInt32 base = 0;
    bool preallocated = false;
    if (preallocate)
    {
        SInt32 largest = 0;
        bool negative = false;
        for (int i = 0; i < count; i++)
        {
            largest = std::max(largest, localIDs[i]);
            negative = negative || localIDs[i] < 0;
        }
        // Mended: a range that would overflow 32-bit IDs, or negative local
        // IDs that would fall below it onto other objects' IDs, fall back to
        // one ID per object.
        preallocated = !negative && m_Remapper->PreallocateIDs(fileIndex, largest, base);
    }
    for (int i = 0; i < count; i++)
    {
        if (preallocated)
            outInstanceIDs[i] = base + 2 * localIDs[i];
        else
            outInstanceIDs[i] = m_Remapper->GetOrAllocateInstanceID(fileIndex, localIDs[i]);
    }
    if (!preallocated)
        RemovePendingAndLoadedIDs(outInstanceIDs, count);

    m_ActiveNameSpace.push_back(fileIndex);
    for (int i = 0; i < count; i++)
    {
        bool singly;
        {
            Mutex::AutoLock integration(m_IntegrationMutex);
            singly = m_LoadedSingly.count(outInstanceIDs[i]) != 0;
        }
        if (outInstanceIDs[i] == 0 || singly)
        {
            Advance(progress, 1);
            continue;
        }
        ReadObjectThreaded(*file, localIDs[i], outInstanceIDs[i], !preallocated, progress);
    }
    m_ActiveNameSpace.pop_back();
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        m_LoadedSingly.clear();
    }
    if (preallocated)
        m_Remapper->ClearPreallocatedIDs();
    return 0;
}

void PersistentManager::AllowIntegrationAndWait(void (*wakeMainThread)())
{
    SetIntegrationAllowed(true);
    if (wakeMainThread != nullptr)
        wakeMainThread();
    // It used to poll every 0.1 s: each load's end waited that long for a
    // main thread that had long finished. A main thread that integrates
    // beside the reads has only the last batch left, some tens of
    // microseconds: the thread looks for its end for a moment before it
    // sleeps. Neither the look nor the wait takes the integration mutex: the
    // main thread's integration step only tries that mutex, and one that met
    // it taken here, just after the wake, integrated nothing.
    auto drained = [this] { return m_PendingRecords.load(std::memory_order_acquire) == 0; };
    if (!SpinUntil(drained, kHandOverRelaxNanoseconds, kHandOverSpinNanoseconds))
    {
        std::unique_lock<std::mutex> lock(m_DrainedMutex);
        m_Drained.wait(lock, drained);
    }
    SetIntegrationAllowed(false);
}

void PersistentManager::NotifyIntegrationDrained()
{
    // Taking the mutex orders this after a waiter's check of the list.
    {
        std::lock_guard<std::mutex> lock(m_DrainedMutex);
    }
    m_Drained.notify_all();
}

void PersistentManager::IntegrateRecord(IntegrationRecord& record)
{
    // Entered with the integration mutex held; released before awakening so
    // that a waiting loading thread can go on.
    if (record.object)
        RegisterObjectInIDMapLocked(record.object);
    bool drained = m_IntegrationList.empty();
    m_IntegrationMutex.Unlock();
    // A level's scene objects are checked together (AwakeQueue); any other
    // record is an object read alone.
    if (record.object && !record.sceneObject && !LetInReadAlone(*record.object))
        record.object = nullptr;
    if (record.object)
        record.object->OnAwake(3);
    if (drained)
        NotifyIntegrationDrained();
}

void PersistentManager::IntegrateLoadedObjects(float budgetSeconds)
{
    if (!m_IntegrationMutex.TryLock())
        return;
    if (!m_IntegrationAllowed)
    {
        m_IntegrationMutex.Unlock();
        return;
    }
    if (!m_IntegrationList.empty())
    {
        double start = SecondsNow();
        while (true)
        {
            // The loading thread hands the rest over once it has read more.
            // Meeting it here, even inside a ThreadAwake, is the normal
            // course of a load integrated beside its reads, no stall to
            // report: only a record it has handed over may be expected read.
            if (m_ReadingWhileIntegrating && !IsHandedOver(m_IntegrationList.front()))
                break;
            IntegrationRecord& first = m_IntegrationList.front();
            // Any other load is integrated once it is read, while its thread
            // waits: a record not read yet there stalls the integration.
            if (!first.ready)
            {
                ErrorString("Stalling Integration because ThreadAwake for object is not completed");
                break;
            }
            IntegrationRecord record = first;
            EraseIntegrationRecord(m_IntegrationList.begin());
            IntegrateRecord(record);
            if (!m_IntegrationMutex.TryLock())
                return;
            if (!m_IntegrationAllowed)
                break;
            if (m_IntegrationList.empty() || SecondsNow() - start > budgetSeconds)
                break;
        }
    }
    m_IntegrationMutex.Unlock();
}

Object* PersistentManager::IntegrateObjectNow(SInt32 instanceID)
{
    m_IntegrationMutex.Lock();
    IntegrationIterator found = FindIntegrationRecord(instanceID);
    if (found == m_IntegrationList.end())
    {
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    if (!found->ready)
    {
        ErrorString("Internal thread activation error. Activating object that has not been fully thread loaded.");
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    IntegrationRecord record = *found;
    EraseIntegrationRecord(found);
    IntegrateRecord(record);
    return record.object;
}

void PersistentManager::TakeThreadedSceneObjects(AwakeQueue& queue)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    ObjectIDMapLock idMapLock;
    for (IntegrationIterator record = m_IntegrationList.begin(); record != m_IntegrationList.end();)
    {
        IntegrationIterator next = std::next(record);
        if (record->sceneObject)
        {
            if (record->object)
            {
                queue.Add(*record->object);
                RegisterObjectInIDMap(record->object);
            }
            EraseIntegrationRecord(record);
        }
        record = next;
    }
}

void PersistentManager::IntegrateAllThreadedObjects(const std::string& scenePath)
{
    AwakeQueue queue;
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        queue.Reserve(m_IntegrationList.size());
        // Each object is queued and entered in the ID map in one visit: a
        // level's objects are out of the cache by the time a second walk
        // would come to them. (Objects of one class go to one queue, so the
        // registry's class lists get them in the same order as when the
        // queues were entered one after another.)
        ObjectIDMapLock idMapLock;
        if (!m_IntegrationList.empty())
            ReserveIDMapEntries(m_IntegrationList.size());
        // The walk asks for the object some records ahead (Prefetch.h); what
        // it reads of each lies in the object's base.
        IntegrationIterator ahead = m_IntegrationList.begin();
        for (size_t i = 0; i < kPrefetchDistance && ahead != m_IntegrationList.end(); i++)
            ++ahead;
        for (const IntegrationRecord& record : m_IntegrationList)
        {
            if (ahead != m_IntegrationList.end())
                PrefetchBytes((ahead++)->object, sizeof(Object));
            if (record.object)
            {
                queue.Add(*record.object);
                RegisterObjectInIDMap(record.object);
            }
        }
        ClearIntegrationRecords();
    }
    queue.SetFilePath(scenePath);
    queue.AwakeAll(3);
    NotifyIntegrationDrained();
}
