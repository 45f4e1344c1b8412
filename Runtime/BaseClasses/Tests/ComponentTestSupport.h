#pragma once

// Test components that record what happens to them, and a pretend transform
// hierarchy for the game-object services.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"

// Class IDs below the maximum that the engine's table leaves free.
enum
{
    kRecordingComponentClassID = 210,
    kRecordingSubComponentClassID = 211,
    kScriptLikeComponentClassID = 212,
    kMismatchComponentClassID = 213,
};

// Every event as "<name>:<event>", in order.
std::vector<std::string>& ComponentEvents();

class RecordingComponent : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(RecordingComponent, Component)
public:
    RecordingComponent(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

    void OnAwake(int mode) override
    {
        Tavro::GameObject* owner = GetGameObjectPtr();
        Record("awake " + std::to_string(mode) + (owner && owner->IsActivating() ? " during pass" : ""));
    }
    void Deactivate(DeactivateOperation operation) override
    {
        Record("deactivate " + std::to_string(operation));
        if (onDeactivate)
            onDeactivate();
    }
    void WillDestroyComponent() override { Record("will destroy"); }
    UInt32 GetSupportedMessages() override { return supported; }
    void SupportedMessagesDidChange(UInt32 mask) override { Record("mask " + std::to_string(mask)); }

    void Record(const std::string& event) { ComponentEvents().push_back(label + ":" + event); }

    std::string label;
    UInt32 supported = 0;
    std::function<void()> onDeactivate;
};

class RecordingSubComponent : public RecordingComponent
{
    REGISTER_DERIVED_CLASS(RecordingSubComponent, RecordingComponent)
public:
    RecordingSubComponent(MemLabelId label, ObjectCreationMode mode) : RecordingComponent(label, mode) {}
};

class ScriptLikeComponent : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(ScriptLikeComponent, Component)
public:
    ScriptLikeComponent(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
};

class MismatchComponent : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(MismatchComponent, Component)
public:
    MismatchComponent(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
};

void RegisterTestComponentClasses();

// Parent links between game objects, standing in for their transforms.
struct TestHierarchy
{
    static std::map<Tavro::GameObject*, Tavro::GameObject*> parents;
    static std::map<Tavro::GameObject*, std::vector<Tavro::GameObject*>> children;
    static std::vector<ClassID> added;

    static void SetParent(Tavro::GameObject& child, Tavro::GameObject& parent)
    {
        parents[&child] = &parent;
        children[&parent].push_back(&child);
    }
    static void Install();
};

// A game object with recording components labelled by the given names.
Tavro::GameObject* MakeGameObject(const char* name, const std::vector<std::string>& componentLabels,
                                  bool active = true);
// Destroys the game object's components, then the game object.
void DestroyGameObject(Tavro::GameObject* gameObject);
