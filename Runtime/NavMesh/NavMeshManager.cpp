/*
 * Runs the crowd that moves the agents and ties its life to the loaded mesh. Each frame Update
 * releases dropped path records, steps the crowd and then lets the owner of each active member
 * take over its result. LoadData and CleanupMeshDependencies detach the agents before they release
 * the crowd, because members refer to polygons of the mesh that is going away. One global
 * instance, created and destroyed by the functions at the end, serves all callers.
 */
#include "Runtime/NavMesh/NavMeshManager.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshPathRelease.h"

namespace
{
NavMeshManager* gNavMeshManager = nullptr;

const int kInitialMembers = 4;
const int kPathIterations = 100;

// The crowd carries the owner as an untyped pointer, so userData must be a NavMeshAgent or null.
NavMeshAgent* OwnerOf(const dtCrowdMember& member)
{
    return static_cast<NavMeshAgent*>(member.params.userData);
}
} // namespace

NavMeshManager::NavMeshManager()
    : m_Crowd(nullptr), m_Debug(nullptr), m_HeightQuery(nullptr), m_Profiler(new CrowdProfiler())
{
}

NavMeshManager::~NavMeshManager()
{
    // Agents are detached while the crowd still exists, since removing a member needs it.
    if (m_Crowd != nullptr)
    {
        DetachAllAgents();
        dtDeleteObject(m_Crowd);
    }
    delete m_Debug;
    delete m_HeightQuery;
    delete m_Profiler;
}

const dtTiledMesh* NavMeshManager::GetMesh() const
{
    const dtMeshQuery* query = GetQuery();
    return query != nullptr ? query->Mesh() : nullptr;
}

void NavMeshManager::Update()
{
    // Path records that scripts' finalizers let go of.
    ProcessPendingNavMeshPathReleases();
    // The frame delta time scripts read.
    UpdateWithDeltaTime(GetTimeManager().GetDeltaTime());
}

void NavMeshManager::UpdateWithDeltaTime(float deltaTime)
{
    if (m_Crowd == nullptr || m_Crowd->Query() == nullptr)
        return;
    // With no time passed, neither the crowd nor any transform is touched.
    if (deltaTime == 0.0f)
        return;
    m_Crowd->Step(deltaTime, m_Debug, m_Profiler);
    // Runs after the step, so agents read this frame's positions. Members sit in slots with gaps
    // between them, so the loop covers the whole capacity and skips inactive ones.
    for (int i = 0; i < m_Crowd->MemberCapacity(); i++)
    {
        dtCrowdMember* member = m_Crowd->MemberAt(i);
        if (member == nullptr || !member->active)
            continue;
        if (NavMeshAgent* agent = OwnerOf(*member))
            agent->UpdateState(deltaTime);
    }
    if (m_Debug != nullptr && m_Debug->avoidance != nullptr)
        m_Debug->avoidance->Normalize();
}

// Uses m_Crowd without a test; callers make sure that it exists.
void NavMeshManager::DetachAllAgents()
{
    for (int i = 0; i < m_Crowd->MemberCapacity(); i++)
    {
        dtCrowdMember* member = m_Crowd->MemberAt(i);
        if (member == nullptr || !member->active)
            continue;
        if (NavMeshAgent* agent = OwnerOf(*member))
            agent->RemoveFromManager();
        // A member whose owner did not let go is removed here.
        if (member->active)
            m_Crowd->RemoveMember(i);
    }
}

