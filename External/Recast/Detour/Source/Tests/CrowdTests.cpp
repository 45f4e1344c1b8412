/*
 * Checks local steering in isolation and then whole agents walking over fixture meshes. The
 * sampler and boundary tests mostly feed hand-placed discs, walls and segments and read back the
 * chosen velocity or the stored order. The crowd tests share a fixture that loads a mesh,
 * activates its links and hands the mesh to the crowd. A test then adds a member, requests a
 * target, steps the crowd with a fixed time step and reads the outcome through MemberAt. Loading
 * has to come first, because adding members and looking up polygons both go through the
 * initialised crowd.
 */
#include <cmath>

#include "External/Recast/Detour/Source/DetourCrowd.h"
#include "External/Recast/Detour/Source/DetourMath.h"
#include "External/Recast/Detour/Source/Tests/NavTestSupport.h"

namespace
{
TEST(AvoidanceSampler, NoNeighboursKeepsTheDesiredVelocity)
{
    dtAvoidanceSampler sampler;
    ASSERT_TRUE(sampler.Initialize(8, 8));
    const float pos[3] = {0, 0, 0}, vel[3] = {1, 0, 0}, desired[3] = {2, 0, 0};
    float out[3];
    // The return value counts scored candidates. With no disc or wall added there is nothing to
    // score against, so it is 0 and the desired velocity comes out unchanged. The current velocity
    // of 1 differs from the desired 2, so returning the wrong one would show.
    EXPECT_EQ(sampler.SampleByPattern(pos, 0.5f, 2, vel, desired, desired, out, dtDefaultAvoidanceConfig(), nullptr),
              0);
    EXPECT_FLOAT_EQ(out[0], 2.0f);
}

TEST(AvoidanceSampler, EveryConfigurationSteersAroundADiscAhead)
{
    struct Case
    {
        uint8_t grid, divisions, rings, depth;
    };
    // A zero grid size selects the pattern sampler and its three settings. The last four rows set
    // the grid size alone and select the grid sampler.
    const Case cases[8] = {{0, 5, 2, 1}, {0, 7, 2, 2}, {0, 7, 3, 3}, {0, 32, 4, 3},
                           {5, 0, 0, 0}, {7, 0, 0, 0}, {9, 0, 0, 0}, {33, 0, 0, 0}};
    for (const Case& c : cases)
    {
        dtAvoidanceConfig config = dtDefaultAvoidanceConfig();
        config.gridSize = c.grid;
        config.ringDivisions = c.divisions;
        config.rings = c.rings;
        config.depth = c.depth;
        // A fresh sampler for each row starts without obstacles, so the disc is not added on top
        // of the one from the row before.
        dtAvoidanceSampler sampler;
        ASSERT_TRUE(sampler.Initialize(8, 8));
        const float other[3] = {1.5f, 0, 0}, still[3] = {0, 0, 0};
        // The disc is 1.5 ahead and both radii are 0.5, which leaves a gap of 0.5. At the desired
        // speed of 2 contact comes after 0.25 seconds.
        sampler.AddDisc(other, 0.5f, 1.0f, still, still);
        const float pos[3] = {0, 0, 0}, desired[3] = {2, 0, 0};
        float out[3];
        dtAvoidanceDebugRecord record;
        // The largest grid, 33 by 33, has 1089 cells, so 2048 entries leave room to record each
        // scored candidate and the count comparison below can hold.
        ASSERT_TRUE(record.Initialize(2048));
        const int scored = c.grid == 0
                               ? sampler.SampleByPattern(pos, 0.5f, 2, desired, desired, desired, out, config, &record)
                               : sampler.SampleOnGrid(pos, 0.5f, 2, desired, desired, desired, out, config, &record);
        EXPECT_GT(scored, 0);
        EXPECT_EQ(record.Count(), scored);
        // Straight on would reach the disc within the horizon.
        EXPECT_TRUE(std::fabs(out[2]) > 0.1f || out[0] < 1.0f) << int(c.grid) << " " << out[0] << " " << out[2];
        // A loose ceiling on speed: 2.01 squared plus 1 is about 5.04, so up to roughly 2.24
        // passes for a maximum speed of 2.
        EXPECT_LE(out[0] * out[0] + out[2] * out[2], 2.01f * 2.01f + 1.0f);
        record.Normalize();
    }
}

TEST(AvoidanceSampler, TouchingWallPenalisesOnlyMovingTowardsIt)
{
    dtAvoidanceConfig config = dtDefaultAvoidanceConfig();
    config.gridSize = 21;
    dtAvoidanceSampler sampler;
    ASSERT_TRUE(sampler.Initialize(8, 8));
    // A wall along x through the agent; +z lies on its blocked side.
    const float a[3] = {-5, 0, 0}, b[3] = {5, 0, 0};
    sampler.AddWall(a, b, 1);
    const float pos[3] = {0, 0, 0}, zero[3] = {0, 0, 0};
    const float away[3] = {0, 0, -1}, towards[3] = {0, 0, 1};
    float out[3];
    // The desired velocity leads away from the wall the agent already touches. More than half of
    // the wanted speed of 1 must survive, so touching alone must not make leaving expensive.
    sampler.SampleOnGrid(pos, 0.5f, 1, zero, away, away, out, config, nullptr);
    EXPECT_LT(out[2], -0.5f);
    // Centred on zero the grid also holds candidates leaving the wall: one
    // of them wins over every candidate running into it.
    config.velocityBias = 0;
    // The same wall, now with the desired velocity pointing into it. The sign of the result has to
    // flip to negative z, although every candidate on that side is further from the desired
    // velocity.
    sampler.SampleOnGrid(pos, 0.5f, 1, zero, towards, towards, out, config, nullptr);
    EXPECT_LT(out[2], 0.0f);
}

TEST(WallBoundary, KeepsTheEightNearest)
{
    dtWallBoundary boundary;
    const float s[3] = {0, 0, 0}, e[3] = {1, 0, 0};
    // Nine distances compete for eight places. The first eight fill the boundary with 1 to 8; the
    // final 0.5 then goes to the front and pushes 8 out, leaving 0.5 and 1 to 7.
    const float order[9] = {5, 3, 8, 1, 7, 2, 6, 4, 0.5f};
    for (float d : order)
        boundary.Insert(d, s, e, 1);
    ASSERT_EQ(boundary.SegmentCount(), 8);
    EXPECT_FLOAT_EQ(boundary.SegmentAt(0).distSqr, 0.5f);
    EXPECT_FLOAT_EQ(boundary.SegmentAt(7).distSqr, 7.0f);
    // The boundary is full and 9 lies beyond its last entry of 7, so this insertion must change
    // nothing.
    boundary.Insert(9, s, e, 1);
    EXPECT_FLOAT_EQ(boundary.SegmentAt(7).distSqr, 7.0f);
}

TEST(WallBoundary, EqualDistancesGoBeforeTheInnerOnesAndAfterTheLast)
{
    dtWallBoundary boundary;
    const float e[3] = {1, 0, 0};
    // Each segment starts at x = its insertion number.
    const float order[5] = {2, 5, 5, 2, 2};
    // Traced by insertion number: 0 is stored, 1 and 2 are appended (2 ties with the last), 3 ties
    // with 0 further in and goes before it, and 4 goes before 3. The result is 4, 3, 0, 1, 2.
    for (int i = 0; i < 5; ++i)
    {
        const float s[3] = {float(i), 0, 0};
        boundary.Insert(order[i], s, e, 1);
    }
    // A tie with the last is appended; a tie further in goes before its equals.
    const float expected[5] = {4, 3, 0, 1, 2};
    ASSERT_EQ(boundary.SegmentCount(), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(boundary.SegmentAt(k).start[0], expected[k]) << k;
}

TEST(WallBoundary, RefreshFindsTheWallsAround)
{
    std::unique_ptr<dtTiledMesh> mesh = LoadFixture("l_corridor");
    dtMeshQuery query;
    ASSERT_EQ(query.Initialize(mesh.get(), 64), DT_SUCCESS);
    dtPolyFilter filter;
    dtWallBoundary boundary;
    const float centre[3] = {5, 0, 1};
    // The search radius of 1.5 reaches walls one unit from the centre. The stored distance is
    // squared, which for one unit is still 1.
    boundary.Refresh(PolyRef(*mesh, 0, 0), centre, 1.5f, &query, &filter);
    ASSERT_EQ(boundary.SegmentCount(), 2);
    EXPECT_EQ(boundary.SegmentAt(0).kind, 1);
    EXPECT_FLOAT_EQ(boundary.SegmentAt(0).distSqr, 1.0f);
    // A zero reference must empty the boundary instead of leaving the two walls of the previous
    // refresh in place.
    boundary.Refresh(0, centre, 1.5f, &query, &filter);
    EXPECT_EQ(boundary.SegmentCount(), 0);
}

// Holds one mesh and one crowd per test. Members are created with Params, sent to polygons found
// by Poly and advanced by Run.
class CrowdTest : public ::testing::Test
{
protected:
    // Starts the crowd with room for 4 members, which the sixteen-member test relies on to force
    // growth. A failed ASSERT here leaves this helper but not the calling test.
    void Load(const char* name)
    {
        mesh = LoadFixture(name);
        ActivateOffMeshLinks(*mesh);
        ASSERT_TRUE(crowd.Initialize(4, 1.0f, mesh.get(), 100));
    }
    // Value initialisation zeroes each field not set below. With a maximum speed of 3, a member
    // covers at most 0.3 units in one 0.1 second step, which is the basis for the step counts in
    // the tests.
    dtCrowdMemberParams Params(uint8_t flags = 0xFF, int key = 50)
    {
        dtCrowdMemberParams p = {};
        p.radius = 0.4f;
        p.height = 2;
        p.maxAcceleration = 8;
        p.maxSpeed = 3;
        p.priorityKey = key;
        p.updateFlags = flags;
        p.walkableMask = 0xFFFFFFFF;
        return p;
    }
    // Searches one unit to each side of the point at height 0. It borrows the crowd's own query,
    // so Load must have run.
    dtPolyId Poly(float x, float z)
    {
        const float p[3] = {x, 0, z}, ext[3] = {1, 1, 1};
        dtPolyFilter f;
        dtPolyId ref = 0;
        float pt[3];
        crowd.Query()->NearestPolygon(p, ext, &f, &ref, pt);
        return ref;
    }
    void Run(int steps)
    {
        for (int i = 0; i < steps; ++i)
            crowd.Step(0.1f, nullptr, nullptr);
    }
    // Declared before the crowd, which keeps a raw pointer to it: members are destroyed in reverse
    // order, so the crowd goes first.
    std::unique_ptr<dtTiledMesh> mesh;
    dtAgentCrowd crowd;
};

TEST_F(CrowdTest, WalksRoundTheCornerAndArrives)
{
    Load("l_corridor");
    const float start[3] = {1, 0, 1};
    const int a = crowd.AddMember(start, Params());
    ASSERT_EQ(a, 0);
    const float target[3] = {11, 0, 9};
    ASSERT_TRUE(crowd.RequestTarget(a, Poly(11, 9), target));
    bool slowed = false;
    // The distances along x and z add up to 18 units, about 60 steps at full speed, so 200 steps
    // leave ample room for slowing down and still end the loop if the member gets stuck.
    for (int i = 0; i < 200 && crowd.MemberAt(a)->position[2] < 8.99f; ++i)
    {
        crowd.Step(0.1f, nullptr, nullptr);
        // Latched over the whole walk, because the flag is read after each step and need not still
        // be set at the end.
        slowed = slowed || crowd.MemberAt(a)->nearGoal;
        // Clamped onto the corridor the whole way.
        EXPECT_LE(crowd.MemberAt(a)->position[0], 12.0f + 1e-3f);
        EXPECT_LE(crowd.MemberAt(a)->position[2], 9.0f + 1e-3f);
    }
    // The loop stops just short of the target, at z 8.99. These steps let the member close the
    // last hundredth and come to rest before its velocity is checked.
    Run(5);
    const dtCrowdMember* m = crowd.MemberAt(a);
    EXPECT_TRUE(slowed);
    EXPECT_NEAR(m->position[0], 11.0f, 0.05f);
    EXPECT_NEAR(m->position[2], 9.0f, 0.05f);
    EXPECT_NEAR(dtVlen(m->velocity), 0.0f, 1e-3f);
    // Polygons already passed are dropped from the corridor, which leaves the target polygon
    // alone.
    EXPECT_EQ(m->corridor.Count(), 1);
}

TEST_F(CrowdTest, WaitsAtAnOccupiedOrDeactivatedLink)
{
    Load("gap_link");
    // In this fixture polygon 2 of the first slot is the off-mesh connection.
    const dtPolyId link = PolyRef(*mesh, 0, 2);
    // The first round marks the link occupied, the second deactivates it. Both rounds share the
    // mesh and the crowd, so each must restore the link and remove its member.
    for (int blocked = 0; blocked < 2; ++blocked)
    {
        const float start[3] = {1, 0, 5};
        const int a = crowd.AddMember(start, Params());
        ASSERT_GE(a, 0);
        const float target[3] = {9, 0, 5};
        ASSERT_TRUE(crowd.RequestTarget(a, Poly(9, 5), target));
        // Plans the route while the link is still usable: start polygon, link, goal polygon.
        // Blocking it before this step could yield a path that never includes the link.
        Run(1);
        ASSERT_EQ(crowd.MemberAt(a)->corridor.Count(), 3);
        if (blocked == 0)
            mesh->SetOffMeshLinkOccupied(link, true);
        else
            mesh->SetOffMeshLinkActive(link, false);
        // Four seconds at speed 3 would cover 12 units, more than the whole trip, so a member
        // still short of x 4 has really been held back.
        Run(40);
        EXPECT_EQ(crowd.MemberAt(a)->state, DT_MEMBER_WAITING);
        EXPECT_EQ(crowd.MemberAt(a)->desiredSpeed, 0.0f);
        EXPECT_LT(crowd.MemberAt(a)->position[0], 4.0f);
        if (blocked == 0)
            mesh->SetOffMeshLinkOccupied(link, false);
        else
            mesh->SetOffMeshLinkActive(link, true);
        // One step after the link is freed the member is already on it, and mounting has set the
        // occupied bit that keeps others off.
        Run(1);
        EXPECT_EQ(crowd.MemberAt(a)->state, DT_MEMBER_OFFMESH);
        uint16_t state = 0;
        mesh->OffMeshLinkState(link, &state);
        EXPECT_TRUE(state & DT_LINK_OCCUPIED);
        // Long enough to finish the link and walk on to x 9. Leaving the link must clear the
        // occupied bit again.
        Run(60);
        EXPECT_EQ(crowd.MemberAt(a)->state, DT_MEMBER_WALKING);
        EXPECT_NEAR(crowd.MemberAt(a)->position[0], 9.0f, 0.05f);
        mesh->OffMeshLinkState(link, &state);
        EXPECT_FALSE(state & DT_LINK_OCCUPIED);
        crowd.RemoveMember(a);
    }
}

TEST_F(CrowdTest, TheSmallerPriorityKeyYields)
{
    Load("flat_square");
    // The centres are 0.3 apart while the two radii add up to 0.8, so the members overlap by 0.5
    // from the start.
    const float pa[3] = {5, 0, 5}, pb[3] = {5.3f, 0, 5};
    const int a = crowd.AddMember(pa, Params(DT_CROWD_AVOIDANCE | DT_CROWD_SEPARATION, 40));
    const int b = crowd.AddMember(pb, Params(DT_CROWD_AVOIDANCE | DT_CROWD_SEPARATION, 60));
    Run(1);
    EXPECT_LT(crowd.MemberAt(a)->position[0], 5.0f - 0.05f);
    EXPECT_FLOAT_EQ(crowd.MemberAt(b)->position[0], 5.3f);
    // The yielding is one-sided: key 40 takes key 60 as a neighbour but not the reverse, so the
    // second member has nothing to avoid and stays exactly in place.
    EXPECT_EQ(crowd.MemberAt(a)->neighbourCount, 1);
    EXPECT_EQ(crowd.MemberAt(b)->neighbourCount, 0);
}

TEST_F(CrowdTest, SixteenRequestsAreServedEightAtATime)
{
    Load("flat_square");
    std::vector<int> members;
    for (int i = 0; i < 16; ++i)
    {
        // Lays the members out four by four, 0.6 apart. Their radii of 0.4 overlap at that
        // spacing; flags of 0 leave the avoidance and separation bits clear.
        const float p[3] = {0.5f + (i % 4) * 0.6f, 0, 0.5f + (i / 4) * 0.6f};
        members.push_back(crowd.AddMember(p, Params(0)));
        ASSERT_EQ(members.back(), i);
    }
    // The crowd was initialised for 4 members and has grown on demand.
    EXPECT_EQ(crowd.MemberCapacity(), 16);
    const float target[3] = {9, 0, 9};
    for (int m : members)
        ASSERT_TRUE(crowd.RequestTarget(m, Poly(9, 9), target));
    // One step answers at most eight pending requests, so the other eight must stay pending, not
    // fail, until the next step.
    Run(1);
    int served = 0;
    for (int m : members)
        served += crowd.MemberAt(m)->requestPending ? 0 : 1;
    EXPECT_EQ(served, 8);
    Run(1);
    for (int m : members)
    {
        EXPECT_FALSE(crowd.MemberAt(m)->requestPending) << m;
        EXPECT_EQ(crowd.MemberAt(m)->corridor.LastPolygon(), Poly(9, 9)) << m;
    }
}

TEST_F(CrowdTest, ObstacleSlotsAreReusedAndGrow)
{
    Load("flat_square");
    EXPECT_EQ(crowd.AddObstacle(), 0);
    EXPECT_EQ(crowd.AddObstacle(), 1);
    crowd.RemoveObstacle(0);
    // A freed slot is handed out again before a new one is opened. Index 4, reached further down,
    // is a fifth slot and so lies past the 4 the crowd was initialised with.
    EXPECT_EQ(crowd.AddObstacle(), 0);
    EXPECT_EQ(crowd.AddObstacle(), 2);
    EXPECT_EQ(crowd.AddObstacle(), 3);
    EXPECT_EQ(crowd.AddObstacle(), 4);
    // An obstacle in the way pushes a member aside, never the other way.
    const float pos[3] = {5, 0, 5};
    const int a = crowd.AddMember(pos, Params(DT_CROWD_AVOIDANCE));
    const float opos[3] = {5.2f, 0, 5};
    // The obstacle sits 0.2 away on the +x side, well inside the combined radius of 0.9, so the
    // member has to be pushed towards smaller x.
    crowd.SetObstaclePosition(1, opos);
    crowd.SetObstacleShape(1, 0.5f, 2);
    Run(1);
    EXPECT_LT(crowd.MemberAt(a)->position[0], 5.0f);
}

TEST_F(CrowdTest, BadIndicesAndPolygonsAreRefused)
{
    Load("flat_square");
    const float far[3] = {50, 0, 50};
    EXPECT_EQ(crowd.AddMember(far, Params()), -1);
    EXPECT_FALSE(crowd.RequestTarget(-1, 1, far));
    EXPECT_FALSE(crowd.RequestTarget(99, 1, far));
    EXPECT_FALSE(crowd.RequestTarget(0, 0, far));
    // The first index past the initial capacity of 4.
    EXPECT_EQ(crowd.MemberAt(4), nullptr);
    EXPECT_EQ(crowd.AvoidanceConfigAt(8), nullptr);
    // Removing an index out of range and stepping a crowd without members must both pass without
    // effect.
    crowd.RemoveMember(17);
    crowd.Step(0.1f, nullptr, nullptr);
}
}

// The step that finishes a link traversal leaves the member on the link's
// end point however far that step's advance went past the link's length.
TEST_F(CrowdTest, ALinkTraversalEndsOnTheLinksEndPoint)
{
    Load("gap_link");
    // Different step lengths make the final step overshoot the link by different amounts.
    for (float dt : {0.1f, 0.17f, 0.25f})
    {
        SCOPED_TRACE(dt);
        const float start[3] = {1, 0, 5};
        const int a = crowd.AddMember(start, Params());
        ASSERT_GE(a, 0);
        const float target[3] = {9, 0, 5};
        ASSERT_TRUE(crowd.RequestTarget(a, Poly(9, 5), target));
        // Both loops share this counter, so walking to the link and crossing it get 200 steps
        // together.
        int i = 0;
        for (; i < 200 && crowd.MemberAt(a)->state != DT_MEMBER_OFFMESH; ++i)
            crowd.Step(dt, nullptr, nullptr);
        ASSERT_EQ(crowd.MemberAt(a)->state, DT_MEMBER_OFFMESH);
        for (; i < 200 && crowd.MemberAt(a)->state == DT_MEMBER_OFFMESH; ++i)
            crowd.Step(dt, nullptr, nullptr);
        const dtCrowdMember* m = crowd.MemberAt(a);
        EXPECT_EQ(m->state, DT_MEMBER_WALKING);
        // The link ends at x 6.5. Reading right after the step that switched to walking shows that
        // the overshoot was not spent on walking further.
        EXPECT_NEAR(m->position[0], 6.5f, 1e-4f);
        EXPECT_NEAR(m->position[2], 5.0f, 1e-4f);
        crowd.RemoveMember(a);
    }
}
