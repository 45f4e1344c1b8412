#include "Runtime/Misc/Player/LevelLoading.h"

#include "Runtime/IMGUI/TextMeshGenerator2.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleRandom.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/BaseVideoTexture.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/RandomGenerator.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Prefetch.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The survive mark among an object's temporary flags: set on everything a
// single load must keep, cleared once the old scene is gone.
const UInt32 kSurviveLevelLoadMark = 1;

bool IsMarked(const Object& object)
{
    return (object.GetTemporaryFlags() & kSurviveLevelLoadMark) != 0;
}

void SetMarked(Object& object, bool marked)
{
    UInt32 flags = object.GetTemporaryFlags();
    object.SetTemporaryFlags(marked ? (flags | kSurviveLevelLoadMark) : (flags & ~kSurviveLevelLoadMark));
}

Object* FindOrLoad(InstanceID id)
{
    if (id == 0)
        return nullptr;
    Object* object = LookUpObjectInIDMap(id);
    return object != nullptr ? object : LoadPersistentObject(id);
}

// A kept object takes along everything reachable from it through its
// references that is in memory: its game object, the components, the
// hierarchy (through the transforms' links), assets, other scene objects and
// whatever those reach in turn. Objects not loaded stay unloaded; a loop, as
// reference chains are as long as the data make them.
class KeptObjectCollector : public GenerateIDFunctor
{
public:
    explicit KeptObjectCollector(std::set<InstanceID>& ids) : m_IDs(ids) {}

    void Collect(Object& object)
    {
        Take(object.GetInstanceID());
        PointerRemapTransfer transfer(0, false);
        transfer.SetGenerateIDFunctor(this);
        while (!m_Pending.empty())
        {
            Object* next = m_Pending.back();
            m_Pending.pop_back();
            next->TransferRemap(transfer);
        }
    }

    SInt32 GenerateInstanceID(SInt32 instanceID, int) override
    {
        Take(instanceID);
        return instanceID;
    }

private:
    void Take(InstanceID id)
    {
        if (id == 0 || m_IDs.count(id) != 0)
            return;
        Object* object = LookUpObjectInIDMap(id);
        if (object == nullptr)
            return;
        m_IDs.insert(id);
        m_Pending.push_back(object);
    }

    std::set<InstanceID>& m_IDs;
    std::vector<Object*> m_Pending;
};

// Components of the scene without a game object: cut loose from theirs when
// their level was read (LoadedSceneCheck.h), they go with the scene.
// Behaviours without one are script objects, which outlive levels.
void DestroyLooseSceneComponents()
{
    std::vector<InstanceID> ids;
    Object::FindInstanceIDsOfClass(kComponentClassID, &ids, true);
    for (InstanceID id : ids)
    {
        Object* object = LookUpObjectInIDMap(id);
        if (object == nullptr || object->IsPersistent() || IsMarked(*object) ||
            object->IsDerivedFrom(kBehaviourClassID) ||
            static_cast<Tavro::Component*>(object)->GetGameObjectPtr() != nullptr)
            continue;
        DestroyObjectImmediate(object, true);
    }
}

bool IsTransformRoot(Tavro::GameObject& go)
{
    return GetTransformParentGameObject(go) == nullptr;
}

// The behaviours of a level are written without script data; each needs its
// script instance before the level awakes.
void CreatePendingScriptInstances(const std::vector<SInt32>& instanceIDs)
{
    PersistentManager& persistent = GetPersistentManager();
    for (SInt32 id : instanceIDs)
    {
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(persistent.FindPendingIntegrationObject(id));
        if (behaviour != nullptr && behaviour->GetInstance() == nullptr)
            behaviour->CreateScriptInstance(nullptr);
    }
}

void CollectGameManagers(std::vector<Object*>& out)
{
    Object::FindObjectsOfClass(kGameManagerClassID, &out, true);
}

