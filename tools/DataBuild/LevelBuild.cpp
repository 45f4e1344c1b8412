/*
 * Turns the JSON description of a scene into engine objects and places them in one data file under
 * consecutive local IDs. BuildLevel makes a game object, its transform and then its components,
 * which BuildComponent hands to a builder chosen by class name. The running local ID goes through
 * those builders by reference, and each successful or failed placement uses up one number. Shared
 * meshes, materials, clips, avatars and scripts are looked up by ID in member maps, which must be
 * filled beforehand. Fields of scripts with a live instance wait until the whole list is built.
 */
#include "tools/DataBuild/Builder.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "tools/DataBuild/AnimationBuild.h"
#include "tools/DataBuild/AnimatorBuild.h"
#include "tools/DataBuild/AudioBuild.h"
#include "tools/DataBuild/ComputeShaderBuild.h"
#include "tools/DataBuild/DataBuild.h"
#include "tools/DataBuild/FontBuild.h"
#include "tools/DataBuild/LaunchImageBuild.h"
#include "tools/DataBuild/MeshBuild.h"
#include "tools/DataBuild/ScriptFieldsBuild.h"
#include "tools/DataBuild/SettingsBuild.h"
#include "tools/DataBuild/ShaderBuild.h"
#include "tools/DataBuild/SkinBuild.h"
#include "tools/DataBuild/SourceReader.h"
#include "tools/DataBuild/TableFaceBuild.h"
#include "tools/DataBuild/TextureBuild.h"
#include "tools/DataBuild/WidgetBuild.h"
#include "tools/NavTiles/NavTilesWriter.h"

using nlohmann::json;

// One level's scene objects, from the given local ID on.
// Each entry: {"file": the data file's name, "source": a sources file
// (relative to the main one) whose "objects" list is the scene, as a
// level's list is}. The documents stay parsed until the build ends.
std::string Builder::BuildExampleScenes(const SourceValue& scenes, std::vector<std::string>& files)
{
    // Runs BuildLevel once for each scene file. The member state that BuildLevel resets is shared
    // with the player's own levels, so scenes and levels have to be built one after another, not
    // interleaved.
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
        // The path is joined to the sources folder below, so an absolute path or one that climbs
        // with two dots is refused before any file is opened.
        if (source.empty() || source.find("..") != std::string::npos || source[0] == '/')
            return scene["source"].Refuse("is not a sources file below the main one");
        // Each document has its own allocation, so adding the next scene does not move the
        // documents parsed before it.
        m_SceneDocuments.emplace_back(new nlohmann::json());
        if (!ParseSourceFile(gSourcesFolder + "/" + source, *m_SceneDocuments.back(), error))
            return scene["source"].Refuse(error);
        SourceValue objects = SourceValue(*m_SceneDocuments.back(), source)["objects"];
        if (objects.IsMissing())
            return scene["source"].Refuse("gives no \"objects\"");
        // The name is listed before the scene is built, so after an error the last entry is the
        // scene that failed. Local IDs start at 1 again because each scene is a file of its own.
        files.push_back(file);
        error = BuildLevel(objects, files.back().c_str(), 1);
        if (!error.empty())
            return error;
    }
    return std::string();
}

