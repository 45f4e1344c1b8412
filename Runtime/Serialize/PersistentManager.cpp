/*
 * Numbers serialized files, opens them on demand and translates between (file, local ID) pairs and
 * instance IDs, so a stored reference can be followed to its object. InsertPathName turns a path
 * into an index, GetStream opens the slot of that index, and RegisterNameSpace ties the file's own
 * reference numbers to global indices. LoadObject finds the slot of an instance ID, keeps its file
 * on top of the name-space stack during the read, then awakens the object; WriteFile uses the same
 * stack to translate references the other way. The main mutex covers slots, maps and stack, and
 * nested calls lock it again on the same thread.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

const char* const kBuiltinResourcesPath = "library/tavro default resources";

namespace
{
PersistentManager* gPersistentManager = nullptr;
PersistentManager::ObjectReadAloneCheck* gObjectReadAloneCheck = nullptr;

// stat follows symbolic links, so a link to a regular file counts, while a directory, a missing
// file or an empty path does not.
bool IsRegularPath(const std::string& path)
{
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsBuiltinResourcesPath(const std::string& path)
{
    return CompareCaseInsensitiveAscii(path, kBuiltinResourcesPath) == 0;
}

// Orders entries for std::lower_bound. It must use the same case-blind comparison as the equality
// tests in SetPathRemap and RemapToAbsolutePath, or a path in another case would miss its entry.
bool RemapLess(const std::pair<std::string, std::string>& a, const std::string& path)
{
    return CompareCaseInsensitiveAscii(a.first, path) < 0;
}

// Each callback tests the global at the time of the call, so the table can stay installed before a
// manager exists and after it is gone. Without one, the answers are null, false, 0 or -1.
Object* CallbackLoadObject(InstanceID id)
{
    return gPersistentManager ? gPersistentManager->LoadObject(id) : nullptr;
}
Object* CallbackLoadObjectOffMainThread(InstanceID id)
{
    return gPersistentManager ? gPersistentManager->LoadObjectOffMainThread(id) : nullptr;
}
bool CallbackIsObjectAvailable(InstanceID id)
{
    return gPersistentManager && gPersistentManager->IsObjectAvailable(id);
}
void CallbackMakeObjectUnpersistent(InstanceID id, int mode)
{
    if (gPersistentManager)
        gPersistentManager->MakeObjectUnpersistent(id, mode);
}
InstanceID CallbackFileAndPathIDToInstanceID(SInt32 fileID, SInt32 pathID)
{
    return gPersistentManager ? gPersistentManager->FileAndPathIDToInstanceID(fileID, pathID) : 0;
}
void CallbackInstanceIDToFileAndPathID(InstanceID id, SInt32& fileID, SInt32& pathID)
{
    // Cleared first so that the caller gets the null reference (0, 0) when no manager is alive.
    fileID = pathID = 0;
    if (gPersistentManager)
        gPersistentManager->InstanceIDToFileAndPathID(id, fileID, pathID);
}
ClassID CallbackStoredClassID(InstanceID id)
{
    return gPersistentManager ? gPersistentManager->GetStoredClassID(id) : -1;
}

// Filled by position: the order here has to follow the order of the fields in
// PersistentObjectCallbacks.
const PersistentObjectCallbacks kCallbacks = {
    CallbackLoadObject,
    CallbackLoadObjectOffMainThread,
    CallbackIsObjectAvailable,
    CallbackMakeObjectUnpersistent,
    CallbackFileAndPathIDToInstanceID,
    CallbackInstanceIDToFileAndPathID,
    CallbackStoredClassID,
};
} // namespace

const PersistentObjectCallbacks& GetPersistentManagerObjectCallbacks()
{
    return kCallbacks;
}

// Needs a live manager, since the pointer is dereferenced untested. Code that may run before
// construction or after destruction uses GetPersistentManagerInstance and checks for null.
PersistentManager& GetPersistentManager()
{
    return *gPersistentManager;
}

PersistentManager* GetPersistentManagerInstance()
{
    return gPersistentManager;
}

PersistentManager::PersistentManager(int, int maxCacheBlocks)
    : m_Remapper(new Remapper()), m_MaxCacheBlocks(maxCacheBlocks), m_IntegrationAllowed(false)
{
    // A dense_hash_map must be given its empty key before the first insertion and its deleted key
    // before the first erase. Both keys are thereby barred as real entries.
    m_IntegrationIndex.set_empty_key(kRegistryEmptyKey);
    m_IntegrationIndex.set_deleted_key(kRegistryDeletedKey);
    // A minimum load of zero stops the table from shrinking after erasures, so its buckets are
    // reused by the next load.
    m_IntegrationIndex.min_load_factor(0.0f);
    // The manager constructed last is the one the accessors and callbacks reach.
    gPersistentManager = this;
    RegisterDefaultTypeConversions();
}

PersistentManager::~PersistentManager()
{
    {
        Mutex::AutoLock lock(m_Mutex);
        // Streams go first, by hand: a slot's members are destroyed in reverse order, which would
        // free the resource images before the stream that was given pointers to them.
        for (StreamSlot& slot : m_Streams)
            slot.stream.reset();
        m_Remapper.reset();
        // A manager constructed later may have taken the global over; destroying this one must not
        // clear that pointer.
        if (gPersistentManager == this)
            gPersistentManager = nullptr;
    }
    // Objects still waiting for integration are known to nobody else; they
    // are freed with the list instead of being leaked.
    Mutex::AutoLock lock(m_IntegrationMutex);
    for (IntegrationRecord& record : m_IntegrationList)
    {
        // The object pointer may be read only once ready is set, so a record whose read did not
        // finish is passed over.
        if (record.ready && record.object)
        {
            record.object->SetIsPersistent(false);
            DestroyAndFreeLocked(record.object);
        }
    }
    ClearIntegrationRecords();
}

// Two references with the same path name yield the same index; nothing else in the identifier is
// looked at.
int PersistentManager::InsertFileIdentifier(const FileIdentifier& reference, bool create)
{
    return InsertPathName(reference.pathName, create);
}

// The three vectors share the file index and must grow together. Growing may move them, so a
// StreamSlot reference or pointer held across this call can dangle.
void PersistentManager::AddStreamSlot()
{
    m_Streams.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

// An empty target removes the entry. A path already present keeps its target, so changing it takes
// a removal first and then a second call.
void PersistentManager::SetPathRemap(const std::string& path, const std::string& target)
{
    Mutex::AutoLock lock(m_Mutex);
    // lower_bound gives the match or the place where the path belongs, which keeps the vector
    // sorted: with entries "a" and "c", "b" is inserted in front of "c".
    auto at = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), path, RemapLess);
    bool exists = at != m_PathRemaps.end() && CompareCaseInsensitiveAscii(at->first, path) == 0;
    if (target.empty())
    {
        if (exists)
            m_PathRemaps.erase(at);
    }
    else if (!exists)
        m_PathRemaps.insert(at, std::make_pair(path, target));
}

// A remapped target is returned exactly as it was registered; only a path without an entry is made
// absolute here.
std::string PersistentManager::RemapToAbsolutePath(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    auto at = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), path, RemapLess);
    if (at != m_PathRemaps.end() && CompareCaseInsensitiveAscii(at->first, path) == 0)
        return at->second;
    return MakeSerializePathAbsolute(path);
}

// Fills both translation maps of a file from its external list. The slot must already hold its
// stream, and the maps should be empty, as CloseStream leaves them.
void PersistentManager::RegisterNameSpace(int fileIndex)
{
    StreamSlot& slot = m_Streams[fileIndex];
    // The mark does not fall when a file is opened again: after 500, a new stream whose highest ID
    // is 300 leaves it at 500.
    slot.highestLocalID = std::max(slot.highestLocalID, slot.stream->GetHighestLocalID());
    // Copied: inserting paths below may add slots and move the vectors.
    std::vector<FileIdentifier> externals = slot.stream->GetExternalRefs();
    for (size_t k = 0; k < externals.size(); k++)
    {
        // External numbers start at 1 because 0 means the file itself. If the list names files
        // with global indices 4 and 7, file ID 1 maps to 4 and 2 maps to 7. The maps are indexed
        // afresh on each pass, as the insertion may have moved them.
        int global = InsertFileIdentifier(externals[k], true);
        m_GlobalToLocal[fileIndex][global] = (int)k + 1;
        m_LocalToGlobal[fileIndex][(int)k + 1] = global;
    }
    // Written after the externals, so a file that lists itself still translates its own index to
    // 0.
    m_GlobalToLocal[fileIndex][fileIndex] = 0;
    m_LocalToGlobal[fileIndex][0] = fileIndex;
}

// Opens the file on first use; the main mutex must be held. Null means an index out of range. A
// missing or refused file gives a slot with a null stream instead, so callers test both, and the
// next call tries to open it again.
PersistentManager::StreamSlot* PersistentManager::GetStream(int fileIndex)
{
    if (fileIndex < 0 || (size_t)fileIndex >= m_Streams.size())
        return nullptr;
    if (m_Streams[fileIndex].stream)
        return &m_Streams[fileIndex];
    std::string path = PathIndexToPathName(fileIndex);
    if (path.empty())
        return &m_Streams[fileIndex];
    std::string real = RemapToAbsolutePath(path);
    if (!IsRegularPath(real))
    {
        // A missing file is no refused one.
        m_Streams[fileIndex].openProblem.clear();
        return &m_Streams[fileIndex];
    }
    // Decided by the logical path, before remapping, so the built-in file keeps its option
    // wherever its path is redirected to.
    UInt32 options = IsBuiltinResourcesPath(path) ? kBuiltinResourcesFile : 0;

    StreamSlot& slot = m_Streams[fileIndex];
    slot.images.clear();
    ResourceImage* images[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; i++)
    {
        // Each image has a fixed place in the array by its suffix, and an absent one stays null:
        // if only the second exists, the array is null, image, null, while slot.images holds one
        // entry. The raw pointers survive vector growth because each image is its own heap object.
        std::string imagePath = real + "." + kResourceImageSuffixes[i];
        if (IsRegularPath(imagePath))
        {
            slot.images.emplace_back(new ResourceImage(imagePath, i == 2));
            images[i] = slot.images.back().get();
        }
    }
    std::unique_ptr<SerializedFile> file(new SerializedFile());
    if (file->InitializeRead(real, images, FileCacherRead::kSerializedFileCacheSize, (size_t)m_MaxCacheBlocks,
                             options, 0))
    {
        // Opened afresh (the file may have been written again since): what
        // an earlier stream of it met is no longer known to hold.
        slot.openProblem.clear();
        slot.objectProblem.clear();
        // Stored before RegisterNameSpace, which reads the external list through the slot. That
        // call may also move m_Streams, so the local slot reference is not used after it.
        slot.stream = std::move(file);
        RegisterNameSpace(fileIndex);
    }
    else
    {
        slot.openProblem = file->GetReadProblem();
        // The reason must not be empty, since GetFileReadProblem takes an empty openProblem to
        // mean that opening was not refused.
        if (slot.openProblem.empty())
            slot.openProblem = "it could not be opened";
        slot.images.clear();
    }
    // Indexed again rather than returned through the local reference, which registering new
    // external paths may have invalidated.
    return &m_Streams[fileIndex];
}

// The slot keeps ownership: the pointer is good until the stream is closed or replaced. An unknown
// path is given an index even if no such file exists.
SerializedFile* PersistentManager::GetSerializedFile(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    StreamSlot* slot = GetStream(InsertPathName(path, true));
    return slot ? slot->stream.get() : nullptr;
}

// Opens nothing and adds no path. A refused opening is reported first, then what the open stream
// has met, then what CloseStream saved from an earlier one.
std::string PersistentManager::GetFileReadProblem(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    int index = InsertPathName(path, false);
    if (index < 0 || (size_t)index >= m_Streams.size())
        return std::string();
    const StreamSlot& slot = m_Streams[index];
    if (!slot.openProblem.empty())
        return slot.openProblem;
    if (slot.stream && !slot.stream->GetReadProblem().empty())
        return slot.stream->GetReadProblem();
    return slot.objectProblem;
}

bool PersistentManager::IsFileLoaded(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    int index = InsertPathName(path, false);
    return index != -1 && m_Streams[index].stream != nullptr;
}

// Binds a logical path to a file at another place, starting at baseOffset. It refuses a path whose
// stream is already open instead of replacing it.
bool PersistentManager::LoadExternalStream(const std::string& path, const std::string& realPath, UInt32 options,
                                           size_t baseOffset)
{
    Mutex::AutoLock lock(m_Mutex);
    int index = InsertPathName(path, true);
    if (index == -1 || m_Streams[index].stream || !IsRegularPath(realPath))
        return false;
    std::unique_ptr<SerializedFile> file(new SerializedFile());
    if (!file->InitializeRead(realPath, nullptr, FileCacherRead::kSerializedFileCacheSize, (size_t)m_MaxCacheBlocks,
                              options, baseOffset))
        return false;
    // Marks the stream so that UnloadUnusedStreams leaves it open. GetStream would look for the
    // file under the logical path, which need not lead to realPath.
    file->SetKeptLoaded(true);
    m_Streams[index].stream = std::move(file);
    RegisterNameSpace(index);
    Mutex::AutoLock paths(m_ExplicitPathsMutex);
    m_ExplicitlyLoadedPaths.insert(path);
    return true;
}

// Replaces a stream already open under the path. The old one is closed before the new file is
// tried, so a failed opening leaves the slot without a stream.
bool PersistentManager::LoadStreamFromPath(const std::string& path, const std::string& realPath)
{
    Mutex::AutoLock lock(m_Mutex);
    int index = InsertPathName(path, true);
    if (index == -1 || !IsRegularPath(realPath))
        return false;
    if (m_Streams[index].stream)
    {
        ErrorString("Tryng to load a stream which is already loaded.");
        // The earlier file is released with its name space before the slot
        // is opened again, so no reader or stale mapping is left behind.
        CloseStream(index);
    }
    std::unique_ptr<SerializedFile> file(new SerializedFile());
    if (!file->InitializeRead(realPath, nullptr, FileCacherRead::kSerializedFileCacheSize, (size_t)m_MaxCacheBlocks,
                              kSerializedFileRead, 0))
        return false;
    file->SetKeptLoaded(true);
    m_Streams[index].stream = std::move(file);
    m_Streams[index].openProblem.clear();
    m_Streams[index].objectProblem.clear();
    RegisterNameSpace(index);
    Mutex::AutoLock paths(m_ExplicitPathsMutex);
    m_ExplicitlyLoadedPaths.insert(path);
    return true;
}

bool PersistentManager::LoadFileFromMemory(const std::string& path, UInt8** blocks, size_t baseOffset,
                                           size_t streamLength)
{
    Mutex::AutoLock lock(m_Mutex);
    int index = InsertPathName(path, true);
    if (index == -1)
        return false;
    UInt32 options = IsBuiltinResourcesPath(path) ? (kBuiltinResourcesFile | kSerializedFileRead) : kSerializedFileRead;
    std::unique_ptr<SerializedFile> file(new SerializedFile());
    // Opened before the old stream is closed, unlike in LoadStreamFromPath: if these bytes are
    // refused, the earlier stream stays in place.
    if (!file->InitializeReadFromMemory(RemapToAbsolutePath(path), blocks, streamLength, baseOffset, options))
        return false;
    CloseStream(index);
    m_Streams[index].stream = std::move(file);
    // Other bytes under the same name: what the old ones met is gone.
    m_Streams[index].openProblem.clear();
    m_Streams[index].objectProblem.clear();
    RegisterNameSpace(index);
    Mutex::AutoLock paths(m_ExplicitPathsMutex);
    m_ExplicitlyLoadedPaths.insert(path);
    return true;
}

bool PersistentManager::IsStreamLoadedExplicitly(const std::string& path)
{
    // Takes just the path-set mutex, so the answer does not wait for a loading thread that holds
    // the main mutex through its reads.
    Mutex::AutoLock paths(m_ExplicitPathsMutex);
    return m_ExplicitlyLoadedPaths.count(path) != 0;
}

// Releases the stream, its images and its name space. Instance IDs stay in the remapper, so
// objects of the file can be found again once GetStream reopens it.
void PersistentManager::CloseStream(int fileIndex)
{
    StreamSlot& slot = m_Streams[fileIndex];
    // Saved before the stream is freed, because the text lives in it. A problem noted earlier is
    // kept, so the first one met is the one reported.
    if (slot.stream && slot.objectProblem.empty())
        slot.objectProblem = slot.stream->GetReadProblem();
    // The stream goes before the images, whose raw pointers it was given.
    m_Streams[fileIndex].stream.reset();
    m_Streams[fileIndex].images.clear();
    m_GlobalToLocal[fileIndex].clear();
    m_LocalToGlobal[fileIndex].clear();
}

void PersistentManager::UnloadStream(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    int index = InsertPathName(path, false);
    if (index == -1 || !m_Streams[index].stream)
        return;
    CloseStream(index);
    Mutex::AutoLock paths(m_ExplicitPathsMutex);
    m_ExplicitlyLoadedPaths.erase(path);
}

void PersistentManager::UnloadUnusedStreams()
{
    Mutex::AutoLock lock(m_Mutex);
    int unloaded = 0;
    int kept = 0;
    for (size_t i = 0; i < m_Streams.size(); i++)
    {
        SerializedFile* file = m_Streams[i].stream.get();
        if (file == nullptr)
            continue;
        // A memory-backed stream has no file to be reopened from, and a kept one may come from a
        // path GetStream would not find. The others are closed, since the next GetStream opens
        // them again.
        if (file->IsMemoryBacked() || file->IsKeptLoaded())
        {
            kept++;
            continue;
        }
        CloseStream((int)i);
        unloaded++;
    }
    ConsolePrintf("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: %d)\n",
                  unloaded, kept, 0);
}

// Opens the file if needed, but does not read the object. -1 stands for no usable file or no such
// object in it.
int PersistentManager::GetClassIDInFile(const std::string& path, SInt32 localID)
{
    Mutex::AutoLock lock(m_Mutex);
    StreamSlot* slot = GetStream(InsertPathName(path, true));
    if (slot == nullptr || !slot->stream || !slot->stream->IsAvailable(localID))
        return -1;
    return slot->stream->GetClassID(localID);
}

// Hands out an ID without opening the file, so having an ID does not prove that the object exists.
SInt32 PersistentManager::PathAndLocalIDToInstanceID(const std::string& path, SInt32 localID)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Remapper->GetOrAllocateInstanceID(InsertPathName(path, true), localID);
}

// Each push needs its pop, since references are translated against whatever is on top: a leftover
// entry would resolve later ones in the wrong file.
void PersistentManager::PushActiveNameSpace(int fileIndex)
{
    Mutex::AutoLock lock(m_Mutex);
    m_ActiveNameSpace.push_back(fileIndex);
}

void PersistentManager::PopActiveNameSpace()
{
    Mutex::AutoLock lock(m_Mutex);
    if (!m_ActiveNameSpace.empty())
        m_ActiveNameSpace.pop_back();
}

std::string PersistentManager::InstanceIDToPathName(SInt32 instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    int global;
    SInt32 local;
    if (instanceID == 0 || !m_Remapper->InstanceIDToSerializedObject(instanceID, global, local))
        return std::string();
    return PathIndexToPathName(global);
}

// Turns an instance ID into a reference relative to the active file. With file 4 active, an object
// of file 4 gets file ID 0, and one of file 7 gets the number listed for 7. The result stays (0,
// 0), the null reference, when the ID is 0 or unknown or no file is active.
void PersistentManager::InstanceIDToFileAndPathID(SInt32 instanceID, SInt32& fileID, SInt32& pathID)
{
    Mutex::AutoLock lock(m_Mutex);
    fileID = pathID = 0;
    int global;
    SInt32 local;
    int active = GetActiveNameSpace();
    if (instanceID == 0 || active < 0 || !m_Remapper->InstanceIDToSerializedObject(instanceID, global, local))
        return;
    std::map<int, int>& globalToLocal = m_GlobalToLocal[active];
    auto found = globalToLocal.find(global);
    if (found != globalToLocal.end())
    {
        fileID = found->second;
        pathID = local;
        return;
    }
    // A reference to a file the written file does not list yet: it becomes
    // a new external reference.
    StreamSlot& slot = m_Streams[active];
    if (!slot.stream)
        return;
    // The new number is entered in both maps, so the next reference to the same file finds it
    // above and the external list gains no duplicate.
    SInt32 newFileID = slot.stream->AddExternalReference(PathIndexToFileIdentifier(global));
    globalToLocal[global] = newFileID;
    m_LocalToGlobal[active][newFileID] = global;
    fileID = newFileID;
    pathID = local;
}

// The reverse translation. Path ID 0 is the null reference and gives 0, as does a file ID the
// active file does not list. A valid pair gets an instance ID even if its object has not been
// loaded.
SInt32 PersistentManager::FileAndPathIDToInstanceID(SInt32 fileID, SInt32 pathID)
{
    Mutex::AutoLock lock(m_Mutex);
    int active = GetActiveNameSpace();
    if (pathID == 0 || active < 0)
        return 0;
    int global;
    if (fileID == 0)
        global = active;
    else
    {
        auto found = m_LocalToGlobal[active].find(fileID);
        if (found == m_LocalToGlobal[active].end())
            return 0;
        global = found->second;
    }
    return m_Remapper->GetOrAllocateInstanceID(global, pathID);
}

void PersistentManager::ReserveLowInstanceIDs()
{
    // Raises the mark but does not lower it: 300 becomes 10000, while 12000 stays.
    if (m_Remapper->GetHighestInstanceID() < 10000)
        m_Remapper->SetHighestInstanceID(10000);
    Object::ClampRuntimeInstanceIDCounter();
}

// True means that the path is known, even if no ID was removed. The removed IDs are not passed on.
bool PersistentManager::ForgetFileInstanceIDs(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    int index = InsertPathName(path, false);
    if (index == -1)
        return false;
    std::vector<SInt32> removed;
    m_Remapper->RemoveFile(index, removed);
    return true;
}

void PersistentManager::GetLoadedInstanceIDsOfFile(const std::string& path, std::set<SInt32>& out)
{
    Mutex::AutoLock lock(m_Mutex);
    int index = InsertPathName(path, false);
    if (index != -1)
        m_Remapper->GetLoadedInstanceIDsOfFile(index, out);
}

// Returns the object for an ID, reading it if need be; null when it cannot be had now. The
// integration list is asked before the main mutex is taken, since a loading thread may hold that
// mutex for a long read.
Object* PersistentManager::LoadObject(SInt32 instanceID)
{
    // An object still waiting for integration is integrated now; one whose
    // loading-thread read is unfinished is not read a second time. A level's
    // scene objects come into the world together, checked and in their awake
    // order: a reference followed to one of them before (a script's
    // constructor, a stored reference naming the wrong object) finds nothing,
    // rather than one alone, awake and unchecked, that the old scene's
    // unloading might destroy.
    m_IntegrationMutex.Lock();
    IntegrationIterator found = FindIntegrationRecord(instanceID);
    bool pending = found != m_IntegrationList.end();
    bool waitsForItsLevel = pending && found->sceneObject;
    bool read = pending && found->ready;
    // Taken together with the lookup so that later growth shows: if it is 40 here and 41 once the
    // main mutex is held, the list is searched again.
    unsigned added = m_IntegrationEntriesAdded.load(std::memory_order_relaxed);
    // Released before the main mutex is taken below: the lock order puts the main mutex first, and
    // waiting for it with this one held could deadlock.
    m_IntegrationMutex.Unlock();
    if (waitsForItsLevel)
        return nullptr;
    if (read)
        return IntegrateObjectNow(instanceID);
    Mutex::AutoLock lock(m_Mutex);
    // One being read, or not read yet, may have been read by the loading
    // thread while this call waited for the main mutex (the thread holds it
    // through its reads, and the main thread integrates beside them): the
    // list is asked again rather than a second object read under the same ID.
    if (pending || m_IntegrationEntriesAdded.load(std::memory_order_relaxed) != added)
    {
        m_IntegrationMutex.Lock();
        found = FindIntegrationRecord(instanceID);
        pending = found != m_IntegrationList.end();
        waitsForItsLevel = pending && found->sceneObject;
        m_IntegrationMutex.Unlock();
        if (pending)
            return waitsForItsLevel ? nullptr : IntegrateObjectNow(instanceID);
    }
    // Nor is one not read yet read alone while its level is read (on this
    // thread, by PlayerLoadLevel): the level's read would then make a second
    // object under the same ID.
    if (m_Remapper->IsInPreallocatedRange(instanceID))
        return nullptr;
    int fileIndex;
    SInt32 localID;
    if (!m_Remapper->InstanceIDToSerializedObject(instanceID, fileIndex, localID) || fileIndex == -1)
        return nullptr;
    StreamSlot* slot = GetStream(fileIndex);
    if (slot == nullptr || !slot->stream)
        return nullptr;
    // A reference read inside this object may load another one first; that
    // one may already have come in while the outer read was going on.
    Object* existing = LookUpObjectInIDMap(instanceID);
    if (existing)
        return existing;
    Object* object = nullptr;
    // References inside the object are relative to its own file. A nested LoadObject pushes its
    // file and pops it again, which brings this one back on top for the rest of the read.
    m_ActiveNameSpace.push_back(fileIndex);
    // A nested load may add slots and move m_Streams, so slot is not touched after this call. The
    // pointer stays null if no object was made.
    slot->stream->ReadObject(localID, instanceID, kCreateOnMainThread, true, &object);
    m_ActiveNameSpace.pop_back();
    // Checked before OnAwake, so a refused object is freed without having been awake.
    if (object && !LetInReadAlone(*object))
        return nullptr;
    if (object)
        object->OnAwake(1);
    return object;
}

// One check shared by every manager; null turns it off and lets each object in.
void PersistentManager::SetObjectReadAloneCheck(ObjectReadAloneCheck* check)
{
    gObjectReadAloneCheck = check;
}

bool PersistentManager::LetInReadAlone(Object& object)
{
    if (gObjectReadAloneCheck == nullptr || gObjectReadAloneCheck(object))
        return true;
    // Nothing holds it yet but the ID map (the check takes it out of any list
    // that took it in meanwhile): the reference that asked for it finds
    // nothing, as for an object the file does not hold.
    object.SetIsPersistent(false);
    DestroyAndFreeLocked(&object);
    return false;
}

// Reads the stored data again for an object that already exists, passing in its own pointer and ID
// where LoadObject passes a null pointer, and then awakens it once more.
bool PersistentManager::ReloadObjectFromDisk(Object* object)
{
    if (object == nullptr)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    int fileIndex;
    SInt32 localID;
    if (!m_Remapper->InstanceIDToSerializedObject(object->GetInstanceID(), fileIndex, localID))
    {
        ErrorString("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    StreamSlot* slot = fileIndex == -1 ? nullptr : GetStream(fileIndex);
    if (slot == nullptr || !slot->stream)
    {
        ErrorString("Trying to reload asset but can't find object on disk");
        return false;
    }
    m_ActiveNameSpace.push_back(fileIndex);
    slot->stream->ReadObject(localID, object->GetInstanceID(), kCreateOnMainThread, true, &object);
    m_ActiveNameSpace.pop_back();
    object->OnAwake(1);
    return true;
}

// Cuts the tie between an object and its file. Mode 1 also marks the stored object destroyed in
// its stream, opening the file if needed. An object that is not loaded still loses its mapping.
void PersistentManager::MakeObjectUnpersistent(SInt32 instanceID, int mode)
{
    Object* object = LookUpObjectInIDMap(instanceID);
    // A loaded object that is already unpersistent needs nothing, and leaving here avoids waiting
    // for the main mutex.
    if (object && !object->IsPersistent())
        return;
    Mutex::AutoLock lock(m_Mutex);
    int fileIndex;
    SInt32 localID;
    // Has to come before RemoveInstanceID, which drops the mapping that yields the file and local
    // ID.
    if (mode == 1 && m_Remapper->InstanceIDToSerializedObject(instanceID, fileIndex, localID) && fileIndex != -1)
    {
        StreamSlot* slot = GetStream(fileIndex);
        if (slot && slot->stream)
            slot->stream->MarkObjectDestroyed(localID);
    }
    m_Remapper->RemoveInstanceID(instanceID);
    if (object)
        object->SetIsPersistent(false);
}

// Tells whether a load could succeed without reading the object: the file must hold it, and its
// class must be known and not abstract. An ID already being loaded counts at once, without the
// main mutex.
bool PersistentManager::IsObjectAvailable(SInt32 instanceID)
{
    if (IsInstanceIDBeingLoaded(instanceID))
        return true;
    Mutex::AutoLock lock(m_Mutex);
    int fileIndex;
    SInt32 localID;
    if (!m_Remapper->InstanceIDToSerializedObject(instanceID, fileIndex, localID) || fileIndex == -1)
        return false;
    StreamSlot* slot = GetStream(fileIndex);
    if (slot == nullptr || !slot->stream || !slot->stream->IsAvailable(localID))
        return false;
    const ObjectClassInfo* info = Object::ClassIDToClassInfo(slot->stream->GetClassID(localID));
    return info && !info->isAbstract;
}

int PersistentManager::GetStoredClassID(SInt32 instanceID)
{
    // Asked of the integration list first, as LoadObject asks it: the
    // loading thread holds the main mutex through its whole read, and a
    // reference followed to an object it has read already, or to a scene
    // object waiting for its level, is answered without waiting for the rest
    // of that read. The read object is of the class its file records; a
    // scene object waiting is not loaded for anyone (-1, leaving the answer
    // to the load).
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        IntegrationIterator found = FindIntegrationRecord(instanceID);
        if (found != m_IntegrationList.end())
        {
            // Tested before ready, so a scene object answers -1 even when its read has finished.
            if (found->sceneObject)
                return -1;
            if (found->ready)
                return found->object != nullptr ? found->object->GetClassID() : -1;
        }
    }
    // The integration mutex was released with the block above. Taking the main mutex inside it
    // would reverse the lock order.
    Mutex::AutoLock lock(m_Mutex);
    int fileIndex;
    SInt32 localID;
    if (!m_Remapper->InstanceIDToSerializedObject(instanceID, fileIndex, localID) || fileIndex == -1)
        return -1;
    StreamSlot* slot = GetStream(fileIndex);
    if (slot == nullptr || !slot->stream || !slot->stream->IsAvailable(localID))
        return -1;
    return slot->stream->GetClassID(localID);
}

// Binds the ID whether or not its object is loaded. Local ID 0 is refused because it means null in
// a stored reference.
bool PersistentManager::MakeObjectPersistent(SInt32 instanceID, const std::string& path, SInt32 localID)
{
    Mutex::AutoLock lock(m_Mutex);
    int index = InsertPathName(path, true);
    if (index == -1 || localID == 0 || !m_Remapper->SetupRemapping(instanceID, index, localID))
        return false;
    Object* object = LookUpObjectInIDMap(instanceID);
    if (object)
        object->SetIsPersistent(true);
    return true;
}

bool PersistentManager::WriteFile(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    int index = InsertPathName(path, true);
    if (index == -1)
        return false;

    // Only objects in memory are gathered, and the loop below relies on each ID having a live one.
    // What the old file held but is not loaded does not reach the new file.
    std::set<SInt32> ids;
    m_Remapper->GetLoadedInstanceIDsOfFile(index, ids);
    std::vector<std::pair<SInt32, Object*>> objects;
    for (SInt32 id : ids)
    {
        int fileIndex;
        SInt32 localID;
        m_Remapper->InstanceIDToSerializedObject(id, fileIndex, localID);
        objects.push_back({localID, LookUpObjectInIDMap(id)});
    }
    // The set is ordered by instance ID, which depends on load order. Sorting by local ID gives a
    // stable layout: local IDs 5 and 2 are written as 2, 5.
    std::sort(objects.begin(), objects.end(),
              [](const std::pair<SInt32, Object*>& a, const std::pair<SInt32, Object*>& b) { return a.first < b.first; });

    // The written file's external references are built afresh as the
    // objects' references are translated.
    CloseStream(index);
    // An empty stream serves as the collector of external references: InstanceIDToFileAndPathID
    // adds to the active slot's stream and would give null references without one.
    m_Streams[index].stream.reset(new SerializedFile());
    // Closing cleared the maps, so the file's own entry is put back; references between its
    // objects then get file ID 0.
    m_GlobalToLocal[index][index] = 0;
    m_LocalToGlobal[index][0] = index;

    SerializedFileWriter writer;
    m_ActiveNameSpace.push_back(index);
    bool ok = true;
    for (const auto& entry : objects)
    {
        std::vector<UInt8> data;
        // A failure does not stop the loop: the remaining objects are still written, and the
        // failure shows in the return value.
        if (!WriteObjectToVector(*entry.second, data, kFileRelativeReferences))
            ok = false;
        writer.AddObject(entry.first, (SInt16)entry.second->GetClassID(), data);
    }
    m_ActiveNameSpace.pop_back();
    // Taken after the loop, when every reference has been translated and the list is complete, and
    // before CloseStream frees the stream that holds it.
    writer.SetExternalReferences(m_Streams[index].stream->GetExternalRefs());
    CloseStream(index);
    std::string real = RemapToAbsolutePath(path);
    // WriteToFile stands on the left so that it runs even when an object failed.
    return writer.WriteToFile(real) && ok;
}

// Finds the index of a path, or adds it when create is set; otherwise an unknown path gives -1.
// Indices are not reused or removed here, so one stays valid for the life of the manager.
int PathNamePersistentManager::InsertPathName(const std::string& path, bool create)
{
    Mutex::AutoLock lock(m_Mutex);
    // The lowercase form serves as the key alone; the spelling given first is what
    // PathIndexToPathName returns.
    std::string key = ToLowerAscii(path);
    auto found = m_PathToIndex.find(key);
    if (found != m_PathToIndex.end())
        return found->second;
    if (!create)
        return -1;
    // The next index is the current count: with three paths known, the new one gets 3.
    // AddStreamSlot below must run for each new path, so that m_Streams has a slot at the same
    // index.
    int index = (int)m_IndexToPath.size();
    m_PathToIndex[key] = index;
    m_IndexToPath.push_back(path);
    AddStreamSlot();
    return index;
}

// Returns a copy, and an empty string for an index out of range; GetStream takes an empty path to
// mean that there is nothing to open.
std::string PathNamePersistentManager::PathIndexToPathName(int index)
{
    Mutex::AutoLock lock(m_Mutex);
    if (index < 0 || (size_t)index >= m_IndexToPath.size())
        return std::string();
    return m_IndexToPath[index];
}

FileIdentifier PathNamePersistentManager::PathIndexToFileIdentifier(int index)
{
    FileIdentifier identifier;
    identifier.pathName = PathIndexToPathName(index);
    return identifier;
}
