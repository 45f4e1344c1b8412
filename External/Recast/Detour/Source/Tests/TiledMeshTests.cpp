/*
 * Exercises the tiled navigation mesh through its public calls: result words, allocator hooks, the
 * bit layout of references, links within and between tiles, off-mesh connections and box queries.
 * Tests that need tile data load a named fixture or write a small tile set as text and pass it
 * through TextDesc and LoadMesh. PolyRef then turns a tile and polygon index into a reference, and
 * LinksOf lists the links of that polygon for comparison. Meshes are local to their test; the
 * allocator hooks are the one setting that a test has to put back.
 */
#include <cfloat>

#include "External/Recast/Detour/Source/DetourAlloc.h"
#include "External/Recast/Detour/Source/Tests/NavTestSupport.h"

namespace
{
// The top three bits hold the outcome and the low bits hold details, so adding details must not
// change what the three predicates answer.
TEST(NavStatus, WordsAndTests)
{
    struct Case
    {
        dtResult word;
        bool failed, succeeded, inProgress;
    };
    const Case cases[] = {
        {DT_FAILURE, true, false, false},
        {DT_SUCCESS, false, true, false},
        {DT_IN_PROGRESS, false, false, true},
        {DT_FAILURE | DT_INVALID_PARAM, true, false, false},
        {DT_SUCCESS | DT_PARTIAL_RESULT | DT_OUT_OF_NODES, false, true, false},
        {DT_IN_PROGRESS | DT_OUT_OF_NODES, false, false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(dtFailed(c.word), c.failed) << std::hex << c.word;
        // Failure is bit 31, the sign bit, so a signed comparison with zero gives the same answer:
        // DT_FAILURE | DT_INVALID_PARAM is 0x80000008, which is negative as an int32_t.
        EXPECT_EQ(static_cast<int32_t>(c.word) < 0, c.failed);
        EXPECT_EQ(dtSucceeded(c.word), c.succeeded);
        EXPECT_EQ(dtInProgress(c.word), c.inProgress);
    }
    EXPECT_EQ(DT_FAILURE, 0x80000000u);
    EXPECT_EQ(DT_SUCCESS, 0x40000000u);
    EXPECT_EQ(DT_IN_PROGRESS, 0x20000000u);
    // The order of this array is the bit order: entry i must equal 1 << i, so DT_WRONG_MAGIC is 1,
    // DT_INVALID_PARAM is 8 and DT_NO_OWNER is 0x80.
    const dtResult details[] = {DT_WRONG_MAGIC,  DT_WRONG_VERSION, DT_OUT_OF_MEMORY,  DT_INVALID_PARAM,
                                DT_BUFFER_TOO_SMALL, DT_OUT_OF_NODES, DT_PARTIAL_RESULT, DT_NO_OWNER};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(details[i], 1u << i);
}

TEST(NavAllocator, HooksCarryEveryAllocation)
{
    // Static storage lets the two lambdas below reach the counters without capturing anything.
    static int allocations = 0;
    static int releases = 0;
    const dtAllocatorHooks hooks = {[](size_t size) {
                                        allocations++;
                                        return dtAllocate(size);
                                    },
                                    [](void* block) {
                                        releases++;
                                        dtRelease(block);
                                    }};
    dtSetAllocatorHooks(&hooks);
    {
        // The inner scope destroys the mesh while the counting hooks are still installed. Without
        // it the releases would come after the final comparison and the counts would differ.
        std::unique_ptr<dtTiledMesh> mesh = LoadFixture("flat_square");
    }
    // Freeing null must not reach the release hook, or releases would end one above allocations.
    dtFree(nullptr);
    // The counting hooks come out before the checks, so that later tests do not run with them.
    dtSetAllocatorHooks(nullptr);
    EXPECT_GE(allocations, 3); // slots, hash and one tile block
    EXPECT_EQ(allocations, releases);
}

TEST(NavReferences, LayoutFromTheParameters)
{
    struct Case
    {
        int maxTiles, maxPolys;
        int tileBits, polyBits, saltBits;
        dtResult result;
    };
    // Tile and polygon bits are the smallest widths that hold the counts, and the salt gets the
    // rest of 32 bits, at most 31. For 64 tiles and 100 polygons that is 6 and 7 bits, leaving 19.
    // Ten salt bits are the least accepted: 12 + 10 leaves 10 and passes, 12 + 11 leaves 9 and
    // fails. The last row needs 26 + 8 = 34 bits, so the remainder is negative and must be refused
    // as well.
    const Case cases[] = {
        {1, 16, 0, 4, 28, DT_SUCCESS},
        {64, 100, 6, 7, 19, DT_SUCCESS},
        {0, 0, 0, 0, 31, DT_SUCCESS},
        {1 << 12, 1 << 10, 12, 10, 10, DT_SUCCESS},
        {1 << 12, 1 << 11, 12, 11, 9, DT_FAILURE | DT_INVALID_PARAM},
        {0x03000001, 0xD4, 26, 8, -2, DT_FAILURE | DT_INVALID_PARAM},
    };
    for (const Case& c : cases)
    {
        dtTiledMesh mesh;
        dtTiledMeshParams params = {{0, 0, 0}, 10, 10, c.maxTiles, c.maxPolys};
        EXPECT_EQ(mesh.Initialize(params, 1), c.result) << c.maxTiles << " " << c.maxPolys;
        // The bit columns of refused rows are not compared, because the layout means nothing after
        // a failed Initialize.
        if (dtFailed(c.result))
            continue;
        EXPECT_EQ(mesh.TileBits(), c.tileBits);
        EXPECT_EQ(mesh.PolyBits(), c.polyBits);
        EXPECT_EQ(mesh.SaltBits(), c.saltBits);
        // Index 3 needs two polygon bits. A layout with no polygon bits can only carry index 0
        // through the round trip.
        const uint32_t index = c.polyBits > 1 ? 3 : 0;
        const dtPolyId ref = mesh.EncodeReference(1, 0, index);
        uint32_t salt, slot, poly;
        mesh.DecodeReference(ref, salt, slot, poly);
        EXPECT_EQ(salt, 1u);
        EXPECT_EQ(slot, 0u);
        EXPECT_EQ(poly, index);
    }
}

TEST(NavReferences, MoreSlotsThanTileBitsAreRefused)
{
    dtTiledMesh mesh;
    dtTiledMeshParams params = {{0, 0, 0}, 10, 10, 4, 16};
    EXPECT_EQ(mesh.Initialize(params, 4), DT_SUCCESS);
    // Four tiles give two tile bits, enough for slots 0 to 3. A fifth slot would have index 4,
    // which no reference could express.
    EXPECT_EQ(mesh.Initialize(params, 5), DT_FAILURE | DT_INVALID_PARAM);
}

TEST(NavReferences, DecodeRejectsDeadReferences)
{
    std::unique_ptr<dtTiledMesh> mesh = LoadFixture("flat_square");
    const dtPolyId good = PolyRef(*mesh, 0, 1);
    const dtTileSlot* slot;
    const dtNavPolygon* poly;
    EXPECT_EQ(mesh->DecodePolygon(good, &slot, &poly), DT_SUCCESS);
    // The zero reference fails without a detail bit, unlike the two bad references below.
    EXPECT_EQ(mesh->DecodePolygon(0, &slot, &poly), DT_FAILURE);
    // The fixture's tile has polygons 0 and 1, so index 2 is one past the end.
    EXPECT_EQ(mesh->DecodePolygon(PolyRef(*mesh, 0, 2), &slot, &poly), DT_FAILURE | DT_INVALID_PARAM);
    // Slot and polygon exist, but the salt is 2 while the live tile has 1. This is how a reference
    // to a tile that has left its slot is told from one to the present tile.
    EXPECT_EQ(mesh->DecodePolygon(mesh->EncodeReference(2, 0, 1), &slot, &poly), DT_FAILURE | DT_INVALID_PARAM);
}

TEST(TiledMesh, InnerLinksRunFromLowestEdge)
{
    std::unique_ptr<dtTiledMesh> mesh = LoadFixture("flat_square");
    const std::vector<const dtPolyLink*> links = LinksOf(*mesh, PolyRef(*mesh, 0, 0));
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]->target, PolyRef(*mesh, 0, 1));
    EXPECT_EQ(links[0]->edge, 2);
    // 0xFF marks a link inside the tile; links across a border carry the side number instead, such
    // as 0 and 4 in the next test.
    EXPECT_EQ(links[0]->side, 0xFF);
}

