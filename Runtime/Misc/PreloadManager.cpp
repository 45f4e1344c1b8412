#include "Runtime/Misc/PreloadManager.h"

#include <memory>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetLoadingHooks.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Threads/SpinWait.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(PreloadData, kPreloadDataClassID)
IMPLEMENT_OBJECT_SERIALIZE(PreloadData)

namespace
{
const uint32_t kLoadingThreadStackSize = 524288;

PreloadManager* gPreloadManager = nullptr;
// The manager whose loading thread this is.
thread_local PreloadManager* t_LoadingThreadManager = nullptr;

void IntegrateLevelObjects(int, int, const std::string&, const std::vector<SInt32>&)
{
    GetPersistentManager().IntegrateAllThreadedObjects();
}

LevelLoadFinisher* gLevelLoadFinisher = &IntegrateLevelObjects;

// The integration budget per frame follows the loading priority.
float IntegrationBudgetSeconds(int priority)
{
    switch (priority)
    {
    case Thread::kLowPriority:
        return 0.002f;
    case Thread::kNormalPriority:
        return 0.010f;
    case Thread::kHighPriority:
        return 0.050f;
    default:
        return 0.004f;
    }
}

PreloadLevelOperation* MakeDoneOperation()
{
    PreloadLevelOperation* operation = new PreloadLevelOperation();
    operation->m_LoadMode = kLoadBundleAssets;
    operation->MarkDone();
    return operation;
}
} // namespace

PreloadData::PreloadData(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

template<class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Assets);
}

void PreloadManagerOperation::MarkDone(float progress)
{
    m_Progress.store(progress);
    MemoryBarrier();
    m_Done.store(true);
}

namespace
{
PendingTextureUpload* gPendingTextureUpload = nullptr;
void UploadPendingTextures()
{
    if (gPendingTextureUpload != nullptr)
        gPendingTextureUpload();
}
} // namespace

void SetPendingTextureUpload(PendingTextureUpload* upload)
{
    gPendingTextureUpload = upload;
}

void SetLevelLoadFinisher(LevelLoadFinisher* finisher)
{
    gLevelLoadFinisher = finisher != nullptr ? finisher : &IntegrateLevelObjects;
}

void PreloadLevelOperation::LoadOnThread()
{
    PersistentManager& persistent = GetPersistentManager();
    if (!m_PreloadPath.empty())
    {
        SInt32 id = persistent.PathAndLocalIDToInstanceID(m_PreloadPath, 1);
        Object* object = FindObjectByIDLocked(id);
        if (object == nullptr)
            object = persistent.LoadObjectOffMainThread(id);
        if (object != nullptr && object->IsDerivedFrom(kPreloadDataClassID))
        {
            m_PreloadInstanceIDs.clear();
            for (const PPtr<Object>& asset : static_cast<PreloadData*>(object)->m_Assets)
                m_PreloadInstanceIDs.push_back(asset.GetInstanceID());
        }
    }

    std::vector<SInt32> levelLocalIDs;
    if (!m_LevelPath.empty())
    {
        persistent.Lock();
        if (SerializedFile* file = persistent.GetSerializedFile(m_LevelPath))
        {
            std::vector<SInt32> all;
            file->GetLoadableLocalIDs(all);
            for (SInt32 localID : all)
            {
                int classID = file->GetClassID(localID);
                if (Object::IsDerivedFrom(classID, kGlobalGameManagerClassID))
                    continue;
                if (m_LoadMode == kLoadAdditive && Object::IsDerivedFrom(classID, kLevelGameManagerClassID) &&
                    classID != kLightmapSettingsClassID)
                    continue;
                levelLocalIDs.push_back(localID);
            }
        }
        persistent.Unlock();
    }

    LoadProgress progress;
    progress.out = &ProgressField();
    progress.weight = 0.9f;
    progress.total = float(m_PreloadInstanceIDs.size() + levelLocalIDs.size());
    if (m_LevelPath.empty())
    {
        // Assets only: each may come into the world as soon as it is read.
        // (A level's assets still wait for each other, and its objects for
        // the whole level.)
        persistent.LoadObjectsThreadedAndIntegrate(m_PreloadInstanceIDs.data(), int(m_PreloadInstanceIDs.size()),
                                                   &progress, &PreloadManager::WakeMainThreadForIntegration);
        MarkDone();
        return;
    }
    persistent.LoadObjectsThreaded(m_PreloadInstanceIDs.data(), int(m_PreloadInstanceIDs.size()), &progress);
    if (!m_PreloadPath.empty())
        persistent.LoadWholeFileThreaded(m_PreloadPath, nullptr, nullptr, -1, false, &progress);
    persistent.AllowIntegrationAndWait(&PreloadManager::WakeMainThreadForIntegration);
    m_LevelInstanceIDs.assign(levelLocalIDs.size(), 0);
    persistent.LoadWholeFileThreaded(m_LevelPath, levelLocalIDs.data(), m_LevelInstanceIDs.data(),
                                     int(levelLocalIDs.size()), true, &progress);
    SetProgress(0.9f);
}

