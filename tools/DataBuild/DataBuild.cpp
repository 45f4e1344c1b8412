// TavroDataBuild --sources <Data.json> --out <data folder>
// TavroDataBuild --dump <serialized file> [--base-offset N]
// TavroDataBuild --webstream <out> [--raw] <file>... (see WebStreamBuild.cpp)
//
// Writes the player's data folder from a readable description: "mainData"
// (the global managers at local IDs 1 to 18, then the first level's scene
// objects), "sharedassets0.assets" (the level's assets) and "level%d" for
// every later level, with the engine's own transfer writer. The files are
// built in a folder of their own inside the output folder and moved into
// place only when the whole build succeeded, so refused sources leave the
// previous build as it was.
//
// --dump reads a serialized file back (one that starts N bytes into a
// larger file with --base-offset N) and prints its header, types, externals
// and objects, field by field, as JSON: the JSON alone on standard output,
// the engine's messages on standard error. Strings are the stored bytes:
// valid UTF-8 as it is, and each byte that is not part of valid UTF-8, and
// the backslash itself, as the four characters "\xNN" (two lower-case hex
// digits). Replacing every "\xNN" by the byte NN gives the stored bytes back.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/AssetClassRegistration.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Material.h"
#include "tools/DataBuild/TableFaceBuild.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/Scripting/TextAsset.h"
#include <fstream>
#include <sstream>
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "tools/DataBuild/AnimationBuild.h"
#include "Runtime/Animation/Animator.h"
#include "tools/DataBuild/AnimatorBuild.h"
#include "tools/DataBuild/BundleBuild.h"
#include "tools/DataBuild/FontBuild.h"
#include "tools/DataBuild/AudioBuild.h"
#include "tools/DataBuild/LaunchImageBuild.h"
#include "tools/DataBuild/ComputeShaderBuild.h"
#include "tools/DataBuild/MeshBuild.h"
#include "tools/DataBuild/ScriptFieldsBuild.h"
#include "tools/DataBuild/SettingsBuild.h"
#include "tools/DataBuild/PrimitiveBuild.h"
#include "tools/DataBuild/ShaderBuild.h"
#include "tools/DataBuild/SkinBuild.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/DataBuild/SourceReader.h"
#include "tools/DataBuild/TextureBuild.h"
#include "tools/DataBuild/WebStreamBuild.h"
#include "tools/DataBuild/WidgetBuild.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tools/NavTiles/NavTilesWriter.h"

using nlohmann::json;

namespace
{
const char* const kMainData = "mainData";
const char* const kSharedAssets = "sharedassets0.assets";
// The widget toolkit's shaders, atlases and fonts: a file of their own, which
// the player does not load with the first level.
const char* const kWidgetAssets = "widgets.assets";
// Scene objects of the first level start after the global managers' IDs.
const SInt32 kFirstLevelLocalID = 100;
// The folder of the sources file; texture sources are named relative to it.
std::string gSourcesFolder;

int Usage()
{
    fprintf(stderr, "usage: TavroDataBuild --sources <Data.json> --out <data folder>\n"
                    "       TavroDataBuild --dump <serialized file> [--base-offset N]\n");
    return 2;
}

int Fail(const std::string& message)
{
    fprintf(stderr, "TavroDataBuild: %s\n", message.c_str());
    return 1;
}

// The engine's class registry and manager context, without the script
// runtime. The asset classes too, so a bundle's file dumps field by field.
void StartEngineClasses()
{
    AddClassRegistrationArea(RegisterAssetClasses);
    InitializeEngine();
    // Shaders are built (checked, and their built-in fallback made) on a
    // device of the player's kind.
    InstallShaderCheckDevice();
}

class Builder : public ScriptReferenceResolver
{
public:
    Builder(PersistentManager& persistent, const std::string& managedFolder)
        : m_Persistent(persistent), m_ManagedFolder(managedFolder)
    {
    }

    // {"asset": id} or {"object": "name"[, "component": "Class"]}.
    Object* ResolveReference(const SourceValue& value, std::string& error) override
    {
        if (!value.CheckObject(error))
            return nullptr;
        if (!value["asset"].IsMissing())
        {
            SInt32 id = 0;
            if (!value["asset"].GetInteger(id, error))
                return nullptr;
            for (const std::map<int, InstanceID>* assets :
                 {&m_Scripts, &m_Meshes, &m_AudioClips, &m_Textures, &m_Materials, &m_WidgetAssets})
            {
                auto found = assets->find(id);
                if (found != assets->end())
                    return LookUpObjectInIDMap(found->second);
            }
            error = value["asset"].Refuse("names no shared asset");
            return nullptr;
        }
        std::string name, component;
        if (!value["object"].Get(name, error) || !value["component"].Get(component, error))
            return nullptr;
        if (value["object"].IsMissing())
        {
            error = value.Refuse("names no asset (\"asset\") and no game object of this level (\"object\")");
            return nullptr;
        }
        Tavro::Transform* transform = FindNamedObject(value["object"], name, error);
        if (transform == nullptr)
            return nullptr;
        Tavro::GameObject& go = transform->GetGameObject();
        if (component.empty())
            return &go;
        for (int i = 0; i < go.GetComponentCount(); i++)
        {
            Tavro::Component& candidate = go.GetComponentAtIndex(i);
            if (component == Object::GetClassName(candidate))
                return &candidate;
        }
        error = value["component"].Refuse("is not a component of " + name);
        return nullptr;
    }

