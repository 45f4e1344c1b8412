/*
 * Times Detour's sliced path search against a plain Dijkstra search, then the step of a 100-member
 * crowd. All three run on one static world: a flat grid is written to tile-set bytes, loaded as a
 * mesh and read back as a list of polygon ids and a neighbour graph. That graph comes from the
 * mesh's own links, so both searches see the same neighbours, and both go through the same 64
 * random pairs. The world has to exist before pairs are picked, because a pair is drawn from its
 * polygon list.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <unordered_map>
#include <vector>

#include "External/Recast/Detour/Source/DetourCrowd.h"
#include "External/Recast/Detour/Source/DetourMath.h"
#include "tools/NavTiles/NavTilesWriter.h"

namespace
{
const int kTilesPerSide = 8;
const int kCellsPerTile = 4;
const float kTileSize = 10.0f;

// 8 x 8 tiles of 4 x 4 quads each, every tile linked to its neighbours.
navtiles::TileSetDesc GridSet()
{
    navtiles::TileSetDesc set;
    set.tileWidth = set.tileDepth = kTileSize;
    // Capacities match the content exactly: 8 * 8 = 64 tiles of 4 * 4 = 16 polygons. Raising
    // either constant raises both the limit and what is filled in below.
    set.maxTiles = kTilesPerSide * kTilesPerSide;
    set.maxPolys = kCellsPerTile * kCellsPerTile;
    const float cell = kTileSize / kCellsPerTile;
    for (int ty = 0; ty < kTilesPerSide; ++ty)
        for (int tx = 0; tx < kTilesPerSide; ++tx)
        {
            navtiles::TileDesc tile;
            tile.x = tx;
            tile.y = ty;
            tile.bvTree = true;
            tile.hasBounds = true;
            const float x0 = tx * kTileSize, z0 = ty * kTileSize;
            dtVset(tile.bmin, x0, 0, z0);
            dtVset(tile.bmax, x0 + kTileSize, 1, z0 + kTileSize);
            // Corners go row by row along x, 5 x 5 = 25 in a tile with 4 x 4 quads. Tiles do not
            // share vertices, so those on a common border are stored once in each tile.
            for (int j = 0; j <= kCellsPerTile; ++j)
                for (int i = 0; i <= kCellsPerTile; ++i)
                    tile.verts.insert(tile.verts.end(), {x0 + i * cell, 0.0f, z0 + j * cell});
            // Index of corner (i, j) in that row order: v(1, 2) is 2 * 5 + 1 = 11.
            auto v = [](int i, int j) { return static_cast<uint16_t>(j * (kCellsPerTile + 1) + i); };
            for (int j = 0; j < kCellsPerTile; ++j)
                for (int i = 0; i < kCellsPerTile; ++i)
                {
                    navtiles::PolyDesc p;
                    // The winding goes along z first, then x: the first quad is 0, 5, 6, 1. All
                    // quads must keep the same winding.
                    p.verts = {v(i, j), v(i, j + 1), v(i + 1, j + 1), v(i + 1, j)};
                    tile.polys.push_back(p);
                }
            set.tiles.push_back(tile);
        }
    return set;
}

struct World
{
    dtTiledMesh mesh;
    dtMeshQuery query;
    dtPolyFilter filter;
    std::vector<dtPolyId> polys;
    std::unordered_map<dtPolyId, std::vector<std::pair<dtPolyId, float>>> graph;

    World()
    {
        const std::vector<uint8_t> bytes = navtiles::WriteTileSet(GridSet());
        mesh.LoadTileSet(bytes.data(), static_cast<int>(bytes.size()));
        query.Initialize(&mesh, 2048);
        // The header is read without a null test, so this relies on all slots holding a tile.
        // GridSet declares room for 64 tiles and adds 64.
        for (int s = 0; s < mesh.SlotCount(); ++s)
        {
            const dtTileSlot* slot = mesh.SlotAt(s);
            for (int i = 0; i < slot->header->polyCount; ++i)
                polys.push_back(mesh.PolygonIdBase(slot) | i);
        }
        // A second pass, after the ids are collected, turns the mesh links into plain adjacency
        // lists.
        for (dtPolyId ref : polys)
        {
            const dtTileSlot* slot;
            const dtNavPolygon* poly;
            mesh.DecodePolygon(ref, &slot, &poly);
            float c[3];
            Centre(ref, c);
            // The links of a polygon form a list threaded by index through the slot's link array,
            // ending at DT_NO_LINK. A target is a full polygon id, so links into a neighbouring
            // tile need no special case.
            for (uint32_t l = poly->firstLink; l != DT_NO_LINK; l = slot->links[l].next)
            {
                float d[3];
                Centre(slot->links[l].target, d);
                // The cost of a step is the distance between centres, 2.5 for two adjoining quads
                // of this grid.
                graph[ref].push_back({slot->links[l].target, dtVdist(c, d)});
            }
        }
    }
    // Sums the vertices, each weighted by 1 / vertCount. The quad with corners at 0 and 2.5 gives
    // (1.25, 0, 1.25). The id must be valid, since the result of decoding is not checked.
    void Centre(dtPolyId ref, float* c) const
    {
        const dtTileSlot* slot;
        const dtNavPolygon* poly;
        mesh.DecodePolygon(ref, &slot, &poly);
        dtVset(c, 0, 0, 0);
        for (int i = 0; i < poly->vertCount; ++i)
            dtVmad(c, c, &slot->verts[poly->verts[i] * 3], 1.0f / poly->vertCount);
    }
    // Returns the number of polygons on the cheapest path, both ends included. It is 1 when start
    // and end are the same, and also 1 when end was not reached, because end then has no parent to
    // follow.
    int Dijkstra(dtPolyId start, dtPolyId end) const
    {
        std::unordered_map<dtPolyId, float> dist;
        std::unordered_map<dtPolyId, dtPolyId> parent;
        typedef std::pair<float, dtPolyId> Entry;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        dist[start] = 0;
        open.push({0, start});
        while (!open.empty())
        {
            const Entry e = open.top();
            open.pop();
            // Costs are not negative, so the distance of an entry is final once it is popped, and
            // the search can stop here.
            if (e.second == end)
                break;
            // The queue cannot lower a key, so a shorter way is pushed as a second entry. If a
            // polygon were queued at 7.5 and then at 5, the 5 would pop first and the 7.5 would be
            // dropped here.
            if (e.first > dist[e.second])
                continue;
            auto it = graph.find(e.second);
            if (it == graph.end())
                continue;
            for (const auto& n : it->second)
            {
                const float d = e.first + n.second;
                auto found = dist.find(n.first);
                if (found == dist.end() || d < found->second)
                {
                    dist[n.first] = d;
                    parent[n.first] = e.second;
                    open.push({d, n.first});
                }
            }
        }
        int length = 1;
        for (dtPolyId p = end; p != start && parent.count(p); p = parent.at(p))
            length++;
        return length;
    }
};

// Built on the first call. The benchmarks call it ahead of their timed loops, so loading the mesh
// is not measured.
World& TheWorld()
{
    static World world;
    return world;
}

std::vector<std::pair<dtPolyId, dtPolyId>> Pairs()
{
    // A fixed seed gives both search benchmarks the same pairs in the same order. The two ends are
    // drawn independently and may be the same polygon.
    std::mt19937 rng(7);
    World& w = TheWorld();
    std::uniform_int_distribution<size_t> pick(0, w.polys.size() - 1);
    std::vector<std::pair<dtPolyId, dtPolyId>> pairs;
    for (int i = 0; i < 64; ++i)
        pairs.push_back({w.polys[pick(rng)], w.polys[pick(rng)]});
    return pairs;
}

void BM_QueryPathSearch(benchmark::State& state)
{
    World& w = TheWorld();
    const auto pairs = Pairs();
    size_t i = 0;
    // The grid is 32 quads a side, so a corner to corner chain takes 31 + 31 + 1 = 63 polygons,
    // well within 256.
    dtPolyId path[256];
    for (auto _ : state)
    {
        const auto& p = pairs[i++ % pairs.size()];
        // Finding the two centres is inside the timed loop and counts towards the result, which
        // the Dijkstra loop does not have.
        float a[3], b[3];
        w.Centre(p.first, a);
        w.Centre(p.second, b);
        dtResult r = w.query.StartPathSearch(p.first, p.second, a, b, &w.filter);
        // Stepping repeats for as long as the status says in progress, so a search that fails ends
        // the loop too. EndPathSearch must come last, as it hands over the path.
        while (dtInProgress(r))
            r = w.query.StepPathSearch(4096, nullptr);
        int n = 0;
        w.query.EndPathSearch(path, &n, 256);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueryPathSearch);

void BM_PlainDijkstra(benchmark::State& state)
{
    World& w = TheWorld();
    const auto pairs = Pairs();
    size_t i = 0;
    for (auto _ : state)
    {
        const auto& p = pairs[i++ % pairs.size()];
        benchmark::DoNotOptimize(w.Dijkstra(p.first, p.second));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainDijkstra);

void BM_CrowdStep100(benchmark::State& state)
{
    World& w = TheWorld();
    dtAgentCrowd crowd;
    crowd.Initialize(100, 5.0f, &w.mesh, 100);
    std::mt19937 rng(11);
    // Keeps starts and goals one unit inside the 80 unit floor, from 1 to 79.
    std::uniform_real_distribution<float> coord(1.0f, kTilesPerSide * kTileSize - 1.0f);
    dtCrowdMemberParams params = {};
    params.radius = 0.4f;
    params.height = 2;
    params.maxAcceleration = 8;
    params.maxSpeed = 3.5f;
    params.priorityKey = 50;
    params.updateFlags = 0x3F;
    params.walkableMask = 0xFFFFFFFF;
    const float ext[3] = {1, 1, 1};
    for (int i = 0; i < 100; ++i)
    {
        const float p[3] = {coord(rng), 0, coord(rng)};
        // Replaces the 50 set above, giving the 100 members distinct keys from 0 to 99.
        params.priorityKey = i % 100;
        const int m = crowd.AddMember(p, params);
        const float t[3] = {coord(rng), 0, coord(rng)};
        dtPolyId ref = 0;
        float pt[3];
        // The goal is snapped to the mesh first, because RequestTarget takes a polygon together
        // with a point.
        w.query.NearestPolygon(t, ext, &w.filter, &ref, pt);
        crowd.RequestTarget(m, ref, pt);
    }
    // One simulated second runs untimed, so timing does not begin with members at rest. The crowd
    // then carries its state from one iteration to the next.
    for (int i = 0; i < 30; ++i)
        crowd.Step(1.0f / 30, nullptr, nullptr);
    for (auto _ : state)
        crowd.Step(1.0f / 30, nullptr, nullptr);
    state.counters["candidates"] = crowd.SampleCount();
}
BENCHMARK(BM_CrowdStep100)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
