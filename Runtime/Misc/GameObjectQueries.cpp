#include "Runtime/Misc/GameObjectQueries.h"

#include <set>

using Tavro::GameObject;

namespace
{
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
    std::set<InstanceID> ids;
    ForEachActiveGameObject([&ids](GameObject& go) {
        if (go.IsActiveInHierarchy())
            ids.insert(go.GetInstanceID());
    });
    for (InstanceID id : ids)
    {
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
    // A script behaviour's class is its script's; the scripting host gives
    // the class name through the behaviour's own name slot override.
    return std::string(object->GetName()) + " (TavroEngine." + Object::GetClassName(*object) + ")";
}