    // A game object of the level named by its name, or by a path of names
    // ("Sign In/Password Input/Password Input Text": the object, its parent,
    // its parent's parent...) when the name alone is not enough. A name or
    // path that fits more than one object is refused, naming two of them.
    Tavro::Transform* FindNamedObject(const SourceValue& source, const std::string& path, std::string& error)
    {
        std::vector<std::string> names;
        for (size_t start = 0;;)
        {
            size_t slash = path.find('/', start);
            names.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        std::vector<const NamedObject*> fits;
        auto candidates = m_NamedObjects.find(names.back());
        if (candidates != m_NamedObjects.end())
            for (const NamedObject& candidate : candidates->second)
            {
                Tavro::Transform* up = candidate.transform;
                bool fit = true;
                for (size_t i = names.size() - 1; i-- > 0 && fit;)
                {
                    up = up->GetParent();
                    fit = up != nullptr && names[i] == up->GetGameObject().GetName();
                }
                if (fit)
                    fits.push_back(&candidate);
            }
        if (fits.empty())
        {
            error = source.Refuse("names no asset (\"asset\") and no game object of this level (\"object\")");
            return nullptr;
        }
        if (fits.size() > 1)
        {
            error = source.Refuse("fits more than one game object: " + fits[0]->where + " (" +
                                  HierarchyPath(*fits[0]->transform) + ") and " + fits[1]->where + " (" +
                                  HierarchyPath(*fits[1]->transform) + "); name it by its path of parents");
            return nullptr;
        }
        return fits[0]->transform;
    }

    static std::string HierarchyPath(Tavro::Transform& transform)
    {
        std::string path = transform.GetGameObject().GetName();
        for (Tavro::Transform* up = transform.GetParent(); up != nullptr; up = up->GetParent())
            path = std::string(up->GetGameObject().GetName()) + "/" + path;
        return path;
    }

    bool Persist(Object* object, const char* path, SInt32 localID)
    {
        return object != nullptr && m_Persistent.MakeObjectPersistent(object->GetInstanceID(), path, localID);
    }

    // Builds every file in the current folder; `files` lists them.
    std::string Build(const SourceValue& sources, std::vector<std::string>& files)
    {
        std::string error;
        SourceValue managers = sources["managers"];
        if (!managers.CheckList(error))
            return error;
        // The built-in shaders first: the name registry refers to them.
        std::vector<Shader*> builtinShaders;
        error = BuildBuiltinShaders(sources["builtinShaders"], gSourcesFolder, m_Persistent, builtinShaders);
        if (!error.empty())
            return error;
        // The primitives' meshes and their material, beside the shaders.
        if (!builtinShaders.empty())
            error = BuildBuiltinPrimitives(m_Persistent, builtinShaders);
        if (error.empty() && !builtinShaders.empty())
            error = BuildBuiltinFont(sources["builtinFont"], builtinShaders, m_Persistent);
        if (!error.empty())
            return error;
        size_t buildLevelCount = 0;
        SourceValue buildSettings = sources;
        for (size_t i = 0; i < managers.Size(); i++)
        {
            // A class name, or an object with "class" and the manager's data.
            SourceValue entry = managers[i];
            std::string className;
            if (entry.Json().is_string())
                className = entry.Json().get_ref<const std::string&>();
            else if (!entry.Json().is_object())
                return entry.Refuse("is neither a manager's class name nor an object");
            else if (!entry["class"].Get(className, error))
                return error;
            int slot = SlotOfClass(className);
            ClassID classID = Object::ClassNameToClassID(className.c_str());
            if (slot < 0 || classID == -1)
                return "unknown global manager " + className;
            Object* manager = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateOnMainThread);
            if (manager == nullptr)
                return "cannot create " + className;
            manager->Reset();
            if (classID == kMonoManagerClassID && entry.Json().is_object())
            {
                std::vector<std::string> assemblies;
                if (!entry.Named(className)["assemblies"].Get(assemblies, error))
                    return error;
                static_cast<MonoManager*>(manager)->SetAssemblyNames(assemblies);
            }
            // Settings managers take their fields from the entry.
            error = entry.Json().is_object() ? ApplySettingsSource(*manager, entry) : std::string();
            if (!error.empty())
                return error;
            // After the settings, which would replace the registry.
            if (classID == kMonoManagerClassID && !builtinShaders.empty())
            {
                error = BuildBuiltinScripts(*static_cast<MonoManager*>(manager));
                if (!error.empty())
                    return error;
            }
            if (classID == kScriptMapperClassID)
            {
                m_ScriptMapper = static_cast<ScriptMapper*>(manager);
                m_Shaders = builtinShaders;
                for (Shader* shader : builtinShaders)
                    static_cast<ScriptMapper*>(manager)->AddShader(shader, shader->GetShaderName());
            }
            if (className == "ResourceManager")
                m_Resources = static_cast<ResourceManager*>(manager);
            if (classID == kNetworkManagerClassID)
            {
                m_NetworkManager = static_cast<NetworkManager*>(manager);
                if (entry.Json().is_object())
                    m_NetworkManagerEntry.reset(new SourceValue(entry.Named(className)));
            }
            if (classID == kBuildSettingsClassID)
            {
                buildLevelCount = static_cast<BuildSettings*>(manager)->levels.size();
                buildSettings = entry.Named(className);
            }
            if (!Persist(manager, kMainData, slot + 1))
                return "cannot place " + className;
        }

        // Scripts resolve their classes from here on; the managers above are
        // made first, as a script manager among them would reset the live one.
        m_LiveScripts = !m_ManagedFolder.empty() && StartBuildScriptRuntime(m_ManagedFolder);
        // The built-in skin is a script asset: it needs the engine's scripts.
        if (!builtinShaders.empty())
            error = BuildBuiltinSkin(sources["builtinSkin"], gSourcesFolder, m_LiveScripts, m_Persistent);
        if (!error.empty())
            return error;

        // Level 0 is "level" (in mainData), level k is "levels"[k - 1].
        SourceValue firstLevel = sources["level"];
        SourceValue laterLevels = sources["levels"];
        if (!firstLevel.CheckList(error) || !laterLevels.CheckList(error))
            return error;
        for (size_t k = 0; k < buildLevelCount; k++)
        {
            if (k == 0 ? firstLevel.IsMissing() : k > laterLevels.Size())
                return buildSettings["levels"][k].Refuse(
                    k == 0 ? "has no level source: the sources give no \"level\""
                           : FormatToString("has no level source: \"levels\" gives %zu after \"level\"",
                                            laterLevels.Size()));
        }

        SourceValue sharedAssets = sources["sharedAssets"];
        if (!sharedAssets.CheckList(error))
            return error;
        for (size_t i = 0; i < sharedAssets.Size(); i++)
        {
            error = BuildSharedAsset(sharedAssets[i]);
            if (!error.empty())
                return error;
        }

        error = BuildNetworkPrefabs();
        if (!error.empty())
            return error;

        error = BuildResources(sources["resources"]);
        if (!error.empty())
            return error;

        error = BuildLevel(firstLevel, kMainData, kFirstLevelLocalID);
        if (!error.empty())
            return error;
        // Later levels: level k is "level%d" with k - 1, a file of its own.
        std::vector<std::string> levelFiles;
        for (size_t i = 0; i < laterLevels.Size(); i++)
        {
            levelFiles.push_back(FormatToString("level%d", (int)levelFiles.size()));
            error = BuildLevel(laterLevels[i], levelFiles.back().c_str(), 1);
            if (!error.empty())
                return error;
        }
        // Example scenes: built as levels into files of their own, listed in
        // no build settings (tests open them as streamed levels).
        std::vector<std::string> sceneFiles;
        error = BuildExampleScenes(sources["exampleScenes"], sceneFiles);
        if (!error.empty())
            return error;
        levelFiles.insert(levelFiles.end(), sceneFiles.begin(), sceneFiles.end());
        if (!builtinShaders.empty() && !m_Persistent.WriteFile(kBuiltinResourcesPathName))
            return std::string("writing ") + kBuiltinResourcesFileName + " failed";
        if (!m_Persistent.WriteFile(kSharedAssets))
            return "writing sharedassets0.assets failed";
        if (!m_WidgetAssets.empty() && !m_Persistent.WriteFile(kWidgetAssets))
            return std::string("writing ") + kWidgetAssets + " failed";
        if (!m_Persistent.WriteFile(kMainData))
            return "writing mainData failed";
        for (const std::string& file : levelFiles)
        {
            if (!m_Persistent.WriteFile(file))
                return "writing " + file + " failed";
        }
        for (const auto& fields : m_ScriptFields)
        {
            error = AttachScriptFields(fields.first, fields.second);
            if (!error.empty())
                return error;
        }
        files = levelFiles;
        if (!builtinShaders.empty())
            files.push_back(kBuiltinResourcesFileName);
        files.push_back(kSharedAssets);
        if (!m_WidgetAssets.empty())
            files.push_back(kWidgetAssets);
        files.push_back(kMainData);
        return BuildLaunchImages(sources["launchImages"], files);
    }

    std::string BuildSharedAsset(const SourceValue& asset)
    {
        std::string error, className, name, scriptClass, nameSpace, assembly;
        if (!asset.CheckObject(error) || !asset["class"].Get(className, error))
            return error;
        if (className == "Texture2D" || className == "Cubemap")
            return BuildTexture(asset, className);
        if (className == "Mesh")
            return BuildMesh(asset);
        if (className == "AudioClip")
            return BuildAudioClip(asset);
        if (className == "AnimationClip" || className == "Avatar" || className == "AnimatorController")
            return BuildAnimationAsset(asset, className);
        if (className == "Shader" || className == "WidgetAtlas" || className == "BitmapFont")
            return BuildWidgetAsset(asset, className);
        if (className == "Material")
            return BuildMaterial(asset);
        if (className == "ComputeShader")
            return BuildComputeShader(asset);
        if (className == "TileFaces")
            return BuildTileFaces(asset);
        if (className == "Prefab")
            return BuildPrefab(asset);
        if (className != "MonoScript")
            return asset["class"].Refuse("is not a shared asset class the build knows");
        SInt32 id = 0, executionOrder = 0;
        if (!asset["name"].Get(name, error) || !asset["className"].Get(scriptClass, error) ||
            !asset["namespace"].Get(nameSpace, error) || !asset["assembly"].Get(assembly, error) ||
            !asset["id"].GetInteger(id, error, 1) || !asset["executionOrder"].GetInteger(executionOrder, error))
            return error;
        if (asset["id"].IsMissing())
            return asset.Path() + ": a shared asset needs an \"id\"";
        MonoScript* script = Object::Produce<MonoScript>();
        script->SetName(name.c_str());
        script->SetClassName(scriptClass);
        script->SetNameSpace(nameSpace);
        script->SetAssemblyName(assembly);
        script->SetExecutionOrder(executionOrder);
        if (m_LiveScripts)
            script->RebuildFromNames();
        if (!IsFreeAssetID(id) || !Persist(script, kSharedAssets, id))
            return asset["id"].Refuse("is not a free shared asset id");
        m_Scripts[id] = script->GetInstanceID();
        return "";
    }

    // A prefab: {"id", "class": "Prefab", "objects": [...]}, game objects
    // described as a level's are, placed from the id on; the first object is
    // the prefab's root.
    std::string BuildPrefab(const SourceValue& asset)
    {
        std::string error, rootName = "GameObject";
        SInt32 id = 0;
        SourceValue objects = asset["objects"];
        if (!asset["id"].GetInteger(id, error, 1) || !objects.CheckList(error))
            return error;
        if (asset["id"].IsMissing() || objects.Size() == 0 || !IsFreeAssetID(id))
            return asset.Refuse("needs a free \"id\" and at least one of \"objects\"");
        if (!objects[0]["name"].Get(rootName, error))
            return error;
        error = BuildLevel(objects, kSharedAssets, id);
        if (!error.empty())
            return error;
        auto root = m_Transforms.find(rootName);
        if (root == m_Transforms.end())
            return asset.Refuse("has no root object");
        m_Prefabs[id] = root->second->GetGameObject().GetInstanceID();
        return "";
    }

