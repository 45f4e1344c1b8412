/*
 * Decides which renderers cast shadows for a light and builds the volumes they are tested against.
 * SetupShadowCullPlanes runs first and fills the ShadowCullData that the rest reads;
 * ComputeLightShadowCullPlanes then turns its shortened view frustum into a caster volume for one
 * light. The three Cull callbacks share a pattern: CanCastShadowForLight rejects by renderer and
 * layer, a test for the light type follows where there is one, and AddShadowCaster appends to
 * lists held in the context.
 */
#include "Runtime/Camera/Shadows/ShadowCulling.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Geometry/FrustumCorners.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

using Tavro::Camera;
using Tavro::Light;

namespace
{
// The numbering carries meaning: PlaneAxis gets the axis by halving the value and the sign from
// its lowest bit, so the low and high plane of an axis must stay an even and odd pair.
enum
{
    kLeft = 0,
    kRight = 1,
    kBottom = 2,
    kTop = 3,
    kNear = 4,
    kFar = 5,
};

// The side planes in the order that walks around the frustum.
const int kSideCycle[4] = {kLeft, kBottom, kRight, kTop};

// The clip-space axis a plane fixes and the sign it fixes it to.
void PlaneAxis(int plane, int& axis, float& sign)
{
    // kTop is 3, which gives axis 1 and sign +1; kNear is 4, which gives axis 2 and sign -1.
    axis = plane / 2;
    sign = (plane & 1) ? 1.0f : -1.0f;
}

Vector3f Unproject(const Matrix4x4f& clipToWorld, const Vector3f& clip)
{
    const Vector4f p = clipToWorld.MultiplyVector4(Vector4f(clip.x, clip.y, clip.z, 1.0f));
    // A point with w near zero has no finite position, so it is returned undivided rather than as
    // infinities.
    if (std::fabs(p.w) <= 1e-7f)
        return Vector3f(p.x, p.y, p.z);
    return Vector3f(p.x / p.w, p.y / p.w, p.z / p.w);
}

// A corner of the clip cube at x, y and z (z = ±1) in world space, placed
// on its near-to-far frustum edge: a near corner stays on the near plane, a
// far corner moves in to nearFraction × farFraction of the edge (1 and the
// shadow distance over the far clip), so that the planes end where shadows
// end.
Vector3f EdgePoint(const Matrix4x4f& clipToWorld, float x, float y, float z, float nearFraction, float farFraction)
{
    const Vector3f n = Unproject(clipToWorld, Vector3f(x, y, -1.0f));
    const Vector3f f = Unproject(clipToWorld, Vector3f(x, y, 1.0f));
    // With a near fraction of 1 and a shadow distance of 50 over a far clip of 1000, a far corner
    // lands 0.05 of the way along its edge.
    const float t = z < 0.0f ? 0.0f : farFraction * nearFraction;
    return n + (f - n) * t;
}

// Inputs shared by the edge planes of one light. lightVector is a direction for a directional
// light and a world position otherwise, and the matrix is borrowed from the caller.
struct EdgeContext
{
    const Matrix4x4f* clipToWorld;
    float nearFraction;
    float farFraction;
    bool directional;
    Vector3f lightVector;
    Vector3f inside; // a point within the clipped view frustum
};

// The plane through the edge shared by planes a and b and the light,
// oriented so that the view lies on its positive side.
bool ComputeEdgeCullPlane(const EdgeContext& ctx, int a, int b, Plane& out)
{
    int axisA, axisB;
    float signA, signB;
    PlaneAxis(a, axisA, signA);
    PlaneAxis(b, axisB, signB);
    // Planes on the same axis are opposite each other and share no edge.
    if (axisA == axisB)
        return false;
    // The axis numbers add up to 3, so left (0) and top (1) leave axis 2, and the edge runs from
    // near to far.
    const int freeAxis = 3 - axisA - axisB;
    Vector3f ends[2];
    for (int e = 0; e < 2; e++)
    {
        float c[3];
        c[axisA] = signA;
        c[axisB] = signB;
        c[freeAxis] = e == 0 ? -1.0f : 1.0f;
        ends[e] = EdgePoint(*ctx.clipToWorld, c[0], c[1], c[2], ctx.nearFraction, ctx.farFraction);
    }
    const Vector3f edge = ends[1] - ends[0];
    // Crossing the edge with the light's direction, or with the vector from the edge to the
    // light's position, gives a plane that contains both.
    Vector3f normal = ctx.directional ? Cross(edge, ctx.lightVector) : Cross(edge, ctx.lightVector - ends[0]);
    const float length = Magnitude(normal);
    // An edge that points along the light gives a normal close to zero and defines no plane.
    // Written as a negated comparison, the test also rejects NaN.
    if (!(length >= 0.001f))
        return false;
    normal /= length;
    out.SetNormalAndPosition(normal, ends[0]);
    // The cross product's sign depends on which end of the edge came first, so the inside point
    // settles the side. Normal and distance flip together, which keeps the plane where it is.
    if (out.GetDistanceToPoint(ctx.inside) < 0.0f)
    {
        out.normal = -out.normal;
        out.distance = -out.distance;
    }
    return true;
}

float SquaredDistance(const Vector3f& a, const Vector3f& b)
{
    return SqrMagnitude(a - b);
}
} // namespace