void PreloadLevelOperation::FinishOnMainThread()
{
    if (m_LevelPath.empty())
        return;
    // The level's textures are on the device before its objects awake.
    UploadPendingTextures();
    gLevelLoadFinisher(m_LoadMode, m_LevelIndex, m_LevelPath, m_LevelInstanceIDs);
    MarkDone();
}

void UnloadUnusedAssetsOperation::FinishOnMainThread()
{
    GarbageCollectSharedAssets(true);
    MarkDone();
}

PreloadManager::PreloadManager() : m_Current(nullptr), m_AwaitingMainThread(nullptr), m_ScriptDomain(nullptr), m_Quit(false)
{
    m_Thread.SetName("TavroPreload");
}

PreloadManager::~PreloadManager()
{
    Stop();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        operation->Retain();
        m_Queue.push_back(operation);
    }
    {
        std::lock_guard<std::mutex> lock(m_WakeMutex);
        m_HasNewWork = true;
    }
    m_WorkQueued.notify_one();
}

void PreloadManager::WaitForWork()
{
    std::unique_lock<std::mutex> lock(m_WakeMutex);
    m_WorkQueued.wait(lock, [this] { return m_HasNewWork || m_Quit.load(); });
    m_HasNewWork = false;
}

void PreloadManager::SignalMainThread()
{
    {
        std::lock_guard<std::mutex> lock(m_WakeMutex);
        m_HandOvers++;
    }
    m_ThreadHandedOver.notify_all();
}

unsigned PreloadManager::GetHandOverCount()
{
    return m_HandOvers.load();
}

void PreloadManager::WakeMainThreadForIntegration()
{
    if (t_LoadingThreadManager != nullptr)
        t_LoadingThreadManager->SignalMainThread();
}

void PreloadManager::WaitForLoadingThread(unsigned since)
{
    // A main thread that integrates as objects come stays up through a whole
    // load, and the reader hands each batch of kIntegrationHandOverBatch
    // objects over without waking it.
    if (SpinUntil([this, since] { return m_HandOvers.load(std::memory_order_acquire) != since; },
                  kHandOverRelaxNanoseconds, kHandOverSpinNanoseconds))
        return;
    std::unique_lock<std::mutex> lock(m_WakeMutex);
    m_ThreadHandedOver.wait(lock, [this, since] { return m_HandOvers != since; });
}

size_t PreloadManager::PickNextOperation()
{
    size_t best = 0;
    for (size_t i = 1; i < m_Queue.size(); i++)
    {
        if (m_Queue[i]->GetPriority() > m_Queue[best]->GetPriority())
            best = i;
    }
    return best;
}

int PreloadManager::LoadingThreadMain(void* manager)
{
    return static_cast<PreloadManager*>(manager)->RunLoadingThread();
}

int PreloadManager::RunLoadingThread()
{
    t_LoadingThreadManager = this;
    const AssetLoadingHooks& hooks = GetAssetLoadingHooks();
    if (hooks.attachThread != nullptr && m_ScriptDomain != nullptr)
        hooks.attachThread(m_ScriptDomain);
    m_ScriptDomain = nullptr;

    while (!m_Quit.load())
    {
        PreloadManagerOperation* operation = nullptr;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            if (!m_Queue.empty())
            {
                size_t index = PickNextOperation();
                operation = m_Queue[index];
                m_Queue.erase(m_Queue.begin() + long(index));
                m_Current = operation;
            }
        }
        if (operation == nullptr)
        {
            // An idle thread used to poll the queue every 0.1 s: a background
            // load waited up to that long to start, and quitting as long to end.
            WaitForWork();
            continue;
        }

        m_LoadingMutex.Lock();
        operation->LoadOnThread();
        if (operation->NeedsMainThreadFinish())
        {
            m_AwaitingMainThread.store(operation);
            MemoryBarrier();
            SignalMainThread();
            m_Signal.WaitForSignal();
        }
        {
            Mutex::AutoLock lock(m_QueueMutex);
            m_Finished.push_back(operation);
            m_Current = nullptr;
        }
        m_LoadingMutex.Unlock();
        SignalMainThread();
    }

    if (hooks.detachThread != nullptr)
        hooks.detachThread();
    {
        std::lock_guard<std::mutex> lock(m_WakeMutex);
        m_ThreadEnded = true;
        m_HandOvers++;
    }
    m_ThreadHandedOver.notify_all();
    return 0;
}

