/*
 * Searches and messages the active game objects, describes objects as text and builds primitives.
 * The tag searches walk the tagged list alone, in its order, and keep no index, so their cost
 * grows with that list. The broadcast reads both lists but calls receivers only from a separate
 * array of instance IDs. Whatever depends on a behaviour's script is asked of the scripting host.
 * The only state kept here is the primitive set-up function, which has to be installed before
 * CreatePrimitive runs for the shape to get its mesh.
 */
#include "Runtime/Misc/GameObjectQueries.h"

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/ScriptingHost.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/GameObjectUtility.h"

using Tavro::Component;
using Tavro::GameObject;

namespace
{
// While this is null, CreatePrimitive still returns the game object, only without the set-up step.
PrimitiveSetUpFunction* gSetUpPrimitive = nullptr;

enum
{
    kMainCameraTag = 5,
};

// The visitor runs in the middle of the list iteration, so its one caller just collects IDs there
// and calls no receiver.
template<class Visit>
void ForEachActiveGameObject(Visit visit)
{
    Tavro::ActiveGameObjectLists& lists = Tavro::GetActiveGameObjectLists();
    for (auto& node : lists.tagged)
        visit(*node.GetData());
    for (auto& node : lists.untagged)
        visit(*node.GetData());
}
} // namespace

GameObject* FindGameObjectWithTag(UInt32 tag)
{
    for (auto& node : Tavro::GetActiveGameObjectLists().tagged)
    {
        GameObject* go = node.GetData();
        if (go->GetTag() == tag)
            return go;
    }
    return nullptr;
}

void FindGameObjectsWithTag(UInt32 tag, std::vector<GameObject*>& out)
{
    for (auto& node : Tavro::GetActiveGameObjectLists().tagged)
    {
        GameObject* go = node.GetData();
        if (go->GetTag() == tag)
            out.push_back(go);
    }
}

void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, MessageData& data)
{
    // The receivers in instance-ID order, collected before any is called (a
    // receiver may activate or destroy others); a sorted array rather than a
    // tree, which costs a node per game object of the scene.
    std::vector<InstanceID> ids;
    ForEachActiveGameObject([&ids](GameObject& go) {
        if (go.IsActiveInHierarchy())
            ids.push_back(go.GetInstanceID());
    });
    // A level's game objects join the lists as they awake, in ID order.
    if (!std::is_sorted(ids.begin(), ids.end()))
        std::sort(ids.begin(), ids.end());
    // Removes neighbouring equals only, hence the sort before it: 8, -4, 8 becomes -4, 8, 8 and
    // then -4, 8, so nobody receives the message twice.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (InstanceID id : ids)
    {
        // An ID whose object is gone finds null here, where a kept pointer would dangle.
        Object* object = LookUpObjectInIDMap(id);
        if (object == nullptr || !object->IsDerivedFrom(kGameObjectClassID))
            continue;
        GameObject* go = static_cast<GameObject*>(object);
        if (go->IsActiveInHierarchy())
            go->SendMessageToComponents(message, data);
    }
}

std::string DescribeObject(Object* object)
{
    if (object == nullptr)
        return "null";
    // Gives "Door (Opener)" for a script behaviour of class Opener, but "Door
    // (TavroEngine.Camera)" for a camera.
    if (object->IsScriptBehaviour())
    {
        std::string type = GetScriptingHost().ScriptClassName(*object);
        return std::string(object->GetName()) + " (" + type + ")";
    }
    return std::string(object->GetName()) + " (TavroEngine." + Object::GetClassName(*object) + ")";
}

Component* FindMainCamera()
{
    for (auto& node : Tavro::GetActiveGameObjectLists().tagged)
    {
        GameObject* go = node.GetData();
        if (go->GetTag() != kMainCameraTag)
            continue;
        // A tagged game object whose camera is missing or disabled doesn't end the search; the
        // next one is tried.
        Component* camera = go->FindComponentOfExactClass(kCameraClassID);
        if (camera != nullptr && camera->IsDerivedFrom(kBehaviourClassID) &&
            static_cast<Tavro::Behaviour*>(camera)->GetEnabled())
            return camera;
    }
    return nullptr;
}

Component* FindComponentOfClassOrScript(GameObject& gameObject, ClassID classID, Object* script)
{
    // The script matters only for script behaviours; with a null script those match nothing,
    // rather than the first behaviour found.
    if (classID != kMonoBehaviourClassID)
        return gameObject.FindComponentDerivedFrom(classID);
    if (script == nullptr)
        return nullptr;
    ScriptingHost& host = GetScriptingHost();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom(kMonoBehaviourClassID) &&
            host.IsBehaviourOfScript(*component, *script))
            return component;
    }
    return nullptr;
}

GameObject* CreatePrimitive(int type)
{
    struct Shape
    {
        const char* name;
        const char* collider;
        const char* mesh;
    };
    // Indexed by PrimitiveType, so the rows must keep the enum's order: type 3 picks the "Cube"
    // row.
    static const Shape kShapes[] = {
        {"Sphere", "SphereCollider", "New-Sphere.fbx"},   {"Capsule", "CapsuleCollider", "New-Capsule.fbx"},
        {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx"}, {"Cube", "BoxCollider", "Cube.fbx"},
        {"Plane", "MeshCollider", "New-Plane.fbx"},
    };
    if (type < 0 || type > kPrimitivePlane)
        return nullptr;
    const Shape& shape = kShapes[type];
    // The closing null ends the list for the code that adds the components.
    const char* const components[] = {"Transform", "MeshFilter", shape.collider, "MeshRenderer", nullptr};
    GameObject* primitive = CreateGameObjectWithComponents(shape.name, components);
    if (primitive == nullptr)
        return nullptr;
    if (gSetUpPrimitive != nullptr)
        gSetUpPrimitive(*primitive, type, shape.mesh);
    // Box and mesh colliders fit themselves to the mesh once it is there.
    if (type == kPrimitiveCube || type == kPrimitivePlane)
    {
        // Gives -1 for a collider class that isn't registered; there is then nothing to fit.
        ClassID collider = Object::ClassNameToClassID(shape.collider);
        if (collider != -1)
            if (Component* component = primitive->FindComponentOfExactClass(collider))
                ResetAndFitObject(*component);
    }
    return primitive;
}

void SetPrimitiveSetUpFunction(PrimitiveSetUpFunction* function)
{
    gSetUpPrimitive = function;
}
