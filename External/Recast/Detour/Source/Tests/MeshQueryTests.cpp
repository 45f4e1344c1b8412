/*
 * Checks the node pool and open heap that a search is built on, then the path, corner, ray, slide
 * and neighbourhood queries on small meshes. The fixture loads a mesh and binds the query to it,
 * Nearest turns points into the polygon references the queries start from, and Path drives a
 * search from start to finish. Results are compared exactly, because a success can carry extra
 * bits such as a short buffer or a partial path. Loading must precede every query.
 */
#include <cfloat>

#include "External/Recast/Detour/Source/Tests/NavTestSupport.h"

namespace
{
TEST(SearchNodePool, CapacityChainsAndClamp)
{
    struct Case
    {
        int capacity;
        int expected;
        bool clamped;
    };
    // 65535 is the highest capacity granted. 65535 itself passes unchanged, while 65536 and 100000
    // both come out as 65535 with the clamp reported.
    const Case cases[] = {{4, 4, false}, {65535, 65535, false}, {65536, 65535, true}, {100000, 65535, true}};
    for (const Case& c : cases)
    {
        dtSearchNodePool pool(c.capacity, 16);
        EXPECT_EQ(pool.Capacity(), c.expected);
        EXPECT_EQ(pool.Clamped(), c.clamped);
    }
    // Three nodes over two hash buckets: at least two of the keys 10, 11 and 12 must share a
    // chain.
    dtSearchNodePool pool(3, 2);
    dtSearchNode* a = pool.Acquire(10);
    a->cost = 5;
    a->pos[0] = 7;
    // Acquiring a key that is already held returns the same node with its contents intact, so a
    // search can meet a polygon again without losing its cost.
    EXPECT_EQ(pool.Acquire(10), a);
    EXPECT_EQ(a->cost, 5);
    EXPECT_NE(pool.Acquire(11), nullptr);
    EXPECT_NE(pool.Acquire(12), nullptr);
    // A fourth key finds no free node and gets null. The nodes already handed out stay reachable,
    // as the next lookup shows.
    EXPECT_EQ(pool.Acquire(13), nullptr);
    EXPECT_EQ(pool.Find(10), a);
    EXPECT_EQ(pool.NodeAt(pool.IndexOf(a)), a);
    pool.Clear();
    EXPECT_EQ(pool.Find(10), nullptr);
}

TEST(SearchNodePool, LargeCapacityKeepsChainsApart)
{
    // Past 65535 nodes the 16-bit indices would wrap onto earlier nodes.
    dtSearchNodePool pool(70000, 1 << 14);
    // Uses up the clamped capacity, not the 70000 asked for, so the next key is refused.
    for (uint32_t i = 1; i <= 65535; ++i)
        ASSERT_NE(pool.Acquire(i), nullptr) << i;
    EXPECT_EQ(pool.Acquire(65536), nullptr);
    // Samples 16 keys spread over the range. A wrapped index would have overwritten an early node
    // or led a chain to the wrong one.
    for (uint32_t i = 1; i <= 65535; i += 4097)
        EXPECT_EQ(pool.Find(i)->poly, i);
}

TEST(OpenHeap, PopsInTotalOrderAndRaises)
{
    dtSearchNode nodes[6] = {};
    const float totals[6] = {5, 1, 4, 1, 3, 9};
    dtOpenHeap heap(6);
    for (int i = 0; i < 6; ++i)
    {
        nodes[i].total = totals[i];
        heap.Push(&nodes[i]);
    }
    // The total changes while the node is in the heap, so Raise has to follow at once to move it
    // up. Its total drops from 9 to 0, which makes it the first to pop.
    nodes[5].total = 0;
    heap.Raise(&nodes[5]);
    EXPECT_EQ(heap.Pop(), &nodes[5]);
    // The remaining totals must pop as 1, 1, 3, 4, 5. Starting below all of them lets the first
    // comparison pass.
    float last = -1;
    for (int i = 0; i < 5; ++i)
    {
        const dtSearchNode* n = heap.Pop();
        EXPECT_GE(n->total, last);
        last = n->total;
    }
    EXPECT_TRUE(heap.Empty());
    // An equal total does not displace the node above it.
    heap.Push(&nodes[1]);
    heap.Push(&nodes[3]);
    EXPECT_EQ(heap.Pop(), &nodes[1]);
}

class MeshQueryTest : public ::testing::Test
{
protected:
    void Load(const char* name, int nodes = 256)
    {
        mesh = LoadFixture(name);
        ASSERT_EQ(query.Initialize(mesh.get(), nodes), DT_SUCCESS);
    }
    // Expects the lookup itself to succeed and searches one unit to each side of the point.
    dtPolyId Nearest(float x, float y, float z)
    {
        const float p[3] = {x, y, z};
        const float ext[3] = {1, 1, 1};
        dtPolyId ref = 0;
        float pt[3];
        EXPECT_EQ(query.NearestPolygon(p, ext, &filter, &ref, pt), DT_SUCCESS);
        return ref;
    }
    // Returns the result of EndPathSearch; the results of starting and stepping are overwritten.
    // The max argument lets a test ask for a buffer shorter than the path.
    dtResult Path(const float* a, const float* b, std::vector<dtPolyId>& path, int max = 32)
    {
        const dtPolyId s = Nearest(a[0], a[1], a[2]);
        const dtPolyId e = Nearest(b[0], b[1], b[2]);
        dtResult r = query.StartPathSearch(s, e, a, b, &filter);
        // Advances one iteration per call, so the search must survive being suspended between any
        // two expansions.
        while (dtInProgress(r))
            r = query.StepPathSearch(1, nullptr);
        // The query writes through a raw pointer, so the vector gets its full size first and is
        // cut to the reported count afterwards.
        path.assign(max, 0);
        int n = 0;
        r = query.EndPathSearch(path.data(), &n, max);
        path.resize(n);
        return r;
    }

