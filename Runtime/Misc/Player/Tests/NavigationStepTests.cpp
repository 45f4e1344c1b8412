// The frame loop's navigation step runs between the mouse events and the
// behaviours' Update: a behaviour's Update sees where this frame's crowd
// step put the agents.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "tools/NavTiles/NavTilesWriter.h"

namespace NavigationStepTest
{
// Reads the agent's transform and crowd position in its Update.
class UpdateReader : public Tavro::Behaviour
{
    REGISTER_DERIVED_CLASS(UpdateReader, Behaviour)
public:
    // The list node is built around this object, so the behaviour list can lead back to it.
    // AddToManager and RemoveFromManager only link and unlink the node.
    UpdateReader(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this) {}
    // Unlinks the node before its memory goes; otherwise the behaviour list would keep a link into
    // a destroyed object.
    ~UpdateReader() override { m_Node.RemoveFromList(); }
    void Update() override
    {
        // An agent without a place in the crowd has no member to read. Such a frame adds no
        // sample, and the test's size check then fails.
        if (agent == nullptr || !agent->IsPlaced())
            return;
        const dtCrowdMember* member = GetNavMeshManagerPtr()->GetCrowd()->MemberAt(agent->GetHandle());
        // Both vectors grow by one entry per Update, so their last entries belong to the same
        // moment.
        transformSeen.push_back(agent->GetGameObject().QueryComponent<Tavro::Transform>()->GetPosition());
        crowdSeen.push_back(Vector3f(member->position[0], member->position[1], member->position[2]));
    }
    NavMeshAgent* agent = nullptr;
    std::vector<Vector3f> transformSeen;
    std::vector<Vector3f> crowdSeen;

protected:
    void AddToManager() override { Tavro::GetBehaviourManager().AddBehaviour(m_Node, -1); }
    void RemoveFromManager() override { m_Node.RemoveFromList(); }

private:
    Tavro::BehaviourListNode m_Node;
};
// The test adds the component by this number, so the two must stay equal.
IMPLEMENT_CLASS(UpdateReader, 213)

void RegisterNavigationStepTestClasses()
{
    UpdateReader::RegisterClass();
}
} // namespace NavigationStepTest

using NavigationStepTest::UpdateReader;

namespace
{
// Frame time in seconds, moved by hand, so the result does not depend on how fast the machine
// runs.
double gClock = 0.0;
double FakeClock()
{
    return gClock;
}

// Reads the corridor fixture and writes it out again as the bytes a NavMesh takes. A failed read
// is reported with the reader's own error text but does not stop the caller, because EXPECT_TRUE
// is not fatal.
std::vector<UInt8> Corridor()
{
    navtiles::TileSetDesc set;
    std::string error;
    EXPECT_TRUE(navtiles::ReadTileSetFile(std::string(TAVRO_NAVTILES_FIXTURES) + "/l_corridor.navtiles", set, error))
        << error;
    return navtiles::WriteTileSet(set);
}

TEST(PlayerNavigationStep, BehavioursUpdateSeesTheAgentsOfThisFramesCrowdStep)
{
    // Comes before InitializeEngine, whose start-up registers the classes; without it the reader's
    // ID would be unknown when the component is added.
    AddClassRegistrationArea(NavigationStepTest::RegisterNavigationStepTestClasses);
    InitializeEngine();
    BuildMessageHandler();
    ASSERT_NE(GetINavMeshManager(), nullptr);
    ASSERT_EQ(GetINavMeshManager(), GetNavMeshManagerPtr());
    gClock = 0.0;
    SetPlayerFrameClock(FakeClock);
    GetTimeManager().ResetTime();

    const bool hadLayers = GetContextManager(ManagerContext::kNavMeshLayers) != nullptr;
    if (!hadLayers)
        SetContextManager(ManagerContext::kNavMeshLayers, CreateDefaultManager(kNavMeshLayersClassID));
    NavMeshSettings* settings = Object::Produce<NavMeshSettings>();
    settings->Reset();
    SetContextManager(ManagerContext::kNavMeshSettings, settings);
    // The mesh must have its data and be awake before the agent is added, since the agent is
    // expected to be placed as soon as its component exists.
    NavMesh* mesh = Object::Produce<NavMesh>();
    mesh->SetMeshData(Corridor());
    settings->SetNavMesh(mesh);
    mesh->OnAwake(1);

    const char* const components[] = {"Transform", nullptr};
    Tavro::GameObject* go = CreateGameObject("Walker", true, 0, components);
    go->QueryComponent<Tavro::Transform>()->SetPosition(Vector3f(1, 0, 1));
    NavMeshAgent* agent =
        static_cast<NavMeshAgent*>(AddComponentChecked(*go, kNavMeshAgentClassID, nullptr, nullptr));
    UpdateReader* reader = static_cast<UpdateReader*>(AddComponentChecked(*go, 213, nullptr, nullptr));
    ASSERT_NE(reader, nullptr);
    reader->agent = agent;
    ASSERT_TRUE(agent->IsPlaced());
    ASSERT_TRUE(agent->SetDestination(Vector3f(11, 0, 9)));

    Tavro::Transform* transform = go->QueryComponent<Tavro::Transform>();
    int moving = 0;
    for (int frame = 0; frame < 40; frame++)
    {
        const Vector3f before = transform->GetPosition();
        const size_t seen = reader->transformSeen.size();
        gClock += 1.0 / 30.0;
        PlayerLoop(false, true, nullptr);
        // Exactly one Update per frame, or the last sample would not belong to this frame.
        ASSERT_EQ(reader->transformSeen.size(), seen + 1);
        const Vector3f after = transform->GetPosition();
        // Without this count the position checks below would also pass for an agent that stands
        // still.
        if (after.x - before.x > 1e-3f)
            moving++;
        // Update read the position this frame ended with, written by this
        // frame's navigation step from its crowd position.
        EXPECT_NEAR(reader->transformSeen.back().x, after.x, 1e-5f) << frame;
        EXPECT_NEAR(reader->transformSeen.back().x, reader->crowdSeen.back().x, 1e-5f) << frame;
    }
    // Forty frames of 1/30 s are about 1.33 s. In that time the walk from x = 1 must pass x = 2
    // and advance in more than half of the frames.
    EXPECT_GT(moving, 20);
    EXPECT_GT(transform->GetPosition().x, 2.0f);

    // The walker goes while the mesh and settings still exist, and the slot is emptied before the
    // settings it points to are deleted.
    DestroyObjectImmediate(go, true);
    SetContextManager(ManagerContext::kNavMeshSettings, nullptr);
    DeleteObject(mesh);
    DeleteObject(settings);
    SetPlayerFrameClock(nullptr);
    CleanupEngine();
}
} // namespace