    // The network manager's prefab map: {"class": "NetworkManager",
    // "prefabs": [{"guid": 32 hex digits, "prefab": a prefab's id}]}.
    std::string BuildNetworkPrefabs()
    {
        if (m_NetworkManager == nullptr || m_NetworkManagerEntry == nullptr)
            return "";
        std::string error;
        SourceValue prefabs = (*m_NetworkManagerEntry)["prefabs"];
        if (!prefabs.CheckList(error))
            return error;
        NetworkManager::AssetToPrefab& map = m_NetworkManager->GetAssetToPrefab();
        for (size_t i = 0; i < prefabs.Size(); i++)
        {
            std::string text;
            SInt32 prefabID = 0;
            if (!prefabs[i]["guid"].Get(text, error) || !prefabs[i]["prefab"].GetInteger(prefabID, error))
                return error;
            NetworkAssetGUID guid;
            if (text.size() != 32 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return prefabs[i]["guid"].Refuse("is not 32 hexadecimal digits");
            for (int word = 0; word < 4; word++)
                guid.data[word] = UInt32(std::stoul(text.substr(size_t(word) * 8, 8), nullptr, 16));
            auto prefab = m_Prefabs.find(prefabID);
            if (prefab == m_Prefabs.end())
                return prefabs[i]["prefab"].Refuse("names no prefab of the shared assets");
            if (map.count(guid) != 0)
                return prefabs[i]["guid"].Refuse("is given twice");
            map[guid] = PPtr<Tavro::GameObject>(prefab->second);
        }
        m_NetworkManager->RebuildPrefabToAsset();
        return "";
    }

    // Text assets that scripts load by path: {"id", "path", "source"}, the
    // source a file beside the sources, stored as it is. They are listed by
    // the resource manager, which the managers must name.
    std::string BuildResources(const SourceValue& resources)
    {
        std::string error;
        if (!resources.CheckList(error))
            return error;
        if (resources.Size() > 0 && m_Resources == nullptr)
            return resources.Refuse("needs a \"ResourceManager\" among the managers");
        for (size_t i = 0; i < resources.Size(); i++)
        {
            SourceValue entry = resources[i];
            std::string path, source;
            SInt32 id = 0;
            if (!entry.CheckObject(error) || !entry["path"].Get(path, error) || !entry["source"].Get(source, error) ||
                !entry["id"].GetInteger(id, error, 1))
                return error;
            // {"path", "asset": id}: a texture, audio clip or compute shader
            // built above.
            if (!entry["asset"].IsMissing())
            {
                if (!entry["asset"].GetInteger(id, error))
                    return error;
                Object* asset = FindSharedResource(id);
                if (asset == nullptr || path.empty())
                    return entry["asset"].Refuse(
                        "names no shared texture, audio clip or compute shader (or the path is empty)");
                m_Resources->AddResource(path, asset);
                continue;
            }
            if (entry["id"].IsMissing() || path.empty() || source.empty())
                return entry.Refuse("needs an \"id\", a \"path\" and a \"source\"");
            std::ifstream in(gSourcesFolder + "/" + source, std::ios::binary);
            if (!in)
                return entry["source"].Refuse("cannot be read");
            std::ostringstream text;
            text << in.rdbuf();
            TextAsset* asset = Object::Produce<TextAsset>();
            asset->SetName(LastPathComponent(path).c_str());
            asset->SetPathName(source);
            asset->SetScript(text.str());
            if (!IsFreeAssetID(id) || !Persist(asset, kSharedAssets, id))
                return entry["id"].Refuse("is not a free shared asset id");
            m_TextAssets[id] = asset->GetInstanceID();
            m_Resources->AddResource(path, asset);
        }
        return "";
    }

    Object* FindSharedResource(SInt32 id) const
    {
        for (const std::map<int, InstanceID>* built : {&m_Textures, &m_AudioClips, &m_ComputeShaders})
        {
            auto found = built->find(id);
            if (found != built->end())
                return LookUpObjectInIDMap(found->second);
        }
        return nullptr;
    }

    std::string BuildComputeShader(const SourceValue& asset)
    {
        SInt32 id = 0;
        std::string error = ReadSharedAssetID(asset, id);
        if (!error.empty())
            return error;
        ComputeShader* shader = BuildComputeShaderAsset(asset, error);
        return PersistSharedAsset(asset, shader, id, m_ComputeShaders, error);
    }

    // A material on a shader the build knows, by name: {"id", "class":
    // "Material", "name", "shader", "texture": shared texture id, "color":
    // [r, g, b, a]}.
    std::string BuildMaterial(const SourceValue& asset)
    {
        std::string error, name, shaderName;
        SInt32 id = 0, textureID = 0;
        if (!asset["id"].GetInteger(id, error, 1) || !asset["name"].Get(name, error) ||
            !asset["shader"].Get(shaderName, error) || !asset["texture"].GetInteger(textureID, error))
            return error;
        if (asset["id"].IsMissing())
            return asset.Path() + ": a shared asset needs an \"id\"";
        Shader* shader = nullptr;
        for (Shader* known : m_Shaders)
            if (known != nullptr && known->GetShaderName() == shaderName)
                shader = known;
        if (shader == nullptr)
            return asset["shader"].Refuse("names no shader built before it");
        Texture2D* texture = nullptr;
        if (!asset["texture"].IsMissing())
        {
            auto found = m_Textures.find(textureID);
            if (found == m_Textures.end())
                return asset["texture"].Refuse("names no shared texture asset");
            texture = static_cast<Texture2D*>(LookUpObjectInIDMap(found->second));
        }
        SourceValue colorSource = asset["color"];
        float rgba[4] = {1, 1, 1, 1};
        if (!colorSource.IsMissing())
        {
            if (!colorSource.Json().is_array() || colorSource.Size() != 4)
                return colorSource.Refuse("is not a list of four numbers");
            for (size_t i = 0; i < 4; i++)
                if (!colorSource[i].Get(rgba[i], error))
                    return error;
        }
        Material* material = Material::CreateFromShader(shader, 0);
        material->SetName(name.c_str());
        if (texture != nullptr)
            material->SetTexture(FastPropertyName("_MainTex"), texture);
        if (!colorSource.IsMissing())
            material->SetColor(FastPropertyName("_Color"), ColorRGBAf(rgba[0], rgba[1], rgba[2], rgba[3]));
        if (!IsFreeAssetID(id) || !Persist(material, kSharedAssets, id))
            return asset["id"].Refuse("is not a free shared asset id");
        m_Materials[id] = material->GetInstanceID();
        return "";
    }

    // The table's tile faces (see TableFaceBuild.h), listed by the resources.
    std::string BuildTileFaces(const SourceValue& asset)
    {
        std::string error;
        if (m_Resources == nullptr)
            return asset.Refuse("needs a \"ResourceManager\" among the managers");
        std::vector<TileFaceTexture> faces = BuildTileFaceAssets(asset, error);
        if (!error.empty())
            return error;
        for (size_t i = 0; i < faces.size(); i++)
        {
            if (!IsFreeAssetID(faces[i].id) || !Persist(faces[i].texture, kSharedAssets, faces[i].id))
            {
                for (size_t k = i; k < faces.size(); k++)
                    Object::DestroyAndFree(faces[k].texture);
                return asset["firstId"].Refuse(FormatToString("leaves no free shared asset id %d", faces[i].id));
            }
            m_Textures[faces[i].id] = faces[i].texture->GetInstanceID();
            m_Resources->AddResource(faces[i].resourcePath, faces[i].texture);
        }
        return "";
    }

    // The engine's own behaviours that the player adds by class name: their
    // scripts live in the built-in resources and the script registry lists them.
    std::string BuildBuiltinScripts(MonoManager& manager)
    {
        // The user authorization dialog, and the terrain component that
        // Terrain.CreateTerrainGameObject adds.
        for (const char* name : {"UserAuthorizationDialog", "Terrain"})
        {
            MonoScript* script = Object::Produce<MonoScript>();
            script->SetName(name);
            script->SetClassName(name);
            script->SetNameSpace("TavroEngine");
            script->SetAssemblyName("TavroEngine.dll");
            const SInt32 localID = FindBuiltinResourceLocalID(name, "MonoScript");
            if (localID == 0 ||
                !m_Persistent.MakeObjectPersistent(script->GetInstanceID(), kBuiltinResourcesPathName, localID))
                return FormatToString("the built-in script %s cannot be placed at its local ID", name);
            manager.RegisterMonoScript(script);
        }
        return "";
    }

    // A clip, an avatar or an animator controller (over shared clips listed
    // before it).
    std::string BuildAnimationAsset(const SourceValue& asset, const std::string& className)
    {
        SInt32 id = 0;
        std::string error = ReadSharedAssetID(asset, id);
        if (!error.empty())
            return error;
        Object* object = nullptr;
        std::map<int, InstanceID>* table = &m_AnimationClips;
        if (className == "AnimationClip")
        {
            AnimationClip* clip = BuildAnimationClipAsset(asset, error);
            if (clip != nullptr && !BuildMuscleClip(asset, *clip, error))
            {
                DeleteObject(clip);
                clip = nullptr;
            }
            object = clip;
        }
        else if (className == "Avatar")
            object = BuildAvatarAsset(asset, error), table = &m_Avatars;
        else
            object = BuildAnimatorControllerAsset(asset, m_AnimationClips, error), table = &m_AnimatorControllers;
        if (object == nullptr)
            return error;
        if (!IsFreeAssetID(id) || !Persist(object, kSharedAssets, id))
            return asset["id"].Refuse("is not a free shared asset id");
        (*table)[id] = object->GetInstanceID();
        return "";
    }

    std::string BuildTexture(const SourceValue& asset, const std::string& className)
    {
        SInt32 id = 0;
        std::string error = ReadSharedAssetID(asset, id);
        if (!error.empty())
            return error;
        Texture2D* texture = className == "Cubemap" ? BuildCubemapAsset(asset, error)
                                                    : BuildTextureAsset(asset, gSourcesFolder, error);
        return PersistSharedAsset(asset, texture, id, m_Textures, error);
    }

    std::string BuildMesh(const SourceValue& asset)
    {
        SInt32 id = 0;
        std::string error = ReadSharedAssetID(asset, id);
        if (!error.empty())
            return error;
        Mesh* mesh = BuildMeshAsset(asset, error);
        return PersistSharedAsset(asset, mesh, id, m_Meshes, error);
    }

    std::string BuildAudioClip(const SourceValue& asset)
    {
        SInt32 id = 0;
        std::string error = ReadSharedAssetID(asset, id);
        if (!error.empty())
            return error;
        AudioClip* clip = BuildAudioClipAsset(asset, gSourcesFolder, error);
        return PersistSharedAsset(asset, clip, id, m_AudioClips, error);
    }

    // Reads the "id" every shared asset has; an error when it is missing or
    // not a positive integer.
    std::string ReadSharedAssetID(const SourceValue& asset, SInt32& id)
    {
        std::string error;
        if (!asset["id"].GetInteger(id, error, 1))
            return error;
        if (asset["id"].IsMissing())
            return asset.Path() + ": a shared asset needs an \"id\"";
        return "";
    }

    // Stores a built shared asset (null: the build's error) under its id
    // and records it in the table of its kind.
    std::string PersistSharedAsset(const SourceValue& asset, Object* object, SInt32 id,
                                   std::map<int, InstanceID>& table, const std::string& error)
    {
        if (object == nullptr)
            return error;
        if (!IsFreeAssetID(id) || !Persist(object, kSharedAssets, id))
            return asset["id"].Refuse("is not a free shared asset id");
        table[id] = object->GetInstanceID();
        return "";
    }

    bool IsFreeAssetID(SInt32 id) const
    {
        return m_Scripts.count(id) == 0 && m_Textures.count(id) == 0 && m_Meshes.count(id) == 0 &&
               m_Materials.count(id) == 0 &&
               m_AudioClips.count(id) == 0 && m_WidgetAssets.count(id) == 0 && m_TextAssets.count(id) == 0;
    }

    // The game's own shaders, and the widget toolkit's atlases and fonts
    // (see WidgetBuild.h).
    std::string BuildWidgetAsset(const SourceValue& asset, const std::string& className)
    {
        SInt32 id = 0;
        std::string error = ReadSharedAssetID(asset, id);
        if (!error.empty())
            return error;
        if (className == "Shader")
        {
            Shader* shader = BuildShaderAsset(asset, gSourcesFolder, error);
            if (shader == nullptr)
                return error;
            if (!IsFreeAssetID(id) || !Persist(shader, kWidgetAssets, id))
                return asset["id"].Refuse("is not a free shared asset id");
            m_WidgetAssets[id] = shader->GetInstanceID();
            m_Shaders.push_back(shader);
            // In the name registry, so that panels find their clipping
            // variants by name; the player builds the registry's shaders
            // once its device is up, from this file of their own.
            if (m_ScriptMapper != nullptr)
                m_ScriptMapper->AddShader(shader, shader->GetShaderName());
            return "";
        }
        if (!m_LiveScripts)
            return asset.Path() + ": a " + className + " needs the script classes in the data folder's \"Managed\"";
        WidgetBuildContext context;
        context.sourcesFolder = gSourcesFolder;
        context.shaders = &m_Shaders;
        context.place = [this](Object* object, SInt32 localID) {
            if (!IsFreeAssetID(localID) || !Persist(object, kWidgetAssets, localID))
                return false;
            m_WidgetAssets[localID] = object->GetInstanceID();
            return true;
        };
        context.script = [this](SInt32 scriptID) -> Object* {
            auto found = m_Scripts.find(scriptID);
            return found != m_Scripts.end() ? LookUpObjectInIDMap(found->second) : nullptr;
        };
        context.applyFields = [this](MonoBehaviour& behaviour, const SourceValue& fields) {
            if (!HasScriptInstance(behaviour))
                return fields.Path() + ": the behaviour's script class is not in the data folder's \"Managed\"";
            return ApplyScriptFields(behaviour, fields, *this);
        };
        return className == "WidgetAtlas" ? BuildWidgetAtlas(asset, context) : BuildBitmapFont(asset, context);
    }

    // One level's scene objects, from the given local ID on.
    // Each entry: {"file": the data file's name, "source": a sources file
    // (relative to the main one) whose "objects" list is the scene, as a
    // level's list is}. The documents stay parsed until the build ends.
    std::string BuildExampleScenes(const SourceValue& scenes, std::vector<std::string>& files)
    {
        std::string error;
        if (!scenes.CheckList(error))
            return error;
        for (size_t i = 0; i < scenes.Size(); i++)
        {
            SourceValue scene = scenes[i];
            std::string file, source;
            if (!scene.CheckObject(error) || !scene["file"].Get(file, error) || !scene["source"].Get(source, error))
                return error;
            // A plain name beside the player's files, never one of theirs.
            bool plain = !file.empty() && file.find('/') == std::string::npos && file[0] != '.' &&
                         file.compare(0, 5, "level") != 0 && file != kMainData && file != kSharedAssets &&
                         file != kWidgetAssets && file != kBuiltinResourcesFileName;
            if (!plain)
                return scene["file"].Refuse("is not a file name of its own in the data folder");
            if (source.empty() || source.find("..") != std::string::npos || source[0] == '/')
                return scene["source"].Refuse("is not a sources file below the main one");
            m_SceneDocuments.emplace_back(new nlohmann::json());
            if (!ParseSourceFile(gSourcesFolder + "/" + source, *m_SceneDocuments.back(), error))
                return scene["source"].Refuse(error);
            SourceValue objects = SourceValue(*m_SceneDocuments.back(), source)["objects"];
            if (objects.IsMissing())
                return scene["source"].Refuse("gives no \"objects\"");
            files.push_back(file);
            error = BuildLevel(objects, files.back().c_str(), 1);
            if (!error.empty())
                return error;
        }
        return std::string();
    }

    std::string BuildLevel(const SourceValue& objects, const char* path, SInt32 localID)
    {
        m_Transforms.clear();
        m_NamedObjects.clear();
        std::string error;
        if (!objects.CheckList(error))
            return error;
        m_LevelTiles = navtiles::TileSetDesc();
        for (size_t i = 0; i < objects.Size(); i++)
        {
            SourceValue description = objects[i];
            // The level's navigation mesh, from a tile-set description.
            if (description.Json().is_object() && description.Json().contains("navMesh"))
            {
                error = BuildLevelNavMesh(description["navMesh"], path, localID);
                if (!error.empty())
                    return error;
                continue;
            }
            std::string name = "GameObject", parent;
            // The engine keeps a tag in 16 bits and a layer below 32.
            UInt16 tag = 0;
            int layer = 0;
            bool active = true;
            std::vector<float> position{0, 0, 0};
            SourceValue positionSource = description["position"];
            if (!description.CheckObject(error) || !description["name"].Get(name, error) ||
                !description["tag"].GetInteger(tag, error) || !description["layer"].GetInteger(layer, error, 0, 31) ||
                !description["active"].Get(active, error) || !description["parent"].Get(parent, error))
                return error;
            if (!positionSource.IsMissing() && (!positionSource.Json().is_array() || positionSource.Size() != 3))
                return positionSource.Refuse("is not a list of three numbers");
            for (size_t axis = 0; axis < positionSource.Size(); axis++)
                if (!positionSource[axis].Get(position[axis], error))
                    return error;
            // Widgets take their size from their transform's scale.
            Vector3f scale(1, 1, 1);
            if (!GetVector(description["scale"], scale, error))
                return error;
            // "rotation": local Euler angles in degrees.
            Vector3f rotation(0, 0, 0);
            if (!GetVector(description["rotation"], rotation, error))
                return error;

            Tavro::GameObject* go = Object::Produce<Tavro::GameObject>();
            go->Reset();
            go->SetName(name.c_str());
            go->SetTag(tag);
            go->SetLayer(layer);
            go->SetSelfActiveInternal(active);
            if (!Persist(go, path, localID++))
                return "cannot place game object";
            // Every scene object is placed by a transform, its first component.
            Tavro::Transform* transform = Object::Produce<Tavro::Transform>();
            transform->Reset();
            go->AddComponentInternal(transform);
            transform->SetLocalPosition(Vector3f(position[0], position[1], position[2]));
            transform->SetLocalScale(scale);
            if (!description["rotation"].IsMissing())
                transform->SetLocalEulerAngles(rotation);
            if (!description["parent"].IsMissing())
            {
                auto father = m_Transforms.find(parent);
                if (father == m_Transforms.end())
                    return description["parent"].Refuse("names no game object before it in its level");
                transform->SetParent(father->second, 0);
            }
            m_Transforms[go->GetName()] = transform;
            m_NamedObjects[go->GetName()].push_back(NamedObject{transform, description.Path()});
            if (!Persist(transform, path, localID++))
                return "cannot place transform";
            SourceValue components = description["components"];
            if (!components.CheckList(error))
                return error;
            for (size_t c = 0; c < components.Size(); c++)
            {
                error = BuildComponent(components[c], *go, path, localID);
                if (!error.empty())
                    return error;
            }
        }
        std::vector<std::pair<InstanceID, SourceValue>> pending;
        pending.swap(m_PendingFields);
        for (const auto& entry : pending)
        {
            MonoBehaviour* behaviour = PPtr<MonoBehaviour>(entry.first);
            error = behaviour != nullptr ? ApplyScriptFields(*behaviour, entry.second, *this) : "a behaviour was lost";
            if (error.empty())
                error = CheckMessageButton(*behaviour, entry.second);
            if (!error.empty())
                return error;
        }
        return "";
    }

    // A message button ("EventMessageSender") sends its message by name to
    // its target (its own object when none is given): a name that no script
    // of the target has a method for would make the button do nothing.
    std::string CheckMessageButton(MonoBehaviour& button, const SourceValue& fields)
    {
        if (ScriptClassName(button) != "EventMessageSender")
            return "";
        std::string error, message;
        Tavro::GameObject* target = &button.GetGameObject();
        SourceValue where = fields;
        for (size_t i = 0; i < fields.Size(); i++)
        {
            SourceValue field = fields[i];
            std::string name;
            if (!field["name"].Get(name, error))
                return error;
            if (name == "messageName")
            {
                if (!field["value"].Get(message, error))
                    return error;
                where = field["value"];
            }
            else if (name == "target")
            {
                Object* named = ResolveReference(field["value"], error);
                if (named == nullptr)
                    return error;
                target = dynamic_cast<Tavro::GameObject*>(named);
                if (target == nullptr)
                    return field["value"].Refuse("is no game object");
            }
        }
        if (message.empty())
            return "";
        for (int i = 0; i < target->GetComponentCount(); i++)
        {
            MonoBehaviour* script = dynamic_cast<MonoBehaviour*>(&target->GetComponentAtIndex(i));
            if (script != nullptr && ScriptHasMessageMethod(*script, message))
                return "";
        }
        return where.Refuse(std::string("is a message no script of the button's target \"") + target->GetName() +
                            "\" has a method for");
    }

    // {"navMesh": a tile-set description below the sources}: the mesh asset
    // and the settings that name it, both in the level's file.
    std::string BuildLevelNavMesh(const SourceValue& source, const char* path, SInt32& localID)
    {
        std::string file, error;
        if (!source.Get(file, error))
            return error;
        if (file.empty() || file.find("..") != std::string::npos || file[0] == '/')
            return source.Refuse("is not a tile-set description below the sources");
        navtiles::TileSetDesc set;
        if (!navtiles::ReadTileSetFile(gSourcesFolder + "/" + file, set, error))
            return source.Refuse(error);
        NavMesh* mesh = Object::Produce<NavMesh>();
        mesh->Reset();
        mesh->SetName(file.c_str());
        mesh->SetMeshData(navtiles::WriteTileSet(set));
        if (!Persist(mesh, path, localID++))
            return "cannot place navigation mesh";
        NavMeshSettings* settings = Object::Produce<NavMeshSettings>();
        settings->Reset();
        settings->SetNavMesh(mesh);
        if (!Persist(settings, path, localID++))
            return "cannot place navigation settings";
        m_LevelTiles = set;
        return "";
    }

    // {"class": "OffMeshLink", "connection": index in the first tile,
    // "activated": bool}: the link of a connection of the level's mesh.
    std::string BuildOffMeshLinkComponent(const SourceValue& component, Tavro::GameObject& go, const char* path,
                                          SInt32& localID)
    {
        std::string error;
        int connection = 0;
        bool activated = true;
        if (!component["connection"].GetInteger(connection, error, 0) ||
            !component["activated"].Get(activated, error))
            return error;
        if (m_LevelTiles.tiles.empty() || size_t(connection) >= m_LevelTiles.tiles[0].offMesh.size())
            return component["connection"].Refuse("names no off-mesh connection of the level's navigation mesh");
        const navtiles::TileDesc& tile = m_LevelTiles.tiles[0];
        const UInt32 ref = navtiles::TileReference(m_LevelTiles, 0) | UInt32(tile.polys.size() + connection);
        OffMeshLink* link = Object::Produce<OffMeshLink>();
        link->Reset();
        link->SetBaked(ref, activated);
        go.AddComponentInternal(link);
        return Persist(link, path, localID++) ? "" : "cannot place off-mesh link";
    }

    // {"class": "NetworkView", "stateSynchronization": 0 off, 1 reliable
    // delta-compressed (the default), 2 unreliable; "sceneID": n (none)},
    // observing the game object's transform.
    std::string BuildNetworkViewComponent(const SourceValue& component, Tavro::GameObject& go, const char* path,
                                          SInt32& localID)
    {
        std::string error;
        int synchronization = NetworkView::kReliableDeltaCompressed;
        UInt32 sceneID = 0;
        if (!component["stateSynchronization"].GetInteger(synchronization, error, 0, 2) ||
            !component["sceneID"].GetInteger(sceneID, error))
            return error;
        NetworkView* view = Object::Produce<NetworkView>();
        go.AddComponentInternal(view);
        view->Reset();
        view->SetStateSynchronization(synchronization);
        if (!component["sceneID"].IsMissing())
            view->SetStoredViewID(NetworkViewID::Scene(sceneID));
        return Persist(view, path, localID++) ? "" : "cannot place network view";
    }

    std::string BuildComponent(const SourceValue& component, Tavro::GameObject& go, const char* path, SInt32& localID)
    {
        std::string error, className;
        SInt32 scriptID = 0;
        if (!component.CheckObject(error) || !component["class"].Get(className, error))
            return error;
        if (className == "MeshFilter" || className == "MeshRenderer")
            return BuildMeshComponent(component, className, go, path, localID);
        if (className == "AudioSource" || className == "AudioListener")
            return BuildAudioComponent(component, className, go, path, localID);
        if (className == "Camera")
            return BuildCameraComponent(component, go, path, localID);
        if (className == "MeshCollider")
            return BuildMeshColliderComponent(component, go, path, localID);
        if (className == "BoxCollider")
            return BuildBoxColliderComponent(component, go, path, localID);
        if (className == "EllipsoidParticleEmitter" || className == "ParticleAnimator" ||
            className == "ParticleRenderer")
            return BuildParticleComponent(component, className, go, path, localID);
        if (className == "OffMeshLink")
            return BuildOffMeshLinkComponent(component, go, path, localID);
        if (className == "Animator")
        {
            Animator* animator = BuildAnimatorComponent(component, m_Avatars, m_AnimatorControllers, go, error);
            if (animator == nullptr)
                return error;
            return Persist(animator, path, localID++) ? "" : "cannot place animator";
        }
        if (className == "NetworkView")
            return BuildNetworkViewComponent(component, go, path, localID);
        if (className == "Animation")
        {
            Animation* animation = BuildAnimationComponent(component, m_AnimationClips, go, error);
            if (animation == nullptr)
                return error;
            return Persist(animation, path, localID++) ? "" : "cannot place animation";
        }
        if (className != "MonoBehaviour")
            return component["class"].Refuse("is not a component class the build knows");
        if (!component["script"].GetInteger(scriptID, error))
            return error;
        auto script = m_Scripts.find(scriptID);
        if (script == m_Scripts.end())
            return component["script"].Refuse("names no shared script asset");
        MonoBehaviour* behaviour = Object::Produce<MonoBehaviour>();
        behaviour->Reset();
        go.AddComponentInternal(behaviour);
        // The script class cannot resolve here (no script runtime):
        // its warning about that is expected and dropped.
        FILE* quiet = fopen("/dev/null", "w");
        SetConsoleStream(quiet);
        behaviour->SetScript(script->second);
        SetConsoleStream(nullptr);
        if (quiet != nullptr)
            fclose(quiet);
        if (!Persist(behaviour, path, localID++))
            return "cannot place behaviour";
        if (component["fields"].IsMissing())
            return "";
        // With its class at hand the behaviour is stored whole, as the engine
        // stores a script instance; without, only the listed fields are.
        if (HasScriptInstance(*behaviour))
        {
            m_PendingFields.emplace_back(behaviour->GetInstanceID(), component["fields"]);
            return "";
        }
        std::vector<UInt8> fields;
        if (!BuildScriptFieldData(component["fields"], fields, error))
            return error;
        m_ScriptFields[path][localID - 1] = fields;
        return "";
    }

    // Three numbers, when the source gives the key.
    static bool GetVector(const SourceValue& source, Vector3f& out, std::string& error)
    {
        if (source.IsMissing())
            return true;
        if (!source.Json().is_array() || source.Size() != 3)
        {
            error = source.Refuse("is not a list of three numbers");
            return false;
        }
        return source[0].Get(out.x, error) && source[1].Get(out.y, error) && source[2].Get(out.z, error);
    }

    // The legacy particle components with the settings the source gives:
    // {"class": "EllipsoidParticleEmitter", "emit", "oneShot", "useWorldSpace",
    //  "minSize", "maxSize", "minEnergy", "maxEnergy", "minEmission",
    //  "maxEmission", "ellipsoid", "localVelocity", "worldVelocity",
    //  "rndVelocity"}, {"class": "ParticleAnimator", "force", "damping",
    //  "sizeGrow", "autodestruct"}, {"class": "ParticleRenderer",
    //  "renderMode", "lengthScale", "maxParticleSize"}; the others keep their
    //  defaults.
    std::string BuildParticleComponent(const SourceValue& component, const std::string& className,
                                       Tavro::GameObject& go, const char* path, SInt32& localID)
    {
        std::string error;
        Object* made = nullptr;
        if (className == "EllipsoidParticleEmitter")
        {
            Tavro::EllipsoidParticleEmitter* emitter = Object::Produce<Tavro::EllipsoidParticleEmitter>();
            made = emitter;
            emitter->Reset();
            bool emit = emitter->IsEmitting(), oneShot = emitter->GetOneShot(), world = emitter->GetUseWorldSpace();
            float minSize = emitter->GetMinSize(), maxSize = emitter->GetMaxSize();
            float minEnergy = emitter->GetMinEnergy(), maxEnergy = emitter->GetMaxEnergy();
            float minEmission = emitter->GetMinEmission(), maxEmission = emitter->GetMaxEmission();
            Vector3f ellipsoid = emitter->GetEllipsoid(), local = emitter->GetLocalVelocity();
            Vector3f worldVelocity = emitter->GetWorldVelocity(), random = emitter->GetRndVelocity();
            if (!component["emit"].Get(emit, error) || !component["oneShot"].Get(oneShot, error) ||
                !component["useWorldSpace"].Get(world, error) || !component["minSize"].Get(minSize, error) ||
                !component["maxSize"].Get(maxSize, error) || !component["minEnergy"].Get(minEnergy, error) ||
                !component["maxEnergy"].Get(maxEnergy, error) || !component["minEmission"].Get(minEmission, error) ||
                !component["maxEmission"].Get(maxEmission, error) ||
                !GetVector(component["ellipsoid"], ellipsoid, error) ||
                !GetVector(component["localVelocity"], local, error) ||
                !GetVector(component["worldVelocity"], worldVelocity, error) ||
                !GetVector(component["rndVelocity"], random, error))
            {
                Object::DestroyAndFree(made);
                return error;
            }
            emitter->SetEmit(emit);
            emitter->SetOneShot(oneShot);
            emitter->SetUseWorldSpace(world);
            emitter->SetMinSize(minSize);
            emitter->SetMaxSize(maxSize);
            emitter->SetMinEnergy(minEnergy);
            emitter->SetMaxEnergy(maxEnergy);
            emitter->SetMinEmission(minEmission);
            emitter->SetMaxEmission(maxEmission);
            emitter->SetEllipsoid(ellipsoid);
            emitter->SetLocalVelocity(local);
            emitter->SetWorldVelocity(worldVelocity);
            emitter->SetRndVelocity(random);
        }
        else if (className == "ParticleAnimator")
        {
            Tavro::ParticleAnimator* animator = Object::Produce<Tavro::ParticleAnimator>();
            made = animator;
            animator->Reset();
            Vector3f force = animator->GetForce();
            float damping = animator->GetDamping(), sizeGrow = animator->GetSizeGrow();
            bool autodestruct = animator->GetAutodestruct();
            if (!GetVector(component["force"], force, error) || !component["damping"].Get(damping, error) ||
                !component["sizeGrow"].Get(sizeGrow, error) || !component["autodestruct"].Get(autodestruct, error))
            {
                Object::DestroyAndFree(made);
                return error;
            }
            animator->SetForce(force);
            animator->SetDamping(damping);
            animator->SetSizeGrow(sizeGrow);
            animator->SetAutodestruct(autodestruct);
        }
        else
        {
            Tavro::ParticleRenderer* renderer = Object::Produce<Tavro::ParticleRenderer>();
            made = renderer;
            renderer->Reset();
            renderer->SetMaterialCount(1);
            int mode = renderer->GetRenderMode();
            float lengthScale = renderer->GetLengthScale(), maxSize = renderer->GetMaxParticleSize();
            if (!component["renderMode"].GetInteger(mode, error, 0, 5) ||
                !component["lengthScale"].Get(lengthScale, error) ||
                !component["maxParticleSize"].Get(maxSize, error))
            {
                Object::DestroyAndFree(made);
                return error;
            }
            renderer->SetRenderMode(mode);
            renderer->SetLengthScale(lengthScale);
            renderer->SetMaxParticleSize(maxSize);
        }
        go.AddComponentInternal(static_cast<Tavro::Component*>(made));
        return Persist(made, path, localID++) ? "" : "cannot place " + className;
    }

    // A camera with the viewing settings the source gives; the others keep
    // the camera's defaults.
    std::string BuildCameraComponent(const SourceValue& component, Tavro::GameObject& go, const char* path,
                                     SInt32& localID)
    {
        std::string error;
        Tavro::Camera* camera = Object::Produce<Tavro::Camera>();
        camera->Reset();
        int clearFlags = int(camera->GetClearFlags());
        float depth = camera->GetDepth(), fieldOfView = camera->GetFov();
        float nearPlane = camera->GetNear(), farPlane = camera->GetFar();
        SourceValue colorSource = component["backgroundColor"];
        if (!component["clearFlags"].GetInteger(clearFlags, error, 1, 4) || !component["depth"].Get(depth, error) ||
            !component["fieldOfView"].Get(fieldOfView, error) || !component["near"].Get(nearPlane, error) ||
            !component["far"].Get(farPlane, error))
        {
            Object::DestroyAndFree(camera);
            return error;
        }
        if (!colorSource.IsMissing())
        {
            float rgba[4] = {0, 0, 0, 1};
            if (!colorSource.Json().is_array() || colorSource.Size() != 4)
            {
                Object::DestroyAndFree(camera);
                return colorSource.Refuse("is not a list of four numbers");
            }
            for (size_t i = 0; i < 4; i++)
                if (!colorSource[i].Get(rgba[i], error))
                {
                    Object::DestroyAndFree(camera);
                    return error;
                }
            camera->SetBackgroundColor(ColorRGBAf(rgba[0], rgba[1], rgba[2], rgba[3]));
        }
        // An interface camera: {"orthographic": true, "orthographicSize": half height}.
        bool orthographic = false;
        float orthographicSize = camera->GetOrthographicSize();
        // "cullingMask": the layers the camera draws, as bits.
        UInt32 cullingMask = 0xFFFFFFFFu;
        if (!component["cullingMask"].GetInteger(cullingMask, error))
        {
            Object::DestroyAndFree(camera);
            return error;
        }
        camera->SetCullingMask(cullingMask);
        if (!component["orthographic"].Get(orthographic, error) ||
            !component["orthographicSize"].Get(orthographicSize, error))
        {
            Object::DestroyAndFree(camera);
            return error;
        }
        camera->SetOrthographic(orthographic);
        camera->SetOrthographicSize(orthographicSize);
        camera->SetClearFlags(UInt32(clearFlags));
        camera->SetFov(fieldOfView);
        camera->SetNear(nearPlane);
        camera->SetFar(farPlane);
        go.AddComponentInternal(camera);
        // The depth is stored as is: the camera is not in any list while the
        // data is built.
        camera->SetDepth(depth);
        return Persist(camera, path, localID++) ? "" : "cannot place camera";
    }

    // A mesh filter naming a shared mesh asset, or a mesh renderer.
    std::string BuildMeshComponent(const SourceValue& component, const std::string& className, Tavro::GameObject& go,
                                   const char* path, SInt32& localID)
    {
        std::string error;
        if (className == "MeshRenderer")
        {
            // {"class": "MeshRenderer", "material": shared material id}.
            SInt32 materialID = 0;
            if (!component["material"].GetInteger(materialID, error))
                return error;
            auto material = m_Materials.find(materialID);
            if (!component["material"].IsMissing() && material == m_Materials.end())
                return component["material"].Refuse("names no shared material asset");
            Tavro::MeshRenderer* renderer = Object::Produce<Tavro::MeshRenderer>();
            renderer->Reset();
            renderer->SetMaterialCount(1);
            if (material != m_Materials.end())
                renderer->SetMaterialAt(PPtr<Object>(material->second), 0);
            go.AddComponentInternal(renderer);
            return Persist(renderer, path, localID++) ? "" : "cannot place mesh renderer";
        }
        SInt32 meshID = 0;
        if (!component["mesh"].GetInteger(meshID, error))
            return error;
        auto mesh = m_Meshes.find(meshID);
        if (mesh == m_Meshes.end())
            return component["mesh"].Refuse("names no shared mesh asset");
        Tavro::MeshFilter* filter = Object::Produce<Tavro::MeshFilter>();
        filter->Reset();
        go.AddComponentInternal(filter);
        filter->SetSharedMesh(PPtr<Mesh>(mesh->second));
        return Persist(filter, path, localID++) ? "" : "cannot place mesh filter";
    }

    // A mesh collider naming a shared mesh asset: {"class": "MeshCollider",
    // "mesh": id, "convex": bool (false), "isTrigger": bool (false)}. The
    // mesh is marked for pre-cooking of the kind the collider uses, so the
    // level's loading thread cooks it.
    std::string BuildMeshColliderComponent(const SourceValue& component, Tavro::GameObject& go, const char* path,
                                           SInt32& localID)
    {
        std::string error;
        SInt32 meshID = 0;
        bool convex = false, trigger = false;
        if (!component["mesh"].GetInteger(meshID, error) || !component["convex"].Get(convex, error) ||
            !component["isTrigger"].Get(trigger, error))
            return error;
        auto found = m_Meshes.find(meshID);
        if (found == m_Meshes.end())
            return component["mesh"].Refuse("names no shared mesh asset");
        Mesh* mesh = static_cast<Mesh*>(LookUpObjectInIDMap(found->second));
        MeshCollider* collider = Object::Produce<MeshCollider>();
        collider->Reset();
        go.AddComponentInternal(collider);
        // Stored as they are: no physics runs while the data is built.
        collider->SetConvexField(convex);
        collider->SetIsTriggerField(trigger);
        collider->SetSharedMeshField(PPtr<Mesh>(mesh));
        if (mesh != nullptr)
            mesh->SetMeshUsageFlags(mesh->GetMeshUsageFlags() |
                                    (convex ? kMeshUsageConvexCollider : kMeshUsageTriangleCollider));
        return Persist(collider, path, localID++) ? "" : "cannot place mesh collider";
    }

    // A box collider: {"class": "BoxCollider", "size": [x, y, z] (1, 1, 1),
    // "center": [x, y, z] (0, 0, 0), "isTrigger": bool (false)}.
    std::string BuildBoxColliderComponent(const SourceValue& component, Tavro::GameObject& go, const char* path,
                                          SInt32& localID)
    {
        std::string error;
        Vector3f size(1, 1, 1), center(0, 0, 0);
        bool trigger = false;
        if (!GetVector(component["size"], size, error) || !GetVector(component["center"], center, error) ||
            !component["isTrigger"].Get(trigger, error))
            return error;
        BoxCollider* collider = Object::Produce<BoxCollider>();
        collider->Reset();
        go.AddComponentInternal(collider);
        collider->SetSize(size);
        collider->SetCenter(center);
        collider->SetIsTrigger(trigger);
        return Persist(collider, path, localID++) ? "" : "cannot place box collider";
    }

    // An audio listener, or an audio source naming a shared clip asset:
    // {"class": "AudioSource", "clip": id, "playOnAwake": bool (true),
    //  "loop": bool, "volume": 0-1 (1), "pitch": (1)}.
    std::string BuildAudioComponent(const SourceValue& component, const std::string& className, Tavro::GameObject& go,
                                    const char* path, SInt32& localID)
    {
        if (className == "AudioListener")
        {
            AudioListener* listener = Object::Produce<AudioListener>();
            listener->Reset();
            go.AddComponentInternal(listener);
            return Persist(listener, path, localID++) ? "" : "cannot place audio listener";
        }
        std::string error;
        SInt32 clipID = 0;
        bool playOnAwake = true, loop = false;
        float volume = 1.0f, pitch = 1.0f;
        if (!component["clip"].GetInteger(clipID, error) || !component["playOnAwake"].Get(playOnAwake, error) ||
            !component["loop"].Get(loop, error) || !component["volume"].Get(volume, error) ||
            !component["pitch"].Get(pitch, error))
            return error;
        AudioSource* source = Object::Produce<AudioSource>();
        source->Reset();
        if (!component["clip"].IsMissing())
        {
            auto clip = m_AudioClips.find(clipID);
            if (clip == m_AudioClips.end())
            {
                Object::DestroyAndFree(source);
                return component["clip"].Refuse("names no shared audio clip asset");
            }
            source->SetAudioClip(static_cast<AudioClip*>(LookUpObjectInIDMap(clip->second)));
        }
        source->SetPlayOnAwake(playOnAwake);
        source->SetLoop(loop);
        source->SetVolume(volume);
        source->SetPitch(pitch);
        go.AddComponentInternal(source);
        return Persist(source, path, localID++) ? "" : "cannot place audio source";
    }

private:
    static int SlotOfClass(const std::string& className)
    {
        for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; slot++)
        {
            if (className == GetManagerContextSlotClassName(slot))
                return slot;
        }
        return -1;
    }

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
    // Script field data by file and local ID, appended once the files are written.
    std::map<std::string, std::map<SInt32, std::vector<UInt8>>> m_ScriptFields;
};

// The length of the valid UTF-8 sequence at `at` (shortest form, no
// surrogates, at most U+10FFFF), or 0 when the byte there starts none.
size_t Utf8SequenceLength(const unsigned char* at, size_t remaining)
{
    unsigned char lead = at[0];
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || remaining < length || at[1] < low || at[1] > high)
        return 0;
    for (size_t i = 2; i < length; i++)
        if (at[i] < 0x80 || at[i] > 0xBF)
            return 0;
    return length;
}