TEST(TiledMesh, BorderLinksCarryPortalFractions)
{
    // Tile (1,0) meets only the upper half of tile (0,0)'s border edge.
    const char* text = R"(
tileset size 10 10 maxtiles 2 maxpolys 16
tile 0 0
bounds 0 0 0 10 1 10
vert 0 0 0
vert 10 0 0
vert 10 0 2
vert 0 0 2
poly 0 3 2 1
tile 1 0
bounds 10 0 0 20 1 10
vert 10 0 1
vert 12 0 1
vert 12 0 2
vert 10 0 2
poly 0 3 2 1
)";
    std::unique_ptr<dtTiledMesh> mesh = LoadMesh(TextDesc(text));
    const std::vector<const dtPolyLink*> a = LinksOf(*mesh, PolyRef(*mesh, 0, 0));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]->target, PolyRef(*mesh, 1, 0));
    EXPECT_EQ(a[0]->side, 0);
    // Portal limits are fractions of the polygon's own edge, scaled to 0..255 in the direction the
    // edge runs. Here the edge goes from z = 2 down to z = 0, and the neighbour covers z = 2 to 1,
    // the first half: 0.5 * 255 = 127.5, stored as 127. Seen from the other tile the whole edge is
    // covered, hence 0 to 255 there.
    EXPECT_EQ(a[0]->portalStart, 0);
    EXPECT_EQ(a[0]->portalEnd, 127);
    const std::vector<const dtPolyLink*> b = LinksOf(*mesh, PolyRef(*mesh, 1, 0));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->side, 4);
    EXPECT_EQ(b[0]->portalStart, 0);
    EXPECT_EQ(b[0]->portalEnd, 255);
}

