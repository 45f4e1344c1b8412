// Writes navigation tile sets in the baked format from readable
// descriptions: polygons, neighbours, detail triangles, bounding-volume trees
// and off-mesh connections. Test fixtures and fuzz seeds are built with it
// at test time instead of being checked in as blobs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace navtiles
{
struct PolyDesc
{
    std::vector<uint16_t> verts;
    // Empty: worked out from shared edges and the tile bounds. Otherwise one
    // code per edge in the stored form (0 wall, index + 1, 0x8000 + direction).
    std::vector<uint16_t> neighbours;
    uint32_t flags = 1;
    uint8_t area = 0;
    // Detail vertices and triangles of this polygon; empty triangles: a fan
    // over the polygon's own vertices.
    std::vector<float> detailVerts;
    std::vector<uint16_t> detailTris;
};

struct OffMeshDesc
{
    float start[3] = {0, 0, 0};
    float end[3] = {0, 0, 0};
    float radius = 0.5f;
    bool bidirectional = false;
    uint8_t side = 0xFF;
    uint16_t type = 0;
    uint32_t flags = 1;
    uint8_t area = 0;
};

struct TileDesc
{
    int x = 0, y = 0, layer = 0;
    // 0: slot = the tile's position in the set, salt 1.
    uint32_t ref = 0;
    bool hasBounds = false;
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
    float walkableHeight = 2.0f;
    float walkableRadius = 0.5f;
    float walkableClimb = 0.5f;
    float quantFactor = 10.0f;
    uint32_t tileFlags = 0;
    bool bvTree = false;
    // 0: enough links for every edge and connection.
    int linkCount = 0;
    std::vector<float> verts;
    std::vector<PolyDesc> polys;
    std::vector<OffMeshDesc> offMesh;
};

struct TileSetDesc
{
    float origin[3] = {0, 0, 0};
    float tileWidth = 10.0f;
    float tileDepth = 10.0f;
    int maxTiles = 1;
    int maxPolys = 64;
    std::vector<TileDesc> tiles;
};

// One tile image (header and sections) as the container stores it.
std::vector<uint8_t> WriteTile(const TileSetDesc& set, const TileDesc& tile);
// The whole container with every tile record.
std::vector<uint8_t> WriteTileSet(const TileSetDesc& set);
// The reference a tile of the set is stored under.
uint32_t TileReference(const TileSetDesc& set, int index);

// Reads the text form; false with a message naming the line on error.
bool ParseTileSet(const std::string& text, TileSetDesc& out, std::string& error);
bool ReadTileSetFile(const std::string& path, TileSetDesc& out, std::string& error);

// The sections' offsets inside one written tile image, for tests that
// damage a single field.
struct TileLayout
{
    int verts, polys, links, detailMeshes, detailVerts, detailTris, nodes, offMesh, end;
};
TileLayout LayoutOf(const std::vector<uint8_t>& tile);
}