// Without quality settings the distance is 0. It is otherwise held to the far clip, since nothing
// is visible beyond that.
float GetShadowDistanceForCamera(const Camera& camera)
{
    QualitySettings* quality = GetQualitySettingsPtr();
    const float distance = quality != nullptr ? quality->GetShadowDistance() : 0.0f;
    return std::min(distance, camera.GetFar());
}

// A narrower view pushes the sphere further ahead: 60 degrees gives 0.4 * (1 - 1/3), about 0.267,
// and 180 degrees or more gives 0.
float GetShadowSphereOffsetFactor(const Camera& camera)
{
    return 0.4f * std::clamp(1.0f - camera.GetFov() / 180.0f, 0.0f, 1.0f);
}

// On false the outputs are left untouched, and SetupShadowCullPlanes relies on that for its
// defaults. With a distance of 60 and a 60 degree view, the centre lies 16 ahead and the radius is
// 44, so the sphere ends exactly at the shadow distance.
bool ComputeShadowSphere(const Camera& camera, Vector3f& centre, float& radius)
{
    QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr || quality->GetCurrent().shadowProjection == 0)
        return false;
    const float d = GetShadowDistanceForCamera(camera);
    const float k = GetShadowSphereOffsetFactor(camera);
    // The camera looks along its negative Z axis, hence the minus sign.
    const Vector3f forward = Normalize(-camera.GetCameraToWorldMatrix().GetAxisZ());
    centre = camera.GetPosition() + forward * (k * d);
    radius = (1.0f - k) * d;
    return true;
}