TEST(TiledMesh, LayersOfOneCellLinkInEveryDirection)
{
    // Both layers lie in the same cell and meet at x = 5, in the middle of it. The nei entries
    // therefore mark the shared edges as border edges by hand: b0 on the edge from vertex 2 to
    // vertex 1 of layer 0, and b4 on the facing edge of layer 1.
    const char* text = R"(
tileset size 10 10 maxtiles 2 maxpolys 16
tile 0 0 layer 0
vert 0 0 0
vert 5 0 0
vert 5 0 10
vert 0 0 10
poly 0 3 2 1 nei - - b0 -
tile 0 0 layer 1
vert 5 0 0
vert 10 0 0
vert 10 0 10
vert 5 0 10
poly 0 3 2 1 nei b4 - - -
)";
    std::unique_ptr<dtTiledMesh> mesh = LoadMesh(TextDesc(text));
    EXPECT_NE(mesh->TileAt(0, 0, 0), nullptr);
    EXPECT_NE(mesh->TileAt(0, 0, 1), nullptr);
    EXPECT_EQ(mesh->TileAt(0, 0, 2), nullptr);
    ASSERT_EQ(LinksOf(*mesh, PolyRef(*mesh, 0, 0)).size(), 1u);
    EXPECT_EQ(LinksOf(*mesh, PolyRef(*mesh, 0, 0))[0]->target, PolyRef(*mesh, 1, 0));
    ASSERT_EQ(LinksOf(*mesh, PolyRef(*mesh, 1, 0)).size(), 1u);
    EXPECT_EQ(LinksOf(*mesh, PolyRef(*mesh, 1, 0))[0]->target, PolyRef(*mesh, 0, 0));
}

TEST(TiledMesh, OffMeshLinksAnchorBothEnds)
{
    // The two back-link columns are one higher than the link count expected on the platform, and
    // the checks subtract that one. conLinks is compared as it stands, against the off-mesh
    // polygon, which comes after the two platforms as polygon 2.
    struct Case
    {
        const char* extra;
        size_t startBackLinks, endBackLinks, conLinks;
    };
    const Case cases[] = {
        {"bidir", 2, 2, 2},
        {"", 2, 1, 2},
        // The end lies 1.5 beyond its platform: no link there.
        {"bidir radius 0.4", 2, 1, 1},
    };
    for (const Case& c : cases)
    {
        std::string text = R"(
tileset size 10 10 maxtiles 1 maxpolys 16
tile 0 0
vert 0 0 0
vert 4 0 0
vert 4 0 10
vert 0 0 10
vert 6 0 0
vert 10 0 0
vert 10 0 10
vert 6 0 10
poly 0 3 2 1
poly 4 7 6 5
offmesh 3.5 0 5 )";
        // The literal above stops in the middle of the offmesh line, so the end point and the
        // options must follow before the newline. An end at x = 5.5 is 0.5 short of the second
        // platform, which starts at x = 6, and a radius of 0.4 does not reach it.
        text += std::string(c.extra).find("0.4") != std::string::npos ? "5.5 0 5 " : "6.5 0 5 ";
        text += c.extra;
        text += "\n";
        std::unique_ptr<dtTiledMesh> mesh = LoadMesh(TextDesc(text));
        EXPECT_EQ(LinksOf(*mesh, PolyRef(*mesh, 0, 0)).size(), c.startBackLinks - 1) << c.extra;
        EXPECT_EQ(LinksOf(*mesh, PolyRef(*mesh, 0, 1)).size(), c.endBackLinks - 1) << c.extra;
        EXPECT_EQ(LinksOf(*mesh, PolyRef(*mesh, 0, 2)).size(), c.conLinks) << c.extra;
    }
}

