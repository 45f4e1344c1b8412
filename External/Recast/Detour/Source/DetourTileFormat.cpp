/*
 * Decides whether a tile image can be used in place. The checks go from the outside in: magic and
 * version, header size, counts, section offsets, then the indexes inside polygons, detail
 * triangles, bounds nodes and off-mesh records. Each stage relies on the one before it, since the
 * loops read at offsets that the size check has proved to lie inside the image. Nothing is written
 * to the data.
 */
#include "External/Recast/Detour/Source/DetourTileFormat.h"

#include <cstring>

namespace
{
// Copying out avoids any alignment demand on the offset.
template <typename T>
T ReadAt(const unsigned char* data, int64_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

const dtResult kBadData = DT_FAILURE | DT_INVALID_PARAM;
}

dtResult dtValidateTileData(const unsigned char* data, int size, int64_t polyLimit)
{
    if (data == nullptr || size < 8)
        return kBadData;
    // Magic and version come before the full header size, so foreign data gets its own detail bit
    // even when it is short.
    if (ReadAt<uint32_t>(data, 0) != DT_TILE_MAGIC)
        return DT_FAILURE | DT_WRONG_MAGIC;
    if (ReadAt<int32_t>(data, 4) != DT_TILE_VERSION)
        return DT_FAILURE | DT_WRONG_VERSION;
    if (size < static_cast<int>(sizeof(dtTileHeader)))
        return kBadData;
    const dtTileHeader h = ReadAt<dtTileHeader>(data, 0);

    // Every count is outside data: negative values and sections running past
    // the end of the image are refused before any pointer is set up.
    const int32_t counts[] = {h.polyCount,      h.vertCount,      h.linkCount,       h.detailMeshCount,
                              h.detailVertCount, h.detailTriCount, h.boundsNodeCount, h.offMeshCount};
    for (int32_t count : counts)
        if (count < 0)
            return kBadData;
    // Offsets are summed in 64 bits, where the largest counts cannot overflow. With 4 vertices and
    // 1 polygon, polygons start at 104 + 48 = 152 and links at 188.
    const int64_t vertsAt = sizeof(dtTileHeader);
    const int64_t polysAt = vertsAt + 12 * int64_t(h.vertCount);
    const int64_t linksAt = polysAt + int64_t(sizeof(dtNavPolygon)) * h.polyCount;
    const int64_t detailMeshesAt = linksAt + int64_t(sizeof(dtPolyLink)) * h.linkCount;
    const int64_t detailVertsAt = detailMeshesAt + int64_t(sizeof(dtDetailSubMesh)) * h.detailMeshCount;
    const int64_t detailTrisAt = detailVertsAt + 12 * int64_t(h.detailVertCount);
    const int64_t nodesAt = detailTrisAt + 8 * int64_t(h.detailTriCount);
    const int64_t offMeshAt = nodesAt + int64_t(sizeof(dtBoundsNode)) * h.boundsNodeCount;
    const int64_t end = offMeshAt + int64_t(sizeof(dtOffMeshEntry)) * h.offMeshCount;
    if (end > size)
        return kBadData;
    // More polygons than a reference addresses would give two polygons one
    // reference.
    if (polyLimit > 0 && h.polyCount > polyLimit)
        return kBadData;
    if (h.offMeshCount > 0 &&
        (h.offMeshBase < 0 || int64_t(h.offMeshBase) + h.offMeshCount > int64_t(h.polyCount)))
        return kBadData;

    for (int32_t i = 0; i < h.polyCount; ++i)
    {
        const dtNavPolygon p = ReadAt<dtNavPolygon>(data, polysAt + int64_t(sizeof(dtNavPolygon)) * i);
        // Areas index the filters' 32 area costs.
        if (p.Type() > DT_POLY_OFFMESH || p.Area() >= DT_MAX_AREAS)
            return kBadData;
        const bool offMesh = p.Type() == DT_POLY_OFFMESH;
        // An off-mesh polygon has exactly two corners, as its slots 4 and 5 hold link state and
        // type.
        if (offMesh ? p.vertCount != 2 : p.vertCount > DT_MAX_POLY_VERTS)
            return kBadData;
        for (int k = 0; k < p.vertCount; ++k)
        {
            if (p.verts[k] >= h.vertCount)
                return kBadData;
            // Zero is an edge without neighbour, 5 names polygon 4, and 0x8003 is a border edge
            // facing direction 3.
            const uint16_t code = p.neighbours[k];
            if (code & DT_BORDER_EDGE)
            {
                if ((code & 0x7FFF) > 7)
                    return kBadData;
            }
            else if (code != 0 && code - 1 >= h.polyCount)
                return kBadData;
        }
        if (offMesh)
            continue;
        // Ground polygons take their heights from their detail sub-mesh.
        if (i >= h.detailMeshCount)
            return kBadData;
        const dtDetailSubMesh dm =
            ReadAt<dtDetailSubMesh>(data, detailMeshesAt + int64_t(sizeof(dtDetailSubMesh)) * i);
        if (int64_t(dm.triBase) + dm.triCount > int64_t(h.detailTriCount))
            return kBadData;
        for (int t = 0; t < dm.triCount; ++t)
        {
            const int64_t triAt = detailTrisAt + 8 * (int64_t(dm.triBase) + t);
            for (int k = 0; k < 3; ++k)
            {
                const uint16_t index = ReadAt<uint16_t>(data, triAt + 2 * k);
                // Indexes below the corner count name polygon corners, the rest count on from
                // vertBase: with 5 corners, vertBase 10 and index 7 the detail vertex is 12.
                if (index >= p.vertCount && int64_t(dm.vertBase) + index - p.vertCount >= int64_t(h.detailVertCount))
                    return kBadData;
            }
        }
    }

    for (int32_t i = 0; i < h.boundsNodeCount; ++i)
    {
        const dtBoundsNode node = ReadAt<dtBoundsNode>(data, nodesAt + int64_t(sizeof(dtBoundsNode)) * i);
        // A leaf holds a polygon index; a negative value is the distance to skip. Node 3 with -4
        // leads to 7, and landing exactly on the node count ends the walk.
        if (node.index >= 0)
        {
            if (node.index >= h.polyCount)
                return kBadData;
        }
        else if (int64_t(i) - int64_t(node.index) > int64_t(h.boundsNodeCount))
            return kBadData;
    }

    for (int32_t i = 0; i < h.offMeshCount; ++i)
    {
        const dtOffMeshEntry e = ReadAt<dtOffMeshEntry>(data, offMeshAt + int64_t(sizeof(dtOffMeshEntry)) * i);
        if (e.poly < h.offMeshBase || int64_t(e.poly) >= int64_t(h.offMeshBase) + h.offMeshCount)
            return kBadData;
        const dtNavPolygon p = ReadAt<dtNavPolygon>(data, polysAt + int64_t(sizeof(dtNavPolygon)) * e.poly);
        if (!p.IsOffMesh())
            return kBadData;
        // 0xFF keeps both ends in this tile; otherwise it is a direction number.
        if (e.side != 0xFF && e.side > 7)
            return kBadData;
    }
    return DT_SUCCESS;
}
