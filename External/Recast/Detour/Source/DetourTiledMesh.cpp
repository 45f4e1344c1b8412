/*
 * Stores navigation tiles in a fixed array of slots and ties their polygons together with links. A
 * slot is found by cell through a hash or by the bits of a reference. LoadTileSet checks a whole
 * blob, then hands a copy of each image to InsertTile, which validates it, claims a slot and links
 * inner edges, off-mesh connections and adjoining tiles. Links come from a pool per tile and are
 * one-way. Further methods resolve references, search a tile for polygons and change off-mesh
 * state, which lives inside the tile image.
 */
#include "External/Recast/Detour/Source/DetourTiledMesh.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "External/Recast/Detour/Source/DetourAlloc.h"
#include "External/Recast/Detour/Source/DetourMath.h"

namespace
{
// Cell steps for the eight directions; the grid's y runs along world z. Direction 3 is -x+z, hence
// (-1, 1).
const int kDirectionDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
const int kDirectionDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// Unsigned arithmetic lets negative coordinates wrap. The layer is left out, so all layers of a
// cell share one bucket and TilesAt walks just one chain.
uint32_t HashCell(int x, int y)
{
    return static_cast<uint32_t>(x) * 0x8DA6B343u + static_cast<uint32_t>(y) * 0xD8163841u;
}

struct Layout
{
    int tileBits;
    int polyBits;
    int saltBits;
};

// Rounds both limits up to powers of two and leaves the remaining bits to the salt. 256 tiles and
// 4096 polygons take 8 and 12 bits, leaving 12; 100 tiles would take 7.
Layout ComputeLayout(const dtTiledMeshParams& params)
{
    Layout l;
    l.tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(params.maxTiles))));
    l.polyBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(params.maxPolys))));
    // Computed signed: taken as unsigned, tile and polygon bits above 32
    // wrapped to a "large" salt width of 31 and shifted references past 32
    // bits.
    const int salt = 32 - l.tileBits - l.polyBits;
    l.saltBits = salt > 31 ? 31 : salt;
    return l;
}

// The layout checks shared by Initialize and the tile-set loader.
dtResult CheckLayout(const dtTiledMeshParams& params, int slotCount)
{
    const Layout l = ComputeLayout(params);
    // Tile and polygon bits may take at most 22 together; 23 would leave 9 for the salt and is
    // refused.
    if (l.saltBits < 10)
        return DT_FAILURE | DT_INVALID_PARAM;
    // More slots than the tile-index bits address would give two tiles the
    // same references.
    if (slotCount < 0 || int64_t(slotCount) > (int64_t(1) << l.tileBits))
        return DT_FAILURE | DT_INVALID_PARAM;
    return DT_SUCCESS;
}

// Splits a border point into uv[0] along the border, uv[1] as height and coord across it. On side
// 0 the point (3, 1, 8) becomes uv (8, 1) and coord 3.
void SlabCoords(const float* p, int side, float* uv, float& coord)
{
    if (side == 0 || side == 4)
    {
        uv[0] = p[2];
        uv[1] = p[1];
        coord = p[0];
    }
    else if (side == 2 || side == 6)
    {
        uv[0] = p[0];
        uv[1] = p[1];
        coord = p[2];
    }
    else
    {
        // The zero extent fails the margin test in SlabsOverlap, so diagonal edges find no
        // partner.
        uv[0] = uv[1] = 0;
        coord = 0;
    }
}

// Tells whether two border edges share a stretch along u and come close enough in height there.
// Each edge is treated as a line, and the height gaps are taken at both ends of the stretch. The
// smaller u must be in amin and bmin.
bool SlabsOverlap(const float* amin, const float* amax, const float* bmin, const float* bmax, float px, float py)
{
    // The margin rejects edges that merely touch at a corner: spans 0 to 10 and 10 to 20 give
    // 10.01 and 9.99 with a px of 0.01.
    const float minu = std::max(amin[0], bmin[0]) + px;
    const float maxu = std::min(amax[0], bmax[0]) - px;
    if (minu > maxu)
        return false;
    const float ad = (amax[1] - amin[1]) / (amax[0] - amin[0]);
    const float ak = amin[1] - ad * amin[0];
    const float bd = (bmax[1] - bmin[1]) / (bmax[0] - bmin[0]);
    const float bk = bmin[1] - bd * bmin[0];
    const float dmin = (bd * minu + bk) - (ad * minu + ak);
    const float dmax = (bd * maxu + bk) - (ad * maxu + ak);
    if (dmin * dmax < 0)
        return true;
    // A py of 0.3 allows gaps up to 0.6, and being that close at one end is enough.
    const float thr = (py * 2) * (py * 2);
    return dmin * dmin <= thr || dmax * dmax <= thr;
}

// Quantised bounds from a world-space box; clamped before the conversion so
// that odd tile bounds or factors never convert an out-of-range float.
uint16_t Quantise(float v)
{
    return static_cast<uint16_t>(dtClampf(v, 0.0f, 65535.0f));
}

template <typename T>
T ReadAt(const unsigned char* data, int64_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}
}

// With null pointers and zero counts, Release has nothing to free and the tile lookups find
// nothing until Initialize runs.
dtTiledMesh::dtTiledMesh()
{
    std::memset(&m_Params, 0, sizeof(m_Params));
    m_Origin[0] = m_Origin[1] = m_Origin[2] = 0;
    m_TileWidth = m_TileDepth = 0;
    m_SlotCount = m_HashSize = m_HashMask = m_LoadedTileCount = 0;
    m_Hash = nullptr;
    m_FreeSlots = nullptr;
    m_Slots = nullptr;
    m_SaltBits = m_TileBits = m_PolyBits = 0;
    m_ChangeCounter = 1;
}

dtTiledMesh::~dtTiledMesh()
{
    Release();
}

