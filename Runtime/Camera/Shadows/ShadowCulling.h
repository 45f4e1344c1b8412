#pragma once

// Which objects take part in shadows: the per-camera shadow range (a plane
// at the shadow distance, or a sphere ahead of the camera for the stable
// fit), the volume of space from which casters can throw shadows into the
// view for a light (at most ten planes), and the renderer scene callbacks
// that collect a light's casters with their shadow-caster passes.

#include <vector>

#include "Runtime/Camera/CullQuery.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/AABB.h"

class Material;

enum
{
    kMaxShadowCasterCullPlanes = 10,
};

// The smaller of the quality level's shadow distance and the camera's far
// clip plane.
float GetShadowDistanceForCamera(const Tavro::Camera& camera);
// 0.4 × clamp(1 − fov / 180, 0, 1): how far ahead of the camera the shadow
// sphere sits, as a fraction of the shadow distance.
float GetShadowSphereOffsetFactor(const Tavro::Camera& camera);
// False (outputs untouched) for the close fit.
bool ComputeShadowSphere(const Tavro::Camera& camera, Vector3f& centre, float& radius);

// Fills the shadow half of the cull data: projection range, shadow planes,
// a frustum rebuilt from the implicit projection when the camera's is not
// an ordinary one, the sphere and the layer distances.
void SetupShadowCullPlanes(Tavro::Camera& camera, ShadowCullData& out);

bool IsObjectWithinShadowRange(const ShadowCullData& data, const AABB& bounds);

// The caster volume of a light against the shadow planes: the planes the
// light lies behind, then the silhouette planes through the frustum's edges
// and the light; never more than ten. lightVector is the direction the
// light travels for a directional light, else its position.
int ComputeShadowCasterCullPlanes(const Plane shadowPlanes[6], const Matrix4x4f& clipToWorld, float nearFraction,
                                  float farFraction, bool directional, const Vector3f& lightVector,
                                  Plane out[kMaxShadowCasterCullPlanes]);
int ComputeLightShadowCullPlanes(const ShadowCullData& data, const Tavro::Light& light,
                                 Plane out[kMaxShadowCasterCullPlanes]);

struct ShadowCasterEntry
{
    BaseRenderer* renderer;
    AABB worldBounds;
    UInt32 firstPass;
    UInt32 endPass;
    // Bit i: the caster reaches cascade i (for point lights, the face
    // being drawn).
    UInt32 mask;
};

struct ShadowCasterPass
{
    SInt32 subsetIndex;
    Material* material;
};

struct ShadowCasterCullContext
{
    const ShadowCullData* cullData = nullptr;
    std::vector<ShadowCasterEntry>* casters = nullptr;
    std::vector<ShadowCasterPass>* passes = nullptr;
    MinMaxAABB casterBounds;
    bool excludeLightmapped = false;
    UInt32 layerMask = 0;
    // Spot lights.
    Matrix4x4f spotView;
    Matrix4x4f spotProjection;
    Plane spotPlanes[6];
    // Point lights.
    Vector3f pointPosition = Vector3f(0, 0, 0);
    float pointRange = 0.0f;
};

bool CanCastShadowForLight(const ShadowCasterCullContext& context, const RendererSceneEntry& entry,
                           const AABB& bounds);
// Appends the renderer's shadow-caster passes and, when it has any, the
// caster; whether it was added.
bool AddShadowCaster(const RendererSceneEntry& entry, const AABB& bounds, ShadowCasterCullContext& context,
                     bool growBounds);

bool CullDirectionalShadowCaster(void* context, const RendererSceneEntry& entry, const AABB& bounds);
bool CullSpotShadowCaster(void* context, const RendererSceneEntry& entry, const AABB& bounds);
bool CullPointShadowCaster(void* context, const RendererSceneEntry& entry, const AABB& bounds);