// The caller must have set worldToClip, position and viewDirection in out beforehand, as they are
// read here and not computed. worldToClip can be replaced on the way, and clipToWorld is derived
// again with it.
void SetupShadowCullPlanes(Camera& camera, ShadowCullData& out)
{
    const Rectf pixels = camera.ComputePixelRect();
    out.viewWidth = pixels.width;
    out.viewHeight = pixels.height;
    out.shadowDistance = GetShadowDistanceForCamera(camera);
    out.projectionNear = camera.GetProjectionNear();
    out.projectionFar = camera.GetProjectionFar();
    out.shadowDistanceRatio = out.projectionFar > 0.0f ? out.shadowDistance / out.projectionFar : 0.0f;
    InvertMatrix4x4Full(out.worldToClip, out.clipToWorld);

    // A custom projection (oblique near plane, off-centre) would make the
    // shadow volume follow it; the shadows follow the implicit frustum.
    Vector3f corners[8];
    FrustumCornersFromMatrix(out.clipToWorld, corners);
    const float near = camera.GetNear();
    const float far = camera.GetFar();
    bool ordinary = true;
    if (!camera.GetOrthographic() && near > 0.0f)
    {
        for (int i = 0; i < 4 && ordinary; i++)
        {
            // In an ordinary perspective frustum a far corner is its near corner scaled away from
            // the eye by far / near. A deviation above a tenth of the edge length (0.01 when
            // squared) marks the projection as custom. Orthographic cameras and a near clip of
            // zero or less skip this test and keep their matrix.
            const Vector3f expected = out.position + (corners[i] - out.position) * (far / near);
            if (SqrMagnitude(expected - corners[i + 4]) > 0.01f * SqrMagnitude(corners[i + 4] - corners[i]))
                ordinary = false;
        }
    }
    if (!ordinary)
    {
        Matrix4x4f projection;
        camera.GetImplicitProjectionMatrix(near, far, projection);
        out.worldToClip = projection * camera.GetWorldToCameraMatrix();
        InvertMatrix4x4Full(out.worldToClip, out.clipToWorld);
    }

    Plane planes[6];
    ExtractFrustumPlanes(out.worldToClip, planes);
    const Vector3f eye = camera.GetPosition();
    // Near and far are rebuilt along the view direction instead of being taken from the matrix.
    // The far plane's distance to a point is the shadow distance minus the point's depth: with 50,
    // a point 60 deep gives -10 and lies outside.
    planes[kNear].SetNormalAndPosition(out.viewDirection, eye + out.viewDirection * near);
    planes[kFar].normal = -out.viewDirection;
    out.farPlaneBaseDistance = Dot(out.viewDirection, eye);
    planes[kFar].distance = out.farPlaneBaseDistance + out.shadowDistance;
    for (int i = 0; i < 6; i++)
    {
        out.shadowPlanes[i] = planes[i];
        out.planes[i] = planes[i];
    }
    // The two sets differ in this plane alone: shadowPlanes ends at the shadow distance, planes at
    // the camera's far clip.
    out.planes[kFar].distance = out.farPlaneBaseDistance + far;

    out.shadowSphereCenter = Vector3f(0, 0, 0);
    // Stays in force when no sphere is used. Its square, 1e30, still fits in a float.
    out.shadowSphereRadius = 1e15f;
    out.useSphere = ComputeShadowSphere(camera, out.shadowSphereCenter, out.shadowSphereRadius) ? 1 : 0;
    out.shadowSphereRadiusSq = out.shadowSphereRadius * out.shadowSphereRadius;

    const float* distances = camera.GetLayerCullDistances();
    for (int i = 0; i < 32; i++)
        out.layerCullDistances[i] = distances[i];
    out.layerCullSpherical = camera.GetLayerCullSpherical() ? 1 : 0;
}

// A centre inside the sphere accepts at once, and the box test then catches bounds that merely
// reach in. Without a sphere only the far plane at the shadow distance counts, so objects beside
// or behind the view pass as well.
bool IsObjectWithinShadowRange(const ShadowCullData& data, const AABB& bounds)
{
    if (data.useSphere)
    {
        if (SquaredDistance(data.shadowSphereCenter, bounds.GetCenter()) < data.shadowSphereRadiusSq)
            return true;
        return SphereIntersectsAABB(bounds, Sphere(data.shadowSphereCenter, data.shadowSphereRadius));
    }
    return AABBIntersectsPlanes(bounds, &data.shadowPlanes[kFar], 1);
}