// Frees the images flagged DT_TILE_OWNS_DATA; others remain the caller's. The slot count must drop
// to zero too, because DecodePolygon guards its slot access by it.
void dtTiledMesh::Release()
{
    for (int i = 0; i < m_SlotCount; ++i)
    {
        if ((m_Slots[i].flags & DT_TILE_OWNS_DATA) && m_Slots[i].data != nullptr)
            dtFree(m_Slots[i].data);
    }
    dtFree(m_Hash);
    dtFree(m_Slots);
    m_Hash = nullptr;
    m_Slots = nullptr;
    m_FreeSlots = nullptr;
    m_SlotCount = m_HashSize = m_HashMask = m_LoadedTileCount = 0;
}

// The old tiles go first, so a refused layout leaves an empty mesh, not the previous one.
dtResult dtTiledMesh::Initialize(const dtTiledMeshParams& params, int slotCount)
{
    Release();
    const dtResult layout = CheckLayout(params, slotCount);
    if (dtFailed(layout))
        return layout;
    m_Params = params;
    dtVcopy(m_Origin, params.origin);
    m_TileWidth = params.tileWidth;
    m_TileDepth = params.tileDepth;
    m_SlotCount = slotCount;
    // Aims at four slots per bucket, rounded up to a power of two for masking: 100 slots give 32
    // buckets and the mask 31.
    m_HashSize = static_cast<int32_t>(dtNextPow2(static_cast<unsigned int>(slotCount / 4)));
    if (m_HashSize == 0)
        m_HashSize = 1;
    m_HashMask = m_HashSize - 1;
    m_Slots = static_cast<dtTileSlot*>(dtAlloc(sizeof(dtTileSlot) * (slotCount > 0 ? slotCount : 1)));
    m_Hash = static_cast<dtTileSlot**>(dtAlloc(sizeof(dtTileSlot*) * m_HashSize));
    if (m_Slots == nullptr || m_Hash == nullptr)
    {
        // The slots are not cleared yet, so Release must not look for images in them.
        m_SlotCount = 0;
        Release();
        return DT_FAILURE | DT_OUT_OF_MEMORY;
    }
    std::memset(m_Slots, 0, sizeof(dtTileSlot) * slotCount);
    std::memset(m_Hash, 0, sizeof(dtTileSlot*) * m_HashSize);
    m_FreeSlots = nullptr;
    for (int i = slotCount - 1; i >= 0; --i)
    {
        // Starting at 1 keeps the reference of polygon 0 in slot 0 from being the null reference.
        m_Slots[i].salt = 1;
        m_Slots[i].freeLinks = DT_NO_LINK;
        m_Slots[i].next = m_FreeSlots;
        m_FreeSlots = &m_Slots[i];
    }
    const Layout l = ComputeLayout(params);
    m_TileBits = l.tileBits;
    m_PolyBits = l.polyBits;
    m_SaltBits = l.saltBits;
    return DT_SUCCESS;
}