TEST(TiledMesh, InsertingTwiceAtOneLocationFails)
{
    navtiles::TileSetDesc set = FixtureDesc("flat_square");
    std::unique_ptr<dtTiledMesh> mesh(new dtTiledMesh());
    // Two slots for one tile, so that the second insert has room and can fail only because the
    // location is taken.
    dtTiledMeshParams params = {{0, 0, 0}, 10, 10, 2, 16};
    ASSERT_EQ(mesh->Initialize(params, 2), DT_SUCCESS);
    std::vector<uint8_t> a = navtiles::WriteTile(set, set.tiles[0]);
    // Copied before the first insert, so the second call gets the block exactly as it was written.
    std::vector<uint8_t> b = a;
    dtTileId ref = 0;
    ASSERT_EQ(mesh->InsertTile(a.data(), static_cast<int>(a.size()), 0, 0, &ref), DT_SUCCESS);
    // The first tile goes into slot 0 with salt 1; a salt of 0 would make this the null reference.
    EXPECT_EQ(ref, mesh->EncodeReference(1, 0, 0));
    EXPECT_EQ(mesh->InsertTile(b.data(), static_cast<int>(b.size()), 0, 0, nullptr), DT_FAILURE);
    EXPECT_EQ(mesh->SlotAt(1)->header, nullptr);
}

TEST(TiledMesh, OffMeshStateAndChangeCounter)
{
    std::unique_ptr<dtTiledMesh> mesh = LoadFixture("gap_link");
    const dtPolyId con = PolyRef(*mesh, 0, 2);
    uint16_t state = 0xFFFF, type = 0;
    EXPECT_EQ(mesh->OffMeshLinkState(con, &state), DT_SUCCESS);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(mesh->OffMeshLinkType(con, &type), DT_SUCCESS);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(mesh->OffMeshLinkState(PolyRef(*mesh, 0, 0), &state), DT_FAILURE);

    const uint32_t before = mesh->ChangeCounter();
    // The connection starts inactive, so switching it off changes nothing: the call fails and the
    // counter must stay put.
    EXPECT_EQ(mesh->SetOffMeshLinkActive(con, false), DT_FAILURE);
    EXPECT_EQ(mesh->ChangeCounter(), before);
    EXPECT_EQ(mesh->SetOffMeshLinkActive(con, true), DT_SUCCESS);
    EXPECT_EQ(mesh->ChangeCounter(), before + 1);
    // From the highest value the counter wraps to 1 and skips 0.
    mesh->SetChangeCounter(0xFFFFFFFFu);
    EXPECT_EQ(mesh->SetOffMeshLinkCost(con, 3.0f), DT_SUCCESS);
    EXPECT_EQ(mesh->ChangeCounter(), 1u);
    EXPECT_EQ(mesh->OffMeshEntryOf(con)->cost, 3.0f);
    // A negative cost of any size is stored as -1.
    EXPECT_EQ(mesh->SetOffMeshLinkCost(con, -2.0f), DT_SUCCESS);
    EXPECT_EQ(mesh->OffMeshEntryOf(con)->cost, -1.0f);

    uint32_t owner = 0;
    EXPECT_EQ(mesh->OffMeshLinkOwner(con, &owner), DT_FAILURE | DT_NO_OWNER);
    EXPECT_EQ(mesh->SetOffMeshLinkOwner(con, 4242), DT_SUCCESS);
    EXPECT_EQ(mesh->OffMeshLinkOwner(con, &owner), DT_SUCCESS);
    EXPECT_EQ(owner, 4242u);
    EXPECT_EQ(mesh->SetOffMeshLinkOccupied(con, true), DT_SUCCESS);
    EXPECT_EQ(mesh->OffMeshLinkState(con, &state), DT_SUCCESS);
    // Active, owner and occupied were set by three separate calls above, and each must have kept
    // the bits set before it.
    EXPECT_EQ(state, DT_LINK_ACTIVE | DT_LINK_OCCUPIED | DT_LINK_OWNER);

    float start[3], end[3];
    // The ends are ordered by the polygon one comes from: entering from polygon 1 starts at x =
    // 6.5, entering from polygon 0 starts at x = 3.5.
    EXPECT_EQ(mesh->OffMeshLinkEnds(PolyRef(*mesh, 0, 1), con, start, end), DT_SUCCESS);
    EXPECT_FLOAT_EQ(start[0], 6.5f);
    EXPECT_FLOAT_EQ(end[0], 3.5f);
    EXPECT_EQ(mesh->OffMeshLinkEnds(PolyRef(*mesh, 0, 0), con, start, end), DT_SUCCESS);
    EXPECT_FLOAT_EQ(start[0], 3.5f);
}