void CollectGarbageOfScripts()
{
    if (GetRootScriptingDomain() != nullptr)
        CollectAllScriptingGarbage();
}
} // namespace

// A fresh manager as if reset in the editor: its defaults, awake, named.
Object* CreateDefaultManager(ClassID classID)
{
    Object* manager = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateOnMainThread);
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    manager->OnAwake(kDefaultAwakeFromLoad);
    manager->SetName(Object::ClassIDToClassName(classID).c_str());
    return manager;
}

void CollectLoadedManagers(AwakeQueue& queue)
{
    queue.AwakeQueueSorted(AwakeQueue::kManagerQueue, 3);
    queue.ClearQueue(AwakeQueue::kManagerQueue);

    std::vector<Object*> managers;
    CollectGameManagers(managers);
    std::map<ClassID, std::vector<Object*>> byClass;
    for (Object* manager : managers)
        byClass[manager->GetClassID()].push_back(manager);

    for (int slot = 0; slot < ManagerContext::kManagerCount; slot++)
    {
        ClassID classID = GetContextManagerClassID(slot);
        if (classID == -1)
            continue;
        Object* current = GetContextManager(slot);
        SetContextManager(slot, nullptr);
        std::vector<Object*>& found = byClass[classID];
        if (found.empty())
        {
            SetContextManager(slot, CreateDefaultManager(classID));
            continue;
        }
        Object* chosen = found.front();
        if (found.size() > 1)
        {
            ErrorString("Multiple managers are loaded of type: " + Object::ClassIDToClassName(classID));
            // The running manager stays: a level that brings a second one
            // would otherwise leave it to the unused-asset sweep, and with it
            // whatever the engine holds through it (the script manager's
            // methods, which every behaviour calls through).
            if (std::find(found.begin(), found.end(), current) != found.end())
                chosen = current;
        }
        SetContextManager(slot, chosen);
    }
}

void FinishLoadingFile(const std::string& path, AwakeQueue& queue)
{
    PersistentManager& persistent = GetPersistentManager();
    if (!persistent.IsStreamLoadedExplicitly(path))
        persistent.UnloadStream(path);
    queue.SetFilePath(path);
    queue.AwakeAll(3);
}

namespace
{
// A level refused after its read: its scene objects are destroyed before
// any awakes, and the scene it was to replace stays as it was.
void DiscardReadLevel(const std::string& path)
{
    PersistentManager& persistent = GetPersistentManager();
    AwakeQueue queue;
    persistent.TakeThreadedSceneObjects(queue);
    queue.SetFilePath(path);
    // The check makes the damaged objects' lists and hierarchy whole, so
    // that each game object takes its components and children along.
    queue.CheckLoaded();
    std::vector<SInt32> ids;
    for (int q = 0; q < AwakeQueue::kQueueCount; q++)
        for (const AwakeQueue::Item& item : queue.GetQueue(q))
            ids.push_back(item.instanceID);
    // Game objects first: each takes its components along.
    for (SInt32 id : ids)
    {
        Object* object = LookUpObjectInIDMap(id);
        if (object != nullptr && object->IsDerivedFrom(kGameObjectClassID))
            DestroyObjectImmediate(object, true);
    }
    for (SInt32 id : ids)
    {
        if (Object* object = LookUpObjectInIDMap(id))
            DestroyObjectImmediate(object, true);
    }
    // The assets read with it come into the world as any others.
    persistent.IntegrateAllThreadedObjects();
    if (!persistent.IsStreamLoadedExplicitly(path))
        persistent.UnloadStream(path);
}

// True when the level read is whole; else it is reported and discarded.
bool AcceptReadLevel(const std::string& name, int index, const std::string& path, const std::string& sharedPath)
{
    std::string problem = GetLevelFilesProblem(path, sharedPath);
    if (problem.empty())
        return true;
    // Mended: a level with a damaged object was loaded without it, and the
    // scripts that expected it failed frame after frame.
    ErrorString(FormatToString("Level '%s' (%d) couldn't be loaded because its files cannot be read: %s",
                               name.c_str(), index, problem.c_str()));
    DiscardReadLevel(path);
    return false;
}
} // namespace

