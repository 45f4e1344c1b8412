#pragma once

// The builder of a data set: every asset, level and manager of the sources
// written with the engine's transfer writer. Its work lies in three files:
// Builder.cpp (the order of the build and the references between objects),
// SharedAssetsBuild.cpp (the shared assets) and LevelBuild.cpp (the levels
// and their components).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "tools/DataBuild/ScriptFieldsBuild.h"
#include "tools/DataBuild/SourceReader.h"
#include "tools/DataBuild/WidgetBuild.h"
#include "tools/NavTiles/NavTilesWriter.h"

class MonoBehaviour;
class MonoManager;
class NetworkManager;
class Object;
class PersistentManager;
class ResourceManager;
class ScriptMapper;
class Shader;
namespace Tavro
{
class GameObject;
class Transform;
}
struct Vector3f;

class Builder : public ScriptReferenceResolver
{
public:
    Builder(PersistentManager& persistent, const std::string& managedFolder)
        : m_Persistent(persistent), m_ManagedFolder(managedFolder)
    {
    }

    Object* ResolveReference(const SourceValue& value, std::string& error) override;
    Tavro::Transform* FindNamedObject(const SourceValue& source, const std::string& path, std::string& error);
    static std::string HierarchyPath(Tavro::Transform& transform);
    bool Persist(Object* object, const char* path, SInt32 localID);
    std::string Build(const SourceValue& sources, std::vector<std::string>& files);
    std::string BuildSharedAsset(const SourceValue& asset);
    std::string BuildPrefab(const SourceValue& asset);
    std::string BuildNetworkPrefabs();
    std::string BuildResources(const SourceValue& resources);
    Object* FindSharedResource(SInt32 id) const;
    std::string BuildComputeShader(const SourceValue& asset);
    std::string BuildMaterial(const SourceValue& asset);
    std::string BuildTileFaces(const SourceValue& asset);
    std::string BuildBuiltinScripts(MonoManager& manager);
    std::string BuildAnimationAsset(const SourceValue& asset, const std::string& className);
    std::string BuildTexture(const SourceValue& asset, const std::string& className);
    std::string BuildMesh(const SourceValue& asset);
    std::string BuildAudioClip(const SourceValue& asset);
    std::string ReadSharedAssetID(const SourceValue& asset, SInt32& id);
    std::string PersistSharedAsset(const SourceValue& asset, Object* object, SInt32 id,
                                   std::map<int, InstanceID>& table, const std::string& error);
    bool IsFreeAssetID(SInt32 id) const;
    std::string BuildWidgetAsset(const SourceValue& asset, const std::string& className);
    // What the widget builders need of this build, with the given way of
    // placing the objects they make.
    WidgetBuildContext MakeWidgetContext(std::function<bool(Object*, SInt32)> place);
    std::string BuildAssetBundles(const SourceValue& bundles, std::vector<std::string>& files);
    std::string BuildExampleScenes(const SourceValue& scenes, std::vector<std::string>& files);
    std::string BuildLevel(const SourceValue& objects, const char* path, SInt32 localID);
    std::string CheckMessageButton(MonoBehaviour& button, const SourceValue& fields);
    std::string BuildLevelNavMesh(const SourceValue& source, const char* path, SInt32& localID);
    std::string BuildOffMeshLinkComponent(const SourceValue& component, Tavro::GameObject& go, const char* path,
                                          SInt32& localID);
    std::string BuildNetworkViewComponent(const SourceValue& component, Tavro::GameObject& go, const char* path,
                                          SInt32& localID);
    std::string BuildComponent(const SourceValue& component, Tavro::GameObject& go, const char* path, SInt32& localID);
    static bool GetVector(const SourceValue& source, Vector3f& out, std::string& error);
    std::string BuildParticleComponent(const SourceValue& component, const std::string& className,
                                       Tavro::GameObject& go, const char* path, SInt32& localID);
    std::string BuildCameraComponent(const SourceValue& component, Tavro::GameObject& go, const char* path,
                                     SInt32& localID);
    std::string BuildMeshComponent(const SourceValue& component, const std::string& className, Tavro::GameObject& go,
                                   const char* path, SInt32& localID);
    std::string BuildMeshColliderComponent(const SourceValue& component, Tavro::GameObject& go, const char* path,
                                           SInt32& localID);
    std::string BuildBoxColliderComponent(const SourceValue& component, Tavro::GameObject& go, const char* path,
                                          SInt32& localID);
    std::string BuildAudioComponent(const SourceValue& component, const std::string& className, Tavro::GameObject& go,
                                    const char* path, SInt32& localID);

private:
    static int SlotOfClass(const std::string& className);
    PersistentManager& m_Persistent;
    std::string m_ManagedFolder;
    // The script runtime runs: behaviours are stored with their instances.
    bool m_LiveScripts = false;
    // Behaviours whose listed fields go into their instance once their level's
    // objects all exist (fields may refer to any of them).
    std::vector<std::pair<InstanceID, SourceValue>> m_PendingFields;
    std::map<int, InstanceID> m_Scripts;
    std::map<int, InstanceID> m_Meshes;
    std::map<int, InstanceID> m_AudioClips;
    std::map<int, InstanceID> m_ComputeShaders;
    std::map<int, InstanceID> m_AnimationClips;
    std::map<int, InstanceID> m_Avatars;
    std::map<int, InstanceID> m_AnimatorControllers;
    std::map<int, InstanceID> m_Materials;
    // Texture assets by shared asset id; behaviours name scripts only.
    std::map<int, InstanceID> m_Textures;
    // The last object of each name, which a later object's "parent" names.
    std::map<std::string, Tavro::Transform*> m_Transforms;
    // Every object of the level by name, with where its source is.
    struct NamedObject
    {
        Tavro::Transform* transform;
        std::string where;
    };
    std::map<std::string, std::vector<NamedObject>> m_NamedObjects;
    // The example scenes' parsed sources, which their values refer to.
    std::vector<std::unique_ptr<nlohmann::json>> m_SceneDocuments;
    // The game's shaders, atlases and fonts with their parts, by shared asset id.
    std::map<int, InstanceID> m_WidgetAssets;
    // While a bundle is built: its own objects by local ID, which its
    // references name before the shared assets.
    const std::map<int, InstanceID>* m_BundleAssets = nullptr;
    // Every shader materials may name: the built-in ones, then the game's.
    std::vector<Shader*> m_Shaders;
    // Text assets by shared asset id, and the manager that lists them by path.
    std::map<int, InstanceID> m_TextAssets;
    std::map<int, InstanceID> m_Prefabs;
    NetworkManager* m_NetworkManager = nullptr;
    // The manager's entry; the sources outlive the build.
    std::unique_ptr<SourceValue> m_NetworkManagerEntry;
    ResourceManager* m_Resources = nullptr;
    // The tile set of the level being built, for its off-mesh links.
    navtiles::TileSetDesc m_LevelTiles;
    ScriptMapper* m_ScriptMapper = nullptr;
    // The script registry the built-in scripts are listed in.
    MonoManager* m_MonoManager = nullptr;
    // Script field data by file and local ID, appended once the files are written.
    std::map<std::string, std::map<SInt32, std::vector<UInt8>>> m_ScriptFields;
};
