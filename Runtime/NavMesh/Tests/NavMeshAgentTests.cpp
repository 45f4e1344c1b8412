/*
 * Runs agents, obstacles and off-mesh links against a real crowd on small fixture meshes. The
 * tests share the NavWorld fixture, which makes objects, loads a level mesh and steps frames.
 * Order matters: a component added before the mesh is loaded gets no place in the crowd. Movement
 * tests set a destination, run frames and compare positions within tolerances, while others read
 * the crowd member behind an agent or send components through serialization.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/NavMesh/Tests/NavMeshTestSupport.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using Tavro::Transform;

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

// Leaves y out, so height differences do not count in arrival checks.
float Distance2D(const Vector3f& a, const Vector3f& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// Builds a reference from the tile's base and the index of its first off-mesh polygon. The OR
// works as an addition because the base leaves the index bits clear. The mesh must have a tile in
// slot 0.
dtPolyId FirstLink(const dtTiledMesh& runtime)
{
    const dtTileSlot* slot = runtime.SlotAt(0);
    return runtime.PolygonIdBase(slot) | dtPolyId(slot->header->offMeshBase);
}

using NavAgent = NavWorld;

TEST_F(NavAgent, WithoutAMeshTheAgentWarnsAndStaysUnplaced)
{
    // The capture has to exist before the agent is made, since adding the component is what logs
    // the warning.
    ConsoleCapture console;
    NavMeshAgent* agent = MakeAgent(Vector3f(1, 0, 1));
    EXPECT_TRUE(console.Contains("Failed to create agent because there is no valid NavMesh"));
    EXPECT_FALSE(agent->IsPlaced());
    // Guarded operations name themselves and answer their empty values.
    EXPECT_FALSE(agent->SetDestination(Vector3f(5, 0, 1)));
    EXPECT_TRUE(console.Contains(
        "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."));
    EXPECT_EQ(agent->GetRemainingDistance(), kInf);
    agent->Stop(false);
    EXPECT_TRUE(console.Contains("\"Stop\" can only be called"));
    EXPECT_EQ(agent->GetLayerCost(1), 0.0f);
    NavMeshPath path;
    // A stale count is planted so that the check below proves CopyPathTo overwrites it.
    path.polygonCount = 9;
    agent->CopyPathTo(path);
    EXPECT_EQ(path.polygonCount, 0);
    EXPECT_EQ(path.status, kPathInvalid);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_EQ(agent->GetPathStatus(), kPathInvalid);
    EXPECT_EQ(agent->GetVelocity().x, 0.0f);
    // Without a path the steering target is the agent's own position, hence x = 1.
    EXPECT_EQ(agent->GetSteeringTarget().x, 1.0f);
}

TEST_F(NavAgent, FarFromTheMeshTheAgentWarnsWithItsContext)
{
    LoadLevelMesh(FixtureBytes("l_corridor"));
    ConsoleCapture console;
    // The corridor ends near x = 12, so this point is far outside any reasonable snapping
    // distance.
    NavMeshAgent* agent = MakeAgent(Vector3f(50, 0, 50));
    EXPECT_TRUE(console.Contains("Failed to create agent because it is not close enough to the NavMesh"));
    EXPECT_FALSE(agent->IsPlaced());
}

TEST_F(NavAgent, WalksTheLToItsGoalAndArrives)
{
    LoadLevelMesh(FixtureBytes("l_corridor"));
    NavMeshAgent* agent = MakeAgent(Vector3f(1, 0, 1));
    ASSERT_TRUE(agent->IsPlaced());
    EXPECT_FALSE(agent->HasPath());
    ASSERT_TRUE(agent->SetDestination(Vector3f(11, 0, 9)));
    EXPECT_EQ(agent->GetDestination().z, 9.0f);
    bool turned = false;
    for (int frame = 0; frame < 300; frame++)
    {
        Frames(1);
        // The L has one arm with z up to 2 and another with x from 10 to 12; the bounds below add
        // 0.01 of slack.
        const Vector3f p = PositionOf(*agent);
        // Never through the walls of the corridor.
        EXPECT_TRUE((p.z <= 2.01f && p.x <= 12.01f) || (p.x >= 9.99f && p.x <= 12.01f)) << p.x << " " << p.z;
        // A z above 3 is possible only in the second arm, so it proves the corner was turned.
        if (p.z > 3.0f)
            turned = true;
    }
    EXPECT_TRUE(turned);
    const Vector3f end = PositionOf(*agent);
    EXPECT_LT(Distance2D(end, Vector3f(11, 0, 9)), 0.3f);
    EXPECT_EQ(agent->GetPathStatus(), kPathComplete);
    EXPECT_LT(agent->GetRemainingDistance(), 0.3f);
    // Heading follows the last motion: up the z axis.
    const float yaw = QuaternionToEuler(agent->GetGameObject().QueryComponent<Transform>()->GetRotation()).y;
    // The remainder folds the angle into -pi to pi, so a yaw of 6.2 counts as about -0.08 and not
    // as a near full turn. The limit of 0.35 is about 20 degrees.
    EXPECT_LT(std::fabs(std::remainder(yaw, 2.0f * 3.14159265f)), 0.35f);
}

TEST_F(NavAgent, StoppingDistanceBrakesBeforeTheGoal)
{
    LoadLevelMesh(FixtureBytes("l_corridor"));
    NavMeshAgent* agent = MakeAgent(Vector3f(1, 0, 1));
    agent->SetStoppingDistance(3.0f);
    ASSERT_TRUE(agent->SetDestination(Vector3f(9, 0, 1)));
    Frames(200);
    // The goal is 8 units from the start. The window around 3 leaves room for the distance covered
    // while braking.
    const float gap = Distance2D(PositionOf(*agent), Vector3f(9, 0, 1));
    EXPECT_GT(gap, 1.5f);
    EXPECT_LT(gap, 3.5f);
    EXPECT_NE(agent->GetStateBits() & NavMeshAgent::kBraking, 0);
}

TEST_F(NavAgent, AFrameWithoutTimeMovesNothing)
{
    LoadLevelMesh(FixtureBytes("l_corridor"));
    NavMeshAgent* agent = MakeAgent(Vector3f(1, 0, 1));
    ASSERT_TRUE(agent->SetDestination(Vector3f(9, 0, 1)));
    // Some real frames come first, so the agent has a velocity that could carry it on.
    Frames(5);
    const Vector3f before = PositionOf(*agent);
    Frames(10, 0.0f);
    EXPECT_EQ(PositionOf(*agent).x, before.x);
}

TEST_F(NavAgent, ParametersFollowScaleAndClamps)
{
    LoadLevelMesh(FixtureBytes("flat_square"));
    Tavro::GameObject* go = Make("Scaled", Vector3f(5, 0, 5));
    go->QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 1, 3));
    NavMeshAgent* agent = Add<NavMeshAgent>(*go);
    ASSERT_TRUE(agent->IsPlaced());
    // The default radius 0.5 is multiplied by the larger horizontal scale: 0.5 * max(2, 3) = 1.5.
    EXPECT_FLOAT_EQ(Manager().GetCrowd()->MemberAt(agent->GetHandle())->params.radius, 1.5f);
    agent->SetAvoidancePriority(120);
    EXPECT_EQ(agent->GetAvoidancePriority(), 99);
    // The crowd's key runs the other way round from the priority: 99 - 99 = 0.
    EXPECT_EQ(Manager().GetCrowd()->MemberAt(agent->GetHandle())->params.priorityKey, 0);
    agent->SetObstacleAvoidanceType(0);
    EXPECT_EQ(Manager().GetCrowd()->MemberAt(agent->GetHandle())->params.updateFlags & DT_CROWD_AVOIDANCE, 0);
    // A negative speed is clamped to zero, but a negative radius to a small positive value.
    agent->SetSpeed(-4.0f);
    EXPECT_EQ(agent->GetSpeed(), 0.0f);
    agent->SetRadius(-1.0f);
    EXPECT_GT(agent->GetRadius(), 0.0f);
}

TEST_F(NavAgent, MovingTheTransformTeleportsTheCrowdMember)
{
    LoadLevelMesh(FixtureBytes("flat_square"));
    NavMeshAgent* agent = MakeAgent(Vector3f(2, 0, 2));
    // With position updates off, the agent does not write the transform itself, so the move below
    // is plainly an outside one.
    agent->SetUpdatePosition(false);
    agent->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(7, 0, 6));
    // No frame is stepped in between: the transform change itself must have moved the member.
    const dtCrowdMember* member = Manager().GetCrowd()->MemberAt(agent->GetHandle());
    EXPECT_FLOAT_EQ(member->position[0], 7.0f);
    EXPECT_FLOAT_EQ(member->position[2], 6.0f);
}

TEST_F(NavAgent, AnAgentsOwnWritesReachNoAgentBelowIt)
{
    // A child agent moved along by its parent agent's write is not
    // teleported: it stays where the crowd has it and puts its transform back.
    LoadLevelMesh(FixtureBytes("flat_square"));
    NavMeshAgent* parent = MakeAgent(Vector3f(2, 0, 2));
    NavMeshAgent* child = MakeAgent(Vector3f(8, 0, 8));
    ASSERT_TRUE(parent->IsPlaced());
    ASSERT_TRUE(child->IsPlaced());
    // Parented only after both agents are placed, so from here each write of the parent's
    // transform also shifts the child's.
    child->GetGameObject().QueryComponent<Transform>()->SetParent(
        parent->GetGameObject().QueryComponent<Transform>());
    ASSERT_TRUE(parent->SetDestination(Vector3f(2, 0, 6)));
    Frames(30);
    // The parent has moved more than one unit. Had the child been teleported along, it would miss
    // the 0.05 tolerance below by far.
    EXPECT_GT(PositionOf(*parent).z, 3.0f);
    const dtCrowdMember* member = Manager().GetCrowd()->MemberAt(child->GetHandle());
    EXPECT_NEAR(member->position[0], 8.0f, 0.05f);
    EXPECT_NEAR(member->position[2], 8.0f, 0.05f);
    EXPECT_NEAR(PositionOf(*child).z, 8.0f, 0.05f);
}

TEST_F(NavAgent, LayerCostsPerAgentAndGlobal)
{
    LoadLevelMesh(FixtureBytes("flat_square"));
    NavMeshAgent* agent = MakeAgent(Vector3f(2, 0, 2));
    // Layer 2 starts with cost 2, without the agent having set anything.
    EXPECT_EQ(agent->GetLayerCost(2), 2.0f);
    agent->SetLayerCost(5, 9.0f);
    EXPECT_EQ(agent->GetLayerCost(5), 9.0f);
    {
        ConsoleCapture console;
        // Valid layers are 0 to 31. One index just past each end is tried, and each logs one
        // message, which makes the count 2.
        agent->SetLayerCost(32, 1.0f);
        EXPECT_EQ(agent->GetLayerCost(-1), 0.0f);
        EXPECT_EQ(console.Count("Index out of bounds"), 2u);
    }
    // A change in the shared layer settings also replaces the agent's own cost, so the 9 set above
    // is gone.
    layers->SetLayerCost(5, 4.0f);
    EXPECT_EQ(agent->GetLayerCost(5), 4.0f);
}

TEST_F(NavAgent, StopAndResumeRestoreUpdates)
{
    LoadLevelMesh(FixtureBytes("l_corridor"));
    NavMeshAgent* agent = MakeAgent(Vector3f(1, 0, 1));
    ASSERT_TRUE(agent->SetDestination(Vector3f(9, 0, 1)));
    Frames(10);
    // Switched off before Stop on purpose: Resume is expected to switch updates on regardless.
    agent->SetUpdatePosition(false);
    agent->Stop(true);
    EXPECT_FALSE(agent->GetUpdatePosition());
    Frames(30);
    // Taken after the agent has had time to settle, so the later comparison measures only the
    // motion since Resume.
    const Vector3f held = PositionOf(*agent);
    agent->Resume();
    EXPECT_TRUE(agent->GetUpdatePosition());
    Frames(60);
    EXPECT_GT(PositionOf(*agent).x, held.x + 1.0f);
}

TEST_F(NavAgent, DisablingDetachesAndAMeshReloadDetachesEveryone)
{
    LoadLevelMesh(FixtureBytes("flat_square"));
    NavMeshAgent* agent = MakeAgent(Vector3f(2, 0, 2));
    ASSERT_TRUE(agent->IsPlaced());
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->IsPlaced());
    agent->SetEnabled(true);
    ASSERT_TRUE(agent->IsPlaced());
    // Rebuilding the runtime mesh detaches the agent, and it stays unplaced because nothing
    // enables it again here.
    mesh->Create();
    EXPECT_FALSE(agent->IsPlaced());
    // Destroying the asset with its mesh leaves no agent pointing into it.
    DeleteObject(mesh);
    // The fixture's pointer would otherwise dangle after the delete.
    mesh = nullptr;
    EXPECT_FALSE(agent->IsPlaced());
    EXPECT_FALSE(agent->SetDestination(Vector3f(3, 0, 3)));
}

TEST_F(NavAgent, CrossesAnOffMeshLinkByItself)
{
    LoadLevelMesh(FixtureBytes("gap_link"));
    NavMeshAgent* agent = MakeAgent(Vector3f(1, 0, 5));
    ASSERT_TRUE(agent->SetDestination(Vector3f(9, 0, 5)));
    // A few frames give the crowd time to find the path that the next link is read from.
    Frames(5);
    OffMeshLinkData next;
    EXPECT_TRUE(agent->GetNextOffMeshLinkData(next));
    EXPECT_EQ(next.linkType, 2);
    EXPECT_NEAR(next.startPos.x, 3.5f, 0.6f);
    bool sawLink = false;
    for (int frame = 0; frame < 300; frame++)
    {
        Frames(1);
        // The crossing is a passing state, so it has to be polled after every single frame.
        if (agent->IsOnOffMeshLink())
        {
            sawLink = true;
            OffMeshLinkData current;
            EXPECT_TRUE(agent->GetCurrentOffMeshLinkData(current));
            EXPECT_EQ(current.valid, 1);
        }
    }
    EXPECT_TRUE(sawLink);
    EXPECT_LT(Distance2D(PositionOf(*agent), Vector3f(9, 0, 5)), 0.3f);
}

TEST_F(NavAgent, ScriptedTraversalWaitsForCompletion)
{
    LoadLevelMesh(FixtureBytes("gap_link"));
    NavMeshAgent* agent = MakeAgent(Vector3f(1, 0, 5));
    // The agent now halts on the link until it is told that the crossing is done.
    agent->SetAutoTraverseOffMeshLink(false);
    ASSERT_TRUE(agent->SetDestination(Vector3f(9, 0, 5)));
    int frame = 0;
    // Waits at most 300 frames. The assertion after the loop tells arrival on the link from
    // running out of frames.
    while (!agent->IsOnOffMeshLink() && frame++ < 300)
        Frames(1);
    ASSERT_TRUE(agent->IsOnOffMeshLink());
    const dtPolyId link = FirstLink(*mesh->GetMesh());
    uint16_t state = 0;
    mesh->GetMesh()->OffMeshLinkState(link, &state);
    EXPECT_NE(state & DT_LINK_OCCUPIED, 0);
    // Thirty more frames show that the agent does not cross on its own.
    Frames(30);
    EXPECT_TRUE(agent->IsOnOffMeshLink());
    OffMeshLinkData current;
    ASSERT_TRUE(agent->GetCurrentOffMeshLinkData(current));
    // Plays the script's part: the object is moved to the far end first, and only then is the
    // crossing reported complete.
    agent->GetGameObject().QueryComponent<Transform>()->SetPosition(current.endPos);
    agent->CompleteOffMeshLink();
    EXPECT_FALSE(agent->IsOnOffMeshLink());
    mesh->GetMesh()->OffMeshLinkState(link, &state);
    EXPECT_EQ(state & DT_LINK_OCCUPIED, 0);
    Frames(120);
    EXPECT_LT(Distance2D(PositionOf(*agent), Vector3f(9, 0, 5)), 0.3f);
}

TEST_F(NavAgent, AnOffMeshLinkComponentGatesTheCrossing)
{
    LoadLevelMesh(FixtureBytes("gap_link"));
    const dtPolyId ref = FirstLink(*mesh->GetMesh());
    OffMeshLink* link = Add<OffMeshLink>(*Make("Link", Vector3f(5, 0, 5)));
    link->SetDtPolyRef(ref);
    link->SetActivated(false);
    // Called by hand because the component was added before it had a reference, so its earlier
    // awake had nothing to register.
    link->OnAwake(0);
    uint32_t owner = 0;
    EXPECT_TRUE(dtSucceeded(mesh->GetMesh()->OffMeshLinkOwner(ref, &owner)));
    EXPECT_EQ(SInt32(owner), link->GetInstanceID());
    // Setting the value it already has leaves the mesh alone.
    const UInt32 counter = mesh->GetMesh()->ChangeCounter();
    link->SetActivated(false);
    EXPECT_EQ(mesh->GetMesh()->ChangeCounter(), counter);

    NavMeshAgent* agent = MakeAgent(Vector3f(1, 0, 5));
    ASSERT_TRUE(agent->SetDestination(Vector3f(9, 0, 5)));
    Frames(200);
    // The link starts near x = 3.5, so staying below 4.5 means the agent waits on the near side.
    EXPECT_LT(PositionOf(*agent).x, 4.5f);
    EXPECT_FALSE(link->GetOccupied());
    link->SetActivated(true);
    // Set again so that a new path is searched now that the connection is open.
    ASSERT_TRUE(agent->SetDestination(Vector3f(9, 0, 5)));
    Frames(300);
    EXPECT_LT(Distance2D(PositionOf(*agent), Vector3f(9, 0, 5)), 0.3f);

    // A reload resets the connection whatever the component says.
    link->SetActivated(false);
    mesh->Create();
    uint16_t state = 0;
    mesh->GetMesh()->OffMeshLinkState(ref, &state);
    // Equality, not a bit test: the connection must be active and carry no other flag, such as
    // occupied.
    EXPECT_EQ(state, DT_LINK_ACTIVE);
}

TEST_F(NavAgent, ObstaclesJoinTheCrowdScaled)
{
    // Added before any mesh is loaded, so it gets no slot, yet its setters must still store their
    // values.
    NavMeshObstacle* early = Add<NavMeshObstacle>(*Make("Early", Vector3f(5, 0, 5)));
    EXPECT_EQ(early->GetIndex(), -1);
    early->SetRadius(2.0f);
    EXPECT_EQ(early->GetRadius(), 2.0f);
    LoadLevelMesh(FixtureBytes("flat_square"));
    Tavro::GameObject* parent = Make("Parent", Vector3f(0, 0, 0));
    parent->QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 1, 3));
    Tavro::GameObject* child = Make("Obstacle", Vector3f(5, 0, 5));
    // The obstacle itself has no scale of its own; the uneven scale reaches it through the parent.
    child->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
    NavMeshObstacle* obstacle = Add<NavMeshObstacle>(*child);
    ASSERT_NE(obstacle->GetIndex(), -1);
    obstacle->SetVelocity(Vector3f(1, 0, 0));
    EXPECT_EQ(obstacle->GetVelocity().x, 1.0f);
    obstacle->SetEnabled(false);
    // Disabling gives the slot back, which shows as -1.
    EXPECT_EQ(obstacle->GetIndex(), -1);
}

TEST_F(NavAgent, ComponentsRoundTripByteExact)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(1, 0, 1));
    agent->SetSpeed(6.0f);
    agent->SetAutoRepath(false);
    agent->SetWalkableMask(5);
    const std::vector<UInt8> bytes = WriteObjectBytes(*agent);
    // Read back into the same component (its game object reference stays
    // its own) after changing what was written.
    agent->SetSpeed(9.0f);
    agent->SetAutoRepath(true);
    agent->SetWalkableMask(1);
    ASSERT_TRUE(ReadObjectBytes(*agent, bytes));
    EXPECT_EQ(agent->GetSpeed(), 6.0f);
    EXPECT_FALSE(agent->GetAutoRepath());
    EXPECT_EQ(agent->GetWalkableMask(), 5u);
    EXPECT_EQ(WriteObjectBytes(*agent), bytes);

    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, agent, SInt32(sizeof(NavMeshAgent)));
    agent->TransferTypeTree(transfer);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name + ":" + child.m_Type);
    // Base class fields come first in the tree, so only the last twelve entries are the agent's
    // own.
    const std::vector<std::string> tail(names.end() - 12, names.end());
    EXPECT_EQ((std::vector<std::string>{"m_Radius:float", "m_Speed:float", "m_Acceleration:float",
                                        "avoidancePriority:int", "m_AngularSpeed:float", "m_StoppingDistance:float",
                                        "m_AutoTraverseOffMeshLink:bool", "m_AutoRepath:bool", "m_Height:float",
                                        "m_BaseOffset:float", "m_WalkableMask:UInt32",
                                        "m_ObstacleAvoidanceType:int"}),
              tail);

    OffMeshLink* link = Add<OffMeshLink>(*Make("Link", Vector3f(0, 0, 0)));
    link->SetDtPolyRef(77);
    link->SetCostOverride(3.0f);
    // Non-default values are written, then changed, so that a read which did nothing could not
    // pass.
    const std::vector<UInt8> linkBytes = WriteObjectBytes(*link);
    link->SetDtPolyRef(1);
    link->SetCostOverride(-1.0f);
    ASSERT_TRUE(ReadObjectBytes(*link, linkBytes));
    EXPECT_EQ(link->GetDtPolyRef(), 77u);
    EXPECT_EQ(link->GetCostOverride(), 3.0f);
    EXPECT_EQ(WriteObjectBytes(*link), linkBytes);
    // A cut stream fails the read.
    EXPECT_FALSE(ReadObjectBytes(*link, std::vector<UInt8>(linkBytes.begin(), linkBytes.end() - 3)));

    // The settings hold one reference: file and path IDs.
    const std::vector<UInt8> settingsBytes = WriteObjectBytes(*settings);
    // Two four-byte IDs make 8 bytes, so the base classes may not add any of their own.
    EXPECT_EQ(settingsBytes.size(), 8u);
}
} // namespace

namespace
{
TEST_F(NavAgent, AddedAtRunTimeTheComponentsTakeTheDefaultSizeWithoutBounds)
{
    // The object has nothing with bounds on it, which sends both components to their fixed
    // defaults.
    Tavro::GameObject* go = Make("Bare", Vector3f(0, 0, 0));
    NavMeshAgent* agent = Add<NavMeshAgent>(*go);
    // Values away from the defaults come first, so that the reset is visible.
    agent->SetRadius(3.0f);
    agent->SetBaseOffset(1.0f);
    agent->ResetToContextDefaults();
    EXPECT_EQ(agent->GetRadius(), 0.5f);
    EXPECT_EQ(agent->GetHeight(), 2.0f);
    EXPECT_EQ(agent->GetBaseOffset(), 0.0f);
    NavMeshObstacle* obstacle = Add<NavMeshObstacle>(*go);
    obstacle->SetHeight(9.0f);
    obstacle->ResetToContextDefaults();
    EXPECT_EQ(obstacle->GetHeight(), 2.0f);
}
} // namespace

namespace
{
TEST_F(NavAgent, ARigidBodysVelocityReachesTheObstacle)
{
    LoadLevelMesh(FixtureBytes("flat_square"));
    Tavro::GameObject* go = Make("Pushed", Vector3f(5, 0, 5));
    NavMeshObstacle* obstacle = Add<NavMeshObstacle>(*go);
    // The game object must report the message bit that its obstacle answers with.
    EXPECT_EQ(go->GetSupportedMessages() & 32, 32u);
    Vector3f velocity(2, 0, -1);
    MessageData data;
    // The message holds only a pointer, so the vector has to outlive the send.
    data.SetPointer(kMessageParameterVector3, &velocity);
    go->SendMessageToComponents(kDidVelocityChange, data);
    EXPECT_EQ(obstacle->GetVelocity().x, 2.0f);
    EXPECT_EQ(obstacle->GetVelocity().z, -1.0f);
}

TEST_F(NavAgent, ANewTargetOnTheSamePolygonAdjustsThePath)
{
    LoadLevelMesh(FixtureBytes("l_corridor"));
    NavMeshAgent* agent = MakeAgent(Vector3f(1, 0, 1));
    ASSERT_TRUE(agent->SetDestination(Vector3f(11, 0, 8)));
    Frames(3);
    ASSERT_TRUE(agent->HasPath());
    // Only z changes, from 8 to 9, and both points lie in the same arm. The path already exists by
    // now, so it is adjusted while in use.
    ASSERT_TRUE(agent->SetDestination(Vector3f(11, 0, 9)));
    Frames(300);
    EXPECT_LT(Distance2D(PositionOf(*agent), Vector3f(11, 0, 9)), 0.3f);
    // A target far from the mesh is refused and the path stays.
    EXPECT_FALSE(agent->SetDestination(Vector3f(50, 0, 50)));
    EXPECT_EQ(agent->GetDestination().z, 9.0f);
}
} // namespace

namespace
{
TEST_F(NavAgent, OutOfRangeStoredSettingsAreClampedBeforeTheCrowdSeesThem)
{
    LoadLevelMesh(FixtureBytes("flat_square"));
    NavMeshAgent* loaded = MakeAgent(Vector3f(5, 0, 5));
    std::vector<UInt8> bytes = WriteObjectBytes(*loaded);
    // The agent's own part is eleven words after the behaviour's: the last is
    // the avoidance type, the fourth the priority.
    const size_t end = bytes.size();
    const SInt32 badType = 200, badPriority = -5;
    std::memcpy(&bytes[end - 4], &badType, 4);
    // Twelve fields make eleven words because the two bools share one: 11 * 4 = 44 bytes from the
    // end. The fourth word then starts 12 bytes into that part.
    const size_t behaviourPart = end - 4 * 11;
    std::memcpy(&bytes[behaviourPart + 12], &badPriority, 4);
    ASSERT_TRUE(ReadObjectBytes(*loaded, bytes));
    // Reading fills only the component; awaking is what passes the clamped values on to the crowd.
    loaded->OnAwake(0);
    EXPECT_EQ(loaded->GetObstacleAvoidanceType(), 4);
    EXPECT_EQ(loaded->GetAvoidancePriority(), 0);
    const dtCrowdMember* member = Manager().GetCrowd()->MemberAt(loaded->GetHandle());
    EXPECT_EQ(member->params.avoidanceType, 4);
    // Priority -5 is clamped to 0, and the crowd's reversed key becomes 99 - 0 = 99.
    EXPECT_EQ(member->params.priorityKey, 99);
}

TEST_F(NavAgent, ALinkNamingNoConnectionChangesNothing)
{
    LoadLevelMesh(FixtureBytes("gap_link"));
    OffMeshLink* link = Add<OffMeshLink>(*Make("Stray", Vector3f(0, 0, 0)));
    const UInt32 counter = mesh->GetMesh()->ChangeCounter();
    // Zero is stopped by the component's own awake check; the other two have to be turned down by
    // the mesh.
    for (UInt32 ref : {0u, 0xFFFFFFFFu, 5u})
    {
        link->SetDtPolyRef(ref);
        link->OnAwake(0);
        // Both calls pass a value that differs from the stored one. An equal value would return
        // early and test nothing.
        link->SetActivated(!link->GetActivated());
        link->SetCostOverride(link->GetCostOverride() + 1.0f);
        EXPECT_FALSE(link->GetOccupied());
    }
    EXPECT_EQ(mesh->GetMesh()->ChangeCounter(), counter);
}
} // namespace

namespace
{
TEST_F(NavAgent, TheManagerSetsTheAvoidanceLevels)
{
    LoadLevelMesh(FixtureBytes("flat_square"));
    dtAgentCrowd& crowd = *Manager().GetCrowd();
    // Entry 0 is filler so that the index equals the level. Level 0 is read only for its horizon,
    // which the others must share.
    const struct
    {
        int divisions, rings, depth;
    } levels[5] = {{-1, -1, -1}, {5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 1; i <= 4; i++)
    {
        const dtAvoidanceConfig* config = crowd.AvoidanceConfigAt(i);
        EXPECT_EQ(config->ringDivisions, levels[i].divisions) << i;
        EXPECT_EQ(config->rings, levels[i].rings) << i;
        EXPECT_EQ(config->depth, levels[i].depth) << i;
        EXPECT_EQ(config->horizon, crowd.AvoidanceConfigAt(0)->horizon) << i;
    }
}

TEST_F(NavAgent, PathsHandedToTheAgentAndSampledAlongIt)
{
    LoadLevelMesh(FixtureBytes("l_corridor"));
    NavMeshAgent* agent = MakeAgent(Vector3f(1, 0, 1));
    // Nothing to sample before there is a path.
    NavMeshHit hit;
    EXPECT_FALSE(agent->SamplePathPosition(-1, 0.0f, hit));
    EXPECT_EQ(hit.hit, 0);
    EXPECT_NEAR(hit.position.x, 1.0f, 1e-4f);

    NavMeshPath path;
    // Three polygons are written to the caller's path, and the agent itself stays without one.
    ASSERT_EQ(agent->CalculatePolygonPath(Vector3f(11, 0, 9), path), 3);
    EXPECT_FALSE(agent->HasPath());
    // An invalid path clears the agent's path and is still taken.
    NavMeshPath invalid;
    EXPECT_TRUE(agent->SetPath(invalid));
    EXPECT_TRUE(agent->SetPath(path));
    Frames(2);
    // The end is among the corners: the straight distance to it, not the
    // length of the path round the corner.
    const dtCrowdMember* member = Manager().GetCrowd()->MemberAt(agent->GetHandle());
    const Vector3f at(member->position[0], member->position[1], member->position[2]);
    EXPECT_NEAR(agent->GetRemainingDistance(), Magnitude(Vector3f(11, 0, 9) - at), 1e-3f);
    // False here means that nothing was hit within 2 units. Starting near x = 1 and heading along
    // the first arm, the sample lands near x = 3.
    EXPECT_FALSE(agent->SamplePathPosition(-1, 2.0f, hit));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
    EXPECT_NEAR(hit.position.x, 3.0f, 0.1f);
    Frames(200);
    EXPECT_LT(Distance2D(PositionOf(*agent), Vector3f(11, 0, 9)), 0.3f);
    NavMeshPath copied;
    agent->CopyPathTo(copied);
    EXPECT_EQ(copied.status, kPathComplete);
    EXPECT_GE(copied.polygonCount, 1);
}

TEST_F(NavAgent, HeadingTurnsTowardsTheMotionAtTheAngularSpeed)
{
    LoadLevelMesh(FixtureBytes("flat_square"));
    NavMeshAgent* agent = MakeAgent(Vector3f(5, 0, 5));
    agent->SetAngularSpeed(90.0f);
    const dtCrowdMember* member = Manager().GetCrowd()->MemberAt(agent->GetHandle());
    // Too slow to turn for: the heading stays.
    const float slow[3] = {0.01f, 0, 0.01f};
    // The velocity is set straight on the member and no frame is stepped, so UpdateState alone
    // decides the heading.
    Manager().GetCrowd()->SetMemberVelocity(agent->GetHandle(), slow);
    agent->UpdateState(0.5f);
    EXPECT_NEAR(agent->GetYaw(), 0.0f, 1e-5f);
    // Moving along -z is a half turn; it starts in the positive direction
    // and is limited to 90 degrees a second.
    const float back[3] = {0, 0, -2};
    Manager().GetCrowd()->SetMemberVelocity(agent->GetHandle(), back);
    // Confirms that the crowd took the velocity; otherwise the heading check would measure the
    // wrong thing.
    ASSERT_LT(member->velocity[2], -1.0f);
    agent->UpdateState(0.5f);
    // 90 degrees a second for 0.5 seconds is 45 degrees, which is pi / 4.
    EXPECT_NEAR(agent->GetYaw(), 3.14159265f / 4, 1e-4f);
}
} // namespace

namespace
{
TEST_F(NavAgent, ObstaclesRoundTripByteExact)
{
    NavMeshObstacle* obstacle = Add<NavMeshObstacle>(*Make("Post", Vector3f(0, 0, 0)));
    obstacle->SetRadius(1.25f);
    obstacle->SetHeight(3.0f);
    const std::vector<UInt8> bytes = WriteObjectBytes(*obstacle);
    // Changed after writing, so that the old radius can only come back from the bytes.
    obstacle->SetRadius(7.0f);
    ASSERT_TRUE(ReadObjectBytes(*obstacle, bytes));
    EXPECT_EQ(obstacle->GetRadius(), 1.25f);
    EXPECT_EQ(obstacle->GetHeight(), 3.0f);
    EXPECT_EQ(WriteObjectBytes(*obstacle), bytes);
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, obstacle, SInt32(sizeof(NavMeshObstacle)));
    obstacle->TransferTypeTree(transfer);
    ASSERT_GE(tree.m_Children.size(), 2u);
    // The obstacle's two fields follow those of its base classes, so they are looked up from the
    // end.
    EXPECT_EQ(std::prev(tree.m_Children.end(), 2)->m_Name, "m_Radius");
    EXPECT_EQ(tree.m_Children.back().m_Name, "m_Height");
}
} // namespace