// The preload manager's main-thread end of every level load it read.
void FinishPreloadedLevel(int mode, int levelIndex, const std::string& levelPath,
                          const std::vector<SInt32>& levelInstanceIDs)
{
    // The first level is judged by its loader, which stops the player.
    if ((mode == kLoadSingle || mode == kLoadAdditive) &&
        !AcceptReadLevel(LastPathComponent(levelPath), levelIndex, levelPath, std::string()))
        return;
    CreatePendingScriptInstances(levelInstanceIDs);
    AwakeQueue queue;
    switch (mode)
    {
        case kLoadSingle:
            PlayerCompleteLoadLevel(levelIndex, levelPath, queue);
            break;
        case kLoadAdditive:
            IntegrateAdditiveLevel(levelPath, queue);
            break;
        case kLoadFirstLevel:
            IntegrateFirstLevel(queue);
            break;
        default:
            GetPersistentManager().IntegrateAllThreadedObjects();
            break;
    }
}

bool ReadLevelFiles(const std::string& path, const std::string& sharedPath)
{
    PersistentManager& persistent = GetPersistentManager();
    if (IsRegularFile(sharedPath))
    {
        persistent.LoadWholeFileThreaded(sharedPath, nullptr, nullptr, -1, false, nullptr);
        // The level's behaviours find their scripts among these.
        persistent.IntegrateAllThreadedObjects();
    }
    SerializedFile* file = persistent.GetSerializedFile(path);
    if (file == nullptr)
    {
        ErrorString(FormatToString("The level file '%s' could not be read", path.c_str()));
        return false;
    }
    std::vector<SInt32> localIDs;
    file->GetLoadableLocalIDs(localIDs);
    // Only the behaviours among the level's objects want a look after the
    // read, and the file's entries name them: the other objects are not
    // visited once more.
    std::vector<size_t> behaviours;
    for (size_t i = 0; i < localIDs.size(); i++)
    {
        if (Object::IsDerivedFrom(file->GetClassID(localIDs[i]), kMonoBehaviourClassID))
            behaviours.push_back(i);
    }
    // Read with preallocated IDs the level's objects are scene objects, not
    // persistent ones.
    std::vector<SInt32> instanceIDs(localIDs.size(), 0);
    if (persistent.LoadWholeFileThreaded(path, localIDs.data(), instanceIDs.data(), (int)localIDs.size(), true,
                                         nullptr) != 0)
    {
        ErrorString(FormatToString("The level file '%s' could not be read", path.c_str()));
        return false;
    }
    std::vector<SInt32> behaviourIDs;
    behaviourIDs.reserve(behaviours.size());
    for (size_t i : behaviours)
        behaviourIDs.push_back(instanceIDs[i]);
    CreatePendingScriptInstances(behaviourIDs);
    return true;
}

namespace
{
// What of an opened file's table the load would drop without a word: an
// object of no known class, a file it refers to that is not there.
std::string GetFileContentProblem(const std::string& path, SerializedFile& file,
                                  const std::function<bool(const std::string&)>& present)
{
    // Mended: an object whose class this player does not know (a damaged
    // class ID in the object table) was left out of the load without a word.
    for (const SerializedObjectEntry& entry : file.GetObjects())
    {
        if (entry.destroyed == 0 && Object::ClassIDToClassInfo(entry.classID) == nullptr)
            return FormatToString("'%s': object %d has the class ID %d, which this player does not know", path.c_str(),
                                  (int)entry.localID, (int)entry.classID);
    }
    // Mended: a file the level refers to that is not there (a damaged name in
    // its references) left its objects' references empty without a word,
    // and every behaviour that took a script from it lost its script.
    for (const FileIdentifier& reference : file.GetExternalRefs())
    {
        // The built-in resources are the engine's own, checked at start-up.
        if (reference.pathName.empty() || CompareCaseInsensitiveAscii(reference.pathName, kBuiltinResourcesPath) == 0)
            continue;
        if (!present(reference.pathName))
            return FormatToString("'%s', which '%s' refers to, is missing from the data folder",
                                  reference.pathName.c_str(), path.c_str());
    }
    return std::string();
}
} // namespace