// Works in two passes: the first creates and places everything in list order, the second fills the
// script fields that were put off. The names are cleared at the start, so a parent name is looked
// up only within this level. localID is a copy here, and the caller does not learn how many
// numbers were used.
std::string Builder::BuildLevel(const SourceValue& objects, const char* path, SInt32 localID)
{
    m_Transforms.clear();
    m_NamedObjects.clear();
    std::string error;
    if (!objects.CheckList(error))
        return error;
    // Emptied for each level, so that an off-mesh link in a level without a navigation mesh is
    // refused instead of being matched against the tiles of the level before.
    m_LevelTiles = navtiles::TileSetDesc();
    for (size_t i = 0; i < objects.Size(); i++)
    {
        SourceValue description = objects[i];
        // The level's navigation mesh, from a tile-set description.
        if (description.Json().is_object() && description.Json().contains("navMesh"))
        {
            // Such an entry makes no game object and its other keys are not read. It has to stand
            // before the objects that carry off-mesh links, since a link is checked against
            // m_LevelTiles as soon as its component is built.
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
        // An absent position is allowed and leaves the object at the origin; a list of any length
        // but three is refused here, which also keeps the loop below within the three floats.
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

        // The sources read so far have been checked, so a bad name, tag, layer or vector ends the
        // build before anything is made for this entry.
        Tavro::GameObject* go = Object::Produce<Tavro::GameObject>();
        go->Reset();
        go->SetName(name.c_str());
        go->SetTag(tag);
        go->SetLayer(layer);
        go->SetSelfActiveInternal(active);
        // Local IDs follow the order of placing. In a level that starts at 1, a first object with
        // two components takes 1 for itself, 2 for its transform and 3 and 4 for the components;
        // the next object is 5. Reordering the entries therefore renumbers the file.
        if (!Persist(go, path, localID++))
            return "cannot place game object";
        // Every scene object is placed by a transform, its first component.
        Tavro::Transform* transform = Object::Produce<Tavro::Transform>();
        transform->Reset();
        go->AddComponentInternal(transform);
        transform->SetLocalPosition(Vector3f(position[0], position[1], position[2]));
        transform->SetLocalScale(scale);
        // Without the key the transform keeps the rotation it has after Reset.
        if (!description["rotation"].IsMissing())
            transform->SetLocalEulerAngles(rotation);
        if (!description["parent"].IsMissing())
        {
            // Only objects earlier in the list are known at this point, so a parent must be listed
            // before its children. An object cannot name itself either, as it is entered in the
            // map just below, unless an earlier one has the same name.
            auto father = m_Transforms.find(parent);
            if (father == m_Transforms.end())
                return description["parent"].Refuse("names no game object before it in its level");
            transform->SetParent(father->second, 0);
        }
        // Names need not be unique. Here the latest object of a name replaces the earlier one, so
        // a child listed after two objects called Wheel goes below the second.
        m_Transforms[go->GetName()] = transform;
        // This map keeps all objects of a name, each with the path of its description in the
        // source, where the map above keeps one.
        m_NamedObjects[go->GetName()].push_back(NamedObject{transform, description.Path()});
        if (!Persist(transform, path, localID++))
            return "cannot place transform";
        SourceValue components = description["components"];
        if (!components.CheckList(error))
            return error;
        for (size_t c = 0; c < components.Size(); c++)
        {
            // The components are attached and numbered in the order the source lists them, after
            // the transform.
            error = BuildComponent(components[c], *go, path, localID);
            if (!error.empty())
                return error;
        }
    }
    std::vector<std::pair<InstanceID, SourceValue>> pending;
    // The swap empties the member before any field is applied, so an error in the loop below
    // leaves no entries behind for the next level to pick up.
    pending.swap(m_PendingFields);
    for (const auto& entry : pending)
    {
        // The entry holds an instance ID and not a pointer, so the behaviour is looked up again
        // and a failed lookup becomes an error.
        MonoBehaviour* behaviour = PPtr<MonoBehaviour>(entry.first);
        error = behaviour != nullptr ? ApplyScriptFields(*behaviour, entry.second, *this) : "a behaviour was lost";
        // The button check needs the finished objects: it looks through all components of the
        // target, which may come later in the list than the button itself.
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
std::string Builder::CheckMessageButton(MonoBehaviour& button, const SourceValue& fields)
{
    // Behaviours of other script classes pass without a look at their fields.
    if (ScriptClassName(button) != "EventMessageSender")
        return "";
    std::string error, message;
    Tavro::GameObject* target = &button.GetGameObject();
    // Remembers which source value to blame in the final error. By then it is the messageName
    // value, because an empty message returns before that.
    SourceValue where = fields;
    // Both fields are collected before anything is judged, so they may come in either order, and
    // when a field is given twice the last one counts. Fields with other names are passed over.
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
            // A reference may resolve to an object of another kind, such as a component; the cast
            // yields null for it and the field is refused.
            target = dynamic_cast<Tavro::GameObject*>(named);
            if (target == nullptr)
                return field["value"].Refuse("is no game object");
        }
    }
    // A button without a message has nothing to check and is accepted.
    if (message.empty())
        return "";
    for (int i = 0; i < target->GetComponentCount(); i++)
    {
        // Components that are not scripts give null here and are skipped. One script with a
        // fitting method is enough, whichever position it has on the target.
        MonoBehaviour* script = dynamic_cast<MonoBehaviour*>(&target->GetComponentAtIndex(i));
        if (script != nullptr && ScriptHasMessageMethod(*script, message))
            return "";
    }
    return where.Refuse(std::string("is a message no script of the button's target \"") + target->GetName() +
                        "\" has a method for");
}

// {"navMesh": a tile-set description below the sources}: the mesh asset
// and the settings that name it, both in the level's file.
std::string Builder::BuildLevelNavMesh(const SourceValue& source, const char* path, SInt32& localID)
{
    // Reads the tile set, then places the mesh under one local ID and its settings under the next,
    // so an entry of this kind moves localID on by two.
    std::string file, error;
    if (!source.Get(file, error))
        return error;
    // The same rule as for scene sources: the file name is joined to the sources folder and must
    // not lead out of it.
    if (file.empty() || file.find("..") != std::string::npos || file[0] == '/')
        return source.Refuse("is not a tile-set description below the sources");
    navtiles::TileSetDesc set;
    if (!navtiles::ReadTileSetFile(gSourcesFolder + "/" + file, set, error))
        return source.Refuse(error);
    NavMesh* mesh = Object::Produce<NavMesh>();
    mesh->Reset();
    // The asset is named after its description, including any subfolder in the path.
    mesh->SetName(file.c_str());
    mesh->SetMeshData(navtiles::WriteTileSet(set));
    if (!Persist(mesh, path, localID++))
        return "cannot place navigation mesh";
    NavMeshSettings* settings = Object::Produce<NavMeshSettings>();
    settings->Reset();
    settings->SetNavMesh(mesh);
    if (!Persist(settings, path, localID++))
        return "cannot place navigation settings";
    // Kept for BuildOffMeshLinkComponent, which needs the polygon and connection counts of the
    // first tile. It is stored only after both objects were placed, and a second navMesh entry in
    // the same level would replace it.
    m_LevelTiles = set;
    return "";
}

// {"class": "OffMeshLink", "connection": index in the first tile,
// "activated": bool}: the link of a connection of the level's mesh.
std::string Builder::BuildOffMeshLinkComponent(const SourceValue& component, Tavro::GameObject& go, const char* path,
                                               SInt32& localID)
{
    // The link refers to its connection by a polygon reference that is worked out here, so the
    // index in the source has to match the order of the connections in the tile-set description.
    std::string error;
    int connection = 0;
    bool activated = true;
    if (!component["connection"].GetInteger(connection, error, 0) ||
        !component["activated"].Get(activated, error))
        return error;
    // The reader has already refused negative values, so the conversion to size_t keeps the
    // number. An empty tile list is tested first because tiles[0] is read right after.
    if (m_LevelTiles.tiles.empty() || size_t(connection) >= m_LevelTiles.tiles[0].offMesh.size())
        return component["connection"].Refuse("names no off-mesh connection of the level's navigation mesh");
    const navtiles::TileDesc& tile = m_LevelTiles.tiles[0];
    // Connections are numbered after the tile's ordinary polygons. With 40 polygons, connection 2
    // becomes index 42, which is merged into the reference of tile 0. Adding polygons to the tile
    // shifts these numbers, so the level must be rebuilt together with its mesh.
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
std::string Builder::BuildNetworkViewComponent(const SourceValue& component, Tavro::GameObject& go, const char* path,
                                               SInt32& localID)
{
    // Both values are read before the view is produced, so an error leaves nothing to free. A view
    // without the stateSynchronization key uses the constant set below.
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
    // The test is for the key and not for the value, so an explicit sceneID of 0 is stored, while
    // an absent one leaves the view ID as Reset made it.
    if (!component["sceneID"].IsMissing())
        view->SetStoredViewID(NetworkViewID::Scene(sceneID));
    return Persist(view, path, localID++) ? "" : "cannot place network view";
}

// Picks the builder for one component; the game object must have been placed already. The result
// is empty on success. Each branch places one object and advances localID by one, so a new
// component class needs its own branch here and must keep to that count.
std::string Builder::BuildComponent(const SourceValue& component, Tavro::GameObject& go, const char* path, SInt32& localID)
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
        // The animator comes back attached or as null with the error set; only the placing is left
        // to do here. The Animation branch below works the same way with the animation clips.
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
    // From here on the component is a script behaviour; a class name matched by no branch above
    // ends the build.
    if (className != "MonoBehaviour")
        return component["class"].Refuse("is not a component class the build knows");
    if (!component["script"].GetInteger(scriptID, error))
        return error;
    // The script is named by the ID of a shared asset, so the scripts have to be in the map before
    // any level is built.
    auto script = m_Scripts.find(scriptID);
    if (script == m_Scripts.end())
        return component["script"].Refuse("names no shared script asset");
    MonoBehaviour* behaviour = Object::Produce<MonoBehaviour>();
    behaviour->Reset();
    go.AddComponentInternal(behaviour);
    // The script class cannot resolve here (no script runtime):
    // its warning about that is expected and dropped.
    FILE* quiet = fopen("/dev/null", "w");
    // The console stream is switched for this single call and set back at once, so other messages
    // still show. If the null device cannot be opened, the stream is set to null both times, the
    // warning appears and the build goes on.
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
        // Put off until BuildLevel has made all objects of the list, so a field can name an object
        // that comes later. Errors in these fields are therefore reported after the whole level
        // has been walked.
        m_PendingFields.emplace_back(behaviour->GetInstanceID(), component["fields"]);
        return "";
    }
    std::vector<UInt8> fields;
    if (!BuildScriptFieldData(component["fields"], fields, error))
        return error;
    // The placing above has already advanced localID, so the behaviour's own number is one less:
    // placed as 7, localID is now 8 and the fields are filed under 7. Nothing may be placed
    // between the two steps.
    m_ScriptFields[path][localID - 1] = fields;
    return "";
}

