#pragma once

// The one place that knows where persistent objects live. It numbers every
// serialized file it has heard of, opens files on demand, translates each
// file's own reference numbers (m_FileID) to global file indices, and gives
// every (file index, local ID) pair an instance ID through its Remapper.
// Objects read on a loading thread wait in the integration list until the
// main thread enters them in the instance-ID map and awakens them.
//
// Lock order: main mutex, then the integration mutex or the path-set mutex,
// then the instance-ID map lock.

#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <sparsehash/dense_hash_map>

#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Threads/Mutex.h"

class AwakeQueue;
class Object;
class ResourceImage;

// The path of the built-in resources file.
extern const char* const kBuiltinResourcesPath;

class PersistentManager
{
public:
    PersistentManager(int flags, int maxCacheBlocks);
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;
    // The cache blocks each file's reader keeps.
    int GetMaxCacheBlocks() const { return m_MaxCacheBlocks; }

    virtual int InsertFileIdentifier(const FileIdentifier& reference, bool create);
    virtual int InsertPathName(const std::string& path, bool create) = 0;
    virtual std::string PathIndexToPathName(int index) = 0;
    virtual FileIdentifier PathIndexToFileIdentifier(int index) = 0;

    // Files and paths.
    void SetPathRemap(const std::string& path, const std::string& target);
    std::string RemapToAbsolutePath(const std::string& path);
    SerializedFile* GetSerializedFile(const std::string& path);
    bool IsFileLoaded(const std::string& path);
    // Why the file cannot be read whole: the reason its opening was refused,
    // or the first of its objects found corrupt; empty when neither (also for
    // a file never opened or missing).
    std::string GetFileReadProblem(const std::string& path);
    bool LoadExternalStream(const std::string& path, const std::string& realPath, UInt32 options, size_t baseOffset);
    bool LoadStreamFromPath(const std::string& path, const std::string& realPath);
    bool LoadFileFromMemory(const std::string& path, UInt8** blocks, size_t baseOffset, size_t streamLength);
    bool IsStreamLoadedExplicitly(const std::string& path);
    void UnloadStream(const std::string& path);
    void UnloadUnusedStreams();
    int GetClassIDInFile(const std::string& path, SInt32 localID);

    // Instance IDs.
    SInt32 PathAndLocalIDToInstanceID(const std::string& path, SInt32 localID);
    void InstanceIDToFileAndPathID(SInt32 instanceID, SInt32& fileID, SInt32& pathID);
    // The path of the file the object of the ID belongs to; empty for an
    // object of no file.
    std::string InstanceIDToPathName(SInt32 instanceID);
    SInt32 FileAndPathIDToInstanceID(SInt32 fileID, SInt32 pathID);
    void ReserveLowInstanceIDs();
    bool ForgetFileInstanceIDs(const std::string& path);
    void GetLoadedInstanceIDsOfFile(const std::string& path, std::set<SInt32>& out);
    Remapper& GetRemapper() { return *m_Remapper; }