// Stored bytes as a dump string (the escape is described at the top).
std::string DumpText(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < bytes.size();)
    {
        size_t length = data[i] == '\\' ? 0 : Utf8SequenceLength(data + i, bytes.size() - i);
        if (length == 0)
        {
            text += FormatToString("\\x%02x", data[i]);
            i++;
            continue;
        }
        text.append(bytes, i, length);
        i += length;
    }
    return text;
}

// Walks one object's data along its type tree.
class Dumper
{
public:
    explicit Dumper(BinaryTransferReader& reader) : m_Reader(reader) {}

    json Read(const TypeTree& node, int depth)
    {
        json value = ReadNode(node, depth);
        if (node.m_MetaFlag & kAlignAfterFlag)
            m_Reader.Align();
        return value;
    }

private:
    template<class T>
    T Value()
    {
        T value{};
        m_Reader.GetCachedReader().ReadValue(value);
        return value;
    }

    json ReadNode(const TypeTree& node, int depth)
    {
        if (depth > SerializedFile::kMaxTypeTreeDepth)
            return nullptr;
        const std::string& type = node.m_Type;
        if (node.m_IsArray)
        {
            SInt32 count = Value<SInt32>();
            const TypeTree* element = node.m_Children.size() >= 2 ? &node.m_Children.back() : nullptr;
            json items = json::array();
            if (count < 0 || element == nullptr || (size_t)count > m_Reader.GetCachedReader().GetRemaining())
                return items;
            if (element->m_Type == "char")
            {
                std::string text((size_t)count, '\0');
                for (SInt32 i = 0; i < count; i++)
                    text[(size_t)i] = Value<char>();
                return DumpText(text);
            }
            for (SInt32 i = 0; i < count; i++)
                items.push_back(Read(*element, depth + 1));
            return items;
        }
        if (node.m_Children.empty())
            return depth == 0 ? json::object() : ReadLeaf(type, node.m_ByteSize);
        if (type == "string" && node.m_Children.size() == 1)
            return Read(node.m_Children.front(), depth + 1);
        json fields = json::object();
        for (const TypeTree& child : node.m_Children)
        {
            json value = Read(child, depth + 1);
            if (child.m_IsArray && node.m_Children.size() == 1)
                return value;
            fields[DumpText(child.m_Name)] = value;
        }
        return fields;
    }