// Three numbers, when the source gives the key.
bool Builder::GetVector(const SourceValue& source, Vector3f& out, std::string& error)
{
    // An absent key counts as success and leaves out untouched, so callers put their default into
    // it first. After a false result out may be partly overwritten, for example x set and y not,
    // and should not be used.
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
//  "renderMode", "lengthScale", "maxParticleSize", "material"}; the others keep their
//  defaults.
std::string Builder::BuildParticleComponent(const SourceValue& component, const std::string& className,
                                            Tavro::GameObject& go, const char* path, SInt32& localID)
{
    // All three branches follow one pattern: produce and reset the object, read its current
    // settings as defaults, overwrite those the source gives, then set them. Attaching and placing
    // come once at the end.
    std::string error;
    Object* made = nullptr;
    if (className == "EllipsoidParticleEmitter")
    {
        Tavro::EllipsoidParticleEmitter* emitter = Object::Produce<Tavro::EllipsoidParticleEmitter>();
        made = emitter;
        emitter->Reset();
        // The defaults are read from the reset emitter instead of being written down here, so they
        // follow the class if it changes.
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
            // The emitter is not attached to the game object yet and nothing else refers to it, so
            // it has to be destroyed on this path. The other early returns of this method do the
            // same.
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
        // A key added to this chain needs a matching setter below, since the values live only in
        // local variables until then.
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
        // BuildComponent passes just three class names to this method, so what remains is the
        // renderer. A fourth name sent here would also become a renderer.
        Tavro::ParticleRenderer* renderer = Object::Produce<Tavro::ParticleRenderer>();
        made = renderer;
        renderer->Reset();
        // Creates the one material slot that index 0 fills below; without a material in the source
        // it can stay unassigned.
        renderer->SetMaterialCount(1);
        int mode = renderer->GetRenderMode();
        float lengthScale = renderer->GetLengthScale(), maxSize = renderer->GetMaxParticleSize();
        SInt32 materialID = 0;
        if (!component["renderMode"].GetInteger(mode, error, 0, 5) ||
            !component["lengthScale"].Get(lengthScale, error) ||
            !component["maxParticleSize"].Get(maxSize, error) || !component["material"].GetInteger(materialID, error))
        {
            Object::DestroyAndFree(made);
            return error;
        }
        auto material = m_Materials.find(materialID);
        // An ID that matches no asset is an error only when the source gives the key; leaving the
        // key out is allowed.
        if (!component["material"].IsMissing() && material == m_Materials.end())
        {
            Object::DestroyAndFree(made);
            return component["material"].Refuse("names no shared material asset");
        }
        if (material != m_Materials.end())
            renderer->SetMaterialAt(PPtr<Object>(material->second), 0);
        renderer->SetRenderMode(mode);
        renderer->SetLengthScale(lengthScale);
        renderer->SetMaxParticleSize(maxSize);
    }
    // The cast is not checked at run time, which holds because each branch above produced a
    // component. Attaching comes after the last early return, so a destroyed object is never left
    // in the game object's list.
    go.AddComponentInternal(static_cast<Tavro::Component*>(made));
    return Persist(made, path, localID++) ? "" : "cannot place " + className;
}

// A camera with the viewing settings the source gives; the others keep
// the camera's defaults.
std::string Builder::BuildCameraComponent(const SourceValue& component, Tavro::GameObject& go, const char* path,
                                          SInt32& localID)
{
    // The camera is produced first because its own values serve as defaults. It stays unattached
    // until all keys are read, and each failure before that must destroy it.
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
        // The list must have all four numbers, so these starting values are overwritten before
        // they are used.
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
    // The size is read whether or not the camera is orthographic, so a perspective camera can
    // carry one as well.
    float orthographicSize = camera->GetOrthographicSize();
    // "cullingMask": the layers the camera draws, as bits.
    UInt32 cullingMask = 0xFFFFFFFFu;
    // Bit n stands for layer n, so a camera that draws only layers 0 and 5 has the mask 33.
    // Without the key all 32 layers are drawn, whatever mask Reset left.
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
    // No early return follows, so from here the camera is no longer destroyed by this method.
    go.AddComponentInternal(camera);
    // The depth is stored as is: the camera is not in any list while the
    // data is built.
    camera->SetDepth(depth);
    return Persist(camera, path, localID++) ? "" : "cannot place camera";
}

// A mesh filter naming a shared mesh asset, or a mesh renderer.
std::string Builder::BuildMeshComponent(const SourceValue& component, const std::string& className, Tavro::GameObject& go,
                                        const char* path, SInt32& localID)
{
    std::string error;
    if (className == "MeshRenderer")
    {
        // {"class": "MeshRenderer", "material": shared material id}.
        SInt32 materialID = 0;
        // The material is read and looked up before the renderer is produced, so these two returns
        // have nothing to clean up.
        if (!component["material"].GetInteger(materialID, error))
            return error;
        auto material = m_Materials.find(materialID);
        if (!component["material"].IsMissing() && material == m_Materials.end())
            return component["material"].Refuse("names no shared material asset");
        Tavro::MeshRenderer* renderer = Object::Produce<Tavro::MeshRenderer>();
        renderer->Reset();
        // The slot has to exist before a material is put at index 0.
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
    // Unlike the renderer's material, the mesh has no exception for a missing key: a filter is
    // made only when the lookup finds a shared mesh.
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
std::string Builder::BuildMeshColliderComponent(const SourceValue& component, Tavro::GameObject& go, const char* path,
                                                SInt32& localID)
{
    // The collider only refers to the shared mesh, but building it also changes that mesh's usage
    // flags, so the mesh must still be unwritten when levels are built.
    std::string error;
    SInt32 meshID = 0;
    bool convex = false, trigger = false;
    if (!component["mesh"].GetInteger(meshID, error) || !component["convex"].Get(convex, error) ||
        !component["isTrigger"].Get(trigger, error))
        return error;
    auto found = m_Meshes.find(meshID);
    if (found == m_Meshes.end())
        return component["mesh"].Refuse("names no shared mesh asset");
    // The map holds an instance ID; the live object is needed because its flags are changed below.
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
std::string Builder::BuildBoxColliderComponent(const SourceValue& component, Tavro::GameObject& go, const char* path,
                                               SInt32& localID)
{
    // Size and centre are handed to the collider as given; scaling by the transform plays no part
    // here. Reading all keys before producing it means an error leaves no collider behind.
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
std::string Builder::BuildAudioComponent(const SourceValue& component, const std::string& className, Tavro::GameObject& go,
                                         const char* path, SInt32& localID)
{
    // A listener has no settings in the source, so any further keys of the entry are ignored.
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
    // A source without a clip is allowed and is placed with none. A clip that is given must be a
    // shared asset.
    if (!component["clip"].IsMissing())
    {
        auto clip = m_AudioClips.find(clipID);
        if (clip == m_AudioClips.end())
        {
            // The source was produced before the clip lookup, so this return has to free it; the
            // reading errors above come too early to need that.
            Object::DestroyAndFree(source);
            return component["clip"].Refuse("names no shared audio clip asset");
        }
        source->SetAudioClip(static_cast<AudioClip*>(LookUpObjectInIDMap(clip->second)));
    }
    source->SetPlayOnAwake(playOnAwake);
    source->SetLoop(loop);
    source->SetVolume(volume);
    source->SetPitch(pitch);
    // Attached once the clip is known to be good, since the failure path above frees the source
    // and must not leave the game object pointing to it.
    go.AddComponentInternal(source);
    return Persist(source, path, localID++) ? "" : "cannot place audio source";
}