void PreloadManager::UpdateOnMainThread()
{
    ProcessPendingAsyncOperationReleases();
    bool startThread;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        startThread = !m_Thread.IsRunning() && !m_Queue.empty() && !m_Quit.load();
    }
    if (startThread)
    {
        if (m_Thread.HasHandle())
            m_Thread.WaitForExit(false);
        const AssetLoadingHooks& hooks = GetAssetLoadingHooks();
        m_ScriptDomain = hooks.currentDomain != nullptr ? hooks.currentDomain() : nullptr;
        {
            std::lock_guard<std::mutex> lock(m_WakeMutex);
            m_ThreadEnded = false;
        }
        m_Thread.SetPriority(Thread::kBelowNormalPriority);
        m_Thread.Run(&PreloadManager::LoadingThreadMain, this, kLoadingThreadStackSize, 1);
    }

    UploadPendingTextures();
    if (PersistentManager* persistent = GetPersistentManagerInstance())
        persistent->IntegrateLoadedObjects(IntegrationBudgetSeconds(m_Thread.GetPriority()));

    PreloadManagerOperation* awaiting = m_AwaitingMainThread.load();
    if (awaiting != nullptr && awaiting->GetAllowSceneActivation())
    {
        m_AwaitingMainThread.store(nullptr);
        awaiting->FinishOnMainThread();
        MemoryBarrier();
        m_Signal.Signal();
    }

    ProcessFinishedOperations();
}

void PreloadManager::ProcessFinishedOperations()
{
    std::vector<PreloadManagerOperation*> finished;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        finished.swap(m_Finished);
    }
    for (PreloadManagerOperation* operation : finished)
    {
        operation->InvokeCompletionCallback();
        operation->Release();
    }
}

void PreloadManager::Update()
{
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_Queue)
            mustComplete = mustComplete || operation->MustCompleteThisFrame();
        if (m_Current != nullptr)
            mustComplete = mustComplete || m_Current->MustCompleteThisFrame();
    }
    if (mustComplete)
        WaitUntilIdle();
    else
        UpdateOnMainThread();
}

bool PreloadManager::IsLoadingOrQueued()
{
    // The queue first, then the loading mutex: the thread lets go of the
    // mutex after it has taken its operation off the queue and finished it,
    // so an operation that ends between the two looks is still seen by the
    // second. The other way round, one that ran whole between them was in
    // neither look, and its thread could still hold the mutex.
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_Current != nullptr || !m_Queue.empty())
            return true;
    }
    if (!m_LoadingMutex.TryLock())
        return true;
    m_LoadingMutex.Unlock();
    return false;
}

namespace
{
// Objects the main thread may integrate now. Those read while integration is
// not allowed (a level waiting for its finishing step) only wait, and so does
// the main thread once it has integrated every object read so far of a load
// that it integrates beside the reads: spinning over them took the processor
// from the thread that reads them.
bool HasIntegrationToDo()
{
    PersistentManager* persistent = GetPersistentManagerInstance();
    return persistent != nullptr && persistent->HasReadyIntegration();
}
} // namespace

void PreloadManager::WaitUntilIdle()
{
    // The hand-over count is read before the look at the thread: a thread
    // that ends its last operation between the two has then either been
    // seen idle or counted a hand-over after the one read, and the wait
    // returns. Read after the look, the count could already hold the
    // thread's last hand-over, and the wait would be for one never coming.
    for (;;)
    {
        unsigned since = GetHandOverCount();
        if (!IsLoadingOrQueued())
            break;
        UpdateOnMainThread();
        if (!HasIntegrationToDo())
            WaitForLoadingThread(since);
    }
    // The last operation's callbacks come with the step after it finished.
    ProcessFinishedOperations();
}

void PreloadManager::UpdateAndWaitForLoadingThread()
{
    unsigned since = GetHandOverCount();
    Update();
    if (IsLoadingOrQueued() && !HasIntegrationToDo())
        WaitForLoadingThread(since);
}

void PreloadManager::LockLoadingMutex()
{
    // As in WaitUntilIdle, the count is read before the try: the thread
    // hands over after it lets go of the mutex.
    for (;;)
    {
        unsigned since = GetHandOverCount();
        if (m_LoadingMutex.TryLock())
            return;
        UpdateOnMainThread();
        if (!HasIntegrationToDo())
            WaitForLoadingThread(since);
    }
}