    // Objects.
    Object* LoadObject(SInt32 instanceID);
    // Run on an object read alone (by LoadObject, or by a loading thread
    // outside a level's scene objects, as it is integrated), before it
    // awakes: the scene area checks there what the object names
    // (LoadedSceneCheck.h). False: the object is freed, not let in, and the
    // reference that asked for it finds nothing.
    typedef bool ObjectReadAloneCheck(Object& object);
    static void SetObjectReadAloneCheck(ObjectReadAloneCheck* check);
    bool ReloadObjectFromDisk(Object* object);
    void MakeObjectUnpersistent(SInt32 instanceID, int mode);
    bool IsObjectAvailable(SInt32 instanceID);
    // The class the object's file records for it, without reading it; -1
    // where no open file holds it, or for a scene object waiting for its
    // level. One the loading thread has read is answered from the
    // integration list, without the main mutex.
    int GetStoredClassID(SInt32 instanceID);
    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }

    // Writing (the data build): binds an object to a local ID of a file, then
    // writes every bound, live object of that file with its references made
    // file-relative. The written file is closed so that reads see the disk.
    bool MakeObjectPersistent(SInt32 instanceID, const std::string& path, SInt32 localID);
    bool WriteFile(const std::string& path);

    // Translations are relative to the file on top of this stack.
    void PushActiveNameSpace(int fileIndex);
    void PopActiveNameSpace();

    // Loading thread.
    Object* LoadObjectOffMainThread(SInt32 instanceID);
    void LoadObjectsThreaded(const SInt32* instanceIDs, int count, LoadProgress* progress);
    int LoadWholeFileThreaded(const std::string& path, const SInt32* localIDs, SInt32* outInstanceIDs, int count,
                              bool preallocate, LoadProgress* progress);
    // Lets the main thread integrate what was read and waits until it has;
    // `wakeMainThread` (may be null) is called once integration is allowed,
    // so a main thread waiting for the loading thread starts at once.
    void AllowIntegrationAndWait(void (*wakeMainThread)() = nullptr);
    // LoadObjectsThreaded, then AllowIntegrationAndWait, except that the main
    // thread may integrate each object as soon as it is read: integration
    // goes on beside the reads instead of after them. `wakeMainThread` (may
    // be null) is also called after every kIntegrationHandOverBatch reads.
    void LoadObjectsThreadedAndIntegrate(const SInt32* instanceIDs, int count, LoadProgress* progress,
                                         void (*wakeMainThread)());
    static const int kIntegrationHandOverBatch = 128;

    // Main thread.
    void IntegrateLoadedObjects(float budgetSeconds);
    // `scenePath`: the file the scene objects among them were read from, for
    // the loaded-objects check's reports.
    void IntegrateAllThreadedObjects(const std::string& scenePath = std::string());
    // The scene objects read and waiting for integration, entered in the ID
    // map without their awake and given to the caller in the queue (who
    // destroys them: a level refused after its read); assets stay waiting.
    void TakeThreadedSceneObjects(AwakeQueue& queue);
    Object* IntegrateObjectNow(SInt32 instanceID);

    // Integration queries.
    struct IntegrationRecord
    {
        IntegrationRecord() = default;
        IntegrationRecord(const IntegrationRecord& other) { *this = other; }
        IntegrationRecord& operator=(const IntegrationRecord& other)
        {
            instanceID = other.instanceID;
            object = other.object;
            ready = other.ready.load();
            sceneObject = other.sceneObject;
            queued = other.queued;
            order = other.order;
            return *this;
        }

        SInt32 instanceID = 0;
        // The record's place among all records ever added.
        unsigned order = 0;
        // Read only once `ready` is seen set.
        Object* object = nullptr;
        // Set by the loading thread after `object`, without the integration
        // mutex: a reader that sees it set sees the object.
        std::atomic<bool> ready{false};
        // A level's scene object: it waits for the whole level.
        bool sceneObject = false;
        // Added ahead of its read with the rest of a batch of a request, and
        // not being read yet. Only the thread that holds the main mutex for
        // the request touches it before the record is ready.
        bool queued = false;
    };
    // Null when the ID is already waiting: one instance ID never names two
    // objects.
    IntegrationRecord* AddIntegrationEntry(SInt32 instanceID, bool sceneObject = false);
    bool HasPendingIntegration();
    // Integration is allowed and its next record is read: what a main thread
    // that waits for the loading thread may do at once.
    bool HasReadyIntegration();
    bool IsInstanceIDBeingLoaded(SInt32 instanceID);
    Object* FindPendingIntegrationObject(SInt32 instanceID);
    void RemovePendingAndLoadedIDs(SInt32* instanceIDs, int count);
    void SetIntegrationAllowed(bool allowed);
    bool IsIntegrationAllowed();

