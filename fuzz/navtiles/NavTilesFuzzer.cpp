// Loads one input as a baked tile set; on success runs what an agent would
// first ask of it: the nearest polygon to a point, a path search to another
// point and the corner path along it, plus a ray cast and a slide.
#include <cstddef>
#include <cstdint>

#include "External/Recast/Detour/Source/DetourMeshQuery.h"
#include "External/Recast/Detour/Source/DetourTiledMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    dtTiledMesh mesh;
    if (dtFailed(mesh.LoadTileSet(data, static_cast<int>(size))))
        return 0;
    dtMeshQuery query;
    if (dtFailed(query.Initialize(&mesh, 256)))
        return 0;
    dtPolyFilter filter;
    const dtTiledMeshParams& p = mesh.Params();
    const float a[3] = {p.origin[0] + p.tileWidth * 0.25f, p.origin[1], p.origin[2] + p.tileDepth * 0.25f};
    const float b[3] = {p.origin[0] + p.tileWidth * 1.5f, p.origin[1], p.origin[2] + p.tileDepth * 0.75f};
    const float ext[3] = {p.tileWidth, 10.0f, p.tileDepth};
    dtPolyId start = 0, end = 0;
    float sp[3], ep[3];
    query.NearestPolygon(a, ext, &filter, &start, sp);
    query.NearestPolygon(b, ext, &filter, &end, ep);
    if (start == 0 || end == 0)
        return 0;
    dtResult r = query.StartPathSearch(start, end, sp, ep, &filter);
    for (int i = 0; i < 64 && dtInProgress(r); ++i)
        r = query.StepPathSearch(8, nullptr);
    dtPolyId path[64];
    int count = 0;
    query.EndPathSearch(path, &count, 64);
    if (count > 0)
    {
        float corners[16 * 3];
        uint8_t flags[16];
        dtPolyId polys[16];
        int n = 0;
        query.BuildCornerPath(sp, ep, path, count, corners, flags, polys, &n, 16);
    }
    float t, normal[3], slid[3];
    dtPolyId visited[16];
    int nv = 0;
    query.TraceRay(start, sp, ep, &filter, &t, normal, visited, &nv, 16);
    query.SlideAlongSurface(start, sp, ep, &filter, slid, visited, &nv, 16);
    dtPolyId local[16];
    query.GatherLocalPolygons(start, sp, p.tileWidth, &filter, local, nullptr, &nv, 16);
    float segs[18 * 6];
    query.PolygonWallSegments(start, &filter, segs, local, &nv, 16);
    return 0;
}