    json ReadLeaf(const std::string& type, SInt32 size)
    {
        if (type == "bool")
            return Value<UInt8>() != 0;
        if (type == "float")
            return Value<float>();
        if (type == "double")
            return Value<double>();
        if (type == "SInt8" || type == "char")
            return Value<SInt8>();
        if (type == "UInt8")
            return Value<UInt8>();
        if (type == "SInt16")
            return Value<SInt16>();
        if (type == "UInt16")
            return Value<UInt16>();
        if (type == "SInt64")
            return Value<SInt64>();
        if (type == "UInt64")
            return Value<UInt64>();
        if (type == "UInt32" || type == "unsigned int")
            return Value<UInt32>();
        if (size == 4)
            return Value<SInt32>();
        json bytes = json::array();
        for (SInt32 i = 0; i < size && i < 4096; i++)
            bytes.push_back(Value<UInt8>());
        return bytes;
    }

    BinaryTransferReader& m_Reader;
};

struct DumpRequest
{
    const TypeTree* tree;
    json result;
};

void DumpRoutine(BinaryTransferReader& transfer, void* userData)
{
    DumpRequest& request = *static_cast<DumpRequest*>(userData);
    Dumper dumper(transfer);
    request.result = dumper.Read(*request.tree, 0);
}

// Why the file cannot be opened as a serialized file, from the checks the
// reader makes and the messages it gave.
std::string ReadFailure(const std::string& path, size_t baseOffset, const std::string& messages)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return strerror(errno);
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    FILE* probe = fopen(path.c_str(), "rb");
    if (probe == nullptr)
        return strerror(errno);
    fclose(probe);
    if (baseOffset > (size_t)info.st_size)
        return FormatToString("the base offset %zu is past its end (%lld bytes)", baseOffset,
                              (long long)info.st_size);
    // The reader reports the particular fault first, then the corruption.
    if (messages.find("another build target") != std::string::npos)
        return "it was built for another target platform";
    if (messages.find("Invalid serialized file version") != std::string::npos)
        return "it was written by another engine version";
    if (messages.find("because it is corrupted") != std::string::npos)
        return "its metadata is corrupted";
    return FormatToString("no serialized file header at byte %zu", baseOffset);
}

