// Network instantiation of a prefab with 4 network views on a running
// server (4 view IDs allocated, the buffered call written and kept, the
// clone built and its IDs assigned) next to a local clone of the same
// prefab. Each iteration destroys its clone again, in both.

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Network/NetworkClassRegistration.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"

using Tavro::GameObject;
using Tavro::Transform;

namespace
{
// Holds a running server and one registered prefab for both benchmarks. Classes are registered and
// initialised first, then the manager is installed and the server started, and the prefab is built
// last.
struct Scene
{
    NetworkManager* manager = nullptr;
    GameObject* prefab = nullptr;

    Scene()
    {
        Object::RegisterClassCallbacks(kGameObjectClassID, GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kTransformClassID, Transform::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kBehaviourClassID, Tavro::Behaviour::RegisterClass,
                                       Tavro::Behaviour::InitializeClass, nullptr, Tavro::Behaviour::CleanupClass);
        RegisterDynamicsClasses();
        RegisterNetworkClasses();
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        Object::CallInitializeClassCallbacks();
        BuildMessageHandler();
        // Static, since the pointer passed on must remain valid once the constructor has returned.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        manager = Object::Produce<NetworkManager>();
        SetContextManager(ManagerContext::kNetworkManager, manager);
        manager->InitializeServer(4, 0, false);
        const char* const components[] = {"Transform", nullptr};
        prefab = CreateGameObject("Prefab", true, 0, components);
        // One view on the root and one on each of the three children make the four views a clone
        // carries.
        AddComponentChecked(*prefab, kNetworkViewClassID, nullptr, nullptr);
        for (int i = 0; i < 3; ++i)
        {
            GameObject* child = CreateGameObject("Part", true, 0, components);
            AddComponentChecked(*child, kNetworkViewClassID, nullptr, nullptr);
            child->QueryComponent<Transform>()->SetParent(prefab->QueryComponent<Transform>(), 0);
        }
        // Deactivated only when the children are attached and their views added, so the whole
        // hierarchy is complete by then.
        prefab->Deactivate(kNormalDeactivate);
        NetworkAssetGUID guid;
        guid.data[3] = 4;
        // Enters the prefab under a made-up asset id. The entry must be in the map before
        // RebuildPrefabToAsset, which derives the opposite direction from it.
        manager->GetAssetToPrefab()[guid] = PPtr<GameObject>(prefab);
        manager->RebuildPrefabToAsset();
    }
};

// Built on first use, ahead of the timed loops, and kept for both benchmarks.
Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// Empties the buffer of calls kept for later joiners. Each network instantiation adds one, so a
// long run would otherwise keep growing it.
void DropBuffer(NetworkManager& manager)
{
    manager.RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
}

void BM_NetworkInstantiate4Views(benchmark::State& state)
{
    Scene& scene = TheScene();
    int64_t made = 0;
    for (auto _ : state)
    {
        Object* clone = scene.manager->Instantiate(*scene.prefab, Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), 0);
        benchmark::DoNotOptimize(clone);
        // Part of the measured time here and in the local benchmark, so the difference between the
        // two is still the network part.
        DestroyObjectImmediate(clone, true);
        // Clearing is left out of the timing and done only each 1024th time, because pausing the
        // timer has a cost too. A run of 3000 clears at 1024 and 2048, and the call after the loop
        // removes the last 952.
        if (++made % 1024 == 0)
        {
            state.PauseTiming();
            DropBuffer(*scene.manager);
            state.ResumeTiming();
        }
    }
    DropBuffer(*scene.manager);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_NetworkInstantiate4Views);

void BM_LocalInstantiate4Views(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
    {
        // The same prefab and pose as above, but no view IDs are allocated and no call is
        // buffered, so there is nothing to clear.
        Object* clone = CloneObjectAtPose(*scene.prefab, Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1));
        benchmark::DoNotOptimize(clone);
        DestroyObjectImmediate(clone, true);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_LocalInstantiate4Views);
} // namespace