protected:
    struct StreamSlot
    {
        std::unique_ptr<SerializedFile> stream;
        SInt32 highestLocalID = 0;
        std::vector<std::unique_ptr<ResourceImage>> images;
        // Why the last attempt to open the file was refused.
        std::string openProblem;
        // The first corrupt object the file's last stream met, kept when that
        // stream is closed, until the file is opened again.
        std::string objectProblem;
    };

    // Appends an empty slot and name-space maps for a new file index.
    void AddStreamSlot();
    StreamSlot* GetStream(int fileIndex);
    void RegisterNameSpace(int fileIndex);
    void CloseStream(int fileIndex);
    int GetActiveNameSpace() const { return m_ActiveNameSpace.empty() ? -1 : m_ActiveNameSpace.back(); }
    // The object read; null when none was (also when the ID was waiting
    // already).
    Object* ReadObjectThreaded(SerializedFile& file, SInt32 localID, SInt32 instanceID, bool persistent,
                               LoadProgress* progress);
    // Reads the object of a queued record, with the main mutex held.
    Object* ReadQueuedObject(IntegrationRecord& record, SerializedFile& file, SInt32 localID, LoadProgress* progress);
    void ReadObjectsThreaded(const SInt32* instanceIDs, int count, LoadProgress* progress, void (*wakeMainThread)());
    void IntegrateRecord(IntegrationRecord& record);
    // The read-alone check of an object just read and in the ID map, not
    // awake yet; one refused is freed.
    static bool LetInReadAlone(Object& object);
    // With the integration mutex held.
    IntegrationRecord* AddIntegrationEntryLocked(SInt32 instanceID, bool sceneObject);
    typedef std::pmr::list<IntegrationRecord>::iterator IntegrationIterator;
    IntegrationIterator FindIntegrationRecord(SInt32 instanceID);
    void EraseIntegrationRecord(IntegrationIterator record);
    void ClearIntegrationRecords();
    void ForgetIntegratedWhileReading();

    std::vector<StreamSlot> m_Streams;
    std::vector<std::map<int, int>> m_GlobalToLocal;
    std::vector<std::map<int, int>> m_LocalToGlobal;
    std::unique_ptr<Remapper> m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_PathRemaps;
    int m_MaxCacheBlocks;
    std::vector<int> m_ActiveNameSpace;
    std::set<std::string> m_ExplicitlyLoadedPaths;
    Mutex m_ExplicitPathsMutex;
    Mutex m_Mutex;

    Mutex m_IntegrationMutex;
    // In load order; the index finds a record by its ID, since a level's
    // every object is looked up while thousands wait. The records' nodes come
    // from a pool and the index is an open table kept at its largest size:
    // a level's load and the next one's reuse both instead of allocating and
    // freeing a node per object.
    std::pmr::unsynchronized_pool_resource m_IntegrationNodes;
    std::pmr::list<IntegrationRecord> m_IntegrationList{&m_IntegrationNodes};
    google::dense_hash_map<SInt32, IntegrationIterator> m_IntegrationIndex;
    // Entries erased from the index since it was last cleared.
    size_t m_IntegrationErased = 0;
    // The index's reserved keys are no object's instance ID.
    static bool IsIndexableID(SInt32 instanceID);
    bool IsIndexed(SInt32 instanceID) const;
    std::set<SInt32> m_LoadedSingly;
    // Nesting of single reads on the loading thread (under the main mutex).
    enum
    {
        kMaxSingleReadDepth = 64
    };
    int m_SingleReadDepth = 0;
    bool m_IntegrationAllowed;
    // While the loading thread reads objects that the main thread integrates
    // as they come (LoadObjectsThreadedAndIntegrate), the main thread takes
    // only the records handed over to it, a batch at a time (the ones after
    // are queued or being read), and the index keeps the ID of each record
    // integrated, pointing at the list's end: an ID named twice in the
    // request is not read again after its first read was integrated.
    bool m_ReadingWhileIntegrating = false;
    // The records added before this place are handed over.
    unsigned m_HandedOverBefore = 0;
    bool IsHandedOver(const IntegrationRecord& record) const;
    // Records ever added; a main-thread load that waited for the main mutex
    // looks at the list again only when it grew in between.
    std::atomic<unsigned> m_IntegrationEntriesAdded{0};
    // Signalled (never under the integration mutex) whenever the integration
    // list runs empty; the loading thread waits on it for the main thread.
    std::mutex m_DrainedMutex;
    std::condition_variable m_Drained;
    // The records in the integration list, changed with it under the
    // integration mutex and read without it by the loading thread waiting
    // for the list to drain.
    std::atomic<size_t> m_PendingRecords{0};
    void NotifyIntegrationDrained();
};

// Files identified by path name; paths that differ only in ASCII case are
// the same file, and the path stored is the one first given.
class PathNamePersistentManager : public PersistentManager
{
public:
    PathNamePersistentManager(int flags, int maxCacheBlocks) : PersistentManager(flags, maxCacheBlocks) {}

    int InsertPathName(const std::string& path, bool create) override;
    std::string PathIndexToPathName(int index) override;
    FileIdentifier PathIndexToFileIdentifier(int index) override;

private:
    std::map<std::string, int> m_PathToIndex;
    std::vector<std::string> m_IndexToPath;
};

PersistentManager& GetPersistentManager();
PersistentManager* GetPersistentManagerInstance();

// What the object model asks of the persistent manager, answered by the
// manager alive at the time of the call (as if none was there when there is
// none). The engine's start-up installs it (SetPersistentObjectCallbacks).
struct PersistentObjectCallbacks;
const PersistentObjectCallbacks& GetPersistentManagerObjectCallbacks();