bool OpenForDump(SerializedFile& file, const std::string& path, size_t baseOffset, std::string& failure)
{
    // The reader's own reports are folded into the one-line failure; on
    // success they go on to standard error.
    char* buffer = nullptr;
    size_t size = 0;
    FILE* captured = open_memstream(&buffer, &size);
    SetConsoleStream(captured);
    ResourceImage* images[3] = {nullptr, nullptr, nullptr};
    bool opened = IsRegularFile(path) &&
                  file.InitializeRead(path, images, SerializedFile::kMemoryBlockSize, 0, 0, baseOffset);
    SetConsoleStream(stderr);
    std::string messages;
    if (captured != nullptr)
    {
        fclose(captured);
        messages.assign(buffer, size);
        free(buffer);
    }
    if (opened)
        fputs(messages.c_str(), stderr);
    else
        failure = ReadFailure(path, baseOffset, messages);
    return opened;
}

int Dump(const std::string& path, size_t baseOffset, FILE* output)
{
    SerializedFile file;
    std::string failure;
    if (!OpenForDump(file, path, baseOffset, failure))
        return Fail("cannot read the serialized file " + path + ": " + failure);

    json out;
    out["header"] = {{"version", file.GetVersion()},
                     {"engineVersion", DumpText(file.GetEngineVersion())},
                     {"targetPlatform", file.GetTargetPlatform()},
                     {"endianness", file.GetEndianness()},
                     {"baseOffset", baseOffset}};
    json types = json::array();
    for (const auto& type : file.GetTypeTrees())
        types.push_back(
            {{"typeID", type.first}, {"type", DumpText(type.second.m_Type)}, {"depth", type.second.GetDepth()}});
    out["types"] = types;
    json externals = json::array();
    for (const FileIdentifier& external : file.GetExternalRefs())
        externals.push_back({{"path", DumpText(external.pathName)}, {"type", external.type}});
    out["externals"] = externals;

    json objects = json::array();
    for (const SerializedObjectEntry& entry : file.GetObjects())
    {
        json object = {{"localID", entry.localID},
                       {"classID", entry.classID},
                       {"class", DumpText(Object::ClassIDToClassName(entry.classID))},
                       {"byteStart", entry.byteStart},
                       {"byteSize", entry.byteSize}};
        // Player files carry no type trees: the class's own transfer
        // routine gives the layout then.
        TypeTree generated;
        const TypeTree* tree = nullptr;
        auto stored = file.GetTypeTrees().find(entry.typeID);
        if (stored != file.GetTypeTrees().end())
            tree = &stored->second;
        else if (Object* probe = Object::CreateByClassID(entry.classID, 0, kMemBaseObject, kCreateOnMainThread))
        {
            GenerateTypeTree(*probe, generated);
            // Gone before the script fields are described: that may start
            // the script runtime, whose reload expects no behaviours to
            // exist yet.
            Object::DestroyAndFree(probe);
            DescribeScriptFields(file, path, entry, generated);
            tree = &generated;
        }
        if (tree != nullptr)
        {
            DumpRequest request{tree, nullptr};
            size_t bytesRead = 0;
            if (!file.ReadObjectData(entry, 0, DumpRoutine, &request, bytesRead))
                object["error"] = "corrupt object data";
            else if (bytesRead != entry.byteSize)
                object["error"] = FormatToString("read %zu of %u bytes", bytesRead, entry.byteSize);
            object["fields"] = request.result;
        }
        else
        {
            object["error"] = "unknown class";
        }
        objects.push_back(object);
    }
    out["objects"] = objects;
    std::string text = out.dump(2) + "\n";
    if (fwrite(text.data(), 1, text.size(), output) != text.size() || fflush(output) != 0)
        return Fail("cannot write the dump of " + path);
    return 0;
}