std::string GetLevelFilesProblem(const std::string& path, const std::string& sharedPath)
{
    PersistentManager& persistent = GetPersistentManager();
    // A file is there on disk or was handed over in memory (a streamed level).
    std::function<bool(const std::string&)> present = [&](const std::string& file) {
        return persistent.IsFileLoaded(file) || IsRegularFile(persistent.RemapToAbsolutePath(file));
    };
    if (!present(path))
        return FormatToString("'%s' is missing from the data folder", path.c_str());
    SerializedFile* level = persistent.GetSerializedFile(path);
    if (level == nullptr)
        return FormatToString("'%s': %s", path.c_str(), persistent.GetFileReadProblem(path).c_str());
    if (!sharedPath.empty())
    {
        if (!present(sharedPath))
        {
            for (const FileIdentifier& reference : level->GetExternalRefs())
                if (LastPathComponent(reference.pathName) == sharedPath)
                    return FormatToString("'%s', which '%s' refers to, is missing from the data folder",
                                          sharedPath.c_str(), path.c_str());
        }
        else
        {
            SerializedFile* shared = persistent.GetSerializedFile(sharedPath);
            if (shared == nullptr || !persistent.GetFileReadProblem(sharedPath).empty())
                return FormatToString("'%s': %s", sharedPath.c_str(),
                                      persistent.GetFileReadProblem(sharedPath).c_str());
            // Mended: the shared assets' objects of no known class and their
            // missing files went unnoticed, checked for the level only.
            std::string problem = GetFileContentProblem(sharedPath, *shared, present);
            if (!problem.empty())
                return problem;
        }
    }
    std::string problem = GetFileContentProblem(path, *level, present);
    if (!problem.empty())
        return problem;
    problem = persistent.GetFileReadProblem(path);
    return problem.empty() ? problem : FormatToString("'%s': %s", path.c_str(), problem.c_str());
}

bool CheckLevelFilesBeforeLoad(const std::string& name, int index, const std::string& path,
                               const std::string& sharedPath)
{
    std::string problem = GetLevelFilesProblem(path, sharedPath);
    if (problem.empty())
        return true;
    ErrorString(FormatToString("Level '%s' (%d) couldn't be loaded because its files cannot be read: %s",
                               name.c_str(), index, problem.c_str()));
    return false;
}

void IntegrateFirstLevel(AwakeQueue& queue)
{
    // The default level managers made before the load make way for the
    // level's own.
    for (int slot = ManagerContext::kGlobalManagerCount; slot < ManagerContext::kManagerCount; slot++)
    {
        Object* manager = GetContextManager(slot);
        if (manager != nullptr && manager->IsDerivedFrom(kLevelGameManagerClassID))
            DestroyObjectImmediate(manager, true);
    }
    GetPersistentManager().IntegrateAllThreadedObjects("mainData");
    queue.RegisterInIDMap();
    CollectLoadedManagers(queue);
    FinishLoadingFile("mainData", queue);
    // The physics manager takes its settings again now that the assets it
    // names (its default material) are in, and the current quality level
    // applies to the first level as to every later one.
    if (Object* physics = GetContextManager(ManagerContext::kPhysicsManager))
        physics->OnAwake(kDefaultAwakeFromLoad);
    GetDelayedCallManager().Update(kDelayedCallLevelLoaded);
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->ApplySettings(-1, false);
}