// Builds the volume in which a caster can throw a shadow into the view: the frustum planes that
// still bound it, plus planes through the light along the outline it sees. Returns how many planes
// were written, at most kMaxShadowCasterCullPlanes, and out must have room for that many.
int ComputeShadowCasterCullPlanes(const Plane shadowPlanes[6], const Matrix4x4f& clipToWorld, float nearFraction,
                                  float farFraction, bool directional, const Vector3f& lightVector,
                                  Plane out[kMaxShadowCasterCullPlanes])
{
    int count = 0;
    bool valid[6];
    bool back[6];
    for (int i = 0; i < 6; i++)
    {
        Plane plane = shadowPlanes[i];
        if (directional)
        {
            valid[i] = true;
            // The normals point into the view, so a negative product marks a plane the light
            // leaves through, and nothing beyond it can shadow the view. For light going straight
            // down, the bottom plane gives -1 and is kept; the top plane gives +1 and is dropped,
            // so casters above the view survive.
            back[i] = Dot(plane.normal, lightVector) < 0.0f;
        }
        else
        {
            const float s = plane.GetDistanceToPoint(lightVector);
            // A light within 0.01 of a plane gives no reliable edge plane there, so the plane
            // takes no part in the edge steps below. It can still be kept as a bounding plane
            // itself.
            valid[i] = !(s > -0.01f && s < 0.01f);
            back[i] = s > -0.01f;
            // Moved to pass through a light just outside it.
            if (s < 0.0f)
                plane.distance -= s;
        }
        if (back[i] && count < kMaxShadowCasterCullPlanes)
            out[count++] = plane;
    }

    EdgeContext ctx;
    ctx.clipToWorld = &clipToWorld;
    ctx.nearFraction = nearFraction;
    ctx.farFraction = farFraction;
    ctx.directional = directional;
    ctx.lightVector = lightVector;
    // The centre of the frustum up to the shadow distance.
    Vector3f inside(0, 0, 0);
    for (int c = 0; c < 4; c++)
    {
        const float x = (c & 1) ? 1.0f : -1.0f;
        const float y = (c & 2) ? 1.0f : -1.0f;
        inside += EdgePoint(clipToWorld, x, y, -1.0f, nearFraction, farFraction);
        inside += EdgePoint(clipToWorld, x, y, 1.0f, nearFraction, farFraction);
    }
    // The sum holds eight corners, so an eighth of it is their average.
    ctx.inside = inside * 0.125f;

    for (int i = 0; i < 4; i++)
    {
        const int a = kSideCycle[i];
        const int b = kSideCycle[(i + 1) % 4];
        // An edge is on the outline when one of its planes was kept and the other dropped.
        // Dropping a plane opens the volume on that side, and the plane through this edge and the
        // light closes it again.
        if (back[a] == back[b] || !valid[a] || !valid[b])
            continue;
        Plane plane;
        // A degenerate edge or a full array just leaves the plane out. The volume gets larger, so
        // casters may be tested needlessly but none is lost.
        if (count < kMaxShadowCasterCullPlanes && ComputeEdgeCullPlane(ctx, a, b, plane))
            out[count++] = plane;
    }
    // The four side edges are done; these loops cover the other eight, where the near and far
    // planes meet the sides.
    const int caps[2] = {kNear, kFar};
    for (int n : caps)
    {
        for (int i = 0; i < 4; i++)
        {
            const int s = kSideCycle[i];
            if (back[n] == back[s] || !valid[n] || !valid[s])
                continue;
            Plane plane;
            if (count < kMaxShadowCasterCullPlanes && ComputeEdgeCullPlane(ctx, n, s, plane))
                out[count++] = plane;
        }
    }
    return count;
}

int ComputeLightShadowCullPlanes(const ShadowCullData& data, const Light& light,
                                 Plane out[kMaxShadowCasterCullPlanes])
{
    const bool directional = light.GetType() == kLightTypeDirectional;
    // A directional light passes its forward axis, the way its light travels, which is the sign
    // the caster plane test expects.
    const Vector3f vector = directional ? light.GetWorldDirection(Vector3f(0, 0, 1)) : light.GetWorldPosition();
    return ComputeShadowCasterCullPlanes(data.shadowPlanes, data.clipToWorld, 1.0f, data.shadowDistanceRatio,
                                         directional, vector, out);
}

// Rejects on the renderer and its layer before any light volume is tested. The null check here
// also covers the callbacks, which use entry.renderer afterwards without another one.
bool CanCastShadowForLight(const ShadowCasterCullContext& ctx, const RendererSceneEntry& entry, const AABB& bounds)
{
    const BaseRenderer* renderer = entry.renderer;
    if (renderer == nullptr || !renderer->GetCastShadows())
        return false;
    if (ctx.excludeLightmapped && renderer->HasLightmapIndex())
        return false;
    const int layer = renderer->GetLayer();
    // The range check comes first because the layer is both a shift count for a 32-bit mask and an
    // index into 32 distances.
    if (layer < 0 || layer >= 32 || (ctx.layerMask & (1u << layer)) == 0)
        return false;
    const ShadowCullData& data = *ctx.cullData;
    const float distance = data.layerCullDistances[layer];
    // Zero means the layer has no distance of its own and the light's volume alone decides.
    if (distance != 0.0f)
    {
        // Spherical culling measures to the centre of the bounds, so a large object can drop out
        // while part of it is still within the distance.
        if (data.layerCullSpherical)
            return SquaredDistance(data.position, bounds.GetCenter()) <= distance * distance;
        // Works on a copy, since the shared plane must stay at the shadow distance for the other
        // tests.
        Plane far = data.shadowPlanes[kFar];
        far.distance = data.farPlaneBaseDistance + distance;
        return AABBIntersectsPlanes(bounds, &far, 1);
    }
    return true;
}

