/*
 * Times a frame of the navigation manager with 100 agents walking, and next to it the step of the
 * same crowd alone, so the difference is what the manager and the agents' updates add. Both use
 * one static scene, built on first use: the object model is brought up, the layers, settings and
 * mesh are put in place, and only then are agents created. The crowd is shared, so the second
 * benchmark goes on from wherever the first left the agents.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshClassRegistration.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "tools/NavTiles/NavTilesWriter.h"

namespace
{
const int kCells = 15;
const float kCell = 4.0f;
const int kAgents = 100;

// One tile of 15 x 15 quads, 60 units a side.
std::vector<UInt8> Floor()
{
    navtiles::TileSetDesc set;
    set.tileWidth = set.tileDepth = kCells * kCell;
    // One polygon for each quad, 15 * 15 = 225, all in the single tile.
    set.maxPolys = kCells * kCells;
    navtiles::TileDesc tile;
    tile.hasBounds = true;
    tile.bvTree = true;
    tile.bmax[0] = tile.bmax[2] = kCells * kCell;
    tile.bmax[1] = 1;
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i)
        {
            tile.verts.push_back(i * kCell);
            tile.verts.push_back(0);
            tile.verts.push_back(j * kCell);
        }
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i)
        {
            navtiles::PolyDesc poly;
            // Index of the quad's corner nearest the origin, in rows of 16 corners. Quad (2, 1)
            // has a = 18 and the polygon 18, 34, 35, 19. The largest index is 255, far inside 16
            // bits.
            const uint16_t a = uint16_t(j * (kCells + 1) + i);
            poly.verts = {a, uint16_t(a + kCells + 1), uint16_t(a + kCells + 2), uint16_t(a + 1)};
            tile.polys.push_back(poly);
        }
    set.tiles.push_back(tile);
    return navtiles::WriteTileSet(set);
}

// The object model with the navigation classes, the level's mesh and 100
// agent components walking to random goals.
struct Scene
{
    Scene()
    {
        // The order matters: classes are registered before InitializeAllClasses, and message
        // identifiers are set up before the class callbacks run and the message handler is built.
        // A further class has to be registered up here with the others.
        Object::RegisterClassCallbacks(kGameObjectClassID, Tavro::GameObject::RegisterClass, nullptr, nullptr,
                                       nullptr);
        Object::RegisterClassCallbacks(kTransformClassID, Tavro::Transform::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kBehaviourClassID, Tavro::Behaviour::RegisterClass,
                                       Tavro::Behaviour::InitializeClass, nullptr, Tavro::Behaviour::CleanupClass);
        RegisterNavMeshClasses(nullptr);
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        Object::CallInitializeClassCallbacks();
        BuildMessageHandler();
        // Static, because its address is handed out and has to stay valid after the constructor
        // returns.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        NavMeshLayers* layers = Object::Produce<NavMeshLayers>();
        layers->Reset();
        // Layers and settings are installed as context managers before a mesh or an agent exists.
        SetContextManager(ManagerContext::kNavMeshLayers, layers);
        NavMeshSettings* settings = Object::Produce<NavMeshSettings>();
        settings->Reset();
        SetContextManager(ManagerContext::kNavMeshSettings, settings);
        NavMesh* mesh = Object::Produce<NavMesh>();
        // The mesh gets its data before the settings point to it and before it is woken. Agents
        // come after that, so they are created with a mesh in place.
        mesh->SetMeshData(Floor());
        settings->SetNavMesh(mesh);
        mesh->OnAwake(1);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> coord(1.0f, kCells * kCell - 1.0f);
        const char* const components[] = {"Transform", nullptr};
        for (int i = 0; i < kAgents; ++i)
        {
            Tavro::GameObject* go = CreateGameObject("Agent", true, 0, components);
            // The position is set before the agent component is added, so the agent starts at its
            // random point and not where a new transform happens to be.
            go->QueryComponent<Tavro::Transform>()->SetPosition(Vector3f(coord(rng), 0, coord(rng)));
            NavMeshAgent* agent =
                static_cast<NavMeshAgent*>(AddComponentChecked(*go, kNavMeshAgentClassID, nullptr, nullptr));
            // With 100 agents this gives distinct priorities from 0 to 99. With a larger kAgents
            // they would repeat.
            agent->SetAvoidancePriority(i % 100);
            agent->SetDestination(Vector3f(coord(rng), 0, coord(rng)));
            agents.push_back(agent);
        }
        // One simulated second outside the timing, so that the agents are already under way when a
        // benchmark starts.
        for (int i = 0; i < 30; ++i)
            GetNavMeshManagerPtr()->UpdateWithDeltaTime(1.0f / 30);
    }
    // Plain pointers that own nothing: the scene destroys no agent.
    std::vector<NavMeshAgent*> agents;
};

// Both benchmarks call this for its effect, before they ask for the manager. Whichever runs first
// pays for the setup, outside its timed loop.
Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// The navigation manager's frame: the crowd step, then every agent's update
// writing its transform.
void BM_ManagerUpdate100(benchmark::State& state)
{
    TheScene();
    NavMeshManager& manager = *GetNavMeshManagerPtr();
    for (auto _ : state)
        manager.UpdateWithDeltaTime(1.0f / 30);
    // This is the crowd's capacity, not a count of the agents walking.
    state.counters["members"] = manager.GetCrowd()->MemberCapacity();
}
BENCHMARK(BM_ManagerUpdate100)->Unit(benchmark::kMicrosecond);

// The same crowd stepped alone.
void BM_ManagerCrowdStepOnly100(benchmark::State& state)
{
    TheScene();
    // The manager's own crowd, stepped directly with the same 1/30 s. The manager's update is
    // bypassed, so the agents' part of the frame is left out.
    dtAgentCrowd& crowd = *GetNavMeshManagerPtr()->GetCrowd();
    for (auto _ : state)
        crowd.Step(1.0f / 30, nullptr, nullptr);
}
BENCHMARK(BM_ManagerCrowdStepOnly100)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