bool PlayerLoadLevel(const std::string& name, int index, bool additive, bool* damaged)
{
    if (damaged != nullptr)
        *damaged = false;
    std::string path, sharedPath;
    int resolved = -1;
    if (!ResolveLevelPaths(name, index, path, sharedPath, resolved))
        return false;
    const std::string& shown = name.empty() ? path : name;
    if (!CheckLevelFilesBeforeLoad(shown, resolved, path, sharedPath) || !ReadLevelFiles(path, sharedPath) ||
        !AcceptReadLevel(shown, resolved, path, sharedPath))
    {
        if (damaged != nullptr)
            *damaged = true;
        return false;
    }
    AwakeQueue queue;
    if (additive)
        IntegrateAdditiveLevel(path, queue);
    else
        PlayerCompleteLoadLevel(resolved, path, queue);
    return true;
}

void CollectSceneGameObjects(std::vector<InstanceID>& ids)
{
    ids.clear();
    // The registry's listed game objects are the ones its map holds: each is
    // visited once, in one walk, and none is looked up by its ID.
    std::vector<Object*> all;
    Object::FindObjectsOfClass(kGameObjectClassID, &all, false);
    for (size_t i = 0; i < all.size(); i++)
    {
        PrefetchAhead(all.data(), all.size(), i, sizeof(Object));
        const Object& object = *all[i];
        if (!object.IsPersistent() && !IsMarked(object))
            ids.push_back(object.GetInstanceID());
    }
    // The registry lists a level's game objects in the order they joined
    // it, mostly that of their IDs.
    if (!std::is_sorted(ids.begin(), ids.end()))
        std::sort(ids.begin(), ids.end());
}

void CollectLevelGameManagers(std::vector<InstanceID>& ids)
{
    ids.clear();
    for (int slot = 0; slot < ManagerContext::kManagerCount; slot++)
    {
        Object* manager = GetContextManager(slot);
        if (manager != nullptr && manager->IsDerivedFrom(kLevelGameManagerClassID))
            ids.push_back(manager->GetInstanceID());
    }
}

void UnloadSceneObjects()
{
    // Kept cameras start the next level with empty results; every renderer
    // seen in the last frame is told it is no longer seen, the scene's own
    // before they go, and every kept one is seen anew.
    FlushAllCullers();
    std::vector<InstanceID> ids;
    CollectSceneGameObjects(ids);
    // Roots first: each takes its hierarchy along. (The game object some
    // steps ahead is asked for: a hint, harmless should it be gone by then.)
    // What is still there after its turn (a game object below another, one
    // whose destruction was refused) is destroyed after the roots, should it
    // be there still then: the game objects that went with their roots are
    // not looked for a second time, each a miss in a registry of tens of
    // thousands of objects.
    size_t left = 0;
    for (size_t i = 0; i < ids.size(); i++)
    {
        if (i + kPrefetchDistance < ids.size())
            PrefetchBytes(LookUpObjectInIDMap(ids[i + kPrefetchDistance]), Tavro::kGameObjectPrefetchBytes);
        Tavro::GameObject* go = dynamic_cast<Tavro::GameObject*>(LookUpObjectInIDMap(ids[i]));
        if (go == nullptr)
            continue;
        if (IsTransformRoot(*go))
        {
            DestroyObjectImmediate(go, true);
            if (LookUpObjectInIDMap(ids[i]) == nullptr)
                continue;
        }
        ids[left++] = ids[i];
    }
    ids.resize(left);
    for (InstanceID id : ids)
    {
        if (Object* object = LookUpObjectInIDMap(id))
            DestroyObjectImmediate(object, true);
    }
    DestroyLooseSceneComponents();
    std::vector<InstanceID> managers;
    CollectLevelGameManagers(managers);
    for (InstanceID id : managers)
    {
        if (Object* manager = LookUpObjectInIDMap(id))
            DestroyObjectImmediate(manager, true);
    }
    // The physics manager's hook after a level's objects are gone: an
    // emptied physics scene starts again.
    if (GameManager* physics = dynamic_cast<GameManager*>(GetContextManager(ManagerContext::kPhysicsManager)))
        physics->LevelLoaded();
}

