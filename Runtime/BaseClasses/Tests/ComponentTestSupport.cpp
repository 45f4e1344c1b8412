/*
 * Builds and destroys game objects whose components write their events to one shared list, and
 * answers the engine's parent, children and add-component requests from static containers. A test
 * registers the classes and calls Install before it makes objects, then reads the event list or
 * the containers. All of this state is static and outlives a test, so Install empties it.
 */
#include "Runtime/BaseClasses/Tests/ComponentTestSupport.h"

IMPLEMENT_CLASS(RecordingComponent, kRecordingComponentClassID)
IMPLEMENT_CLASS(RecordingSubComponent, kRecordingSubComponentClassID)
IMPLEMENT_CLASS(ScriptLikeComponent, kScriptLikeComponentClassID)
IMPLEMENT_CLASS(MismatchComponent, kMismatchComponentClassID)

std::vector<std::string>& ComponentEvents()
{
    static std::vector<std::string> events;
    return events;
}

void RegisterTestComponentClasses()
{
    RecordingComponent::RegisterClass();
    RecordingSubComponent::RegisterClass();
    ScriptLikeComponent::RegisterClass();
    MismatchComponent::RegisterClass();
}

std::map<Tavro::GameObject*, Tavro::GameObject*> TestHierarchy::parents;
std::map<Tavro::GameObject*, std::vector<Tavro::GameObject*>> TestHierarchy::children;
std::vector<ClassID> TestHierarchy::added;

namespace
{
Tavro::GameObject* GetParent(Tavro::GameObject& gameObject)
{
    auto found = TestHierarchy::parents.find(&gameObject);
    return found == TestHierarchy::parents.end() ? nullptr : found->second;
}

void GetChildren(Tavro::GameObject& gameObject, std::vector<Tavro::GameObject*>& out)
{
    auto found = TestHierarchy::children.find(&gameObject);
    // An object without an entry leaves out as the caller passed it; an entry replaces its
    // contents instead of appending.
    if (found != TestHierarchy::children.end())
        out = found->second;
}

Tavro::Component* AddComponent(Tavro::GameObject& gameObject, ClassID classID)
{
    // The requested ID is noted here because the attached component is a RecordingComponent
    // whatever ID was asked for.
    TestHierarchy::added.push_back(classID);
    // The stand-in transform class has no factory: attach a recording one.
    Tavro::Component* component = Object::Produce<RecordingComponent>();
    gameObject.AddComponentInternal(component);
    return component;
}
} // namespace

void TestHierarchy::Install()
{
    parents.clear();
    children.clear();
    added.clear();
    ComponentEvents().clear();
    // Static because the services are handed over by address and are used after this function
    // returns.
    static const GameObjectServices services = {GetParent, GetChildren, nullptr, AddComponent};
    SetGameObjectServices(&services);
}

Tavro::GameObject* MakeGameObject(const char* name, const std::vector<std::string>& componentLabels, bool active)
{
    Tavro::GameObject* gameObject = Object::Produce<Tavro::GameObject>();
    gameObject->Reset();
    gameObject->SetName(name);
    for (const std::string& label : componentLabels)
    {
        RecordingComponent* component = Object::Produce<RecordingComponent>();
        component->label = label;
        gameObject->AddComponentInternal(component);
    }
    if (active)
        gameObject->Activate();
    // Drops the awake events that activation has just caused, so a test sees only what happens
    // afterwards. Events of objects made earlier go too.
    ComponentEvents().clear();
    return gameObject;
}

void DestroyGameObject(Tavro::GameObject* gameObject)
{
    gameObject->WillDestroyGameObject();
    // Each removal shortens the list, so index 0 is the next component until none is left. The
    // pointer is fetched first because the object no longer lists it after the removal.
    while (gameObject->GetComponentCount() > 0)
    {
        Tavro::Component* component = gameObject->GetComponentPtrAtIndex(0);
        gameObject->RemoveComponentAtIndex(0);
        DeleteObject(component);
    }
    TestHierarchy::parents.erase(gameObject);
    TestHierarchy::children.erase(gameObject);
    DeleteObject(gameObject);
}