// A sources file with a "base" is the base's sources (a file beside it) with
// its own choice of levels: "levels" lists them in the data set's order, each
// {"from": <the base's level, named as its build settings name it>,
//  "without": [names of its objects left out], "with": [objects added]}.
// Its other members replace the base's. The first chosen level becomes the
// data set's first; the build settings list the chosen levels' paths.
bool ResolveBaseSources(json& document, const std::string& sourcesPath, std::string& error)
{
    if (!document.is_object() || !document.contains("base"))
        return true;
    const json& baseName = document["base"];
    if (!baseName.is_string())
    {
        error = "base: " + baseName.dump() + " is no file name";
        return false;
    }
    std::string basePath = JoinPath(DeleteLastPathNameComponent(sourcesPath), baseName.get<std::string>());
    json base;
    if (!ParseSourceFile(basePath, base, error))
        return false;
    if (!base.is_object() || base.contains("base"))
    {
        error = basePath + ": a base must be a sources object without a base of its own";
        return false;
    }
    // The base's levels by name: level 0 is its "level", level k its "levels"[k - 1].
    json* buildLevels = nullptr;
    if (base["managers"].is_array())
        for (json& manager : base["managers"])
            if (manager.is_object() && manager.value("class", std::string()) == "BuildSettings" &&
                manager["levels"].is_array())
                buildLevels = &manager["levels"];
    if (buildLevels == nullptr)
    {
        error = basePath + ": the base has no build settings with levels";
        return false;
    }
    std::map<std::string, std::pair<std::string, const json*>> baseLevels;
    for (size_t k = 0; k < buildLevels->size(); k++)
    {
        const json& path = (*buildLevels)[k];
        const json* level = k == 0 ? &base["level"] : (k - 1 < base["levels"].size() ? &base["levels"][k - 1] : nullptr);
        if (!path.is_string() || level == nullptr || !level->is_array())
            continue;
        std::string name = path.get<std::string>();
        size_t slash = name.find_last_of('/');
        name = name.substr(slash == std::string::npos ? 0 : slash + 1);
        name = name.substr(0, name.find_last_of('.'));
        baseLevels[name] = std::make_pair(path.get<std::string>(), level);
    }
    const json& chosen = document["levels"];
    if (!chosen.is_array() || chosen.empty())
    {
        error = "levels: a sources file with a base lists at least one level";
        return false;
    }
    json paths = json::array(), levels = json::array();
    for (size_t i = 0; i < chosen.size(); i++)
    {
        std::string where = FormatToString("levels[%zu]", i);
        const json& choice = chosen[i];
        if (!choice.is_object() || !choice["from"].is_string())
        {
            error = where + ": " + choice.dump() + " names no level of the base (\"from\")";
            return false;
        }
        auto found = baseLevels.find(choice["from"].get<std::string>());
        if (found == baseLevels.end())
        {
            error = where + ".from: \"" + choice["from"].get<std::string>() + "\" is no level of the base";
            return false;
        }
        json objects = *found->second.second;
        if (choice.contains("without"))
        {
            if (!choice["without"].is_array())
            {
                error = where + ".without: " + choice["without"].dump() + " is no list of object names";
                return false;
            }
            for (const json& name : choice["without"])
            {
                std::vector<size_t> named;
                for (size_t k = 0; k < objects.size(); k++)
                    if (objects[k].is_object() && objects[k].contains("name") && objects[k]["name"] == name)
                        named.push_back(k);
                if (named.size() > 1)
                {
                    error = FormatToString("%s.without: %s fits more than one object of the level: the base's "
                                           "objects %zu and %zu",
                                           where.c_str(), name.dump().c_str(), named[0], named[1]);
                    return false;
                }
                auto at = std::find_if(objects.begin(), objects.end(), [&](const json& object) {
                    return object.is_object() && object.contains("name") && object["name"] == name;
                });
                if (at == objects.end())
                {
                    error = where + ".without: " + name.dump() + " is no object of the level";
                    return false;
                }
                objects.erase(at);
            }
        }
        if (choice.contains("with"))
        {
            if (!choice["with"].is_array())
            {
                error = where + ".with: " + choice["with"].dump() + " is no list of objects";
                return false;
            }
            for (const json& object : choice["with"])
                objects.push_back(object);
        }
        paths.push_back(found->second.first);
        levels.push_back(std::move(objects));
    }
    *buildLevels = paths;
    base["level"] = levels[0];
    levels.erase(levels.begin());
    base["levels"] = levels;
    for (auto member = document.begin(); member != document.end(); ++member)
        if (member.key() != "base" && member.key() != "levels")
            base[member.key()] = member.value();
    document = std::move(base);
    return true;
}

