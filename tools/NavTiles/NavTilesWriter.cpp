/*
 * Serialises a tile set description into binary navigation data for Detour: a set header, then for
 * each tile its reference, byte size and data. WriteTile fills in what the description leaves
 * open, such as bounds, neighbours, link capacity and detail triangles, gathers the sections in
 * vectors and appends them after the tile header in a fixed order. LayoutOf computes the offsets
 * of those same sections from the counts in a finished header, so the two have to change together.
 * BuildTree supplies the optional bounding volume tree.
 */
#include "tools/NavTiles/NavTilesWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "External/Recast/Detour/Source/DetourMath.h"
#include "External/Recast/Detour/Source/DetourTileFormat.h"

namespace navtiles
{
namespace
{
// Copies the value's bytes as they lie in memory, so byte order and struct padding become part of
// the output. memcpy also spares T any alignment demand on the end of the buffer.
template <typename T>
void Append(std::vector<uint8_t>& out, const T& value)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

struct Box
{
    float bmin[3], bmax[3];
    // The polygon's index, carried along because sorting reorders the boxes.
    int poly;
};

// Depth-first tree over the polygons' quantised boxes; an inner node stores
// the negated size of its subtree.
void BuildTree(std::vector<Box>& items, int begin, int end, std::vector<dtBoundsNode>& nodes, const float* tmin,
               float q)
{
    // Lower corners round down and upper ones up, so rounding never shrinks a box: with q 10 and
    // base 0, 1.25 scales to 12.5 and becomes 12 as a minimum, 13 as a maximum. The clamp keeps
    // the result within 16 bits.
    auto quant = [&](float v, float base, bool up) {
        float f = (v - base) * q;
        f = up ? std::ceil(f) : std::floor(f);
        return static_cast<uint16_t>(std::max(0.0f, std::min(65535.0f, f)));
    };
    dtBoundsNode node;
    float bmin[3] = {items[begin].bmin[0], items[begin].bmin[1], items[begin].bmin[2]};
    float bmax[3] = {items[begin].bmax[0], items[begin].bmax[1], items[begin].bmax[2]};
    for (int i = begin + 1; i < end; ++i)
    {
        dtVmin(bmin, items[i].bmin);
        dtVmax(bmax, items[i].bmax);
    }
    for (int k = 0; k < 3; ++k)
    {
        node.bmin[k] = quant(bmin[k], tmin[k], false);
        node.bmax[k] = quant(bmax[k], tmin[k], true);
    }
    const size_t at = nodes.size();
    if (end - begin == 1)
    {
        // A leaf holds the polygon index, which is zero or more, so the sign alone tells leaves
        // from inner nodes.
        node.index = items[begin].poly;
        nodes.push_back(node);
        return;
    }
    nodes.push_back(node);
    // Splits along the longer horizontal side, x on a tie; height plays no part. Comparing min
    // plus max orders the boxes by their centres without halving.
    const int axis = (bmax[0] - bmin[0]) >= (bmax[2] - bmin[2]) ? 0 : 2;
    std::sort(items.begin() + begin, items.begin() + end,
              [axis](const Box& a, const Box& b) { return a.bmin[axis] + a.bmax[axis] < b.bmin[axis] + b.bmax[axis]; });
    // With at least two boxes both halves are non-empty, so the recursion always reaches single
    // leaves.
    const int mid = begin + (end - begin) / 2;
    BuildTree(items, begin, mid, nodes, tmin, q);
    BuildTree(items, mid, end, nodes, tmin, q);
    // Set through the saved position, as the recursive calls may reallocate nodes. Three polygons
    // make five nodes, so the root gets -5, and a reader can skip a subtree by adding that count.
    nodes[at].index = -static_cast<int32_t>(nodes.size() - at);
}
}

uint32_t TileReference(const TileSetDesc& set, int index)
{
    const TileDesc& tile = set.tiles[index];
    if (tile.ref != 0)
        return tile.ref;
    // The polygon number takes the low bits, the tile index the next ones, and a 1 stands above
    // both. With maxTiles 4 and maxPolys 256 these are 2 and 8 bits, so tile 3 gets 1024 + 768 =
    // 1792. The leading 1 keeps tile 0 from getting a zero reference.
    const unsigned int tileBits = dtIlog2(dtNextPow2(static_cast<unsigned int>(set.maxTiles)));
    const unsigned int polyBits = dtIlog2(dtNextPow2(static_cast<unsigned int>(set.maxPolys)));
    return (1u << (tileBits + polyBits)) | (static_cast<uint32_t>(index) << polyBits);
}

std::vector<uint8_t> WriteTile(const TileSetDesc&, const TileDesc& tile)
{
    const int groundCount = static_cast<int>(tile.polys.size());
    const int offMeshCount = static_cast<int>(tile.offMesh.size());
    std::vector<float> verts = tile.verts;
    const int groundVerts = static_cast<int>(verts.size() / 3);
    for (const OffMeshDesc& o : tile.offMesh)
    {
        // Off-mesh end points follow the ground vertices as start and end pairs; the off-mesh
        // polygons below rely on this order for their indices.
        verts.insert(verts.end(), o.start, o.start + 3);
        verts.insert(verts.end(), o.end, o.end + 3);
    }

    dtTileHeader h;
    // Clears padding too, so equal input gives equal bytes, and leaves the bounds at zero for a
    // tile without ground vertices.
    std::memset(&h, 0, sizeof(h));
    h.magic = DT_TILE_MAGIC;
    h.version = DT_TILE_VERSION;
    h.x = tile.x;
    h.y = tile.y;
    h.layer = tile.layer;
    h.polyCount = groundCount + offMeshCount;
    h.vertCount = static_cast<int32_t>(verts.size() / 3);
    h.offMeshCount = offMeshCount;
    h.offMeshBase = groundCount;
    h.flags = tile.tileFlags;
    h.walkableHeight = tile.walkableHeight;
    h.walkableRadius = tile.walkableRadius;
    h.walkableClimb = tile.walkableClimb;
    h.boundsQuantFactor = tile.quantFactor;
    if (tile.hasBounds)
    {
        dtVcopy(h.boundsMin, tile.bmin);
        dtVcopy(h.boundsMax, tile.bmax);
    }
    else if (groundVerts > 0)
    {
        // Only ground vertices count here; an off-mesh end point may lie outside the computed
        // bounds.
        dtVcopy(h.boundsMin, &tile.verts[0]);
        dtVcopy(h.boundsMax, &tile.verts[0]);
        for (int i = 1; i < groundVerts; ++i)
        {
            dtVmin(h.boundsMin, &tile.verts[i * 3]);
            dtVmax(h.boundsMax, &tile.verts[i * 3]);
        }
    }

    std::vector<dtNavPolygon> polys;
    int edges = 0;
    for (int i = 0; i < groundCount; ++i)
    {
        const PolyDesc& d = tile.polys[i];
        dtNavPolygon p;
        std::memset(&p, 0, sizeof(p));
        p.firstLink = DT_NO_LINK;
        p.vertCount = static_cast<uint8_t>(std::min<size_t>(d.verts.size(), DT_MAX_POLY_VERTS));
        p.flags = d.flags;
        // The low six bits hold the area and the two above them the type, which is 0 for ground
        // polygons.
        p.areaAndType = static_cast<uint8_t>(d.area & 0x3F);
        for (int k = 0; k < p.vertCount; ++k)
            p.verts[k] = d.verts[k];
        edges += p.vertCount;
        for (int k = 0; k < p.vertCount; ++k)
        {
            // One listed neighbour turns off the search for the whole polygon; edges past the end
            // of the list get 0.
            if (!d.neighbours.empty())
            {
                p.neighbours[k] = k < static_cast<int>(d.neighbours.size()) ? d.neighbours[k] : 0;
                continue;
            }
            const uint16_t a = d.verts[k], b = d.verts[(k + 1) % p.vertCount];
            uint16_t code = 0;
            // An inner edge is shared when another polygon runs it the opposite way, so neighbours
            // must wind alike. If polygon 4 has the edge 7 to 3, this polygon's edge 3 to 7 gets
            // code 5.
            for (int j = 0; j < groundCount && code == 0; ++j)
            {
                if (j == i)
                    continue;
                const std::vector<uint16_t>& o = tile.polys[j].verts;
                for (size_t m = 0; m < o.size(); ++m)
                    if (o[m] == b && o[(m + 1) % o.size()] == a)
                        code = static_cast<uint16_t>(j + 1);
            }
            // An edge with no neighbour is a border edge when both ends lie exactly on the same
            // side of the given bounds. The low bits name the side: 0 for x max, 2 for z max, 4
            // for x min, 6 for z min.
            if (code == 0 && tile.hasBounds)
            {
                const float* va = &tile.verts[a * 3];
                const float* vb = &tile.verts[b * 3];
                if (va[0] == tile.bmax[0] && vb[0] == tile.bmax[0])
                    code = DT_BORDER_EDGE | 0;
                else if (va[2] == tile.bmax[2] && vb[2] == tile.bmax[2])
                    code = DT_BORDER_EDGE | 2;
                else if (va[0] == tile.bmin[0] && vb[0] == tile.bmin[0])
                    code = DT_BORDER_EDGE | 4;
                else if (va[2] == tile.bmin[2] && vb[2] == tile.bmin[2])
                    code = DT_BORDER_EDGE | 6;
            }
            p.neighbours[k] = code;
        }
        polys.push_back(p);
    }
    for (int i = 0; i < offMeshCount; ++i)
    {
        const OffMeshDesc& o = tile.offMesh[i];
        dtNavPolygon p;
        std::memset(&p, 0, sizeof(p));
        p.firstLink = DT_NO_LINK;
        p.vertCount = 2;
        p.verts[0] = static_cast<uint16_t>(groundVerts + i * 2);
        p.verts[1] = static_cast<uint16_t>(groundVerts + i * 2 + 1);
        // Only two vertex slots are in use, so the last one carries the connection's type.
        p.verts[5] = o.type;
        p.flags = o.flags;
        // 0x40 sets the type bits to 1, marking an off-mesh polygon: area 5 is stored as 0x45.
        p.areaAndType = static_cast<uint8_t>((o.area & 0x3F) | 0x40);
        polys.push_back(p);
    }
    // The estimate grows with the tile: two quads and one connection give 8 * 4 + 6 + 4 = 42 link
    // records.
    h.linkCount = tile.linkCount > 0 ? tile.linkCount : edges * 4 + offMeshCount * 6 + 4;

    std::vector<dtDetailSubMesh> meshes;
    std::vector<float> detailVerts;
    std::vector<uint16_t> detailTris;
    for (int i = 0; i < groundCount; ++i)
    {
        const PolyDesc& d = tile.polys[i];
        dtDetailSubMesh m;
        // Bases count vertices and triangles, not array elements. They are taken before this
        // polygon's detail is appended, and triCount is the growth afterwards.
        m.vertBase = static_cast<uint32_t>(detailVerts.size() / 3);
        m.triBase = static_cast<uint32_t>(detailTris.size() / 4);
        m.unused = 0;
        detailVerts.insert(detailVerts.end(), d.detailVerts.begin(), d.detailVerts.end());
        if (!d.detailTris.empty())
        {
            for (size_t t = 0; t + 2 < d.detailTris.size(); t += 3)
                detailTris.insert(detailTris.end(), {d.detailTris[t], d.detailTris[t + 1], d.detailTris[t + 2], 0});
        }
        else
        {
            // Without detail triangles the polygon is covered by a fan from its first vertex: a
            // quad gives 0, 1, 2 and 0, 2, 3. The fourth value pads each triangle to four.
            for (int k = 1; k + 1 < polys[i].vertCount; ++k)
                detailTris.insert(detailTris.end(), {0, static_cast<uint16_t>(k), static_cast<uint16_t>(k + 1), 0});
        }
        m.triCount = static_cast<uint16_t>(detailTris.size() / 4 - m.triBase);
        meshes.push_back(m);
    }
    h.detailMeshCount = groundCount;
    h.detailVertCount = static_cast<int32_t>(detailVerts.size() / 3);
    h.detailTriCount = static_cast<int32_t>(detailTris.size() / 4);

    std::vector<dtBoundsNode> nodes;
    if (tile.bvTree && groundCount > 0)
    {
        std::vector<Box> items;
        for (int i = 0; i < groundCount; ++i)
        {
            Box b;
            b.poly = i;
            dtVcopy(b.bmin, &tile.verts[polys[i].verts[0] * 3]);
            dtVcopy(b.bmax, b.bmin);
            for (int k = 1; k < polys[i].vertCount; ++k)
            {
                dtVmin(b.bmin, &tile.verts[polys[i].verts[k] * 3]);
                dtVmax(b.bmax, &tile.verts[polys[i].verts[k] * 3]);
            }
            items.push_back(b);
        }
        // Boxes are quantised from the same minimum corner that the header stores.
        BuildTree(items, 0, groundCount, nodes, h.boundsMin, tile.quantFactor);
    }
    h.boundsNodeCount = static_cast<int32_t>(nodes.size());

    std::vector<uint8_t> out;
    // The header can go out only now, since the link, detail and node counts were filled in along
    // the way.
    Append(out, h);
    for (float v : verts)
        Append(out, v);
    for (const dtNavPolygon& p : polys)
        Append(out, p);
    dtPolyLink emptyLink;
    std::memset(&emptyLink, 0, sizeof(emptyLink));
    // Links are written as zeroed records, which only reserve their space in the tile.
    for (int i = 0; i < h.linkCount; ++i)
        Append(out, emptyLink);
    for (const dtDetailSubMesh& m : meshes)
        Append(out, m);
    for (float v : detailVerts)
        Append(out, v);
    for (uint16_t v : detailTris)
        Append(out, v);
    for (const dtBoundsNode& n : nodes)
        Append(out, n);
    for (int i = 0; i < offMeshCount; ++i)
    {
        const OffMeshDesc& o = tile.offMesh[i];
        dtOffMeshEntry e;
        std::memset(&e, 0, sizeof(e));
        dtVcopy(&e.pos[0], o.start);
        dtVcopy(&e.pos[3], o.end);
        e.radius = o.radius;
        e.cost = -1;
        // Off-mesh polygons come after the ground ones, so entry i belongs to polygon groundCount
        // + i.
        e.poly = static_cast<uint16_t>(groundCount + i);
        e.flags = o.bidirectional ? DT_OFFMESH_BIDIRECTIONAL : 0;
        e.side = o.side;
        Append(out, e);
    }
    return out;
}

std::vector<uint8_t> WriteTileSet(const TileSetDesc& set)
{
    std::vector<uint8_t> out;
    dtTileSetHeader h;
    h.magic = DT_TILESET_MAGIC;
    h.version = DT_TILESET_VERSION;
    h.tileCount = static_cast<int32_t>(set.tiles.size());
    dtVcopy(h.params.origin, set.origin);
    h.params.tileWidth = set.tileWidth;
    h.params.tileDepth = set.tileDepth;
    h.params.maxTiles = set.maxTiles;
    h.params.maxPolys = set.maxPolys;
    Append(out, h);
    for (size_t i = 0; i < set.tiles.size(); ++i)
    {
        const std::vector<uint8_t> tile = WriteTile(set, set.tiles[i]);
        Append(out, TileReference(set, static_cast<int>(i)));
        Append(out, static_cast<int32_t>(tile.size()));
        out.insert(out.end(), tile.begin(), tile.end());
    }
    return out;
}

// Expects the bytes of a single tile, at least a whole header, and returns offsets from its start.
TileLayout LayoutOf(const std::vector<uint8_t>& tile)
{
    dtTileHeader h;
    std::memcpy(&h, tile.data(), sizeof(h));
    TileLayout l;
    l.verts = sizeof(dtTileHeader);
    // The factors are record sizes in bytes and must match what WriteTile appends: 12 for a vertex
    // of three floats, 8 for a detail triangle of four 16-bit values. Four vertices thus put the
    // polygons 48 bytes after the header.
    l.polys = l.verts + 12 * h.vertCount;
    l.links = l.polys + 36 * h.polyCount;
    l.detailMeshes = l.links + 12 * h.linkCount;
    l.detailVerts = l.detailMeshes + 12 * h.detailMeshCount;
    l.detailTris = l.detailVerts + 12 * h.detailVertCount;
    l.nodes = l.detailTris + 8 * h.detailTriCount;
    l.offMesh = l.nodes + 16 * h.boundsNodeCount;
    l.end = l.offMesh + 40 * h.offMeshCount;
    return l;
}
}
