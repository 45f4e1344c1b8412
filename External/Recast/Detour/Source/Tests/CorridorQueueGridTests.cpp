/*
 * Exercises corridors, the path request queue and the agent grid through their public calls. The
 * splice functions run on plain arrays of made-up ids, while the corridor and queue tests load
 * small fixture meshes and route across them. Corridor tests share a fixture holding a
 * three-polygon route, and each test starts from a fresh copy of it. Within a test the calls build
 * on one another, so the expected counts depend on the order of the steps. The grid tests need no
 * mesh and work on cell boxes alone.
 */
#include "External/Recast/Detour/Source/DetourAgentGrid.h"
#include "External/Recast/Detour/Source/DetourCorridor.h"
#include "External/Recast/Detour/Source/DetourPathQueue.h"
#include "External/Recast/Detour/Source/Tests/NavTestSupport.h"

#include <limits>

namespace
{
TEST(CorridorSplice, Table)
{
    struct Case
    {
        const char* name;
        // The three splice functions share this signature: path, its length, capacity, visited
        // list, its length. That lets one loop run every row.
        int (*splice)(dtPolyId*, int, int, const dtPolyId*, int);
        std::vector<dtPolyId> path, visited;
        int capacity;
        std::vector<dtPolyId> expected;
    };
    // A start splice joins at a polygon found in both lists and puts the later visited ones in
    // front, newest first. With path 2, 3 and visited 2, 1 the agent stepped back from 2 to 1,
    // giving 1, 2, 3. When capacity is short the far end is lost: 2, 3, 4 with visited 2, 1 and
    // room for 3 also gives 1, 2, 3.
    const Case cases[] = {
        {"start: moved forward", dtSpliceStartVisited, {1, 2, 3, 4}, {1, 2}, 8, {2, 3, 4}},
        {"start: moved backwards", dtSpliceStartVisited, {2, 3}, {2, 1}, 8, {1, 2, 3}},
        {"start: no common polygon", dtSpliceStartVisited, {1, 2}, {7, 8}, 8, {1, 2}},
        {"start: cut to capacity", dtSpliceStartVisited, {2, 3, 4}, {2, 1}, 3, {1, 2, 3}},
        {"end: extended", dtSpliceEndVisited, {1, 2, 3}, {3, 4, 5}, 8, {1, 2, 3, 4, 5}},
        {"end: trimmed back", dtSpliceEndVisited, {1, 2, 3}, {2}, 8, {1, 2}},
        {"end: cut to capacity", dtSpliceEndVisited, {1, 2}, {2, 3, 4, 5}, 3, {1, 2, 3}},
        {"shortcut", dtSpliceStartShortcut, {1, 2, 3, 4, 5}, {1, 9, 4}, 8, {1, 9, 4, 5}},
        {"shortcut at the first visited", dtSpliceStartShortcut, {1, 2, 3}, {1}, 8, {1, 2, 3}},
        {"shortcut: front cut to capacity", dtSpliceStartShortcut, {1, 2, 3}, {5, 6, 7, 3}, 2, {5, 6}},
        {"shortcut: tail cut to capacity", dtSpliceStartShortcut, {1, 2, 3, 4}, {5, 2}, 3, {5, 2, 3}},
    };
    for (const Case& c : cases)
    {
        std::vector<dtPolyId> path = c.path;
        // The splices write in place and may lengthen the path, so the buffer must exceed the
        // input. Sixteen entries cover the largest capacity in the table, 8; the call still gets
        // the original length.
        path.resize(16);
        const int n = c.splice(path.data(), static_cast<int>(c.path.size()), c.capacity, c.visited.data(),
                               static_cast<int>(c.visited.size()));
        // Shrinking to the returned count makes the comparison check the length too, and drops the
        // zero padding.
        path.resize(n);
        EXPECT_EQ(path, c.expected) << c.name;
    }
}

class CorridorTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on a loaded
    // mesh and a ready corridor.
    void SetUp() override
    {
        mesh = LoadFixture("l_corridor");
        ASSERT_EQ(query.Initialize(mesh.get(), 256), DT_SUCCESS);
        ASSERT_TRUE(corridor.Initialize(mesh.get(), 256));
        path[0] = PolyRef(*mesh, 0, 0);
        path[1] = PolyRef(*mesh, 1, 0);
        path[2] = PolyRef(*mesh, 1, 1);
        const float start[3] = {1, 0, 1};
        const float target[3] = {11, 0, 9};
        corridor.Restart(path[0], start);
        corridor.Assign(target, path, 3, false);
    }
    // Declared ahead of the query and the corridor, which were given its raw pointer. Members are
    // destroyed in reverse order, so the mesh outlives both.
    std::unique_ptr<dtTiledMesh> mesh;
    dtMeshQuery query;
    dtPolyFilter filter;
    dtCorridor corridor;
    dtPolyId path[3];
};

