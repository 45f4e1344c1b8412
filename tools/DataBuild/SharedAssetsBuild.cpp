/*
 * Builds the shared assets of the player's data from their JSON descriptions. BuildSharedAsset
 * picks a builder by "class"; the builder reads the fields, makes the engine object, persists it
 * under the "id" of its source and records its instance ID in a table for its kind. Later entries
 * find earlier ones through these tables, so the order of the sources matters: a material needs
 * its shader and texture built first, and an animator controller its clips. The resource list and
 * the network prefab map are likewise resolved against tables filled before them. Errors travel as
 * strings, where an empty one means success.
 */
#include "tools/DataBuild/Builder.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "tools/DataBuild/AnimationBuild.h"
#include "tools/DataBuild/AnimatorBuild.h"
#include "tools/DataBuild/AudioBuild.h"
#include "tools/DataBuild/ComputeShaderBuild.h"
#include "tools/DataBuild/DataBuild.h"
#include "tools/DataBuild/FontBuild.h"
#include "tools/DataBuild/LaunchImageBuild.h"
#include "tools/DataBuild/MeshBuild.h"
#include "tools/DataBuild/PrimitiveBuild.h"
#include "tools/DataBuild/ScriptFieldsBuild.h"
#include "tools/DataBuild/SettingsBuild.h"
#include "tools/DataBuild/ShaderBuild.h"
#include "tools/DataBuild/SkinBuild.h"
#include "tools/DataBuild/SourceReader.h"
#include "tools/DataBuild/TableFaceBuild.h"
#include "tools/DataBuild/TextureBuild.h"
#include "tools/DataBuild/WidgetBuild.h"

using nlohmann::json;

// Sends the asset to the builder of its class and handles MonoScript itself at the end. A missing
// "class" leaves className empty, matches no branch and is refused as unknown.
std::string Builder::BuildSharedAsset(const SourceValue& asset)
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
    // A missing number reads as success and leaves id at 0, so the minimum of 1 passed above does
    // not catch it. Absence has to be tested on its own.
    if (asset["id"].IsMissing())
        return asset.Path() + ": a shared asset needs an \"id\"";
    MonoScript* script = Object::Produce<MonoScript>();
    script->SetName(name.c_str());
    script->SetClassName(scriptClass);
    script->SetNameSpace(nameSpace);
    script->SetAssemblyName(assembly);
    script->SetExecutionOrder(executionOrder);
    // The names must be set by now, since the rebuild works from them. Without live scripts the
    // object carries only its names and execution order.
    if (m_LiveScripts)
        script->RebuildFromNames();
    // The id is tested first, so Persist is not tried on a number the tables already hold.
    if (!IsFreeAssetID(id) || !Persist(script, kSharedAssets, id))
        return asset["id"].Refuse("is not a free shared asset id");
    // Recorded only after Persist succeeded. The script lookup in MakeWidgetContext reads this
    // table, so a widget asset finds only scripts built by then.
    m_Scripts[id] = script->GetInstanceID();
    return "";
}

// A prefab: {"id", "class": "Prefab", "objects": [...]}, game objects
// described as a level's are, placed from the id on; the first object is
// the prefab's root.
std::string Builder::BuildPrefab(const SourceValue& asset)
{
    // The default stands when the first object has no "name"; the same string is used below to
    // find the root's transform.
    std::string error, rootName = "GameObject";
    SInt32 id = 0;
    SourceValue objects = asset["objects"];
    if (!asset["id"].GetInteger(id, error, 1) || !objects.CheckList(error))
        return error;
    // The list must be known to have an element before objects[0] is read as the root. A missing
    // "objects" passes CheckList with size zero and is refused here.
    if (asset["id"].IsMissing() || objects.Size() == 0 || !IsFreeAssetID(id))
        return asset.Refuse("needs a free \"id\" and at least one of \"objects\"");
    if (!objects[0]["name"].Get(rootName, error))
        return error;
    error = BuildLevel(objects, kSharedAssets, id);
    if (!error.empty())
        return error;
    // BuildLevel reports only an error string, so the root is found again by its name among the
    // transforms.
    auto root = m_Transforms.find(rootName);
    if (root == m_Transforms.end())
        return asset.Refuse("has no root object");
    // The table keeps the root's game object, not its transform. BuildNetworkPrefabs resolves
    // prefab ids here, so prefabs have to be built before it runs.
    m_Prefabs[id] = root->second->GetGameObject().GetInstanceID();
    return "";
}

