/*
 * Runs the whole build of a data folder in dependency order: built-in resources, global managers,
 * the script runtime, shared assets, levels, example scenes and bundles. Objects are given a file
 * and a local ID as they are built, and the files themselves are written only after all of these
 * exist. Script field data is then added to the written files, and pictures and launch images come
 * last. The managers loop also records the managers that later steps need, so it must run before
 * them. References in the sources are resolved through tables of shared assets and through the
 * names of the level's objects. A step reports failure as a non-empty string, and the first one
 * ends the build.
 */
#include "tools/DataBuild/Builder.h"

#include <map>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Word.h"
#include "tools/DataBuild/AnimationBuild.h"
#include "tools/DataBuild/AnimatorBuild.h"
#include "tools/DataBuild/AudioBuild.h"
#include "tools/DataBuild/ComputeShaderBuild.h"
#include "tools/DataBuild/DataBuild.h"
#include "tools/DataBuild/FontBuild.h"
#include "tools/DataBuild/LaunchImageBuild.h"
#include "tools/DataBuild/PictureBuild.h"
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

// The folder of the sources file; texture sources are named relative to it.
std::string gSourcesFolder;

// {"asset": id} or {"object": "name"[, "component": "Class"]}.
Object* Builder::ResolveReference(const SourceValue& value, std::string& error)
{
    if (!value.CheckObject(error))
        return nullptr;
    // "asset" wins when a value has both keys; "object" is then not read.
    if (!value["asset"].IsMissing())
    {
        SInt32 id = 0;
        if (!value["asset"].GetInteger(id, error))
            return nullptr;
        // While a bundle is built its own IDs hide shared ones: if both hold an ID 5, the bundle's
        // object is the answer. An ID the bundle lacks falls through to the shared tables.
        if (m_BundleAssets != nullptr)
        {
            auto found = m_BundleAssets->find(id);
            if (found != m_BundleAssets->end())
                return LookUpObjectInIDMap(found->second);
        }
        // Only the IDs in these tables can be referred to here. Assets kept in other tables, such
        // as m_AnimationClips or m_Prefabs, are refused below.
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
    // Without "component" the reference means the game object itself.
    if (component.empty())
        return &go;
    // The class name must match exactly, so a base class name does not find a derived component.
    // Of several components of one class, the first in component order is taken.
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
Tavro::Transform* Builder::FindNamedObject(const SourceValue& source, const std::string& path, std::string& error)
{
    // Splits at each slash: "Form/Input/Text" becomes three names, and a path without a slash
    // becomes one. The list is never empty, so back() below is valid.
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
    // Only objects that bear the last name are candidates; the names before it are then checked
    // against their parents.
    auto candidates = m_NamedObjects.find(names.back());
    if (candidates != m_NamedObjects.end())
        for (const NamedObject& candidate : candidates->second)
        {
            Tavro::Transform* up = candidate.transform;
            bool fit = true;
            // Walks from the second last name back to the first while climbing one parent at a
            // time; for three names i is 1, then 0. A single name skips the loop and fits at once.
            // The path need not begin at a root: "Input/Text" also fits an object at
            // "Form/Input/Text".
            for (size_t i = names.size() - 1; i-- > 0 && fit;)
            {
                up = up->GetParent();
                // A path longer than the chain of parents runs out at null, which ends the loop
                // before the next climb.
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

// Puts each parent's name in front until the root is reached: "Text", then "Input/Text", then
// "Form/Input/Text". FindNamedObject reads paths of the same form, so the text of its error can be
// used as a reference.
std::string Builder::HierarchyPath(Tavro::Transform& transform)
{
    std::string path = transform.GetGameObject().GetName();
    for (Tavro::Transform* up = transform.GetParent(); up != nullptr; up = up->GetParent())
        path = std::string(up->GetGameObject().GetName()) + "/" + path;
    return path;
}

// Accepts null and answers false, so a caller can pass on the result of a failed creation without
// a test of its own.
bool Builder::Persist(Object* object, const char* path, SInt32 localID)
{
    return object != nullptr && m_Persistent.MakeObjectPersistent(object->GetInstanceID(), path, localID);
}

// Builds every file in the current folder; `files` lists them.
std::string Builder::Build(const SourceValue& sources, std::vector<std::string>& files)
{
    // Success is the empty string. The output list is filled only after every data file is
    // written, so an earlier failure leaves it as the caller gave it.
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
    // With no built-in shaders, the primitives, the font, the built-in scripts and the skin are
    // all left out.
    if (error.empty() && !builtinShaders.empty())
        error = BuildBuiltinFont(sources["builtinFont"], builtinShaders, m_Persistent);
    if (!error.empty())
        return error;
    size_t buildLevelCount = 0;
    // Read only when buildLevelCount is above 0, and by then the BuildSettings entry has replaced
    // this first value.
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
        // The class must be both a global manager with a slot and a class the engine can create by
        // ID.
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
            // An entry object without "assemblies" sets an empty list; an entry that is only a
            // class name does not come here.
            static_cast<MonoManager*>(manager)->SetAssemblyNames(assemblies);
        }
        // Settings managers take their fields from the entry.
        error = entry.Json().is_object() ? ApplySettingsSource(*manager, entry) : std::string();
        if (!error.empty())
            return error;
        // After the settings, which would replace the registry.
        if (classID == kMonoManagerClassID)
            m_MonoManager = static_cast<MonoManager*>(manager);
        if (classID == kMonoManagerClassID && !builtinShaders.empty())
        {
            error = BuildBuiltinScripts(*static_cast<MonoManager*>(manager));
            if (!error.empty())
                return error;
        }
        if (classID == kScriptMapperClassID)
        {
            // Materials choose from m_Shaders, which starts with the built-in shaders. Without a
            // ScriptMapper among the managers it does not get them.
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
            // The entry is kept because the prefabs it may name are built only after this loop.
            if (entry.Json().is_object())
                m_NetworkManagerEntry.reset(new SourceValue(entry.Named(className)));
        }
        if (classID == kBuildSettingsClassID)
        {
            // Counted after the settings are applied, since they fill the level list. The entry is
            // kept too, so that a level without a source can be refused at its own place.
            buildLevelCount = static_cast<BuildSettings*>(manager)->levels.size();
            buildSettings = entry.Named(className);
        }
        // The local ID follows from the slot, not from the place in the list: slot 0 gets ID 1
        // whatever the order of the sources. Level 0 shares this file, and its objects start at
        // kFirstLevelLocalID.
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
    // Scripts make skins of their own (ScriptableObject.CreateInstance),
    // which takes a listed script.
    if (m_MonoManager != nullptr)
    {
        const SInt32 skinScriptID = m_Persistent.PathAndLocalIDToInstanceID(
            kBuiltinResourcesPathName, FindBuiltinResourceLocalID("GUISkin", "MonoScript"));
        // A script that was not built gives null here and is skipped. The class test must come
        // before the cast.
        if (Object* skinScript = LookUpObjectInIDMap(skinScriptID))
            if (skinScript->IsDerivedFrom(kMonoScriptClassID))
                m_MonoManager->RegisterMonoScript(static_cast<MonoScript*>(skinScript));
    }

    // Level 0 is "level" (in mainData), level k is "levels"[k - 1].
    SourceValue firstLevel = sources["level"];
    SourceValue laterLevels = sources["levels"];
    if (!firstLevel.CheckList(error) || !laterLevels.CheckList(error))
        return error;
    // Checked before the assets and levels are built, so a wrong count fails early. With three
    // levels in the build settings and one in "levels", k = 2 exceeds 1 and the third entry is
    // refused. Level sources beyond the build settings' count are not refused and are still built.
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
    // Assets are built in the order of the sources and entered in the tables by ID, which must be
    // filled before the levels refer to them.
    for (size_t i = 0; i < sharedAssets.Size(); i++)
    {
        error = BuildSharedAsset(sharedAssets[i]);
        if (!error.empty())
            return error;
    }

    // The NetworkManager, its entry and the shared assets all exist by now.
    error = BuildNetworkPrefabs();
    if (!error.empty())
        return error;

    error = BuildResources(sources["resources"]);
    if (!error.empty())
        return error;

    // Also called when the sources give no "level", which passes the check above if the build
    // settings list no levels.
    error = BuildLevel(firstLevel, kMainData, kFirstLevelLocalID);
    if (!error.empty())
        return error;
    // Later levels: level k is "level%d" with k - 1, a file of its own.
    std::vector<std::string> levelFiles;
    for (size_t i = 0; i < laterLevels.Size(); i++)
    {
        // The size is taken before the push, so the first later level, level 1 of the game, is
        // "level0". Local IDs start at 1 because no managers share these files.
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
    // Joined only after the numbered names are made, so scenes do not shift them. From here on
    // scenes are written and listed like levels.
    levelFiles.insert(levelFiles.end(), sceneFiles.begin(), sceneFiles.end());
    // Asset bundles last: nothing of the levels refers to their objects.
    std::vector<std::string> bundleFiles;
    // Bundle files stay in a list of their own: the writing loop below covers levelFiles only, and
    // bundles are just added to the answer.
    error = BuildAssetBundles(sources["bundles"], bundleFiles);
    if (!error.empty())
        return error;
    // Every data folder has its built-in resources file, empty when the
    // sources name no built-in shader: the player does not start without it.
    if (!m_Persistent.WriteFile(kBuiltinResourcesPathName))
        return std::string("writing ") + kBuiltinResourcesFileName + " failed";
    if (!m_Persistent.WriteFile(kSharedAssets))
        return "writing sharedassets0.assets failed";
    // Written only when it holds something; the list of files below uses the same condition, so it
    // does not name a file that was not written.
    if (!m_WidgetAssets.empty() && !m_Persistent.WriteFile(kWidgetAssets))
        return std::string("writing ") + kWidgetAssets + " failed";
    if (!m_Persistent.WriteFile(kMainData))
        return "writing mainData failed";
    for (const std::string& file : levelFiles)
    {
        if (!m_Persistent.WriteFile(file))
            return "writing " + file + " failed";
    }
    // Must follow every WriteFile above, because the field data is appended to files that already
    // exist.
    for (const auto& fields : m_ScriptFields)
    {
        error = AttachScriptFields(fields.first, fields.second);
        if (!error.empty())
            return error;
    }
    // Replaces whatever the caller's list held.
    files = levelFiles;
    files.insert(files.end(), bundleFiles.begin(), bundleFiles.end());
    files.push_back(kBuiltinResourcesFileName);
    files.push_back(kSharedAssets);
    if (!m_WidgetAssets.empty())
        files.push_back(kWidgetAssets);
    files.push_back(kMainData);
    // Pictures and launch images get the list once it names all the files above.
    error = BuildPictures(sources["pictures"], files);
    if (!error.empty())
        return error;
    return BuildLaunchImages(sources["launchImages"], files);
}

// The index of the manager whose class name matches exactly, or -1. As Build derives local IDs
// from it, a change in the slot order would move managers to other IDs in mainData.
int Builder::SlotOfClass(const std::string& className)
{
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; slot++)
    {
        if (className == GetManagerContextSlotClassName(slot))
            return slot;
    }
    return -1;
}