void PreloadManager::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_WakeMutex);
        m_Quit = true;
    }
    m_WorkQueued.notify_all();
    // The operation in progress still finishes, and may need the main
    // thread for it.
    while (m_Thread.IsRunning())
    {
        unsigned since;
        {
            std::lock_guard<std::mutex> lock(m_WakeMutex);
            if (m_ThreadEnded)
                break;
            since = m_HandOvers;
        }
        UpdateOnMainThread();
        if (!HasIntegrationToDo())
            WaitForLoadingThread(since);
    }
    if (m_Thread.HasHandle())
        m_Thread.WaitForExit(false);
    ProcessFinishedOperations();
    std::vector<PreloadManagerOperation*> dropped;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        dropped.swap(m_Queue);
        m_Finished.clear();
    }
    for (PreloadManagerOperation* operation : dropped)
    {
        operation->CancelCompletionCallback();
        operation->Release();
    }
    m_ScriptDomain = nullptr;
    // A stopped manager takes work again, as after an assembly reload.
    m_Quit = false;
}

PreloadManager& GetPreloadManager()
{
    if (gPreloadManager == nullptr)
        gPreloadManager = new PreloadManager();
    return *gPreloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    return gPreloadManager;
}

void StopPreloadManager()
{
    if (gPreloadManager != nullptr)
        gPreloadManager->Stop();
}

void ReleasePreloadManager()
{
    delete gPreloadManager;
    gPreloadManager = nullptr;
}

PreloadLevelOperation* StartLevelLoad(const std::string& levelPath, const std::string& preloadPath, int levelIndex,
                                      int loadMode, bool mustCompleteThisFrame)
{
    PreloadLevelOperation* operation = new PreloadLevelOperation();
    operation->m_LevelPath = levelPath;
    operation->m_PreloadPath = preloadPath;
    operation->m_LevelIndex = levelIndex;
    operation->m_LoadMode = loadMode;
    operation->m_MustCompleteThisFrame = mustCompleteThisFrame;
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

namespace
{
// The preload stretch of a named asset (the main asset for an empty name);
// false when the bundle has no such asset.
bool FindAssetPreloads(AssetBundle& bundle, const std::string& assetName, AssetInfo& info)
{
    if (assetName.empty())
    {
        info = bundle.m_MainAsset;
        return true;
    }
    AssetBundle::Range range = bundle.GetPathRange(assetName);
    if (range.first == range.second)
        return false;
    info = range.first->second;
    return true;
}

bool IsLiveObject(SInt32 id)
{
    return id != 0 && LookUpObjectInIDMap(id) != nullptr;
}

// The stretch within the table: a stored index or size that points outside
// the table is cut down to the entries that exist.
void PreloadStretch(const AssetBundle& bundle, const AssetInfo& info, size_t& begin, size_t& end)
{
    size_t tableSize = bundle.m_PreloadTable.size();
    begin = info.preloadIndex < 0 ? tableSize : std::min(size_t(info.preloadIndex), tableSize);
    end = info.preloadSize <= 0 ? begin : std::min(begin + size_t(info.preloadSize), tableSize);
}
} // namespace

PreloadLevelOperation* StartAssetBundleAssetLoad(AssetBundle& bundle, const std::string& assetName)
{
    AssetInfo info;
    if (!FindAssetPreloads(bundle, assetName, info) || IsLiveObject(info.asset.GetInstanceID()))
        return MakeDoneOperation();
    size_t begin, end;
    PreloadStretch(bundle, info, begin, end);
    if (begin == end)
        return MakeDoneOperation();
    PreloadLevelOperation* operation = new PreloadLevelOperation();
    operation->m_LoadMode = kLoadBundleAssets;
    for (size_t i = begin; i < end; i++)
        operation->m_PreloadInstanceIDs.push_back(bundle.m_PreloadTable[i].GetInstanceID());
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

UnloadUnusedAssetsOperation* StartUnloadUnusedAssets()
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation();
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

void LoadAssetBundleAssetPreloads(AssetBundle& bundle, const std::string& assetName)
{
    AssetInfo info;
    if (!FindAssetPreloads(bundle, assetName, info) || IsLiveObject(info.asset.GetInstanceID()))
        return;
    size_t begin, end;
    PreloadStretch(bundle, info, begin, end);
    for (size_t i = begin; i < end; i++)
    {
        SInt32 id = bundle.m_PreloadTable[i].GetInstanceID();
        if (id != 0 && !IsLiveObject(id))
            LoadPersistentObject(id);
    }
}