void FinishLevelLoad(const std::string& path, AwakeQueue& queue)
{
    GetPersistentManager().IntegrateAllThreadedObjects(path);
    queue.RegisterInIDMap();
    CollectLoadedManagers(queue);
    FinishLoadingFile(path, queue);
    // The previous level's assets that nothing alive references go now, not
    // at some later collection.
    GarbageCollectSharedAssets(true);
    // The level lays its texts out afresh, also those its awake laid out;
    // render textures made for the previous level are made again when next
    // drawn into.
    TextMeshGenerator2::FlushAll();
    RenderTexture::ReleaseAll();
    if (IsGfxDevice())
        GetGfxDevice().InvalidateState();
    CollectGarbageOfScripts();
    // The level's particle systems and legacy emitters take their first
    // step before anything draws.
    Tavro::ParticleSystem::BeginUpdateAll();
    Tavro::ParticleSystem::EndUpdateAll();
    Tavro::ParticleEmitter::UpdateAllParticleEmitters();
    FlushPendingRendererUpdates();
    // The physics manager takes its settings again for the new level (the
    // scene may have been made anew after the unload).
    if (Object* physics = GetContextManager(ManagerContext::kPhysicsManager))
        physics->OnAwake(kDefaultAwakeFromLoad);
    GetDelayedCallManager().Update(kDelayedCallLevelLoaded);
    // The level's quality settings take effect, without touching the
    // screen's resolution.
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->ApplySettings(-1, false);
}

namespace
{
const char* LightmapsModeName(int mode)
{
    static const char* const kNames[] = {"Single Lightmaps", "Dual Lightmaps", "Directional Lightmaps", "RNM"};
    return mode >= 0 && mode < 4 ? kNames[mode] : "Unknown Lightmaps";
}

bool IsBuiltinTerrainScript(const MonoBehaviour& behaviour)
{
    MonoScript* script = behaviour.GetScript();
    return script != nullptr && script->GetName() == std::string("Terrain") &&
           GetBuiltinResourceManager().GetResource(kMonoScriptClassID, "Terrain") == script;
}
} // namespace

void ShiftLightmapIndicesOfLoadedLevel(AwakeQueue& queue)
{
    LightmapSettings* current = GetLightmapSettingsPtr();
    const int offset = current != nullptr ? int(current->GetLightmaps().size()) : 0;
    if (offset == 0)
        return;
    for (const AwakeQueue::Item& item : queue.GetQueue(AwakeQueue::kGameObjectAndComponentQueue))
    {
        if (item.object == nullptr || !Object::IsDerivedFrom(item.classID, kRendererClassID))
            continue;
        Tavro::Renderer* renderer = static_cast<Tavro::Renderer*>(item.object);
        const int index = renderer->GetLightmapIndex();
        if (index < 0 || index >= LightmapSettings::kMaxLightmaps)
            continue;
        // Past the last lightmap slot there is none to point at.
        renderer->SetLightmapIndex(index + offset < LightmapSettings::kMaxLightmaps ? index + offset : -1);
    }
    // Terrains give the shifted index to the renderers they make later.
    const MessageHandler& handler = GetMessageHandler();
    if (!handler.HasMessageCallback(kMonoBehaviourClassID, kShiftLightmapIndex.messageID))
        return;
    std::vector<InstanceID> terrains;
    for (const AwakeQueue::Item& item : queue.GetQueue(AwakeQueue::kScriptBehaviourQueue))
        if (item.object != nullptr && item.classID == kMonoBehaviourClassID &&
            IsBuiltinTerrainScript(*static_cast<MonoBehaviour*>(item.object)))
            terrains.push_back(item.object->GetInstanceID());
    for (InstanceID id : terrains)
    {
        // A terrain's handler may destroy another one.
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(LookUpObjectInIDMap(id));
        if (behaviour == nullptr)
            continue;
        MessageData data;
        data.SetInt(offset);
        handler.HandleMessage(static_cast<Object*>(behaviour), kMonoBehaviourClassID, kShiftLightmapIndex.messageID,
                              data);
    }
}