    // Outlives the query, which holds a raw pointer to it, because members are destroyed in
    // reverse order.
    std::unique_ptr<dtTiledMesh> mesh;
    dtMeshQuery query;
    dtPolyFilter filter;
};

TEST_F(MeshQueryTest, NodeCapacityAboveTheIndexRangeIsClampedAndReported)
{
    mesh = LoadFixture("flat_square");
    // Clamping is not a failure: the query is usable, and the extra bit tells the caller that the
    // requested size was not granted.
    EXPECT_EQ(query.Initialize(mesh.get(), 100000), DT_SUCCESS | DT_INVALID_PARAM);
    EXPECT_EQ(query.NodeCapacity(), 65535);
}

TEST_F(MeshQueryTest, PathsAcrossTilesSelfAndPartial)
{
    Load("l_corridor");
    const float a[3] = {1, 0, 1}, b[3] = {11, 0, 9};
    std::vector<dtPolyId> path;
    EXPECT_EQ(Path(a, b, path), DT_SUCCESS);
    // The route starts in the first tile slot and ends in the second, so it depends on the links
    // that join the tiles at load time.
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[0], PolyRef(*mesh, 0, 0));
    EXPECT_EQ(path[2], PolyRef(*mesh, 1, 1));

    EXPECT_EQ(Path(a, a, path), DT_SUCCESS);
    EXPECT_EQ(path.size(), 1u);

    // Two entries for a three-polygon path keep the beginning of the route and report the cut.
    EXPECT_EQ(Path(a, b, path, 2), DT_SUCCESS | DT_BUFFER_TOO_SMALL);
    EXPECT_EQ(path[0], PolyRef(*mesh, 0, 0));

    // A query keeps a larger pool it already has, so a fresh one is needed.
    query.~dtMeshQuery();
    // Rebuilt in the same storage, because the fixture holds the query by value and will run its
    // destructor again at the end of the test.
    new (&query) dtMeshQuery();
    // Two nodes hold the start and its successor but not the goal. The search then answers with
    // the polygon it got closest with, and both reasons show in the result.
    ASSERT_EQ(query.Initialize(mesh.get(), 2), DT_SUCCESS);
    EXPECT_EQ(Path(a, b, path), DT_SUCCESS | DT_OUT_OF_NODES | DT_PARTIAL_RESULT);
    EXPECT_EQ(path.back(), PolyRef(*mesh, 1, 0));
}

