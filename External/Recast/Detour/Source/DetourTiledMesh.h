// The run-time navigation mesh: a fixed number of tile slots holding tile
// images in the baked format, a position hash over grid cells, the links
// between polygons and the run-time state of off-mesh connections.
#pragma once

#include <cstdint>

#include "External/Recast/Detour/Source/DetourPolyFilter.h"
#include "External/Recast/Detour/Source/DetourStatus.h"
#include "External/Recast/Detour/Source/DetourTileFormat.h"

// Run-time record of one tile. Its array pointers carry no element counts and dataSize measures
// only data, so a loop over polys, links or detailTris needs its bound from elsewhere.
struct dtTileSlot
{
    uint32_t salt;
    uint32_t freeLinks;
    dtTileHeader* header;
    dtNavPolygon* polys;
    float* verts;
    dtPolyLink* links;
    dtDetailSubMesh* detailMeshes;
    float* detailVerts;
    uint16_t* detailTris;
    dtBoundsNode* boundsNodes;
    dtOffMeshEntry* offMeshEntries;
    unsigned char* data;
    int32_t dataSize;
    // A set of bits, so test it with a mask, not for equality: both 1 and 3 contain
    // DT_TILE_OWNS_DATA, while 2 does not.
    int32_t flags;
    // The slot itself carries its list link, so it can be on just one chain through this pointer
    // at a time. Unlink it before putting it on another.
    dtTileSlot* next;
};

// Slot flag bit 0: the mesh owns the data block and frees it.
static const int DT_TILE_OWNS_DATA = 1;

class dtTiledMesh
{
public:
    dtTiledMesh();
    ~dtTiledMesh();
    // The class holds raw pointers to its slots and hash. A member-by-member copy would share them
    // between two meshes, and both destructors would then act on the same storage.
    dtTiledMesh(const dtTiledMesh&) = delete;
    dtTiledMesh& operator=(const dtTiledMesh&) = delete;

    dtResult Initialize(const dtTiledMeshParams& params, int slotCount);
    // Reads a whole tile set of size bytes; a tile that does not validate
    // refuses the set.
    dtResult LoadTileSet(const void* blob, int size);
    // DT_TILE_OWNS_DATA in flags hands the freeing of data to the mesh. A caller that also freed
    // an inserted block would free it twice.
    dtResult InsertTile(unsigned char* data, int size, int flags, dtTileId reference, dtTileId* outReference);

    dtTileSlot* TileAt(int x, int y, int layer) const;
    int TilesAt(int x, int y, dtTileSlot** out, int max) const;
    int NeighbourTilesAt(int x, int y, int direction, dtTileSlot** out, int max) const;
    void TileCoordinates(const float* pos, int& x, int& y) const;
    // Returns null for a negative index or one at or past m_SlotCount. A non-null result proves
    // only that the index is in range, not that the slot holds a tile, so callers must test the
    // slot's contents.
    dtTileSlot* SlotAt(int index) const { return index >= 0 && index < m_SlotCount ? &m_Slots[index] : nullptr; }
    int SlotCount() const { return m_SlotCount; }
    int LoadedTileCount() const { return m_LoadedTileCount; }
    const dtTiledMeshParams& Params() const { return m_Params; }

    dtResult DecodePolygon(dtPolyId ref, const dtTileSlot** slot, const dtNavPolygon** poly) const;
    // Has no result to report a bad reference with, so it suits references already checked, for
    // example through IsLivePolygon or DecodePolygon.
    void DecodePolygonUnchecked(dtPolyId ref, const dtTileSlot** slot, const dtNavPolygon** poly) const;
    bool IsLivePolygon(dtPolyId ref) const;
    dtTileId PolygonIdBase(const dtTileSlot* slot) const;
    // The field widths are members of the mesh, not constants. A reference therefore has meaning
    // only together with the mesh whose widths packed it.
    dtPolyId EncodeReference(uint32_t salt, uint32_t slot, uint32_t poly) const;
    void DecodeReference(dtPolyId ref, uint32_t& salt, uint32_t& slot, uint32_t& poly) const;
    int SaltBits() const { return m_SaltBits; }
    int TileBits() const { return m_TileBits; }
    int PolyBits() const { return m_PolyBits; }

    dtPolyId NearestPolygonInTile(const dtTileSlot* slot, const float* centre, const float* halfExtents,
                                  float* nearest) const;
    // With a filter only the polygons it accepts are counted.
    int PolygonsInTileBox(const dtTileSlot* slot, const float* qmin, const float* qmax, dtPolyId* out, int max,
                          const dtPolyFilter* filter = nullptr) const;
    void ProjectOnPolygonFan(const dtTileSlot* slot, int polyIndex, const float* pos, float* closest) const;

    dtResult OffMeshLinkEnds(dtPolyId previous, dtPolyId ref, float* start, float* end) const;
    const dtOffMeshEntry* OffMeshEntryOf(dtPolyId ref) const;
    dtResult SetOffMeshLinkOwner(dtPolyId ref, uint32_t instanceId);
    dtResult OffMeshLinkOwner(dtPolyId ref, uint32_t* instanceId) const;
    dtResult SetOffMeshLinkCost(dtPolyId ref, float cost);
    dtResult OffMeshLinkState(dtPolyId ref, uint16_t* state) const;
    dtResult OffMeshLinkType(dtPolyId ref, uint16_t* type) const;
    dtResult SetOffMeshLinkActive(dtPolyId ref, bool active);
    dtResult SetOffMeshLinkOccupied(dtPolyId ref, bool occupied);

    // Corridors compare against this value through their version, and a corridor marked stale
    // reports version 0.
    uint32_t ChangeCounter() const { return m_ChangeCounter; }
    // Exposed so that the wrap of the counter can be exercised.
    void SetChangeCounter(uint32_t value) { m_ChangeCounter = value; }

private:
    void Release();
    void AdvanceChangeCounter();
    // Can be const and still give write access, because constness of the mesh covers its pointers
    // but not the slots and tile data they point to.
    dtOffMeshEntry* MutableOffMeshEntry(dtPolyId ref, dtNavPolygon** poly) const;
    uint32_t AllocLink(dtTileSlot* slot);
    void LinkInnerEdges(dtTileSlot* slot);
    void LinkBorderEdges(dtTileSlot* slot, dtTileSlot* target, int direction);
    void AnchorOffMeshLinks(dtTileSlot* slot);
    void AnchorForeignOffMeshLinks(dtTileSlot* slot, dtTileSlot* target, int direction);
    int FindTouchingPolygons(const float* p, const float* q, const dtTileSlot* slot, int side, dtPolyId* out,
                             float* intervals, int max) const;
    // Pointer subtraction counts whole slots, so &m_Slots[3] gives 3. The pointer must come from
    // this mesh's own array; there is no check.
    int SlotIndex(const dtTileSlot* slot) const { return static_cast<int>(slot - m_Slots); }

    dtTiledMeshParams m_Params;
    float m_Origin[3];
    float m_TileWidth;
    float m_TileDepth;
    int32_t m_SlotCount;
    int32_t m_HashSize;
    int32_t m_HashMask;
    int32_t m_LoadedTileCount;
    dtTileSlot** m_Hash;
    dtTileSlot* m_FreeSlots;
    // Base for both SlotAt and SlotIndex. Slot pointers are handed out to callers, so moving this
    // array would leave them dangling.
    dtTileSlot* m_Slots;
    int32_t m_SaltBits;
    int32_t m_TileBits;
    int32_t m_PolyBits;
    uint32_t m_ChangeCounter;
};