void MergeLevelLightmapSettings(AwakeQueue& queue)
{
    LightmapSettings* level = nullptr;
    for (const AwakeQueue::Item& item : queue.GetQueue(AwakeQueue::kManagerQueue))
        if (item.classID == kLightmapSettingsClassID && item.object != nullptr &&
            item.object != GetLightmapSettingsPtr())
        {
            level = static_cast<LightmapSettings*>(item.object);
            break;
        }
    if (level == nullptr)
        return;
    LightmapSettings* current = GetLightmapSettingsPtr();
    if (current != nullptr && !level->GetLightmaps().empty())
    {
        if (level->GetLightmapsMode() != current->GetLightmapsMode())
            WarningString(FormatToString(
                "The loaded level has a different lightmaps mode than the current one. Current: %s. Loaded: %s. "
                "Will use: %s.",
                LightmapsModeName(current->GetLightmapsMode()), LightmapsModeName(level->GetLightmapsMode()),
                LightmapsModeName(current->GetLightmapsMode())));
        ShiftLightmapIndicesOfLoadedLevel(queue);
        current->AppendLightmaps(level->GetLightmaps());
    }
    // The level's own settings (and the lightmap list it holds) go; the
    // current level's stay in their slot.
    DestroyObjectImmediate(level, true);
}

namespace
{
LevelWillLoadCallback gLevelWillLoad = nullptr;
} // namespace

void SetLevelWillLoadCallback(LevelWillLoadCallback callback)
{
    gLevelWillLoad = callback;
}

void PlayerCompleteLoadLevel(int index, const std::string& path, AwakeQueue& queue)
{
    if (gLevelWillLoad != nullptr)
        gLevelWillLoad();
    std::vector<int>& kept = GetKeptObjectList();
    std::set<InstanceID> keptIDs;
    for (size_t i = 0; i < kept.size();)
    {
        Object* object = FindOrLoad(kept[i]);
        if (object == nullptr)
        {
            kept[i] = kept.back();
            kept.pop_back();
            continue;
        }
        KeptObjectCollector(keptIDs).Collect(*object);
        i++;
    }
    // Kept by ID: a script's OnDestroy during the unload may destroy a kept
    // object at once, and its pointer would then be freed.
    std::vector<InstanceID> marked;
    for (InstanceID id : keptIDs)
    {
        Object* object = LookUpObjectInIDMap(id);
        if (object != nullptr && !IsMarked(*object))
        {
            SetMarked(*object, true);
            marked.push_back(id);
        }
    }

    BaseVideoTexture::SuspendAll();
    UnloadSceneObjects();

    for (InstanceID id : marked)
        if (Object* object = LookUpObjectInIDMap(id))
            SetMarked(*object, false);
    SetLoadedLevelIndex(index);
    FinishLevelLoad(path, queue);

    MessageData data;
    data.SetInt(index);
    SendMessageToAllActiveGameObjects(kLevelWasLoaded, data);
    // The engine components' generators start again with the level: cloth
    // noise and the legacy particles' emission repeat from load to load.
    ReseedInternalRandomGenerators();
    ReseedParticleRandomGenerators();
    GetTimeManager().DidFinishLoadingLevel();
}

void IntegrateAdditiveLevel(const std::string& path, AwakeQueue& queue)
{
    // The current level's managers stay: an additive level's are not
    // collected.
    GetPersistentManager().IntegrateAllThreadedObjects(path);
    queue.RegisterInIDMap();
    FinishLoadingFile(path, queue);
    MergeLevelLightmapSettings(queue);
}