TEST(TiledMesh, BoxQueriesWithAndWithoutTree)
{
    for (bool tree : {true, false})
    {
        navtiles::TileSetDesc set = FixtureDesc("gap_link");
        set.tiles[0].bvTree = tree;
        std::unique_ptr<dtTiledMesh> mesh = LoadMesh(set);
        const dtTileSlot* slot = mesh->SlotAt(0);
        // Makes sure the two rounds really take different paths; otherwise the equal counts below
        // would prove nothing about the tree.
        EXPECT_EQ(slot->boundsNodes != nullptr, tree);
        struct Case
        {
            float qmin[3], qmax[3];
            int count;
        };
        const Case cases[] = {
            {{1, -1, 1}, {2, 1, 2}, 1},
            {{3, -1, 4}, {7, 1, 6}, 2}, // both platforms, never the off-mesh polygon
            {{4.5f, -1, 1}, {5.5f, 1, 2}, 0},
            {{-5, -1, -5}, {15, 1, 15}, 2},
        };
        for (const Case& c : cases)
        {
            dtPolyId out[8];
            EXPECT_EQ(mesh->PolygonsInTileBox(slot, c.qmin, c.qmax, out, 8), c.count) << tree;
        }
        const float centre[3] = {2, 0.3f, 3};
        const float ext[3] = {1, 1, 1};
        float pt[3];
        EXPECT_EQ(mesh->NearestPolygonInTile(slot, centre, ext, pt), PolyRef(*mesh, 0, 0));
        EXPECT_FLOAT_EQ(pt[1], 0.0f);
    }
}

TEST(TiledMesh, FanProjectionOfADegeneratePolygonStaysAtMax)
{
    std::unique_ptr<dtTiledMesh> mesh = LoadFixture("gap_link");
    const float pos[3] = {5, 0, 5};
    float pt[3];
    mesh->ProjectOnPolygonFan(mesh->SlotAt(0), 2, pos, pt);
    // Polygon 2 is the off-mesh connection, whose two vertices form no triangle, so the initial
    // maximum is left in place. Callers have to expect that value.
    EXPECT_EQ(pt[0], FLT_MAX);
    mesh->ProjectOnPolygonFan(mesh->SlotAt(0), 1, pos, pt);
    EXPECT_FLOAT_EQ(pt[0], 6.0f);
}

TEST(TiledMesh, LayersAnswerByHeight)
{
    std::unique_ptr<dtTiledMesh> mesh = LoadFixture("two_layers");
    dtMeshQuery query;
    ASSERT_TRUE(dtSucceeded(query.Initialize(mesh.get(), 64)));
    dtPolyFilter filter;
    // The half height of 1 keeps the layers apart: the high search covers y from 3.2 to 5.2 and
    // the low one from -0.8 to 1.2.
    const float ext[3] = {1, 1, 1};
    const float high[3] = {5, 4.2f, 5};
    const float low[3] = {5, 0.2f, 5};
    dtPolyId ref;
    float pt[3];
    ASSERT_EQ(query.NearestPolygon(high, ext, &filter, &ref, pt), DT_SUCCESS);
    EXPECT_EQ(query.PolygonFlags(ref), 2u);
    ASSERT_EQ(query.NearestPolygon(low, ext, &filter, &ref, pt), DT_SUCCESS);
    EXPECT_EQ(query.PolygonFlags(ref), 1u);
    filter.SetExcludeFlags(1);
    // With flag 1 excluded the lower layer drops out and nothing is in reach. That is still a
    // success, so a caller must test the reference for 0 as well as the result.
    ASSERT_EQ(query.NearestPolygon(low, ext, &filter, &ref, pt), DT_SUCCESS);
    EXPECT_EQ(ref, 0u);
}
}