TEST_F(MeshQueryTest, OffMeshLinkOpensTheGap)
{
    Load("gap_link");
    const float a[3] = {1, 0, 5}, b[3] = {9, 0, 5};
    std::vector<dtPolyId> path;
    // Links are inactive after loading, so the search cannot leave the start polygon and returns
    // it as a partial path.
    EXPECT_EQ(Path(a, b, path), DT_SUCCESS | DT_PARTIAL_RESULT);
    EXPECT_EQ(path.size(), 1u);
    ActivateOffMeshLinks(*mesh);
    EXPECT_EQ(Path(a, b, path), DT_SUCCESS);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[1], PolyRef(*mesh, 0, 2));

    float pts[8 * 3];
    uint8_t flags[8];
    dtPolyId polys[8];
    int n = 0;
    EXPECT_EQ(query.BuildCornerPath(a, b, path.data(), 3, pts, flags, polys, &n, 8), DT_SUCCESS);
    // Start, link entry, link exit and goal. The second point lies at x 3.5, where the link
    // begins, and its polygon entry names the connection so that a caller knows what to mount.
    ASSERT_EQ(n, 4);
    EXPECT_EQ(flags[0], DT_CORNER_START);
    EXPECT_EQ(flags[1], DT_CORNER_OFFMESH);
    EXPECT_FLOAT_EQ(pts[3], 3.5f);
    EXPECT_EQ(polys[1], PolyRef(*mesh, 0, 2));
    EXPECT_EQ(flags[3], DT_CORNER_END);

    // A cost override on the connection is what the search pays for it.
    EXPECT_EQ(mesh->SetOffMeshLinkCost(path[1], 100.0f), DT_SUCCESS);
    // The link is the only way over the gap, so even a cost of 100 leaves the route at three
    // polygons.
    EXPECT_EQ(Path(a, b, path), DT_SUCCESS);
    EXPECT_EQ(path.size(), 3u);
}

TEST_F(MeshQueryTest, CornerPaths)
{
    Load("l_corridor");
    struct Case
    {
        float a[3], b[3];
        std::vector<float> xs;
        std::vector<uint8_t> flags;
    };
    // The first goal is in plain sight, so start and end are enough. The second lies round the
    // bend and adds one corner at x 10, which carries no flag.
    const Case cases[] = {
        {{1, 0, 1}, {8, 0, 1.5f}, {1, 8}, {DT_CORNER_START, DT_CORNER_END}},
        {{1, 0, 1}, {11, 0, 9}, {1, 10, 11}, {DT_CORNER_START, 0, DT_CORNER_END}},
    };
    for (const Case& c : cases)
    {
        std::vector<dtPolyId> path;
        ASSERT_TRUE(dtSucceeded(Path(c.a, c.b, path)));
        float pts[8 * 3];
        uint8_t flags[8];
        int n = 0;
        EXPECT_EQ(query.BuildCornerPath(c.a, c.b, path.data(), static_cast<int>(path.size()), pts, flags, nullptr,
                                        &n, 8),
                  DT_SUCCESS);
        ASSERT_EQ(n, static_cast<int>(c.xs.size()));
        for (int i = 0; i < n; ++i)
        {
            EXPECT_NEAR(pts[i * 3], c.xs[i], 1e-4f) << i;
            EXPECT_EQ(flags[i], c.flags[i]) << i;
        }
    }
    // Room for one point only: the start, cut.
    std::vector<dtPolyId> path;
    const float a[3] = {1, 0, 1}, b[3] = {11, 0, 9};
    Path(a, b, path);
    float pts[3];
    int n = 0;
    // The flag and polygon buffers are optional, and null is passed for both here.
    EXPECT_EQ(query.BuildCornerPath(a, b, path.data(), 3, pts, nullptr, nullptr, &n, 1),
              DT_SUCCESS | DT_BUFFER_TOO_SMALL);
    EXPECT_EQ(n, 1);
    // A stale portal ends the path on the boundary of the last good polygon.
    dtPolyId stale[2] = {path[0], path[2]};
    float more[8 * 3];
    // The first and third polygons of the path share no edge, so there is no portal between them.
    // The path stops at x 10 on the first polygon's boundary and still counts as a success.
    EXPECT_EQ(query.BuildCornerPath(a, b, stale, 2, more, nullptr, nullptr, &n, 8), DT_SUCCESS);
    EXPECT_EQ(n, 2);
    EXPECT_NEAR(more[3], 10.0f, 1e-4f);
}