void NavMeshManager::LoadData(dtTiledMesh* mesh, const std::vector<HeightmapData>* heightmaps)
{
    if (m_Crowd != nullptr)
    {
        DetachAllAgents();
        m_Crowd->Release();
    }
    // Loading nothing is a valid way to unload: the agents are already detached and the crowd is
    // released, but the object is kept for the next load.
    if (mesh == nullptr || mesh->LoadedTileCount() == 0)
        return;
    const dtTileSlot* first = mesh->SlotAt(0);
    if (first == nullptr || first->header == nullptr)
        return;
    if (m_Crowd == nullptr)
        m_Crowd = dtNewObject<dtAgentCrowd>();
    if (m_Crowd == nullptr)
        return;
    // The first tile's header stands for the whole mesh. A walkable radius of 0.5 gives 5.0 as the
    // second argument.
    m_Crowd->Initialize(kInitialMembers, 10.0f * first->header->walkableRadius, mesh, kPathIterations);
    dtMeshQuery* query = const_cast<dtMeshQuery*>(m_Crowd->Query());
    // Heights are needed if heightmaps were passed or the first tile carries its own height mesh.
    // In the other case the provider is set to null below, so the query does not keep one from an
    // earlier load.
    const bool wantsHeights = (heightmaps != nullptr && !heightmaps->empty()) ||
                              (first->header->flags & DT_TILE_HEIGHT_MESH) != 0;
    if (query != nullptr)
    {
        if (wantsHeights)
        {
            if (m_HeightQuery == nullptr)
                m_HeightQuery = new HeightMeshQuery();
            m_HeightQuery->Init(query, heightmaps, first->header->walkableClimb);
            query->SetHeightProvider(m_HeightQuery);
        }
        else
            query->SetHeightProvider(nullptr);
    }
    // Every connection starts activated, free, without owner or cost.
    for (int t = 0; t < mesh->LoadedTileCount(); t++)
    {
        dtTileSlot* slot = mesh->SlotAt(t);
        if (slot == nullptr || slot->header == nullptr)
            continue;
        const int base = slot->header->offMeshBase;
        for (int i = 0; i < slot->header->offMeshCount; i++)
        {
            const int index = base + i;
            // Skips connections whose index falls outside the tile's polygon array.
            if (index < 0 || index >= slot->header->polyCount)
                continue;
            dtNavPolygon& poly = slot->polys[index];
            if (poly.IsOffMesh())
                poly.LinkState() = DT_LINK_ACTIVE;
        }
    }
    if (query == nullptr)
        return;
    // The avoidance quality levels.
    struct Level
    {
        uint8_t divisions, rings, depth;
    };
    static const Level kLevels[4] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    const dtAvoidanceConfig* base = m_Crowd->AvoidanceConfigAt(0);
    if (base == nullptr)
        return;
    for (int i = 0; i < 4; i++)
    {
        // Each level copies configuration 0 and changes three values, so the rest stays common to
        // all. Levels go to slots 1 to 4 and slot 0 remains the template: i = 2 fills slot 3 with
        // 7 divisions, 2 rings and depth 3.
        dtAvoidanceConfig config = *base;
        config.ringDivisions = kLevels[i].divisions;
        config.rings = kLevels[i].rings;
        config.depth = kLevels[i].depth;
        m_Crowd->SetAvoidanceConfig(i + 1, config);
    }
}

void NavMeshManager::CleanupMeshDependencies(const dtTiledMesh* mesh)
{
    // A mesh the crowd is not using can go away without disturbing the agents.
    if (m_Crowd == nullptr || GetMesh() != mesh)
        return;
    DetachAllAgents();
    m_Crowd->Release();
}

void NavMeshManager::UpdateLayerCost(int layer, float cost)
{
    if (m_Crowd == nullptr || layer < 0 || layer >= DT_MAX_AREAS)
        return;
    for (int i = 0; i < m_Crowd->MemberCapacity(); i++)
    {
        dtCrowdMember* member = m_Crowd->MemberAt(i);
        if (member == nullptr || !member->active)
            continue;
        dtPolyFilter* filter = const_cast<dtPolyFilter*>(m_Crowd->MemberFilter(i));
        // A member that already has this cost is skipped, which spares it a needless repath. For
        // the others the new value replaces any cost set on the agent itself.
        if (filter == nullptr || filter->AreaCost(layer) == cost)
            continue;
        filter->SetAreaCost(layer, cost);
        m_Crowd->ForceRepath(i);
    }
}

NavMeshManager* GetNavMeshManagerPtr()
{
    return gNavMeshManager;
}

void InitializeNavMeshManager()
{
    // A second call keeps the existing manager, and with it the crowd and its agents.
    if (gNavMeshManager != nullptr)
        return;
    gNavMeshManager = new NavMeshManager();
    SetINavMeshManager(gNavMeshManager);
}

void CleanupNavMeshManager()
{
    // The interface pointer is withdrawn before the delete, and only if it is still this manager.
    // The global is cleared afterwards, so GetNavMeshManagerPtr still answers while the destructor
    // detaches the agents.
    if (GetINavMeshManager() == gNavMeshManager)
        SetINavMeshManager(nullptr);
    delete gNavMeshManager;
    gNavMeshManager = nullptr;
}
