#pragma once

// Everything the renderer scene needs to decide visibility for one view:
// clip planes, culling mask, per-layer distances, occlusion flag, LOD
// inputs and the world-to-clip matrix. Cameras fill one from their own
// settings (Camera::FillCullQuery); projectors and shadow casters from
// their frusta.

#include <cstdint>

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

enum LayerCullMode
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

struct CullQuery
{
    enum
    {
        kMaxPlanes = 10,
        kLayerCount = 32,
        kFarPlane = 5,
    };

    Vector3f lodPosition = Vector3f(0, 0, 0);
    float fieldOfView = 60.0f;
    float orthographicSize = 100.0f;
    int32_t pixelHeight = 0;
    Plane planes[kMaxPlanes];
    int32_t planeCount = 0;
    uint32_t cullingMask = 0;
    float layerFarCullDistances[kLayerCount] = {};
    int32_t layerCullMode = kLayerCullNone;
    uint8_t isOrthographic = 0;
    uint8_t useOcclusionCulling = 0;
    // Set and cleared by the renderer scene during one cull: one selected
    // LOD mask byte per LOD group, and the occlusion work memory.
    const uint8_t* lodMasks = nullptr;
    void* occlusionWork = nullptr;
    Matrix4x4f worldToClip;
    Vector3f viewPosition = Vector3f(0, 0, 0);
};