// The whole sources are checked while the files are built in a folder of
// their own; only a build that succeeded replaces the previous files.
int BuildData(const std::string& sourcesPath, const std::string& outFolder)
{
    json document;
    std::string error;
    if (!ParseSourceFile(sourcesPath, document, error) || !ResolveBaseSources(document, sourcesPath, error))
        return Fail(error);
    char* sourcesFolder = realpath(sourcesPath.c_str(), nullptr);
    gSourcesFolder = sourcesFolder != nullptr ? DeleteLastPathNameComponent(sourcesFolder) : ".";
    free(sourcesFolder);
    if (!CreateDirectoryRecursive(outFolder))
        return Fail("cannot make " + outFolder);
    std::string pattern = JoinPath(outFolder, ".build-XXXXXX");
    std::vector<char> workName(pattern.begin(), pattern.end());
    workName.push_back('\0');
    if (mkdtemp(workName.data()) == nullptr)
        return Fail("cannot make a work folder in " + outFolder + ": " + strerror(errno));
    std::string work = workName.data();
    // The assemblies come before the data: the build stores behaviours with
    // their script classes' fields when the engine's assembly is there.
    std::string managedFolder = JoinPath(outFolder, "Managed");
    if (char* absolute = realpath(managedFolder.c_str(), nullptr))
    {
        managedFolder = absolute;
        free(absolute);
    }
    else
        managedFolder.clear();
    char* here = getcwd(nullptr, 0);
    std::string start = here != nullptr ? here : "";
    free(here);
    if (start.empty() || chdir(work.c_str()) != 0)
    {
        DeletePathRecursive(work);
        return Fail("cannot enter " + work);
    }

    std::vector<std::string> files;
    {
        PathNamePersistentManager persistent(0, 0);
        // The built-in resources file is written into the work folder, beside
        // the others, as the player's data folder holds it.
        persistent.SetPathRemap(kBuiltinResourcesPathName, kBuiltinResourcesFileName);
        error = Builder(persistent, managedFolder).Build(SourceValue(document, ""), files);
    }
    if (chdir(start.c_str()) != 0 && error.empty())
        error = "cannot return to " + start;
    for (size_t i = 0; error.empty() && i < files.size(); i++)
    {
        if (rename(JoinPath(work, files[i]).c_str(), JoinPath(outFolder, files[i]).c_str()) != 0)
            error = "cannot move " + files[i] + " into " + outFolder + ": " + strerror(errno);
    }
    if (error.empty())
    {
        // Level files of a previous build with more levels would otherwise
        // stay beside the new ones.
        size_t levelCount = size_t(std::count_if(files.begin(), files.end(), [](const std::string& file) {
            return file.compare(0, 5, "level") == 0;
        }));
        for (size_t k = levelCount; IsRegularFile(JoinPath(outFolder, FormatToString("level%zu", k))); k++)
            unlink(JoinPath(outFolder, FormatToString("level%zu", k)).c_str());
    }
    DeletePathRecursive(work);
    return error.empty() ? 0 : Fail(error);
}

// A byte count: digits only, no sign, within size_t.
bool ParseByteCount(const char* text, size_t& out)
{
    if (text == nullptr || *text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long value = strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > SIZE_MAX)
        return false;
    out = (size_t)value;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    int bundleResult = BundleCommand(argc, argv);
    if (bundleResult >= 0)
        return bundleResult;
    int webStreamResult = WebStreamCommand(argc, argv);
    if (webStreamResult >= 0)
        return webStreamResult;
    std::string sources, out, dump;
    const char* baseOffsetText = nullptr;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (strcmp(argv[i], "--sources") == 0)
            sources = argv[i + 1];
        else if (strcmp(argv[i], "--out") == 0)
            out = argv[i + 1];
        else if (strcmp(argv[i], "--dump") == 0)
            dump = argv[i + 1];
        else if (strcmp(argv[i], "--base-offset") == 0)
            baseOffsetText = argv[i + 1];
        else
            return Usage();
    }
    if (argc % 2 == 0 || (!dump.empty() && (!sources.empty() || !out.empty())))
        return Usage();
    if (!dump.empty())
    {
        size_t baseOffset = 0;
        if (baseOffsetText != nullptr && !ParseByteCount(baseOffsetText, baseOffset))
        {
            fprintf(stderr, "TavroDataBuild: --base-offset needs a byte count, not '%s'\n", baseOffsetText);
            return 2;
        }
        // Standard output carries the JSON alone: everything else written
        // to it (the engine's and the script runtime's messages) goes to
        // standard error.
        int jsonDescriptor = dup(STDOUT_FILENO);
        FILE* json = jsonDescriptor >= 0 ? fdopen(jsonDescriptor, "w") : nullptr;
        fflush(stdout);
        if (json == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
            return Fail("cannot set up standard output");
        SetConsoleStream(stderr);
        StartEngineClasses();
        int result = Dump(dump, baseOffset, json);
        fclose(json);
        return result;
    }
    if (baseOffsetText != nullptr || sources.empty() || out.empty())
        return Usage();
    StartEngineClasses();
    return BuildData(sources, out);
}