// Works in two passes: the first checks everything without touching the mesh, the second copies
// and inserts. A refusal in the first keeps the tiles already loaded, while a failure in the
// second ends with an empty mesh.
dtResult dtTiledMesh::LoadTileSet(const void* blob, int size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(blob);
    if (bytes == nullptr || size < 4)
        return DT_FAILURE | DT_INVALID_PARAM;
    if (ReadAt<uint32_t>(bytes, 0) != DT_TILESET_MAGIC)
        return DT_FAILURE | DT_WRONG_MAGIC;
    if (size < 8)
        return DT_FAILURE | DT_INVALID_PARAM;
    if (ReadAt<int32_t>(bytes, 4) != DT_TILESET_VERSION)
        return DT_FAILURE | DT_WRONG_VERSION;
    if (size < static_cast<int>(sizeof(dtTileSetHeader)))
        return DT_FAILURE | DT_INVALID_PARAM;
    const dtTileSetHeader header = ReadAt<dtTileSetHeader>(bytes, 0);
    if (header.tileCount < 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    if (header.tileCount == 0)
    {
        Release();
        m_LoadedTileCount = 0;
        return DT_SUCCESS;
    }
    // Tile coordinates divide by the tile size.
    const dtTiledMeshParams& params = header.params;
    // The negated comparison refuses NaN along with zero and negative sizes.
    if (!(params.tileWidth > 0.0f) || !(params.tileDepth > 0.0f) || !std::isfinite(params.tileWidth) ||
        !std::isfinite(params.tileDepth) || !std::isfinite(params.origin[0]) || !std::isfinite(params.origin[1]) ||
        !std::isfinite(params.origin[2]))
        return DT_FAILURE | DT_INVALID_PARAM;
    const dtResult layout = CheckLayout(params, header.tileCount);
    if (dtFailed(layout))
        return layout;

    // The blob is outside data: every record and every tile image is checked
    // against it before the mesh is touched, so one bad tile refuses the set.
    const int64_t polyLimit = int64_t(1) << ComputeLayout(params).polyBits;
    int64_t offset = sizeof(dtTileSetHeader);
    for (int i = 0; i < header.tileCount; ++i)
    {
        if (offset + 8 > size)
            return DT_FAILURE | DT_INVALID_PARAM;
        const uint32_t ref = ReadAt<uint32_t>(bytes, offset);
        const int32_t tileSize = ReadAt<int32_t>(bytes, offset + 4);
        offset += 8;
        // Either zero marks a record without an image, so only its eight bytes are passed over.
        if (ref == 0 || tileSize == 0)
            continue;
        if (tileSize < 0 || offset + tileSize > size)
            return DT_FAILURE | DT_INVALID_PARAM;
        const dtResult valid = dtValidateTileData(bytes + offset, tileSize, polyLimit);
        if (dtFailed(valid))
            return valid;
        offset += tileSize;
    }

    const dtResult init = Initialize(params, header.tileCount);
    if (dtFailed(init))
        return init;
    offset = sizeof(dtTileSetHeader);
    // This walk must step and skip exactly as the first one did, because it reads without bounds
    // checks on the strength of those results.
    for (int i = 0; i < header.tileCount; ++i)
    {
        const uint32_t ref = ReadAt<uint32_t>(bytes, offset);
        const int32_t tileSize = ReadAt<int32_t>(bytes, offset + 4);
        offset += 8;
        if (ref == 0 || tileSize == 0)
            continue;
        // The mesh writes links, anchored vertices and off-mesh state into the image, so each tile
        // gets a block of its own.
        unsigned char* block = static_cast<unsigned char*>(dtAlloc(tileSize));
        if (block == nullptr)
        {
            Release();
            return DT_FAILURE | DT_OUT_OF_MEMORY;
        }
        std::memcpy(block, bytes + offset, tileSize);
        // The stored reference puts the tile in the slot and under the salt it names, so
        // references built on it resolve.
        const dtResult inserted = InsertTile(block, tileSize, DT_TILE_OWNS_DATA, ref, nullptr);
        if (dtFailed(inserted))
        {
            // The block is not the mesh's yet; nothing half-built is kept.
            dtFree(block);
            Release();
            return inserted;
        }
        offset += tileSize;
    }
    m_LoadedTileCount = header.tileCount;
    return DT_SUCCESS;
}

// The parts are not masked, so each must fit its width. With 12 polygon and 8 tile bits, salt 1,
// slot 3 and polygon 5 give 0x103005.
dtPolyId dtTiledMesh::EncodeReference(uint32_t salt, uint32_t slot, uint32_t poly) const
{
    return (salt << (m_PolyBits + m_TileBits)) | (slot << m_PolyBits) | poly;
}

// Undoes EncodeReference: 0x103005 splits into 1, 3 and 5. The slot can exceed the slot count, as
// the tile bits cover a power of two, so callers must compare it.
void dtTiledMesh::DecodeReference(dtPolyId ref, uint32_t& salt, uint32_t& slot, uint32_t& poly) const
{
    const uint32_t saltMask = (1u << m_SaltBits) - 1;
    const uint32_t tileMask = (1u << m_TileBits) - 1;
    const uint32_t polyMask = (1u << m_PolyBits) - 1;
    salt = (ref >> (m_PolyBits + m_TileBits)) & saltMask;
    slot = (ref >> m_PolyBits) & tileMask;
    poly = ref & polyMask;
}

// Or-ing a polygon index into this completes a reference, which works because validation keeps the
// polygon count within the low bits.
dtTileId dtTiledMesh::PolygonIdBase(const dtTileSlot* slot) const
{
    if (slot == nullptr)
        return 0;
    return EncodeReference(slot->salt, static_cast<uint32_t>(SlotIndex(slot)), 0);
}

// Takes an image into a slot and connects it with the tiles around it. Failures are returned
// before any slot changes, so the caller then still owns the data. On success the slot points into
// the block, which must live as long as the tile; DT_TILE_OWNS_DATA passes the duty of freeing it
// to the mesh.
dtResult dtTiledMesh::InsertTile(unsigned char* data, int size, int flags, dtTileId reference, dtTileId* outReference)
{
    if (m_Slots == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    const dtResult valid = dtValidateTileData(data, size, int64_t(1) << m_PolyBits);
    if (dtFailed(valid))
        return valid;
    dtTileHeader* header = reinterpret_cast<dtTileHeader*>(data);
    if (TileAt(header->x, header->y, header->layer) != nullptr)
        return DT_FAILURE;

    dtTileSlot* slot = nullptr;
    if (reference == 0)
    {
        if (m_FreeSlots == nullptr)
            return DT_FAILURE | DT_OUT_OF_MEMORY;
        slot = m_FreeSlots;
        m_FreeSlots = slot->next;
        slot->next = nullptr;
    }
    else
    {
        uint32_t salt, index, poly;
        DecodeReference(reference, salt, index, poly);
        if (index >= static_cast<uint32_t>(m_SlotCount))
            return DT_FAILURE | DT_OUT_OF_MEMORY;
        // Salt 0 would make the first polygon of slot 0 the null reference.
        if (salt == 0)
            return DT_FAILURE | DT_INVALID_PARAM;
        dtTileSlot* target = &m_Slots[index];
        dtTileSlot* previous = nullptr;
        // The list is singly linked, so the search carries the predecessor along for unlinking.
        // Not finding the target means the slot is in use.
        dtTileSlot* it = m_FreeSlots;
        while (it != nullptr && it != target)
        {
            previous = it;
            it = it->next;
        }
        if (it == nullptr)
            return DT_FAILURE | DT_OUT_OF_MEMORY;
        if (previous == nullptr)
            m_FreeSlots = target->next;
        else
            previous->next = target->next;
        slot = target;
        slot->salt = salt;
    }

    // From here next chains the hash bucket; before, it chained the free list, so the slot had to
    // leave that list first.
    const uint32_t h = HashCell(header->x, header->y) & static_cast<uint32_t>(m_HashMask);
    slot->next = m_Hash[h];
    m_Hash[h] = slot;

    // The sections must follow in the order dtValidateTileData measured them; one differing step
    // would shift every later pointer.
    unsigned char* d = data + sizeof(dtTileHeader);
    slot->verts = reinterpret_cast<float*>(d);
    d += 12 * header->vertCount;
    slot->polys = reinterpret_cast<dtNavPolygon*>(d);
    d += sizeof(dtNavPolygon) * header->polyCount;
    slot->links = reinterpret_cast<dtPolyLink*>(d);
    d += sizeof(dtPolyLink) * header->linkCount;
    slot->detailMeshes = reinterpret_cast<dtDetailSubMesh*>(d);
    d += sizeof(dtDetailSubMesh) * header->detailMeshCount;
    slot->detailVerts = reinterpret_cast<float*>(d);
    d += 12 * header->detailVertCount;
    slot->detailTris = reinterpret_cast<uint16_t*>(d);
    d += 8 * header->detailTriCount;
    slot->boundsNodes = header->boundsNodeCount > 0 ? reinterpret_cast<dtBoundsNode*>(d) : nullptr;
    d += sizeof(dtBoundsNode) * header->boundsNodeCount;
    slot->offMeshEntries = reinterpret_cast<dtOffMeshEntry*>(d);

    // A tile without link capacity has an empty free list (a head of 0 would
    // name a link the tile does not have).
    slot->freeLinks = header->linkCount > 0 ? 0 : DT_NO_LINK;
    // Threads the link records into the free list. Three links give 0, 1, 2 and then DT_NO_LINK.
    for (int i = 0; i < header->linkCount - 1; ++i)
        slot->links[i].next = static_cast<uint32_t>(i + 1);
    if (header->linkCount > 0)
        slot->links[header->linkCount - 1].next = DT_NO_LINK;

    // The lookups treat a slot without header as empty, and the link steps below read their counts
    // from it.
    slot->header = header;
    slot->data = data;
    slot->dataSize = size;
    slot->flags = flags;

    // Inner edges come first because that step resets every polygon's link list and would drop
    // links made earlier.
    LinkInnerEdges(slot);
    AnchorOffMeshLinks(slot);

    dtTileSlot* others[32];
    int n = TilesAt(header->x, header->y, others, 32);
    for (int i = 0; i < n; ++i)
    {
        if (others[i] == slot)
            continue;
        // Links are one-way and come from the pool of the tile they start in, so both orders are
        // needed. Direction -1 admits border edges of any side.
        LinkBorderEdges(slot, others[i], -1);
        LinkBorderEdges(others[i], slot, -1);
        AnchorForeignOffMeshLinks(slot, others[i], -1);
        AnchorForeignOffMeshLinks(others[i], slot, -1);
    }
    for (int d8 = 0; d8 < 8; ++d8)
    {
        n = NeighbourTilesAt(header->x, header->y, d8, others, 32);
        for (int i = 0; i < n; ++i)
        {
            LinkBorderEdges(slot, others[i], d8);
            // Seen from the neighbour the new tile lies the other way: 0 for one is 4 for the
            // other.
            LinkBorderEdges(others[i], slot, dtOppositeDirection(d8));
            AnchorForeignOffMeshLinks(slot, others[i], d8);
            AnchorForeignOffMeshLinks(others[i], slot, dtOppositeDirection(d8));
        }
    }
    if (outReference != nullptr)
        *outReference = PolygonIdBase(slot);
    return DT_SUCCESS;
}

dtTileSlot* dtTiledMesh::TileAt(int x, int y, int layer) const
{
    if (m_Hash == nullptr)
        return nullptr;
    dtTileSlot* slot = m_Hash[HashCell(x, y) & static_cast<uint32_t>(m_HashMask)];
    for (; slot != nullptr; slot = slot->next)
    {
        if (slot->header != nullptr && slot->header->x == x && slot->header->y == y && slot->header->layer == layer)
            return slot;
    }
    return nullptr;
}

// Collects the layers of a cell. Tiles beyond max are left out without notice.
int dtTiledMesh::TilesAt(int x, int y, dtTileSlot** out, int max) const
{
    if (m_Hash == nullptr)
        return 0;
    int n = 0;
    dtTileSlot* slot = m_Hash[HashCell(x, y) & static_cast<uint32_t>(m_HashMask)];
    for (; slot != nullptr; slot = slot->next)
    {
        if (slot->header != nullptr && slot->header->x == x && slot->header->y == y && n < max)
            out[n++] = slot;
    }
    return n;
}

int dtTiledMesh::NeighbourTilesAt(int x, int y, int direction, dtTileSlot** out, int max) const
{
    if (direction < 0 || direction > 7)
        return 0;
    // Wrapping arithmetic: tile coordinates are outside data.
    const int nx = static_cast<int>(static_cast<uint32_t>(x) + static_cast<uint32_t>(kDirectionDx[direction]));
    const int ny = static_cast<int>(static_cast<uint32_t>(y) + static_cast<uint32_t>(kDirectionDy[direction]));
    return TilesAt(nx, ny, out, max);
}

// Floor, not truncation, gives positions below the origin negative cells: with origin 0 and width
// 10, x = -3 falls in cell -1. World z gives the tile's y.
void dtTiledMesh::TileCoordinates(const float* pos, int& x, int& y) const
{
    const double fx = std::floor((double(pos[0]) - m_Origin[0]) / m_TileWidth);
    const double fy = std::floor((double(pos[2]) - m_Origin[2]) / m_TileDepth);
    // Keeps the conversion to int defined for huge positions; NaN, which is unequal to itself,
    // becomes cell 0.
    const double limit = 1073741823.0;
    x = static_cast<int>(fx != fx ? 0.0 : std::max(-limit, std::min(limit, fx)));
    y = static_cast<int>(fy != fy ? 0.0 : std::max(-limit, std::min(limit, fy)));
}

// Tests each part of the reference before using it as an index. The outputs are written on success
// only.
dtResult dtTiledMesh::DecodePolygon(dtPolyId ref, const dtTileSlot** slot, const dtNavPolygon** poly) const
{
    if (ref == 0)
        return DT_FAILURE;
    uint32_t salt, index, p;
    DecodeReference(ref, salt, index, p);
    if (index >= static_cast<uint32_t>(m_SlotCount))
        return DT_FAILURE | DT_INVALID_PARAM;
    const dtTileSlot* s = &m_Slots[index];
    // A differing salt means the reference was made for another use of this slot; a null header
    // means the slot is empty.
    if (s->salt != salt || s->header == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    if (p >= static_cast<uint32_t>(s->header->polyCount))
        return DT_FAILURE | DT_INVALID_PARAM;
    *slot = s;
    *poly = &s->polys[p];
    return DT_SUCCESS;
}

// For references already known to be live; a bad one could index past the slots or into an empty
// one.
void dtTiledMesh::DecodePolygonUnchecked(dtPolyId ref, const dtTileSlot** slot, const dtNavPolygon** poly) const
{
    uint32_t salt, index, p;
    DecodeReference(ref, salt, index, p);
    *slot = &m_Slots[index];
    *poly = &m_Slots[index].polys[p];
}

bool dtTiledMesh::IsLivePolygon(dtPolyId ref) const
{
    const dtTileSlot* slot;
    const dtNavPolygon* poly;
    return dtSucceeded(DecodePolygon(ref, &slot, &poly));
}

// Pops a record from the tile's pool, whose size is fixed by the image. Callers must accept
// DT_NO_LINK and go without the link, and must overwrite next, which still holds the free-list
// chain.
uint32_t dtTiledMesh::AllocLink(dtTileSlot* slot)
{
    if (slot->freeLinks == DT_NO_LINK)
        return DT_NO_LINK;
    const uint32_t link = slot->freeLinks;
    slot->freeLinks = slot->links[link].next;
    return link;
}

// Turns neighbour codes into links within the tile. Border codes are left to LinkBorderEdges and
// off-mesh polygons to the anchor methods.
void dtTiledMesh::LinkInnerEdges(dtTileSlot* slot)
{
    const dtTileId base = PolygonIdBase(slot);
    for (int i = 0; i < slot->header->polyCount; ++i)
    {
        dtNavPolygon& poly = slot->polys[i];
        poly.firstLink = DT_NO_LINK;
        if (poly.IsOffMesh())
            continue;
        // Links are pushed at the front, so going backwards leaves the list in ascending edge
        // order.
        for (int j = poly.vertCount - 1; j >= 0; --j)
        {
            const uint16_t code = poly.neighbours[j];
            if (code == 0 || (code & DT_BORDER_EDGE))
                continue;
            const uint32_t idx = AllocLink(slot);
            if (idx == DT_NO_LINK)
                continue;
            dtPolyLink& link = slot->links[idx];
            // Codes count from 1 because 0 means no neighbour; code 5 links to polygon 4.
            link.target = base | static_cast<uint32_t>(code - 1);
            link.edge = static_cast<uint8_t>(j);
            link.side = DT_INNER_SIDE;
            link.portalStart = link.portalEnd = 0;
            link.next = poly.firstLink;
            poly.firstLink = idx;
        }
    }
}

// Finds polygons of slot whose border edges on side lie against the edge p-q of another tile. Each
// hit yields a reference and the shared stretch in world coordinates along the border: spans 0 to
// 10 and 5 to 15 give 5 and 10. Hits beyond max are dropped.
int dtTiledMesh::FindTouchingPolygons(const float* p, const float* q, const dtTileSlot* slot, int side, dtPolyId* out,
                                      float* intervals, int max) const
{
    float amin[2], amax[2], apos, qpos;
    SlabCoords(p, side, amin, apos);
    SlabCoords(q, side, amax, qpos);
    // Swaps whole points, so each height stays with its end.
    if (amin[0] > amax[0])
        std::swap(amin, amax);
    // The exact code a facing edge carries, 0x8004 for side 4.
    const uint16_t match = static_cast<uint16_t>(DT_BORDER_EDGE | side);
    const dtTileId base = PolygonIdBase(slot);
    int n = 0;
    for (int i = 0; i < slot->header->polyCount; ++i)
    {
        const dtNavPolygon& poly = slot->polys[i];
        for (int j = 0; j < poly.vertCount; ++j)
        {
            if (poly.neighbours[j] != match)
                continue;
            const float* vc = &slot->verts[poly.verts[j] * 3];
            const float* vd = &slot->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
            float bmin[2], bmax[2], bpos, dpos;
            SlabCoords(vc, side, bmin, bpos);
            SlabCoords(vd, side, bmax, dpos);
            if (std::fabs(apos - bpos) > 0.01f)
                continue;
            if (bmin[0] > bmax[0])
                std::swap(bmin, bmax);
            if (!SlabsOverlap(amin, amax, bmin, bmax, 0.01f, slot->header->walkableClimb))
                continue;
            if (n < max)
            {
                intervals[n * 2 + 0] = std::max(amin[0], bmin[0]);
                intervals[n * 2 + 1] = std::min(amax[0], bmax[0]);
                out[n] = base | static_cast<uint32_t>(i);
                n++;
            }
            // One matching edge is enough; going on could report the polygon twice.
            break;
        }
    }
    return n;
}

// Adds links from the border edges of slot to polygons of target. The way back needs a second call
// with the tiles exchanged.
void dtTiledMesh::LinkBorderEdges(dtTileSlot* slot, dtTileSlot* target, int direction)
{
    if (target == nullptr)
        return;
    for (int i = 0; i < slot->header->polyCount; ++i)
    {
        dtNavPolygon& poly = slot->polys[i];
        const int nv = poly.vertCount;
        for (int j = 0; j < nv; ++j)
        {
            const uint16_t code = poly.neighbours[j];
            if (!(code & DT_BORDER_EDGE))
                continue;
            const int d = code & 0xFF;
            if (direction != -1 && d != direction)
                continue;
            const float* p = &slot->verts[poly.verts[j] * 3];
            const float* q = &slot->verts[poly.verts[(j + 1) % nv] * 3];
            dtPolyId found[4];
            float intervals[8];
            const int n = FindTouchingPolygons(p, q, target, dtOppositeDirection(d), found, intervals, 4);
            for (int k = 0; k < n; ++k)
            {
                const uint32_t idx = AllocLink(slot);
                if (idx == DT_NO_LINK)
                    break;
                dtPolyLink& link = slot->links[idx];
                link.target = found[k];
                link.edge = static_cast<uint8_t>(j);
                link.side = static_cast<uint8_t>(d);
                link.portalStart = 0;
                link.portalEnd = 255;
                // Borders at constant x run along z and the other way round; diagonals keep the
                // full portal.
                const int axis = (d == 0 || d == 4) ? 2 : (d == 2 || d == 6) ? 0 : -1;
                if (axis >= 0 && q[axis] != p[axis])
                {
                    // Turns world coordinates into fractions of the edge, then bytes. For an edge
                    // from z 0 to 10 and a stretch from 5 to 10 that is 0.5 and 1, stored as 127
                    // and 255.
                    float tmin = (intervals[k * 2 + 0] - p[axis]) / (q[axis] - p[axis]);
                    float tmax = (intervals[k * 2 + 1] - p[axis]) / (q[axis] - p[axis]);
                    // An edge running towards smaller coordinates yields the fractions in reverse.
                    if (tmin > tmax)
                        std::swap(tmin, tmax);
                    link.portalStart = static_cast<uint8_t>(dtClampf(tmin, 0.0f, 1.0f) * 255.0f);
                    link.portalEnd = static_cast<uint8_t>(dtClampf(tmax, 0.0f, 1.0f) * 255.0f);
                }
                link.next = poly.firstLink;
                poly.firstLink = idx;
            }
        }
    }
}

// Finds ground near each end of a connection, moves the connection's vertex onto it and links the
// two. An end with nothing in reach keeps its stored position and gets no link.
void dtTiledMesh::AnchorOffMeshLinks(dtTileSlot* slot)
{
    const dtTileId base = PolygonIdBase(slot);
    for (int i = 0; i < slot->header->offMeshCount; ++i)
    {
        const dtOffMeshEntry& entry = slot->offMeshEntries[i];
        dtNavPolygon& con = slot->polys[entry.poly];
        // 0xFF means both ends are in this tile. Otherwise only the start is handled here and the
        // far end by AnchorForeignOffMeshLinks.
        const int ends = entry.side == 0xFF ? 2 : 1;
        for (int end = 0; end < ends; ++end)
        {
            const float* p = &entry.pos[end * 3];
            const float ext[3] = {entry.radius, slot->header->walkableClimb, entry.radius};
            float nearest[3];
            const dtPolyId ref = NearestPolygonInTile(slot, p, ext, nearest);
            if (ref == 0)
                continue;
            // The search box has corners outside the circle, so the horizontal distance is checked
            // on its own.
            if (dtVdist2DSqr(p, nearest) > entry.radius * entry.radius)
                continue;
            dtVcopy(&slot->verts[con.verts[end] * 3], nearest);
            uint32_t idx = AllocLink(slot);
            if (idx != DT_NO_LINK)
            {
                dtPolyLink& link = slot->links[idx];
                link.target = ref;
                // Edge 0 marks the start and 1 the far end; OffMeshLinkEnds reads the travel
                // direction from this.
                link.edge = static_cast<uint8_t>(end);
                link.side = DT_INNER_SIDE;
                link.portalStart = link.portalEnd = 0;
                link.next = con.firstLink;
                con.firstLink = idx;
            }
            // The ground at the start gets a link into the connection in any case. At the far end
            // only two-way connections get one, since it allows entering from there.
            if (end == 0 || (entry.flags & DT_OFFMESH_BIDIRECTIONAL))
            {
                idx = AllocLink(slot);
                if (idx != DT_NO_LINK)
                {
                    dtNavPolygon& land = slot->polys[ref & ((1u << m_PolyBits) - 1)];
                    dtPolyLink& link = slot->links[idx];
                    link.target = base | entry.poly;
                    link.edge = DT_OFFMESH_EDGE;
                    link.side = DT_INNER_SIDE;
                    link.portalStart = link.portalEnd = 0;
                    link.next = land.firstLink;
                    land.firstLink = idx;
                }
            }
        }
    }
}

// Anchors the far ends of target's connections that land in slot. The start ends were already
// handled by AnchorOffMeshLinks.
void dtTiledMesh::AnchorForeignOffMeshLinks(dtTileSlot* slot, dtTileSlot* target, int direction)
{
    if (target == nullptr)
        return;
    // With target at direction 0 from slot, the connections leading back this way carry side 4.
    const int wanted = (direction + 4) & 7;
    const dtTileId targetBase = PolygonIdBase(target);
    for (int i = 0; i < target->header->offMeshCount; ++i)
    {
        const dtOffMeshEntry& entry = target->offMeshEntries[i];
        if (entry.side != wanted)
            continue;
        dtNavPolygon& con = target->polys[entry.poly];
        const float* p = &entry.pos[3];
        const float ext[3] = {entry.radius, target->header->walkableClimb, entry.radius};
        float nearest[3];
        const dtPolyId ref = NearestPolygonInTile(slot, p, ext, nearest);
        if (ref == 0)
            continue;
        if (dtVdist2DSqr(p, nearest) > entry.radius * entry.radius)
            continue;
        dtVcopy(&target->verts[con.verts[1] * 3], nearest);
        // The link must come from the pool of the tile whose polygon lists it: target here, slot
        // for the way back below.
        uint32_t idx = AllocLink(target);
        if (idx != DT_NO_LINK)
        {
            dtPolyLink& link = target->links[idx];
            link.target = ref;
            link.edge = 1;
            link.side = static_cast<uint8_t>(wanted);
            link.portalStart = link.portalEnd = 0;
            link.next = con.firstLink;
            con.firstLink = idx;
        }
        if (entry.flags & DT_OFFMESH_BIDIRECTIONAL)
        {
            idx = AllocLink(slot);
            if (idx != DT_NO_LINK)
            {
                dtNavPolygon& land = slot->polys[ref & ((1u << m_PolyBits) - 1)];
                dtPolyLink& link = slot->links[idx];
                link.target = targetBase | entry.poly;
                link.edge = DT_OFFMESH_EDGE;
                link.side = static_cast<uint8_t>(direction);
                link.portalStart = link.portalEnd = 0;
                link.next = land.firstLink;
                land.firstLink = idx;
            }
        }
    }
}

// Lists polygons of one tile whose bounding boxes touch the query box and which the filter, if
// given, accepts. A hit's actual surface may still lie outside the box. When out is full, the rest
// is dropped without notice.
int dtTiledMesh::PolygonsInTileBox(const dtTileSlot* slot, const float* qmin, const float* qmax, dtPolyId* out,
                                   int max, const dtPolyFilter* filter) const
{
    const dtTileHeader* h = slot->header;
    const dtTileId base = PolygonIdBase(slot);
    int n = 0;
    if (slot->boundsNodes != nullptr)
    {
        const float* tbmin = h->boundsMin;
        const float* tbmax = h->boundsMax;
        // Clamping a box that misses the tile would pull it onto the tile's
        // faces and report polygons far outside it.
        if (qmin[0] > tbmax[0] || qmax[0] < tbmin[0] || qmin[1] > tbmax[1] || qmax[1] < tbmin[1] ||
            qmin[2] > tbmax[2] || qmax[2] < tbmin[2])
            return 0;
        const float qfac = h->boundsQuantFactor;
        uint16_t bmin[3], bmax[3];
        for (int k = 0; k < 3; ++k)
        {
            const float lo = dtClampf(qmin[k], tbmin[k], tbmax[k]) - tbmin[k];
            const float hi = dtClampf(qmax[k], tbmin[k], tbmax[k]) - tbmin[k];
            // Rounding goes outwards, the minimum down to even and the maximum up to odd, so
            // quantising widens the query. With a factor of 10, 2.375 becomes 22 and 3.25 becomes
            // 33.
            bmin[k] = static_cast<uint16_t>(Quantise(qfac * lo) & 0xFFFE);
            bmax[k] = static_cast<uint16_t>(Quantise(qfac * hi + 1) | 1);
        }
        int i = 0;
        // Nodes lie in depth-first order, so stepping by one enters a subtree. A miss on an inner
        // node jumps the whole subtree: -4 at node 3 leads to 7. Validation ensures the jump ends
        // inside or exactly behind the array.
        while (i < h->boundsNodeCount)
        {
            const dtBoundsNode& node = slot->boundsNodes[i];
            const bool overlap = bmin[0] <= node.bmax[0] && bmax[0] >= node.bmin[0] && bmin[1] <= node.bmax[1] &&
                                 bmax[1] >= node.bmin[1] && bmin[2] <= node.bmax[2] && bmax[2] >= node.bmin[2];
            const bool leaf = node.index >= 0;
            if (leaf && overlap && n < max && (filter == nullptr || filter->Accepts(&slot->polys[node.index])))
                out[n++] = base | static_cast<uint32_t>(node.index);
            if (overlap || leaf)
                i++;
            else
                i += -node.index;
        }
        return n;
    }
    // Without nodes the boxes are built from the polygon corners on each call.
    for (int i = 0; i < h->polyCount; ++i)
    {
        const dtNavPolygon& poly = slot->polys[i];
        if (poly.IsOffMesh() || poly.vertCount == 0)
            continue;
        float bmin[3], bmax[3];
        dtVcopy(bmin, &slot->verts[poly.verts[0] * 3]);
        dtVcopy(bmax, bmin);
        for (int j = 1; j < poly.vertCount; ++j)
        {
            dtVmin(bmin, &slot->verts[poly.verts[j] * 3]);
            dtVmax(bmax, &slot->verts[poly.verts[j] * 3]);
        }
        const bool overlap = qmin[0] <= bmax[0] && qmax[0] >= bmin[0] && qmin[1] <= bmax[1] && qmax[1] >= bmin[1] &&
                             qmin[2] <= bmax[2] && qmax[2] >= bmin[2];
        if (overlap && n < max && (filter == nullptr || filter->Accepts(&poly)))
            out[n++] = base | static_cast<uint32_t>(i);
    }
    return n;
}

// Takes the polygon as a fan of triangles around corner 0 and keeps the closest point in three
// dimensions. Five corners give 0-1-2, 0-2-3 and 0-3-4.
void dtTiledMesh::ProjectOnPolygonFan(const dtTileSlot* slot, int polyIndex, const float* pos, float* closest) const
{
    const dtNavPolygon& poly = slot->polys[polyIndex];
    float best = FLT_MAX;
    // Stays when there are fewer than three corners. Its squared distance overflows to infinity,
    // so such a polygon cannot win in NearestPolygonInTile.
    dtVset(closest, FLT_MAX, FLT_MAX, FLT_MAX);
    for (int i = 1; i + 1 < poly.vertCount; ++i)
    {
        float pt[3];
        dtClosestPtTriangle(pt, pos, &slot->verts[poly.verts[0] * 3], &slot->verts[poly.verts[i] * 3],
                            &slot->verts[poly.verts[i + 1] * 3]);
        const float d = dtVdistSqr(pos, pt);
        if (d < best)
        {
            best = d;
            dtVcopy(closest, pt);
        }
    }
}

// Compares up to 128 polygons whose boxes touch the query. Without a match it returns 0 and leaves
// nearest as it was; of equally close polygons the first found wins.
dtPolyId dtTiledMesh::NearestPolygonInTile(const dtTileSlot* slot, const float* centre, const float* halfExtents,
                                           float* nearest) const
{
    float bmin[3], bmax[3];
    dtVsub(bmin, centre, halfExtents);
    dtVadd(bmax, centre, halfExtents);
    dtPolyId polys[128];
    const int n = PolygonsInTileBox(slot, bmin, bmax, polys, 128);
    dtPolyId best = 0;
    float bestD = FLT_MAX;
    const uint32_t polyMask = (1u << m_PolyBits) - 1;
    for (int i = 0; i < n; ++i)
    {
        float pt[3];
        ProjectOnPolygonFan(slot, static_cast<int>(polys[i] & polyMask), centre, pt);
        const float d = dtVdistSqr(centre, pt);
        if (d < bestD)
        {
            bestD = d;
            best = polys[i];
            if (nearest != nullptr)
                dtVcopy(nearest, pt);
        }
    }
    return best;
}

// Gives the ends in travel order. The link with edge 0 leads to the polygon at the start: coming
// from there keeps the stored order, coming from another polygon reverses it. Without such a link
// the stored order is used.
dtResult dtTiledMesh::OffMeshLinkEnds(dtPolyId previous, dtPolyId ref, float* start, float* end) const
{
    const dtTileSlot* slot;
    const dtNavPolygon* poly;
    if (dtFailed(DecodePolygon(ref, &slot, &poly)) || !poly->IsOffMesh())
        return DT_FAILURE;
    int first = 0, second = 1;
    for (uint32_t i = poly->firstLink; i != DT_NO_LINK; i = slot->links[i].next)
    {
        if (slot->links[i].edge == 0)
        {
            if (slot->links[i].target != previous)
            {
                first = 1;
                second = 0;
            }
            break;
        }
    }
    dtVcopy(start, &slot->verts[poly->verts[first] * 3]);
    dtVcopy(end, &slot->verts[poly->verts[second] * 3]);
    return DT_SUCCESS;
}

// Record n is taken to belong to polygon offMeshBase + n, so with a base of 40 polygon 42 has
// record 2. Null covers dead references, ground polygons and polygons outside that range. Though
// const, it hands out writable tile data.
dtOffMeshEntry* dtTiledMesh::MutableOffMeshEntry(dtPolyId ref, dtNavPolygon** poly) const
{
    const dtTileSlot* slot;
    const dtNavPolygon* p;
    if (dtFailed(DecodePolygon(ref, &slot, &p)) || !p->IsOffMesh())
        return nullptr;
    const int64_t index = int64_t(p - slot->polys) - slot->header->offMeshBase;
    if (index < 0 || index >= slot->header->offMeshCount)
        return nullptr;
    if (poly != nullptr)
        *poly = const_cast<dtNavPolygon*>(p);
    return &slot->offMeshEntries[index];
}

const dtOffMeshEntry* dtTiledMesh::OffMeshEntryOf(dtPolyId ref) const
{
    return MutableOffMeshEntry(ref, nullptr);
}

// Steps over zero on wrap-around, so the counter stays nonzero.
void dtTiledMesh::AdvanceChangeCounter()
{
    m_ChangeCounter++;
    if (m_ChangeCounter == 0)
        m_ChangeCounter = 1;
}

// The flag makes the stored owner count; OffMeshLinkOwner ignores the field without it. The change
// counter is left alone.
dtResult dtTiledMesh::SetOffMeshLinkOwner(dtPolyId ref, uint32_t instanceId)
{
    dtNavPolygon* poly;
    dtOffMeshEntry* entry = MutableOffMeshEntry(ref, &poly);
    if (entry == nullptr)
        return DT_FAILURE;
    entry->owner = instanceId;
    poly->LinkState() |= DT_LINK_OWNER;
    return DT_SUCCESS;
}

dtResult dtTiledMesh::OffMeshLinkOwner(dtPolyId ref, uint32_t* instanceId) const
{
    dtNavPolygon* poly;
    const dtOffMeshEntry* entry = MutableOffMeshEntry(ref, &poly);
    if (entry == nullptr)
        return DT_FAILURE;
    if (!(poly->LinkState() & DT_LINK_OWNER))
        return DT_FAILURE | DT_NO_OWNER;
    *instanceId = entry->owner;
    return DT_SUCCESS;
}

// Zero or more stores the cost and raises its flag; a negative cost or NaN clears the flag and
// leaves -1 in the record.
dtResult dtTiledMesh::SetOffMeshLinkCost(dtPolyId ref, float cost)
{
    dtNavPolygon* poly;
    dtOffMeshEntry* entry = MutableOffMeshEntry(ref, &poly);
    if (entry == nullptr)
        return DT_FAILURE;
    if (cost >= 0)
    {
        entry->cost = cost;
        poly->LinkState() |= DT_LINK_COST;
    }
    else
    {
        entry->cost = -1;
        poly->LinkState() &= static_cast<uint16_t>(~DT_LINK_COST);
    }
    AdvanceChangeCounter();
    return DT_SUCCESS;
}

dtResult dtTiledMesh::OffMeshLinkState(dtPolyId ref, uint16_t* state) const
{
    dtNavPolygon* poly;
    if (MutableOffMeshEntry(ref, &poly) == nullptr)
        return DT_FAILURE;
    *state = poly->LinkState();
    return DT_SUCCESS;
}

dtResult dtTiledMesh::OffMeshLinkType(dtPolyId ref, uint16_t* type) const
{
    dtNavPolygon* poly;
    if (MutableOffMeshEntry(ref, &poly) == nullptr)
        return DT_FAILURE;
    *type = poly->LinkType();
    return DT_SUCCESS;
}

// Opens or closes a connection for searches, since dtPolyFilter::Accepts looks at this bit. Asking
// for the state it already has fails and does not advance the change counter.
dtResult dtTiledMesh::SetOffMeshLinkActive(dtPolyId ref, bool active)
{
    dtNavPolygon* poly;
    if (MutableOffMeshEntry(ref, &poly) == nullptr)
        return DT_FAILURE;
    const bool current = (poly->LinkState() & DT_LINK_ACTIVE) != 0;
    if (current == active)
        return DT_FAILURE;
    if (active)
        poly->LinkState() |= DT_LINK_ACTIVE;
    else
        poly->LinkState() &= static_cast<uint16_t>(~DT_LINK_ACTIVE);
    AdvanceChangeCounter();
    return DT_SUCCESS;
}

// Unlike activation this succeeds when nothing changes and leaves the change counter alone;
// dtPolyFilter::Accepts does not look at this bit.
dtResult dtTiledMesh::SetOffMeshLinkOccupied(dtPolyId ref, bool occupied)
{
    dtNavPolygon* poly;
    if (MutableOffMeshEntry(ref, &poly) == nullptr)
        return DT_FAILURE;
    if (occupied)
        poly->LinkState() |= DT_LINK_OCCUPIED;
    else
        poly->LinkState() &= static_cast<uint16_t>(~DT_LINK_OCCUPIED);
    return DT_SUCCESS;
}
