// Tile sets for the navigation tests, built from the readable descriptions
// of tools/NavTiles at test time.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "External/Recast/Detour/Source/DetourMeshQuery.h"
#include "External/Recast/Detour/Source/DetourTiledMesh.h"
#include "tools/NavTiles/NavTilesWriter.h"

// Reads the named description from the fixture directory set at build time. A read error is
// reported through EXPECT, since ASSERT cannot be used in a function that returns a value, so the
// set is returned even then.
inline navtiles::TileSetDesc FixtureDesc(const std::string& name)
{
    navtiles::TileSetDesc set;
    std::string error;
    const bool ok = navtiles::ReadTileSetFile(std::string(TAVRO_NAVTILES_FIXTURES) + "/" + name + ".navtiles", set, error);
    EXPECT_TRUE(ok) << error;
    return set;
}

inline navtiles::TileSetDesc TextDesc(const std::string& text)
{
    navtiles::TileSetDesc set;
    std::string error;
    const bool ok = navtiles::ParseTileSet(text, set, error);
    EXPECT_TRUE(ok) << error;
    return set;
}

// Sends the description through its binary form and the real loader, so each test mesh has passed
// the loader's checks. Off-mesh connections stay inactive until ActivateOffMeshLinks runs.
inline std::unique_ptr<dtTiledMesh> LoadMesh(const navtiles::TileSetDesc& set)
{
    std::unique_ptr<dtTiledMesh> mesh(new dtTiledMesh());
    const std::vector<uint8_t> bytes = navtiles::WriteTileSet(set);
    const dtResult r = mesh->LoadTileSet(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(r, DT_SUCCESS);
    return mesh;
}

inline std::unique_ptr<dtTiledMesh> LoadFixture(const std::string& name)
{
    return LoadMesh(FixtureDesc(name));
}

// Reference of polygon index poly in the tile stored in slot `slot`.
inline dtPolyId PolyRef(const dtTiledMesh& mesh, int slot, int poly)
{
    return mesh.PolygonIdBase(mesh.SlotAt(slot)) | static_cast<uint32_t>(poly);
}

// Activates every off-mesh connection, as the navigation manager does after
// loading.
inline void ActivateOffMeshLinks(dtTiledMesh& mesh)
{
    for (int s = 0; s < mesh.SlotCount(); ++s)
    {
        const dtTileSlot* slot = mesh.SlotAt(s);
        // Slots without a tile have no header.
        if (slot->header == nullptr)
            continue;
        // Off-mesh polygons occupy consecutive indices starting at offMeshBase.
        for (int i = 0; i < slot->header->offMeshCount; ++i)
            mesh.SetOffMeshLinkActive(mesh.PolygonIdBase(slot) | (slot->header->offMeshBase + i), true);
    }
}

// Returns an empty list for a reference that does not decode. The pointers lead into the tile's
// own link array and are valid only as long as that tile stays loaded.
inline std::vector<const dtPolyLink*> LinksOf(const dtTiledMesh& mesh, dtPolyId ref)
{
    const dtTileSlot* slot;
    const dtNavPolygon* poly;
    std::vector<const dtPolyLink*> out;
    if (dtFailed(mesh.DecodePolygon(ref, &slot, &poly)))
        return out;
    for (uint32_t i = poly->firstLink; i != DT_NO_LINK; i = slot->links[i].next)
        out.push_back(&slot->links[i]);
    return out;
}