TEST_F(CorridorTest, SlideStartFollowsTheAgentBothWays)
{
    const float ahead[3] = {10.5f, 0, 1};
    // Moving from x = 1 to 10.5 leaves the first polygon, so the route shrinks from three to two.
    corridor.SlideStart(ahead, &query, &filter);
    EXPECT_EQ(corridor.Count(), 2);
    EXPECT_EQ(corridor.FirstPolygon(), path[1]);
    EXPECT_FLOAT_EQ(corridor.Position()[0], 10.5f);
    const float back[3] = {9, 0, 1};
    // Stepping back to x = 9 puts the dropped polygon in front again instead of leaving the route
    // broken, so the count returns to 3.
    corridor.SlideStart(back, &query, &filter);
    EXPECT_EQ(corridor.Count(), 3);
    EXPECT_EQ(corridor.FirstPolygon(), path[0]);
}

TEST_F(CorridorTest, CornersSkipThePositionAndStopAfterOffMesh)
{
    float pts[4 * 3];
    uint8_t flags[4];
    dtPolyId polys[4];
    // Two corners come back: the turn at x = 10 and the target. The agent's own position at x = 1
    // is not among them.
    const int n = corridor.Corners(pts, flags, polys, 4, &query);
    ASSERT_EQ(n, 2);
    EXPECT_NEAR(pts[0], 10.0f, 1e-4f);
    EXPECT_EQ(flags[1], DT_CORNER_END);

    std::unique_ptr<dtTiledMesh> gap = LoadFixture("gap_link");
    ActivateOffMeshLinks(*gap);
    dtMeshQuery q;
    ASSERT_EQ(q.Initialize(gap.get(), 64), DT_SUCCESS);
    dtCorridor c;
    ASSERT_TRUE(c.Initialize(gap.get(), 16));
    // The off-mesh polygon sits in the middle, between the ground polygons on either side of the
    // gap.
    const dtPolyId route[3] = {PolyRef(*gap, 0, 0), PolyRef(*gap, 0, 2), PolyRef(*gap, 0, 1)};
    const float start[3] = {1, 0, 5}, target[3] = {9, 0, 5};
    c.Restart(route[0], start);
    c.Assign(target, route, 3, false);
    // Only the link's corner is reported although the target lies beyond it, because the list ends
    // at an off-mesh corner.
    EXPECT_EQ(c.Corners(pts, flags, polys, 4, &q), 1);
    EXPECT_EQ(flags[0], DT_CORNER_OFFMESH);

    dtPolyId refs[2];
    float a[3], b[3];
    // A polygon that is on the route but is not the link is refused. The next call then succeeds,
    // so the refusal left the route usable.
    EXPECT_FALSE(c.EnterOffMeshLink(route[2], refs, a, b, &q));
    EXPECT_TRUE(c.EnterOffMeshLink(route[1], refs, a, b, &q));
    EXPECT_EQ(refs[0], route[0]);
    EXPECT_FLOAT_EQ(a[0], 3.5f);
    // Entering moves the corridor to the far end of the link: it starts at x = 3.5 and the
    // position becomes 6.5. The polygons up to and including the link are gone, leaving one.
    EXPECT_FLOAT_EQ(c.Position()[0], 6.5f);
    EXPECT_EQ(c.Count(), 1);
}

TEST_F(CorridorTest, ShortcutsAndFlags)
{
    const float near[3] = {1.005f, 0, 1};
    // The point is just 0.005 from the start at x = 1, and the route keeps its three polygons.
    corridor.ShortcutVisible(near, 5, &query, &filter);
    EXPECT_EQ(corridor.Count(), 3);
    corridor.Assign(corridor.Target(), path, 3, true);
    EXPECT_EQ(corridor.Flags(), DT_CORRIDOR_PASSABLE | DT_CORRIDOR_PARTIAL);
    corridor.MarkStale(true);
    EXPECT_EQ(corridor.Version(), 0u);
    corridor.MarkStale(false);
    EXPECT_EQ(corridor.Version(), mesh->ChangeCounter());
    corridor.CollapseToTarget();
    EXPECT_EQ(corridor.Count(), 1);
    EXPECT_EQ(corridor.FirstPolygon(), path[2]);
}