// Appends the renderer's passes first, then one caster that refers to them as the range first to
// end. With 10 passes stored and two usable materials out of three, the range is 10 to 12. If no
// material has a caster pass, nothing is appended and the result is false.
bool AddShadowCaster(const RendererSceneEntry& entry, const AABB& bounds, ShadowCasterCullContext& ctx,
                     bool growBounds)
{
    BaseRenderer& renderer = *entry.renderer;
    const UInt32 first = UInt32(ctx.passes->size());
    const int slots = renderer.GetMaterialCount();
    for (int i = 0; i < slots; i++)
    {
        // An empty slot, or one whose object is not a Material, comes out as null and is skipped.
        Material* material = dynamic_cast<Material*>(static_cast<Object*>(renderer.GetMaterial(i)));
        if (material == nullptr)
            continue;
        Shader* shader = material->GetShader();
        if (shader == nullptr || shader->GetShadowCasterPass() == nullptr)
            continue;
        ctx.passes->push_back({SInt32(renderer.GetSubsetIndex(i)), material});
    }
    const UInt32 end = UInt32(ctx.passes->size());
    if (end == first)
        return false;
    // The range is stored as indices, which stay valid when the pass list grows and moves its
    // memory.
    ctx.casters->push_back({&renderer, bounds, first, end, 1u});
    if (growBounds)
    {
        ctx.casterBounds.Encapsulate(bounds.GetMin());
        ctx.casterBounds.Encapsulate(bounds.GetMax());
    }
    return true;
}

// The user pointer must be a ShadowCasterCullContext, because the cast is unchecked; the other two
// callbacks need the same.
bool CullDirectionalShadowCaster(void* user, const RendererSceneEntry& entry, const AABB& bounds)
{
    ShadowCasterCullContext& ctx = *static_cast<ShadowCasterCullContext*>(user);
    if (!CanCastShadowForLight(ctx, entry, bounds))
        return false;
    // Casters outside the view throw shadows into it, but only those in it
    // decide how far the shadow map must reach.
    const bool inView = AABBIntersectsFrustum(bounds, ctx.cullData->planes);
    return AddShadowCaster(entry, bounds, ctx, inView);
}

bool CullSpotShadowCaster(void* user, const RendererSceneEntry& entry, const AABB& bounds)
{
    ShadowCasterCullContext& ctx = *static_cast<ShadowCasterCullContext*>(user);
    if (!CanCastShadowForLight(ctx, entry, bounds))
        return false;
    // The cheap test on world bounds runs first, so the matrix work below is spent on the
    // remaining casters.
    if (!AABBIntersectsFrustum(bounds, ctx.spotPlanes))
        return false;
    // The snapshot's world matrix goes into the planes below, so a pending transform change has to
    // be applied first.
    entry.renderer->RefreshTransformInfoIfDirty();
    const TransformSnapshot& snapshot = entry.renderer->GetTransformInfo();
    Plane local[6];
    // Including the world matrix puts the planes in the object's local space. There the local box
    // can be tested directly, which is tighter than the world-aligned box of a rotated object.
    ExtractFrustumPlanes(ctx.spotProjection * ctx.spotView * snapshot.worldMatrix, local);
    if (!AABBIntersectsFrustum(snapshot.localBounds, local))
        return false;
    // Intermediate entries still cast shadows but leave casterBounds as it was.
    return AddShadowCaster(entry, bounds, ctx, !entry.isIntermediate);
}

bool CullPointShadowCaster(void* user, const RendererSceneEntry& entry, const AABB& bounds)
{
    ShadowCasterCullContext& ctx = *static_cast<ShadowCasterCullContext*>(user);
    if (!CanCastShadowForLight(ctx, entry, bounds))
        return false;
    if (!SphereIntersectsAABB(bounds, Sphere(ctx.pointPosition, ctx.pointRange)))
        return false;
    // A caster that reaches into the light's range grows casterBounds whether or not the camera
    // sees it, unlike in the directional case.
    return AddShadowCaster(entry, bounds, ctx, true);
}
