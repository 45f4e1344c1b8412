// Instance-ID look-ups, class derivation tests, message dispatch and look-ups
// of a component by class.

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"

// A component that counts the messages it handles.
class CountingComponent : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(CountingComponent, Component)
public:
    CountingComponent(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int received = 0;
};

IMPLEMENT_CLASS(CountingComponent, 210)

namespace
{

const int kObjectCount = 100000;

void CountMessage(void* receiver, int, MessageData&)
{
    ++static_cast<CountingComponent*>(static_cast<Object*>(receiver))->received;
}

struct World
{
    std::vector<Object*> objects;
    std::vector<InstanceID> ids;

    World()
    {
        RegisterMaximumClassID(kLargestEditorClassID);
        RegisterObjectModelClasses();
        Object::RegisterClassCallbacks(210, CountingComponent::RegisterClass, nullptr, nullptr, nullptr);
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        RegisterMessageCallback(210, kLayerChanged, CountMessage, 0);
        BuildMessageHandler();
        for (int i = 0; i < kObjectCount; ++i)
        {
            Object* object = Object::Produce<EditorExtension>();
            objects.push_back(object);
            ids.push_back(object->GetInstanceID());
        }
    }
};

World& GetWorld()
{
    static World world;
    return world;
}

void BM_LookUpInstanceID(benchmark::State& state)
{
    World& world = GetWorld();
    size_t i = size_t(state.thread_index()) * 7919;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(LookUpObjectInIDMap(world.ids[i % world.ids.size()]));
        i += 31;
    }
    state.SetItemsProcessed(state.iterations());
}
// One thread runs on the main thread (no lock); four other threads take the
// registry's read lock, which look-ups on different threads share.
BENCHMARK(BM_LookUpInstanceID)->Threads(1);
BENCHMARK(BM_LookUpInstanceID)->Threads(4)->UseRealTime();

void BM_IsDerivedFrom(benchmark::State& state)
{
    GetWorld();
    const ClassID pairs[][2] = {{1, 2}, {1, 18}, {130, 18}, {6, 9}, {2, 0}, {78, 6}, {3, 6}, {210, 2}};
    size_t i = 0;
    for (auto _ : state)
    {
        const ClassID* pair = pairs[i++ & 7];
        benchmark::DoNotOptimize(Object::IsDerivedFrom(pair[0], pair[1]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsDerivedFrom);

// 1,000 game objects of 10 components each; half the components handle the
// message, half (plain components) are skipped by the bit test.
void BM_SendMessageTo10000Components(benchmark::State& state)
{
    GetWorld();
    std::vector<Tavro::GameObject*> gameObjects;
    for (int g = 0; g < 1000; ++g)
    {
        Tavro::GameObject* go = Object::Produce<Tavro::GameObject>();
        for (int c = 0; c < 10; ++c)
        {
            Tavro::Component* component = (c % 2) ? static_cast<Tavro::Component*>(Object::Produce<CountingComponent>())
                                                  : Object::Produce<Tavro::Component>();
            go->AddComponentInternal(component);
        }
        gameObjects.push_back(go);
    }
    MessageData none;
    for (auto _ : state)
    {
        for (Tavro::GameObject* go : gameObjects)
            go->SendMessageToComponents(kLayerChanged, none);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    for (Tavro::GameObject* go : gameObjects)
    {
        while (go->GetComponentCount() > 0)
        {
            Tavro::Component* component = go->GetComponentPtrAtIndex(0);
            go->RemoveComponentAtIndex(0);
            DeleteObject(component);
        }
        DeleteObject(go);
    }
}
BENCHMARK(BM_SendMessageTo10000Components);

// 1,000 game objects of 8 components: seven plain ones, then the one the
// look-ups ask for. Each look-up by class beside the same look-up as a loop
// of our own over the list's records that touches no component but the one
// it hands out ("ByRecordAlone"): the engine's look-ups test the records the
// same way, so the pairs should match.
struct LookUpWorld
{
    std::vector<Tavro::GameObject*> gameObjects;

    LookUpWorld()
    {
        GetWorld();
        for (int g = 0; g < 1000; ++g)
        {
            Tavro::GameObject* go = Object::Produce<Tavro::GameObject>();
            for (int c = 0; c < 7; ++c)
                go->AddComponentInternal(Object::Produce<Tavro::Component>());
            go->AddComponentInternal(Object::Produce<CountingComponent>());
            gameObjects.push_back(go);
        }
    }
};

LookUpWorld& GetLookUpWorld()
{
    static LookUpWorld world;
    return world;
}

// The look-ups as loops over the records alone, the first match's entry
// handed out; not inlined and given the class at run time, as the engine's
// look-ups are.
template<bool exact>
__attribute__((noinline)) Tavro::Component* FindByRecordAlone(Tavro::GameObject& go, ClassID classID)
{
    Tavro::GameObject::Container& list = go.GetComponentContainerInternal();
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (exact ? list[i].first == classID : Object::IsDerivedFrom(list[i].first, classID))
            return list[i].second.Get();
    }
    return nullptr;
}

template<class LookUp>
void RunLookUps(benchmark::State& state, LookUp lookUp)
{
    LookUpWorld& world = GetLookUpWorld();
    ClassID classID = 210;
    benchmark::DoNotOptimize(classID);
    for (auto _ : state)
    {
        for (Tavro::GameObject* go : world.gameObjects)
            benchmark::DoNotOptimize(lookUp(*go, classID));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(world.gameObjects.size()));
}

void BM_FindComponentOfExactClass(benchmark::State& state)
{
    RunLookUps(state, [](Tavro::GameObject& go, ClassID classID) { return go.FindComponentOfExactClass(classID); });
}
BENCHMARK(BM_FindComponentOfExactClass);

void BM_FindComponentOfExactClassByRecordAlone(benchmark::State& state)
{
    RunLookUps(state, FindByRecordAlone<true>);
}
BENCHMARK(BM_FindComponentOfExactClassByRecordAlone);

void BM_FindComponentDerivedFrom(benchmark::State& state)
{
    RunLookUps(state, [](Tavro::GameObject& go, ClassID classID) { return go.FindComponentDerivedFrom(classID); });
}
BENCHMARK(BM_FindComponentDerivedFrom);

void BM_FindComponentDerivedFromByRecordAlone(benchmark::State& state)
{
    RunLookUps(state, FindByRecordAlone<false>);
}
BENCHMARK(BM_FindComponentDerivedFromByRecordAlone);

} // namespace

BENCHMARK_MAIN();