TEST_F(MeshQueryTest, RayCasts)
{
    Load("flat_square");
    const dtPolyId start = Nearest(1, 0, 1);
    float t, normal[3];
    dtPolyId visited[8];
    int n = 0;
    const float a[3] = {1, 0, 1};
    const float inside[3] = {2, 0, 2};
    EXPECT_EQ(query.TraceRay(start, a, inside, &filter, &t, normal, visited, &n, 8), DT_SUCCESS);
    // FLT_MAX means that the ray reached its end without meeting a wall.
    EXPECT_EQ(t, FLT_MAX);
    EXPECT_EQ(n, 1);
    const float through[3] = {12, 0, 1};
    EXPECT_EQ(query.TraceRay(start, a, through, &filter, &t, normal, visited, &n, 8), DT_SUCCESS);
    // The ray runs 11 units from x 1 to x 12 and meets the wall at x 10, so it stops after 9/11 of
    // its length. The normal points back against the ray.
    EXPECT_NEAR(t, 9.0f / 11.0f, 1e-4f);
    EXPECT_EQ(n, 2);
    EXPECT_NEAR(normal[0], -1.0f, 1e-4f);
    // Without a buffer the ray alone is asked for; a short one says so.
    EXPECT_EQ(query.TraceRay(start, a, through, &filter, &t, normal, nullptr, &n, 0), DT_SUCCESS);
    EXPECT_NEAR(t, 9.0f / 11.0f, 1e-4f);
    EXPECT_EQ(query.TraceRay(start, a, through, &filter, &t, normal, visited, &n, 1),
              DT_SUCCESS | DT_BUFFER_TOO_SMALL);
    EXPECT_EQ(n, 1);

    uint32_t blocking = 0;
    float cost = 0;
    const float end[3] = {8, 0, 1};
    EXPECT_EQ(query.TraceRayWithCost(start, a, end, &filter, &t, normal, &blocking, &cost), DT_SUCCESS);
    // This variant reports an unobstructed ray as 1, not FLT_MAX, with a zero normal. The cost
    // equals the 7 units travelled.
    EXPECT_EQ(t, 1.0f);
    EXPECT_EQ(normal[0], 0.0f);
    EXPECT_NEAR(cost, 7.0f, 1e-4f);
    dtPolyFilter picky;
    picky.SetExcludeFlags(0x10);
    // Edits the loaded tile directly: 0x11 contains the excluded bit 0x10, so the filter refuses
    // the second polygon. The ray stops at the shared edge at x 5, 4 of its 7 units along, and
    // reports the flags of the polygon that stopped it.
    mesh->SlotAt(0)->polys[1].flags = 0x11;
    EXPECT_EQ(query.TraceRayWithCost(start, a, end, &picky, &t, normal, &blocking, &cost), DT_SUCCESS);
    EXPECT_EQ(blocking, 0x11u);
    EXPECT_NEAR(t, 4.0f / 7.0f, 1e-4f);
}

TEST_F(MeshQueryTest, SlideStopsAtWallsAndReportsVisited)
{
    Load("flat_square");
    const dtPolyId start = Nearest(1, 0, 1);
    const float a[3] = {1, 0, 1};
    const float b[3] = {8, 0, -3};
    float result[3];
    dtPolyId visited[16];
    int n = 0;
    EXPECT_EQ(query.SlideAlongSurface(start, a, b, &filter, result, visited, &n, 16), DT_SUCCESS);
    // The goal lies 3 units beyond the edge at z 0. Movement along the wall is kept, so the result
    // reaches x 8 and only z is held back.
    EXPECT_NEAR(result[0], 8.0f, 1e-4f);
    EXPECT_NEAR(result[2], 0.0f, 1e-4f);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(visited[0], start);
    EXPECT_EQ(query.SlideAlongSurface(start, a, b, &filter, result, visited, &n, 1), DT_SUCCESS | DT_BUFFER_TOO_SMALL);
    EXPECT_EQ(n, 1);
}