// The network manager's prefab map: {"class": "NetworkManager",
// "prefabs": [{"guid": 32 hex digits, "prefab": a prefab's id}]}.
std::string Builder::BuildNetworkPrefabs()
{
    // Without a network manager among the managers there is nothing to fill, and that counts as
    // success.
    if (m_NetworkManager == nullptr || m_NetworkManagerEntry == nullptr)
        return "";
    std::string error;
    SourceValue prefabs = (*m_NetworkManagerEntry)["prefabs"];
    if (!prefabs.CheckList(error))
        return error;
    // Bound by reference, so the entries go straight into the map that the manager hands out.
    NetworkManager::AssetToPrefab& map = m_NetworkManager->GetAssetToPrefab();
    for (size_t i = 0; i < prefabs.Size(); i++)
    {
        std::string text;
        // Stays 0 when "prefab" is missing. Prefab ids start at 1, so the lookup below then fails
        // and the entry is refused.
        SInt32 prefabID = 0;
        if (!prefabs[i]["guid"].Get(text, error) || !prefabs[i]["prefab"].GetInteger(prefabID, error))
            return error;
        NetworkAssetGUID guid;
        // Checked before std::stoul, which throws when it finds no digits and would accept a sign,
        // leading blanks or "0x". A missing "guid" leaves the text empty and fails on its length.
        if (text.size() != 32 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return prefabs[i]["guid"].Refuse("is not 32 hexadecimal digits");
        // Eight hex digits fill one 32-bit word, the first digit being the most significant. A
        // text that starts with "0000000100000002" gives data[0] = 1 and data[1] = 2.
        for (int word = 0; word < 4; word++)
            guid.data[word] = UInt32(std::stoul(text.substr(size_t(word) * 8, 8), nullptr, 16));
        auto prefab = m_Prefabs.find(prefabID);
        if (prefab == m_Prefabs.end())
            return prefabs[i]["prefab"].Refuse("names no prefab of the shared assets");
        // Compares the parsed words, so two spellings that differ only in upper and lower case
        // count as the same GUID.
        if (map.count(guid) != 0)
            return prefabs[i]["guid"].Refuse("is given twice");
        map[guid] = PPtr<Tavro::GameObject>(prefab->second);
    }
    // Runs after the last insertion, so that the rebuild sees the complete map.
    m_NetworkManager->RebuildPrefabToAsset();
    return "";
}

// Text assets that scripts load by path: {"id", "path", "source"}, the
// source a file beside the sources, stored as it is. They are listed by
// the resource manager, which the managers must name.
std::string Builder::BuildResources(const SourceValue& resources)
{
    std::string error;
    if (!resources.CheckList(error))
        return error;
    // An empty or missing list is accepted without a resource manager; the loop below uses the
    // pointer without a further test.
    if (resources.Size() > 0 && m_Resources == nullptr)
        return resources.Refuse("needs a \"ResourceManager\" among the managers");
    for (size_t i = 0; i < resources.Size(); i++)
    {
        SourceValue entry = resources[i];
        std::string path, source;
        SInt32 id = 0;
        // Each of these reads leaves its default when the key is missing, because which keys are
        // required depends on the form of the entry, decided below.
        if (!entry.CheckObject(error) || !entry["path"].Get(path, error) || !entry["source"].Get(source, error) ||
            !entry["id"].GetInteger(id, error, 1))
            return error;
        // {"path", "asset": id}: a texture, audio clip or compute shader
        // built above.
        if (!entry["asset"].IsMissing())
        {
            // Overwrites any "id" read above: in this form the number names an existing asset and
            // no new object is made.
            if (!entry["asset"].GetInteger(id, error))
                return error;
            Object* asset = FindSharedResource(id);
            if (asset == nullptr || path.empty())
                return entry["asset"].Refuse(
                    "names no shared texture, audio clip or compute shader (or the path is empty)");
            // The asset keeps the id it was persisted under; only a path leading to it is added.
            m_Resources->AddResource(path, asset);
            continue;
        }
        if (entry["id"].IsMissing() || path.empty() || source.empty())
            return entry.Refuse("needs an \"id\", a \"path\" and a \"source\"");
        // Binary mode keeps line ends and all other bytes as they are in the file.
        std::ifstream in(gSourcesFolder + "/" + source, std::ios::binary);
        if (!in)
            return entry["source"].Refuse("cannot be read");
        std::ostringstream text;
        // For an empty file this inserts nothing and sets the failbit of "text"; str() still
        // returns an empty string, so the asset is made with empty text.
        text << in.rdbuf();
        TextAsset* asset = Object::Produce<TextAsset>();
        // The object is named after the last component of the load path, while its path name
        // records the source file.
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

// Looks the id up in the tables of textures, audio clips and compute shaders, in that order, and
// returns the first match. Tile faces are recorded as textures, so they are found as well, while a
// mesh or material id gives null. The list holds pointers so that no map is copied.
Object* Builder::FindSharedResource(SInt32 id) const
{
    for (const std::map<int, InstanceID>* built : {&m_Textures, &m_AudioClips, &m_ComputeShaders})
    {
        auto found = built->find(id);
        if (found != built->end())
            return LookUpObjectInIDMap(found->second);
    }
    return nullptr;
}

// Follows the common pattern of read the id, build, persist. The builder's result is not tested
// here: PersistSharedAsset turns a null object into the error the builder wrote.
std::string Builder::BuildComputeShader(const SourceValue& asset)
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
std::string Builder::BuildMaterial(const SourceValue& asset)
{
    std::string error, name, shaderName;
    SInt32 id = 0, textureID = 0;
    if (!asset["id"].GetInteger(id, error, 1) || !asset["name"].Get(name, error) ||
        !asset["shader"].Get(shaderName, error) || !asset["texture"].GetInteger(textureID, error))
        return error;
    if (asset["id"].IsMissing())
        return asset.Path() + ": a shared asset needs an \"id\"";
    Shader* shader = nullptr;
    // There is no break, so if two shaders share a name, the one built last is used.
    // BuildWidgetAsset appends to this list, which is why a shader must come before its materials.
    for (Shader* known : m_Shaders)
        if (known != nullptr && known->GetShaderName() == shaderName)
            shader = known;
    if (shader == nullptr)
        return asset["shader"].Refuse("names no shader built before it");
    Texture2D* texture = nullptr;
    // The texture is optional, but an id that is given must be known. An explicit 0 is refused, as
    // the test is for a missing key and not for the value.
    if (!asset["texture"].IsMissing())
    {
        auto found = m_Textures.find(textureID);
        if (found == m_Textures.end())
            return asset["texture"].Refuse("names no shared texture asset");
        // The cast relies on m_Textures holding only textures. BuildTexture puts cubemaps there
        // too, but through a Texture2D pointer.
        texture = static_cast<Texture2D*>(LookUpObjectInIDMap(found->second));
    }
    SourceValue colorSource = asset["color"];
    float rgba[4] = {1, 1, 1, 1};
    if (!colorSource.IsMissing())
    {
        // Exactly four entries are needed: [1, 0, 0] is refused, since alpha is not filled in.
        if (!colorSource.Json().is_array() || colorSource.Size() != 4)
            return colorSource.Refuse("is not a list of four numbers");
        for (size_t i = 0; i < 4; i++)
            if (!colorSource[i].Get(rgba[i], error))
                return error;
    }
    // Created only after the shader, texture and color have been checked, so a refusal above
    // leaves no material behind.
    Material* material = Material::CreateFromShader(shader, 0);
    material->SetName(name.c_str());
    if (texture != nullptr)
        material->SetTexture(FastPropertyName("_MainTex"), texture);
    // Without a "color" the property is not touched and the material keeps the value it was
    // created with.
    if (!colorSource.IsMissing())
        material->SetColor(FastPropertyName("_Color"), ColorRGBAf(rgba[0], rgba[1], rgba[2], rgba[3]));
    if (!IsFreeAssetID(id) || !Persist(material, kSharedAssets, id))
        return asset["id"].Refuse("is not a free shared asset id");
    m_Materials[id] = material->GetInstanceID();
    return "";
}

// The table's tile faces (see TableFaceBuild.h), listed by the resources.
std::string Builder::BuildTileFaces(const SourceValue& asset)
{
    std::string error;
    // Tested before the faces are built, because the loop below adds each one to the resource
    // manager.
    if (m_Resources == nullptr)
        return asset.Refuse("needs a \"ResourceManager\" among the managers");
    std::vector<TileFaceTexture> faces = BuildTileFaceAssets(asset, error);
    if (!error.empty())
        return error;
    for (size_t i = 0; i < faces.size(); i++)
    {
        if (!IsFreeAssetID(faces[i].id) || !Persist(faces[i].texture, kSharedAssets, faces[i].id))
        {
            // Frees the face that failed and those after it, none of which is recorded. With five
            // faces and a failure at index 2, faces 2, 3 and 4 are freed, while 0 and 1 stay
            // persisted and listed.
            for (size_t k = i; k < faces.size(); k++)
                Object::DestroyAndFree(faces[k].texture);
            return asset["firstId"].Refuse(FormatToString("leaves no free shared asset id %d", faces[i].id));
        }
        // Recorded inside the loop, so the next face's id is checked against the faces before it.
        // It also lets materials and resource entries use a face by its id.
        m_Textures[faces[i].id] = faces[i].texture->GetInstanceID();
        m_Resources->AddResource(faces[i].resourcePath, faces[i].texture);
    }
    return "";
}

// The engine's own behaviours that the player adds by class name: their
// scripts live in the built-in resources and the script registry lists them.
std::string Builder::BuildBuiltinScripts(MonoManager& manager)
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
        // Zero means the table has no such MonoScript. The local ID comes from that table, not
        // from a source "id", and the script does not enter m_Scripts.
        const SInt32 localID = FindBuiltinResourceLocalID(name, "MonoScript");
        if (localID == 0 ||
            !m_Persistent.MakeObjectPersistent(script->GetInstanceID(), kBuiltinResourcesPathName, localID))
            return FormatToString("the built-in script %s cannot be placed at its local ID", name);
        // Registered only once the script has its place in the built-in resources.
        manager.RegisterMonoScript(script);
    }
    return "";
}

// A clip, an avatar or an animator controller (over shared clips listed
// before it).
std::string Builder::BuildAnimationAsset(const SourceValue& asset, const std::string& className)
{
    SInt32 id = 0;
    std::string error = ReadSharedAssetID(asset, id);
    if (!error.empty())
        return error;
    Object* object = nullptr;
    // Starts as the clip table and is switched together with the builder, so that the shared code
    // at the end records the object under its own kind.
    std::map<int, InstanceID>* table = &m_AnimationClips;
    if (className == "AnimationClip")
    {
        AnimationClip* clip = BuildAnimationClipAsset(asset, error);
        // The muscle data is a second step on a finished clip. If it fails, the clip is deleted
        // and the pointer cleared, so that the null test below returns the error instead of
        // persisting half a clip.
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
    // The builder has written the reason into error, which is returned unchanged.
    if (object == nullptr)
        return error;
    if (!IsFreeAssetID(id) || !Persist(object, kSharedAssets, id))
        return asset["id"].Refuse("is not a free shared asset id");
    (*table)[id] = object->GetInstanceID();
    return "";
}

// Both classes end up in m_Textures, so a cubemap's id is also accepted where a shared texture is
// looked up. Only the plain texture builder is given the sources folder.
std::string Builder::BuildTexture(const SourceValue& asset, const std::string& className)
{
    SInt32 id = 0;
    std::string error = ReadSharedAssetID(asset, id);
    if (!error.empty())
        return error;
    Texture2D* texture = className == "Cubemap" ? BuildCubemapAsset(asset, error)
                                                : BuildTextureAsset(asset, gSourcesFolder, error);
    return PersistSharedAsset(asset, texture, id, m_Textures, error);
}

// Meshes have a table of their own that FindSharedResource does not search, so a resource entry
// cannot name one through "asset".
std::string Builder::BuildMesh(const SourceValue& asset)
{
    SInt32 id = 0;
    std::string error = ReadSharedAssetID(asset, id);
    if (!error.empty())
        return error;
    Mesh* mesh = BuildMeshAsset(asset, error);
    return PersistSharedAsset(asset, mesh, id, m_Meshes, error);
}

// The clip is recorded where FindSharedResource looks, so a later resource entry can give it a
// load path.
std::string Builder::BuildAudioClip(const SourceValue& asset)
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
std::string Builder::ReadSharedAssetID(const SourceValue& asset, SInt32& id)
{
    std::string error;
    if (!asset["id"].GetInteger(id, error, 1))
        return error;
    // GetInteger accepts a missing value and leaves id as it was, so this test is what makes the
    // key mandatory.
    if (asset["id"].IsMissing())
        return asset.Path() + ": a shared asset needs an \"id\"";
    return "";
}

// Stores a built shared asset (null: the build's error) under its id
// and records it in the table of its kind.
std::string Builder::PersistSharedAsset(const SourceValue& asset, Object* object, SInt32 id,
                                        std::map<int, InstanceID>& table, const std::string& error)
{
    // Callers pass the builder's result untested, together with the error string it filled. Such
    // an id is not recorded and stays free.
    if (object == nullptr)
        return error;
    if (!IsFreeAssetID(id) || !Persist(object, kSharedAssets, id))
        return asset["id"].Refuse("is not a free shared asset id");
    table[id] = object->GetInstanceID();
    return "";
}

// Answers from the builders' tables, not from the files. A number counts as taken once it is
// recorded, so a builder must store its id right after Persist. Widget assets go to another file
// but share these numbers: a shader with id 7 blocks a texture with id 7.
bool Builder::IsFreeAssetID(SInt32 id) const
{
    return m_Scripts.count(id) == 0 && m_Textures.count(id) == 0 && m_Meshes.count(id) == 0 &&
           m_Materials.count(id) == 0 &&
           m_AudioClips.count(id) == 0 && m_WidgetAssets.count(id) == 0 && m_TextAssets.count(id) == 0;
}

// The game's own shaders, and the widget toolkit's atlases and fonts
// (see WidgetBuild.h).
std::string Builder::BuildWidgetAsset(const SourceValue& asset, const std::string& className)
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
        // Makes the shader available by name to BuildMaterial and, through the context's pointer
        // to this list, to the widget builders.
        m_Shaders.push_back(shader);
        // In the name registry, so that panels find their clipping
        // variants by name; the player builds the registry's shaders
        // once its device is up, from this file of their own.
        if (m_ScriptMapper != nullptr)
            m_ScriptMapper->AddShader(shader, shader->GetShaderName());
        return "";
    }
    // Only atlases and fonts get this far. Shaders have returned above, so they build without live
    // scripts.
    if (!m_LiveScripts)
        return asset.Path() + ": a " + className + " needs the script classes in the data folder's \"Managed\"";
    // The callback lets a widget builder place objects at ids it chooses, each checked and
    // recorded like a shared asset. It reports failure as false, so the message is left to the
    // builder.
    WidgetBuildContext context = MakeWidgetContext([this](Object* object, SInt32 localID) {
        if (!IsFreeAssetID(localID) || !Persist(object, kWidgetAssets, localID))
            return false;
        m_WidgetAssets[localID] = object->GetInstanceID();
        return true;
    });
    return className == "WidgetAtlas" ? BuildWidgetAtlas(asset, context) : BuildBitmapFont(asset, context);
}

// Bundles what the widget builders need from this Builder, with the caller deciding through
// "place" where objects go. The callbacks capture this and the shader list is passed by pointer,
// so the context must not outlive the Builder.
WidgetBuildContext Builder::MakeWidgetContext(std::function<bool(Object*, SInt32)> place)
{
    WidgetBuildContext context;
    context.sourcesFolder = gSourcesFolder;
    context.shaders = &m_Shaders;
    context.place = std::move(place);
    // Gives null for an id that no script has, so the caller has to test the result.
    context.script = [this](SInt32 scriptID) -> Object* {
        auto found = m_Scripts.find(scriptID);
        return found != m_Scripts.end() ? LookUpObjectInIDMap(found->second) : nullptr;
    };
    context.applyFields = [this](MonoBehaviour& behaviour, const SourceValue& fields) {
        // Fields can be applied only to a live instance of the class, so a behaviour without one
        // is refused before ApplyScriptFields runs.
        if (!HasScriptInstance(behaviour))
            return fields.Path() + ": the behaviour's script class is not in the data folder's \"Managed\"";
        // The Builder itself is passed as the resolver for references among the fields.
        return ApplyScriptFields(behaviour, fields, *this);
    };
    return context;
}