TEST(PathRequestQueue, EightSlotsAndHandlesNeverZero)
{
    std::unique_ptr<dtTiledMesh> mesh = LoadFixture("l_corridor");
    dtPathRequestQueue queue;
    ASSERT_TRUE(queue.Initialize(256, 512, mesh.get()));
    dtPolyFilter filter;
    const float a[3] = {1, 0, 1}, b[3] = {11, 0, 9};
    const dtPolyId s = PolyRef(*mesh, 0, 0), e = PolyRef(*mesh, 1, 1);
    // Starting two below the wrap gives 0xFFFFFFFE, 0xFFFFFFFF and then 1. Zero is skipped because
    // Submit returns it when no slot is free, as the ninth request shows.
    queue.SetNextHandle(0xFFFFFFFEu);
    std::vector<dtPathRequestHandle> handles;
    for (int i = 0; i < 8; ++i)
    {
        handles.push_back(queue.Submit(s, e, a, b, &filter));
        EXPECT_NE(handles.back(), 0u);
    }
    EXPECT_EQ(handles[1], 0xFFFFFFFFu);
    EXPECT_EQ(handles[2], 1u);
    EXPECT_EQ(queue.Submit(s, e, a, b, &filter), 0u);
    // Before any service the status is 0, which is neither success nor failure.
    EXPECT_EQ(queue.StatusOf(handles[0]), 0u);
    queue.Service(100);
    for (dtPathRequestHandle h : handles)
        EXPECT_EQ(queue.StatusOf(h), DT_SUCCESS);
    dtPolyId path[8];
    int n = 0;
    EXPECT_EQ(queue.TakeResult(handles[0], path, &n, 8), DT_SUCCESS);
    EXPECT_EQ(n, 3);
    // Taking a result gives up its handle, so a second take fails.
    EXPECT_EQ(queue.TakeResult(handles[0], path, &n, 8), DT_FAILURE);
    // Unclaimed results are dropped after more than two further services.
    for (int i = 0; i < 3; ++i)
        queue.Service(100);
    // This result was never taken; asking for its status earlier did not count as claiming it.
    EXPECT_EQ(queue.StatusOf(handles[1]), DT_FAILURE);
    // A small budget leaves a request in progress for the next service.
    const dtPathRequestHandle h = queue.Submit(s, e, a, b, &filter);
    queue.Service(1);
    EXPECT_TRUE(dtInProgress(queue.StatusOf(h)));
    queue.Service(100);
    EXPECT_EQ(queue.StatusOf(h), DT_SUCCESS);
}

TEST(AgentGrid, DistinctIdsPerCell)
{
    dtAgentGrid grid;
    ASSERT_TRUE(grid.Initialize(16));
    grid.Reset(1, 1);
    grid.Insert(7, 0.5f, 0.5f, 2.5f, 1.5f); // six cells
    grid.Insert(9, 10.5f, 10.5f, 10.6f, 10.6f);
    uint16_t ids[8];
    // Id 7 was entered in six cells, yet the query reports it once.
    EXPECT_EQ(grid.Query(0, 0, 3, 3, ids, 8), 1);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(grid.Query(-20, -20, 20, 20, ids, 8), 2);
    EXPECT_EQ(grid.Query(-20, -20, 20, 20, ids, 1), 1);
    EXPECT_EQ(grid.Query(30, 30, 40, 40, ids, 8), 0);
    EXPECT_EQ(grid.Query(5, 5, 6, 6, ids, 8), 0);
    // The pool holds 16 items: a box over 25 cells is only partly entered.
    grid.Insert(3, 0, 20, 4.5f, 24.5f);
    // The earlier boxes used 6 + 1 items, so 9 of the 25 cells fit. Filled row by row, they cover
    // row 20 and four cells of row 21, which is why the query on row 24 finds nothing.
    EXPECT_EQ(grid.ItemCount(), 16);
    EXPECT_EQ(grid.Query(0, 24, 4, 24.5f, ids, 8), 0);
}

TEST(AgentGrid, CollidingBucketsDoNotLeakAcrossCells)
{
    dtAgentGrid grid;
    ASSERT_TRUE(grid.Initialize(1)); // one bucket: every cell collides
    grid.Reset(1, 1);
    grid.Insert(5, 3.5f, 3.5f, 3.5f, 3.5f);
    uint16_t ids[4];
    // The query covers columns 1 and 2 while the item is in column 3. They share the bucket, so
    // only a comparison of cell coordinates can keep id 5 out.
    EXPECT_EQ(grid.Query(1.5f, 3.5f, 2.5f, 3.5f, ids, 4), 0);
    EXPECT_EQ(grid.Query(3.5f, 3.5f, 3.5f, 3.5f, ids, 4), 1);
}
}

namespace
{
TEST(AgentGrid, ABoxThatIsNotANumberTakesTheOriginCellAndAnEmptyQueryWritesNothing)
{
    dtAgentGrid grid;
    ASSERT_TRUE(grid.Initialize(8));
    grid.Reset(1, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Converting a NaN to an integer is undefined in C++, so the grid has to settle on a cell
    // explicitly; the query around 0.5 finds the id in cell 0, 0.
    grid.Insert(4, nan, nan, nan, nan);
    uint16_t ids[2] = {0xBEEF, 0xBEEF};
    EXPECT_EQ(grid.Query(0.5f, 0.5f, 0.5f, 0.5f, ids, 2), 1);
    EXPECT_EQ(ids[0], 4);
    EXPECT_EQ(grid.Query(5, 5, 6, 6, ids, 2), 0);
    // The first query wrote 4 here. Restoring the marker lets the zero-capacity query, whose cell
    // does hold an id, show that it writes nothing.
    ids[0] = 0xBEEF;
    EXPECT_EQ(grid.Query(0.5f, 0.5f, 0.5f, 0.5f, ids, 0), 0);
    EXPECT_EQ(ids[0], 0xBEEF);
}
}