TEST_F(MeshQueryTest, NeighbourhoodWallsAndBoundary)
{
    Load("flat_square");
    const dtPolyId p0 = Nearest(1, 0, 1);
    const dtPolyId p1 = Nearest(8, 0, 1);
    dtPolyId refs[4], parents[4];
    int n = 0;
    const float centre[3] = {4, 0, 5};
    EXPECT_EQ(query.GatherLocalPolygons(p0, centre, 3, &filter, refs, parents, &n, 4), DT_SUCCESS);
    // The circle of radius 3 around x 4 crosses the shared edge at x 5, so the neighbour is
    // gathered too, with the start polygon as its parent.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(refs[1], p1);
    EXPECT_EQ(parents[1], p0);
    EXPECT_EQ(query.GatherLocalPolygons(p0, centre, 3, &filter, refs, parents, &n, 1),
              DT_SUCCESS | DT_BUFFER_TOO_SMALL);

    float segs[8 * 6];
    dtPolyId segRefs[8];
    // Without a reference buffer only solid walls are returned, three for this polygon. With one,
    // the edge shared with the neighbour is listed as well, making four.
    EXPECT_EQ(query.PolygonWallSegments(p0, &filter, segs, nullptr, &n, 8), DT_SUCCESS);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(query.PolygonWallSegments(p0, &filter, segs, segRefs, &n, 8), DT_SUCCESS);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(query.PolygonWallSegments(p0, &filter, segs, segRefs, &n, 2), DT_SUCCESS | DT_BUFFER_TOO_SMALL);
    EXPECT_EQ(n, 2);

    // Starts at a nonzero value, so the 0 expected for a solid edge proves that the query wrote
    // it.
    uint32_t blocking = 7;
    float normal[3], point[3];
    // The position is 0.5 from the wall at z 0 and equally far from the shared edge at x 5. The
    // latter can be crossed, so it is no boundary and the wall must be the answer.
    const float pos[3] = {4.5f, 0, 0.5f};
    EXPECT_EQ(query.NearestBoundaryEdge(p0, pos, &filter, &blocking, normal, point), DT_SUCCESS);
    EXPECT_EQ(blocking, 0u);
    EXPECT_NEAR(point[2], 0.0f, 1e-4f);
    EXPECT_NEAR(point[0], 4.5f, 1e-4f);
    EXPECT_NEAR(normal[2], 1.0f, 1e-4f);

    EXPECT_EQ(query.PolygonFlags(p0), 1u);
    // A reference that names no polygon yields all flag bits set.
    EXPECT_EQ(query.PolygonFlags(p0 + 5), 0xFFFFu);
}

TEST_F(MeshQueryTest, HeightsFromDetailTriangles)
{
    // A flat 4 by 4 quad with one extra detail vertex raised to height 1 in its centre. Index 4 is
    // that vertex, after the polygon's own four, and the triangles form a pyramid around it.
    mesh = LoadMesh(TextDesc(R"(
tileset size 10 10 maxtiles 1 maxpolys 16
tile 0 0
vert 0 0 0
vert 4 0 0
vert 4 0 4
vert 0 0 4
poly 0 3 2 1
dvert 2 1 2
dtri 0 4 1
dtri 1 4 2
dtri 2 4 3
dtri 3 4 0
)"));
    ASSERT_EQ(query.Initialize(mesh.get(), 16), DT_SUCCESS);
    const dtPolyId ref = PolyRef(*mesh, 0, 0);
    const float centre[3] = {2, 5, 2};
    float h = 0;
    EXPECT_EQ(query.PolygonHeightAt(ref, centre, &h), DT_SUCCESS);
    // The height comes from the detail triangles: the polygon's own corners would give 0, and the
    // y of 5 passed in plays no part.
    EXPECT_NEAR(h, 1.0f, 1e-4f);
    float pt[3];
    const float outside[3] = {6, 3, 2};
    EXPECT_EQ(query.ProjectOnPolygon(ref, outside, pt), DT_SUCCESS);
    // A point outside is moved to the nearest edge at x 4 and takes the height of that edge, not
    // its own y of 3.
    EXPECT_NEAR(pt[0], 4.0f, 1e-4f);
    EXPECT_NEAR(pt[1], 0.0f, 1e-4f);
    EXPECT_EQ(query.PolygonHeightAt(ref + 1, centre, &h), DT_FAILURE | DT_INVALID_PARAM);
}
}
