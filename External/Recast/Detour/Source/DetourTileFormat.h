// The baked tile-set format: a container header with the creation
// parameters of the tiled mesh, then tile records, each a self-contained
// memory image (header and eight sections). Little-endian, stored exactly as
// the records below are laid out, no padding between sections.
#pragma once

#include <cstdint>

#include "External/Recast/Detour/Source/DetourStatus.h"

typedef uint32_t dtPolyId;
typedef uint32_t dtTileId;

static const uint32_t DT_TILESET_MAGIC = 0x4D534554u; // "TESM"
static const int32_t DT_TILESET_VERSION = 1;
static const uint32_t DT_TILE_MAGIC = 0x444E4156u; // "VAND"
static const int32_t DT_TILE_VERSION = 13;

static const int DT_MAX_POLY_VERTS = 6;
static const int DT_MAX_AREAS = 32;
static const uint32_t DT_NO_LINK = 0xFFFFFFFFu;
static const uint16_t DT_BORDER_EDGE = 0x8000;
static const uint8_t DT_INNER_SIDE = 0xFF;
static const uint8_t DT_OFFMESH_EDGE = 0xFF;

// Polygon types in the high two bits of the area byte.
static const uint8_t DT_POLY_GROUND = 0;
static const uint8_t DT_POLY_OFFMESH = 1;

// Link state word of an off-mesh polygon (vertex slot 4).
static const uint16_t DT_LINK_ACTIVE = 1;
static const uint16_t DT_LINK_OCCUPIED = 2;
static const uint16_t DT_LINK_OWNER = 4;
static const uint16_t DT_LINK_COST = 8;

// Tile flag bit 0: the detail triangles may overlap vertically.
static const uint32_t DT_TILE_HEIGHT_MESH = 1;

struct dtTiledMeshParams
{
    float origin[3];
    float tileWidth;
    float tileDepth;
    int32_t maxTiles;
    int32_t maxPolys;
};

struct dtTileSetHeader
{
    uint32_t magic;
    int32_t version;
    int32_t tileCount;
    dtTiledMeshParams params;
};

struct dtTileHeader
{
    uint32_t magic;
    int32_t version;
    int32_t x;
    int32_t y;
    int32_t layer;
    uint32_t userId;
    int32_t polyCount;
    int32_t vertCount;
    int32_t linkCount;
    int32_t detailMeshCount;
    int32_t detailVertCount;
    int32_t detailTriCount;
    int32_t boundsNodeCount;
    int32_t offMeshCount;
    int32_t offMeshBase;
    uint32_t flags;
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
    float boundsMin[3];
    float boundsMax[3];
    float boundsQuantFactor;
};

struct dtNavPolygon
{
    uint32_t firstLink;
    uint16_t verts[DT_MAX_POLY_VERTS];
    uint16_t neighbours[DT_MAX_POLY_VERTS];
    uint32_t flags;
    uint8_t vertCount;
    uint8_t areaAndType;
    uint8_t unused[2];

    uint8_t Area() const { return areaAndType & 0x3F; }
    uint8_t Type() const { return areaAndType >> 6; }
    bool IsOffMesh() const { return (areaAndType & 0xC0) == 0x40; }
    // Off-mesh polygons keep run-time data in vertex slots 4 and 5.
    uint16_t& LinkState() { return verts[4]; }
    uint16_t LinkState() const { return verts[4]; }
    uint16_t LinkType() const { return verts[5]; }
};

struct dtPolyLink
{
    dtPolyId target;
    uint32_t next;
    uint8_t edge;
    uint8_t side;
    uint8_t portalStart;
    uint8_t portalEnd;
};

struct dtDetailSubMesh
{
    uint32_t vertBase;
    uint32_t triBase;
    uint16_t unused;
    uint16_t triCount;
};

struct dtBoundsNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t index;
};

struct dtOffMeshEntry
{
    float pos[6];
    float radius;
    float cost;
    uint16_t poly;
    uint8_t flags;
    uint8_t side;
    uint32_t owner;
};

static const uint8_t DT_OFFMESH_BIDIRECTIONAL = 1;

// The stored sizes are part of the format.
static_assert(sizeof(dtTiledMeshParams) == 28, "tile-set parameters are 28 bytes");
static_assert(sizeof(dtTileSetHeader) == 40, "tile-set header is 40 bytes");
static_assert(sizeof(dtTileHeader) == 104, "tile header is 104 bytes");
static_assert(sizeof(dtNavPolygon) == 36, "polygon record is 36 bytes");
static_assert(sizeof(dtPolyLink) == 12, "link record is 12 bytes");
static_assert(sizeof(dtDetailSubMesh) == 12, "detail sub-mesh is 12 bytes");
static_assert(sizeof(dtBoundsNode) == 16, "bounds node is 16 bytes");
static_assert(sizeof(dtOffMeshEntry) == 40, "off-mesh record is 40 bytes");

// Direction numbers of border edges, link sides and off-mesh sides:
// 0 +x, 1 +x+z, 2 +z, 3 -x+z, 4 -x, 5 -x-z, 6 -z, 7 +x-z.
inline int dtOppositeDirection(int d)
{
    return (d + 4) & 7;
}

// Checks one tile image against its own length before anything reads it:
// header, counts, the sections they imply and every index inside them.
// polyLimit is the number of polygons a reference can address (0: no limit).
dtResult dtValidateTileData(const unsigned char* data, int size, int64_t polyLimit);
