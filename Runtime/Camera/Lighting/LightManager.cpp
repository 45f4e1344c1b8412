/*
 * Keeps the enabled lights in one registry, tracks the strongest directional light as the main
 * light, and decides per camera and per object which lights apply. Culling fills the visible
 * lights with bounds, depth and screen rectangle. Gathering then scores them against one object
 * and sorts them, and the selection functions split the sorted list into main, pixel, vertex and
 * spherical harmonics lights. Each selection appends one record plus its light pointers to shared
 * storage, and the setup functions turn these into shader constants. Selection reads the
 * registry's visible lights, so it belongs between BeginLightCulling and EndLightCulling.
 */
#include "Runtime/Camera/Lighting/LightManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Geometry/FrustumCorners.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"

using Tavro::Light;

namespace
{
LightRegistry* gRegistry = nullptr;

const float kInfinity = std::numeric_limits<float>::infinity();

// The index starts at -1, and callers skip the upload while it is negative, so a parameter that is
// not found costs nothing further.
int BuiltinVector(const char* name)
{
    int index = -1;
    FindBuiltinVectorParam(name, index);
    return index;
}

int BuiltinMatrix(const char* name)
{
    int index = -1;
    FindBuiltinMatrixParam(name, index);
    return index;
}

// The weights add up to 1, so a white light of intensity 1 scores exactly 1 before shadows,
// distance and render mode come in.
float Luminance(const ColorRGBAf& c)
{
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// Boxes overlap when, on each axis, their centres are no further apart than the sum of the half
// sizes. Boxes that merely touch count as overlapping, and an infinite extent overlaps every
// finite box.
bool BoundsOverlap(const AABB& a, const AABB& b)
{
    const Vector3f d = Abs(a.GetCenter() - b.GetCenter());
    const Vector3f e = a.GetExtent() + b.GetExtent();
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

// Added to the score after attenuation, so the mode outweighs brightness: an important light
// scoring 0.1 sorts at 1000.1, ahead of an automatic one at 50. This holds while the raw scores
// differ by less than the bias.
float RenderModeBias(int mode)
{
    if (mode == kLightRenderImportant)
        return 1000.0f;
    if (mode == kLightRenderNotImportant)
        return -1000.0f;
    return 0.0f;
}

// The weight of the light between two scores around the cut, 1 when the
// neighbours are too far apart to blend.
float FadeAround(const std::vector<LightScoreEntry>& lights, int i)
{
    // Needs a neighbour on both sides, so callers check 0 < i < size - 1 first. With scores 5, 3,
    // 1 the weight is 2 / 4.001, about 0.5. It nears 0 as the light's score sinks to that of the
    // next one, so a light about to drop over the cut has already faded out.
    const float before = lights[size_t(i - 1)].score;
    const float after = lights[size_t(i + 1)].score;
    // Written as a negated comparison so that a difference that is not a number, such as infinity
    // minus infinity, also ends here and not in the division.
    if (!(before - after < 1000.0f))
        return 1.0f;
    // The 0.001 keeps the divisor above zero when both neighbours have the same score.
    const float fade = (lights[size_t(i)].score - after) / (before - after + 0.001f);
    return fade < 0.0f ? 0.0f : (fade > 1.0f ? 1.0f : fade);
}

// Converts the channels one by one when the active colour space is 1 and passes them through
// otherwise. Intensity is left out; callers multiply it in afterwards.
Vector3f LinearColor(const Light& light)
{
    const ColorRGBAf& c = light.GetColor();
    if (GetActiveColorSpace() == 1)
        return Vector3f(LightGammaToLinear(c.r), LightGammaToLinear(c.g), LightGammaToLinear(c.b));
    return Vector3f(c.r, c.g, c.b);
}

// Gives the apex and the four corners of the square base that encloses the cone at full range.
// Dividing by the cotangent of the half angle gives the base's half width: for a 90 degree cone
// the cotangent is 1, so a range of 10 spreads 10 to each side.
void SpotConePoints(const Light& light, Vector3f points[5])
{
    const Vector3f p = light.GetWorldPosition();
    const float range = light.GetRange();
    const float spread = range / light.GetSpotCotanHalfAngle();
    const Vector3f forward = light.GetWorldDirection(Vector3f(0, 0, 1));
    const Vector3f right = light.GetWorldDirection(Vector3f(1, 0, 0));
    const Vector3f up = light.GetWorldDirection(Vector3f(0, 1, 0));
    points[0] = p;
    const Vector3f far = p + forward * range;
    points[1] = far + right * spread + up * spread;
    points[2] = far - right * spread + up * spread;
    points[3] = far + right * spread - up * spread;
    points[4] = far - right * spread - up * spread;
}
} // namespace

LightRegistry* GetLightRegistry()
{
    return gRegistry;
}

// Calling it again keeps the existing registry and its lights.
void CreateLightRegistry()
{
    if (gRegistry == nullptr)
        gRegistry = new LightRegistry();
}

// The pointer is cleared so that GetLightRegistry answers null from here on and a later create
// starts afresh.
void DestroyLightRegistry()
{
    delete gRegistry;
    gRegistry = nullptr;
}

LightRegistry::LightRegistry()
{
    m_VisibleLights.reserve(32);
}

LightRegistry::~LightRegistry()
{
    // Lights outlive the registry at shut-down; they leave the list.
    while (!m_Lights.empty())
        m_Lights.begin()->RemoveFromList();
}

void LightRegistry::AddLight(Light& light)
{
    // Unlinking first lets a light be added again while it is still listed, without its node being
    // linked twice.
    light.GetListNode().RemoveFromList();
    m_Lights.push_back(light.GetListNode());
    UpdateMainLight(light);
}

void LightRegistry::RemoveLight(Light& light)
{
    // Must come before the main light is recomputed, or the scan over the list could pick the
    // departing light again.
    light.GetListNode().RemoveFromList();
    // A light can go while a camera uses the visible lights (a script of
    // an opaque image filter runs between the loop's two phases): it
    // leaves them at once, so no later phase reads it.
    m_VisibleLights.erase(std::remove_if(m_VisibleLights.begin(), m_VisibleLights.end(),
                                         [&light](const VisibleLight& v) { return v.light == &light; }),
                          m_VisibleLights.end());
    if (m_MainLight == &light)
        RecomputeMainLight();
}

// Zero means the light cannot be the main light. Shadows count sixteenfold, so a white shadowed
// light of intensity 0.1 (1.6) beats a white shadowless one of intensity 1 (1.0).
float MainLightScore(const Light& light)
{
    if (light.GetType() != kLightTypeDirectional || light.GetRenderMode() == kLightRenderNotImportant ||
        light.IsBakedOnly())
        return 0.0f;
    float score = Luminance(light.GetColor()) * light.GetIntensity();
    if (light.GetShadows() != kShadowsNone)
        score *= 16.0f;
    // A NaN colour would win or lose every comparison at random.
    return std::isnan(score) ? 0.0f : score;
}

// Lets one light compete for the main light without scanning the list. A tie keeps the current
// holder, so equal lights do not swap places.
void LightRegistry::UpdateMainLight(Light& light)
{
    const float score = MainLightScore(light);
    // When the main light itself gets weaker, any other light may now be stronger, and that takes
    // a full scan. The scan clears the main light first and meets each listed light once, so it
    // does not come back into this branch.
    if (&light == m_MainLight && score < m_MainLightScore)
    {
        RecomputeMainLight();
        return;
    }
    if (m_MainLight != nullptr && score <= m_MainLightScore)
        return;
    // A score of 0 leaves the main light null, so a scene without an eligible directional light
    // has none.
    if (score > 0.0f)
    {
        m_MainLight = &light;
        m_MainLightScore = score;
    }
}

void LightRegistry::RecomputeMainLight()
{
    m_MainLight = nullptr;
    m_MainLightScore = 0.0f;
    for (LinkedListElement<Light>& node : m_Lights)
        UpdateMainLight(*node.GetData());
}

// The visible lights hold plain pointers and last until EndLightCulling; RemoveLight takes a light
// out of them if it goes in between.
void LightRegistry::BeginLightCulling(const ShadowCullData& data)
{
    m_CullingActive = true;
    CullLightsForCamera(data, m_VisibleLights);
}

void LightRegistry::EndLightCulling()
{
    m_CullingActive = false;
    m_VisibleLights.clear();
}

// Although const, this writes the screen rectangle into the lights themselves, so a second
// camera's culling overwrites that of the first. Local lights off the screen stay in the result
// with onScreen 0, because they can still reach objects as vertex or harmonics lights.
void LightRegistry::CullLightsForCamera(const ShadowCullData& data, std::vector<VisibleLight>& out) const
{
    out.clear();
    const float shadowCullDistance = GetShadowDistanceForCamera(data);
    for (LinkedListElement<Light>& node : const_cast<LinkedList<Light>&>(m_Lights))
    {
        Light& light = *node.GetData();
        const int type = light.GetType();
        // The negated comparison also drops a light whose intensity is not a number.
        if (type == kLightTypeArea || light.IsBakedOnly() || light.GetCullingMask() == 0 ||
            !(light.GetIntensity() >= 0.01f))
            continue;
        VisibleLight visible;
        visible.light = &light;
        if (type == kLightTypeDirectional)
        {
            light.SetScreenRect(Rectf(0, 0, 1, 1));
            visible.withinShadowDistance = 1;
            visible.onScreen = 1;
            // Minus infinity depth and infinite bounds let a directional light pass any later
            // depth or overlap test.
            visible.nearestDepth = -kInfinity;
            visible.bounds = AABB(Vector3f(0, 0, 0), Vector3f(kInfinity, kInfinity, kInfinity));
            out.push_back(visible);
            continue;
        }
        const Vector3f p = light.GetWorldPosition();
        float radius = light.GetRange();
        // Range divided by the cosine of the half angle is the length from the apex to the rim of
        // the base. A 90 degree spot of range 10 gets a sphere of about 14.1 around its apex.
        if (type == kLightTypeSpot)
            radius *= light.GetSpotInvCosHalfAngle();
        // A light at a position that is not a number lights nothing.
        if (!IsFinite(p) || std::isnan(radius))
            continue;
        const float centreDepth = Dot(p - data.position, data.viewDirection);
        visible.onScreen = SphereIntersectsFrustum(p, radius, data.planes) ? 1 : 0;
        if (type == kLightTypePoint)
        {
            visible.nearestDepth = centreDepth - radius;
            visible.bounds = AABB(p, Vector3f(radius, radius, radius));
        }
        else
        {
            Vector3f points[5];
            SpotConePoints(light, points);
            Vector3f lo = points[0], hi = points[0];
            float nearest = kInfinity;
            for (const Vector3f& point : points)
            {
                lo = Min(lo, point);
                hi = Max(hi, point);
                nearest = std::min(nearest, Dot(point - data.position, data.viewDirection));
            }
            // The sphere and the five points each give a depth that no part of the cone comes in
            // front of, so the larger of the two is the tighter bound.
            visible.nearestDepth = std::max(centreDepth - radius, nearest);
            visible.bounds = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
        }
        // The second test matters when the camera is inside the light: its nearest depth is then
        // negative and would pass even with a shadow distance of 0.
        visible.withinShadowDistance =
            visible.nearestDepth < shadowCullDistance && shadowCullDistance > 0.0f ? 1 : 0;
        if (visible.withinShadowDistance && data.useSphere)
        {
            // Two spheres meet when their centres are no further apart than the sum of the radii.
            // Comparing squares saves the root.
            const float reach = data.shadowSphereRadius + radius;
            if (SqrMagnitude(p - data.shadowSphereCenter) > reach * reach ||
                !IsObjectWithinShadowRange(data, visible.bounds))
                visible.withinShadowDistance = 0;
        }
        // An automatically baked light beyond the shadow distance counts as off screen, so
        // SelectForwardLights gives it no pixel pass.
        if (light.IsBakedAuto() && !visible.withinShadowDistance)
            visible.onScreen = 0;
        Rectf rect(0, 0, 0, 0);
        if (visible.onScreen)
        {
            rect = ComputeLightScreenRect(data.worldToClip, light);
            // A light wholly behind the near plane comes back as an empty rectangle and is taken
            // off screen here, even if its sphere touched the frustum.
            if (rect.width <= 1e-5f || rect.height <= 1e-5f)
                visible.onScreen = 0;
        }
        // Written for hidden lights too, so that none keeps the rectangle of an earlier camera.
        light.SetScreenRect(visible.onScreen ? rect : Rectf(0, 0, 0, 0));
        out.push_back(visible);
    }
}

void SetupShadowCullData(Tavro::Camera& camera, const Vector3f& position, ShadowCullData& out)
{
    out.camera = &camera;
    out.position = position;
    out.worldToClip = camera.GetWorldToClipMatrix();
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    // The camera looks down its negative z axis, hence the minus sign.
    out.viewDirection = Normalize(-cameraToWorld.GetAxisZ());
    ExtractFrustumPlanes(out.worldToClip, out.planes);
    QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality settings the distance is 0, and culling then marks every spot and point
    // light as outside the shadow distance.
    out.shadowDistance = quality != nullptr ? quality->GetShadowDistance() : 0.0f;
    SetupShadowCullPlanes(camera, out);
}

// Shadows end at the far plane at the latest: a shadow distance of 150 with a far plane of 100
// gives 100. Without a camera the shadow distance stands alone.
float GetShadowDistanceForCamera(const ShadowCullData& data)
{
    const float far = data.camera != nullptr ? data.camera->GetFar() : data.shadowDistance;
    return std::min(data.shadowDistance, far);
}

// Projects the faces of the light's volume and returns their bounding rectangle, with 0 to 1
// spanning the view. Parts outside the view are kept, so the origin may be negative and the size
// above 1. An empty rectangle means nothing lies in front of the near plane.
Rectf ComputeLightScreenRect(const Matrix4x4f& worldToClip, const Tavro::Light& light)
{
    const int type = light.GetType();
    if (type == kLightTypeDirectional)
        return Rectf(0, 0, 1, 1);
    // The faces of the lit volume: the cube of half size range around a
    // point light, the pyramid of a spot light (its base and four sides).
    Vector3f faces[6][4];
    uint8_t faceSizes[6];
    int faceCount = 0;
    const Vector3f p = light.GetWorldPosition();
    const float range = light.GetRange();
    const Vector3f right = light.GetWorldDirection(Vector3f(1, 0, 0));
    const Vector3f up = light.GetWorldDirection(Vector3f(0, 1, 0));
    const Vector3f forward = light.GetWorldDirection(Vector3f(0, 0, 1));
    if (type == kLightTypePoint)
    {
        Vector3f c[8];
        // The bits of the index choose the sides: bit 0 right, bit 1 up, bit 2 forward. Corner 5
        // is therefore right, down and forward.
        for (int i = 0; i < 8; i++)
            c[i] = p + right * (i & 1 ? range : -range) + up * (i & 2 ? range : -range) +
                   forward * (i & 4 ? range : -range);
        // Each row walks round the edge of one face in corner order. Swapping two entries would
        // make the polygon cross itself and spoil the clipping.
        static const int kQuads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto& quad : kQuads)
        {
            for (int v = 0; v < 4; v++)
                faces[faceCount][v] = c[quad[v]];
            faceSizes[faceCount++] = 4;
        }
    }
    else if (type == kLightTypeSpot)
    {
        const float b = range / light.GetSpotCotanHalfAngle();
        const Vector3f far = p + forward * range;
        const Vector3f base[4] = {far - right * b - up * b, far + right * b - up * b, far + right * b + up * b,
                                  far - right * b + up * b};
        for (int v = 0; v < 4; v++)
            faces[faceCount][v] = base[v];
        faceSizes[faceCount++] = 4;
        // Each side joins the apex to two neighbouring base corners; the remainder closes the
        // ring, so side 3 uses corners 3 and 0.
        for (int side = 0; side < 4; side++)
        {
            faces[faceCount][0] = p;
            faces[faceCount][1] = base[side];
            faces[faceCount][2] = base[(side + 1) % 4];
            faceSizes[faceCount++] = 3;
        }
    }

    // Clipped a little in front of the near plane, so that nothing projects
    // from behind the eye; the extents are not clamped to the view.
    Plane nearPlane;
    ExtractNearPlane(worldToClip, nearPlane);
    nearPlane.distance -= std::fabs(nearPlane.distance) * 1e-4f;
    // The inverted start lets the first projected vertex set all four limits, and it stays
    // inverted when there is none, which the test after the loop detects.
    float minX = kInfinity, minY = kInfinity, maxX = -kInfinity, maxY = -kInfinity;
    for (int f = 0; f < faceCount; f++)
    {
        // Cutting a convex quad with one plane yields at most five vertices, well within the 16
        // slots.
        Vector3f clipped[16];
        Vector3f added[16];
        uint8_t clippedCount = 0, addedCount = 0;
        if (!ClipPolygonByPlane(faceSizes[f], faces[f], nearPlane, clippedCount, clipped, 16, addedCount, added, 16))
            continue;
        for (int v = 0; v < clippedCount; v++)
        {
            const Vector4f clip = worldToClip.MultiplyVector4(Vector4f(clipped[v].x, clipped[v].y, clipped[v].z, 1.0f));
            // The division by w needs a positive value; zero, negative and not-a-number results
            // are skipped.
            if (!(clip.w > 0.0f))
                continue;
            const float x = clip.x / clip.w, y = clip.y / clip.w;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    if (!(maxX >= minX) || !(maxY >= minY))
        return Rectf(0, 0, 0, 0);
    // Maps the projected range -1 to 1 onto 0 to 1: limits of -0.5 and 0.5 give an origin of 0.25
    // and a width of 0.5.
    return Rectf((minX + 1.0f) * 0.5f, (minY + 1.0f) * 0.5f, (maxX - minX) * 0.5f, (maxY - minY) * 0.5f);
}

// Fills the list with the visible lights that reach this object, strongest first. The entry must
// have a renderer. With bakedCovered set, automatically baked lights are left out, since the
// object's lightmap or probes already hold them.
void GatherObjectLights(const LightRegistry& registry, const VisibleEntry& entry, bool bakedCovered,
                        std::vector<LightScoreEntry>& out)
{
    out.clear();
    const int layer = entry.renderer->GetLayer();
    // A layer outside 0 to 31 gets no bit, so no light's mask matches it; the range check also
    // keeps the shift valid.
    const UInt32 layerBit = layer >= 0 && layer < 32 ? (1u << layer) : 0u;
    const AABB& bounds = entry.transform.worldBounds;
    for (const VisibleLight& visible : registry.GetVisibleLights())
    {
        Light& light = *visible.light;
        if (bakedCovered && light.IsBakedAuto())
            continue;
        if ((light.GetCullingMask() & layerBit) == 0 || !light.IsValidToRender())
            continue;
        const int type = light.GetType();
        if (type == kLightTypeSpot)
        {
            // The cheap box test comes first and saves building the matrices for most distant
            // spots.
            if (!BoundsOverlap(bounds, visible.bounds))
                continue;
            const float range = light.GetRange();
            Matrix4x4f projection;
            // The near plane follows the range but stays at or above 0.0001: a range of 100 gives
            // 0.001, a range of 5 gives the floor.
            projection.SetPerspectiveCotan(light.GetSpotCotanHalfAngle(), std::max(range * 0.00001f, 0.0001f),
                                           range);
            Matrix4x4f mirror;
            mirror.SetScale(Vector3f(1, 1, -1));
            // Applied from right to left: world to light space, then a flip of z, since the light
            // shines along positive z and the projection looks down negative z, then the
            // projection itself.
            Matrix4x4f m = projection * mirror * light.GetWorldToLocalMatrixNoScale();
            Plane planes[6];
            ExtractFrustumPlanes(m, planes);
            if (!AABBIntersectsFrustum(bounds, planes))
                continue;
        }
        else if (type == kLightTypePoint)
        {
            if (!BoundsOverlap(bounds, visible.bounds))
                continue;
            Matrix4x4f worldToLocal;
            // The sphere is tested in the object's own space, where its box fits tighter than the
            // world box. The range shrinks along with it: for an object scaled by 2 the inverse
            // scale is 0.5, so a range of 10 becomes 5. If the matrix cannot be inverted, the
            // light stays in on the strength of the box test.
            if (InvertMatrix4x4Full(entry.transform.worldMatrix, worldToLocal))
            {
                const Vector3f local = worldToLocal.MultiplyPoint3(light.GetWorldPosition());
                const float radius = light.GetRange() * entry.transform.inverseScale;
                if (!SphereIntersectsAABB(entry.transform.localBounds, Sphere(local, radius)))
                    continue;
            }
        }
        float score = Luminance(light.GetColor()) * light.GetIntensity();
        if (type == kLightTypeDirectional)
        {
            if (light.GetShadows() != kShadowsNone)
                score *= 16.0f;
        }
        else
        {
            // Distance is taken to the centre of the object's bounds. At half the range the factor
            // is 1 / (1 + 6.25), about 0.14; at full range it is 1 / 26.
            score *= light.AttenuateApprox(SqrMagnitude(bounds.GetCenter() - light.GetWorldPosition()));
        }
        // A score that is not a number would break the strict order of the
        // sort; such a light lights nothing.
        if (std::isnan(score))
            continue;
        out.push_back({&light, score + RenderModeBias(light.GetRenderMode()), visible.onScreen});
    }
    std::sort(out.begin(), out.end(),
              [](const LightScoreEntry& a, const LightScoreEntry& b) { return a.score > b.score; });
}

// Adds the light to nine coefficients per colour channel, stored as sh[k * 3 + channel]. It
// accumulates, so the caller clears the array first. The weight lets a light enter in part, as a
// fading pixel light does.
void AddLightToSH(float weight, const VisibleEntry& entry, const Light& light, float sh[27])
{
    Vector3f c = LinearColor(light) * light.GetIntensity();
    Vector3f d;
    if (light.GetType() == kLightTypeDirectional)
    {
        d = light.GetWorldDirection(Vector3f(0, 0, -1));
    }
    else
    {
        const Vector3f centre = entry.transform.worldBounds.GetCenter();
        const Vector3f toLight = light.GetWorldPosition() - centre;
        const float distance = Magnitude(toLight);
        // A light at the object's centre has no direction; the zero vector avoids the division and
        // leaves its constant part.
        d = distance > 0.00001f ? toLight / distance : Vector3f(0, 0, 0);
        const float scale = entry.transform.inverseScale != 0.0f ? 1.0f / entry.transform.inverseScale : 1.0f;
        // The squared half diagonal of the object's box in world size, used as the object's
        // squared radius.
        const float e2 = SqrMagnitude(entry.transform.localBounds.GetExtent() * scale);
        const float range2 = light.GetRange() * light.GetRange();
        // A light smaller than the object lights only part of it, so it is dimmed: range 2 against
        // radius 4 gives 4 / 16, a quarter.
        if (range2 < e2)
            c = c * (range2 / e2);
        // The distance is not taken below the object's radius, so a light inside a large object
        // does not count as if it touched all of it.
        c = c * light.AttenuateApprox(std::max(distance * distance, e2));
    }
    c = c * (2.0f * weight * 2.956793f);
    const float x = d.x, y = d.y, z = d.z;
    // One constant term, three linear ones in the order y, z, x, and five quadratic ones.
    // SetSHConstants picks them by index and undoes the minus signs, so order and signs must
    // change in both places together.
    const float basis[9] = {0.2820948f,
                            -0.488603f * y,
                            0.488603f * z,
                            -0.488603f * x,
                            1.0925484f * x * y,
                            -1.0925484f * y * z,
                            0.9461747f * (z * z - 1.0f / 3.0f),
                            -1.0925484f * x * z,
                            0.5462742f * (x * x - y * y)};
    for (int k = 0; k < 9; k++)
    {
        sh[k * 3 + 0] += c.x * basis[k];
        sh[k * 3 + 1] += c.y * basis[k];
        sh[k * 3 + 2] += c.z * basis[k];
    }
}

namespace
{
// The renderer component lit by the level's light probes, or null: one-frame
// draws never are, and a renderer takes them only when it asks and the
// level has probes.
Tavro::Renderer* ProbeLitRenderer(const VisibleEntry& entry, LightProbes*& probes)
{
    if (entry.renderer == nullptr || entry.renderer->GetRendererType() == kRendererIntermediate)
        return nullptr;
    Tavro::Renderer* renderer = dynamic_cast<Tavro::Renderer*>(entry.renderer);
    if (renderer == nullptr || !renderer->GetUseLightProbes())
        return nullptr;
    // The caller's pointer is set even when the answer is null, so the returned renderer decides,
    // not the pointer.
    probes = GetLevelLightProbes();
    return probes != nullptr && probes->GetProbeCount() > 0 ? renderer : nullptr;
}
} // namespace

// Splits the object's lights in score order. With two pixel lights allowed and seven automatic
// point lights on screen, the first two become pixel lights, the next four vertex lights and the
// last goes into the harmonics. Each call appends exactly one record, even with no lights.
void SelectForwardLights(const LightRegistry& registry, const VisibleEntry& entry, bool hasLightmap,
                         bool dualLightmaps, bool vertexLitFallback, int maxPixelLights,
                         bool noAdditionalPixelLights, const ColorRGBAf& ambient, ForwardLightStorage& storage,
                         std::vector<LightScoreEntry>& lights)
{
    LightProbes* probes = nullptr;
    Tavro::Renderer* probeLit = ProbeLitRenderer(entry, probes);
    const bool useProbes = probeLit != nullptr;
    // With dual lightmaps, lights covered by probes alone stay in the list; a lightmap takes
    // automatically baked ones out in either case.
    GatherObjectLights(registry, entry, hasLightmap || (useProbes && !dualLightmaps), lights);

    ForwardObjectLights record;
    std::fill(record.sh, record.sh + 27, 0.0f);
    record.mainLight = nullptr;
    record.pixelLightCount = 0;
    record.vertexLightCount = 0;
    record.lastPixelLightFade = 1.0f;
    record.lastVertexLightFade = 1.0f;
    // An index and not a pointer, because the shared list may move as it grows.
    record.firstLight = int(storage.lights.size());
    const int count = int(lights.size());

    // The fallback takes the strongest lights whatever their type, and leaves the main light null
    // and the coefficients at zero, without even the ambient.
    if (vertexLitFallback)
    {
        const int n = std::min(std::min(count, DeviceCaps.maxLights), 8);
        record.vertexLightCount = n;
        for (int i = 0; i < n; i++)
            storage.lights.push_back(lights[size_t(i)].light);
        storage.records.push_back(record);
        return;
    }

    const int layer = entry.renderer->GetLayer();
    const UInt32 layerBit = layer >= 0 && layer < 32 ? (1u << layer) : 0u;
    Light* main = registry.GetMainLight();
    // The registry's main light is dropped for this object when its mask excludes the layer, when
    // it has a cookie, or when the probes already hold it. The loop may then choose the strongest
    // suitable directional light instead.
    if (main != nullptr && ((main->GetCullingMask() & layerBit) == 0 || main->GetCookie() != nullptr ||
                            (useProbes && !dualLightmaps && main->IsBakedAuto())))
        main = nullptr;
    // SetSHConstants multiplies the constant coefficient by 0.28209478; times 3.5449078 that is 1,
    // so the ambient colour comes out unchanged.
    record.sh[0] = ambient.r * 3.5449078f;
    record.sh[1] = ambient.g * 3.5449078f;
    record.sh[2] = ambient.b * 3.5449078f;

    // Pixel lights go straight into the storage (every important light on
    // screen is one, however many); the vertex lights follow them there.
    int pixelCount = 0;
    Light* vertex[4];
    int vertexCount = 0;
    int cut = -1;
    for (int i = 0; i < count; i++)
    {
        Light* light = lights[size_t(i)].light;
        const bool realtime = light->GetType() != kLightTypeArea &&
                              (!light->GetActuallyLightmapped() ||
                               light->GetLightmappingMode() == kLightmappingRealtimeOnly);
        const bool mainEligible = !hasLightmap || !realtime;
        const int mode = light->GetRenderMode();
        if (light == main && mainEligible)
            continue;
        if (main == nullptr && light->GetType() == kLightTypeDirectional && mode != kLightRenderNotImportant &&
            light->GetCookie() == nullptr && mainEligible)
        {
            main = light;
            continue;
        }
        if ((mode == kLightRenderImportant || (mode == kLightRenderAuto && pixelCount < maxPixelLights)) &&
            !noAdditionalPixelLights)
        {
            // An off-screen light uses up none of the pixel budget, and it does not move on to the
            // vertex lights either.
            if (lights[size_t(i)].onScreen)
            {
                storage.lights.push_back(light);
                pixelCount++;
            }
            // Remembers the automatic light that used up the budget, the one that would flip
            // between pixel and vertex lighting as scores change.
            if (pixelCount == maxPixelLights && mode != kLightRenderImportant)
                cut = i;
            continue;
        }
        if (hasLightmap)
            continue;
        // Directional lights have no position for the vertex slots, so they go into the harmonics,
        // as does every light after the fourth vertex light.
        if (light->GetType() == kLightTypeDirectional || vertexCount >= 4)
            AddLightToSH(1.0f, entry, *light, record.sh);
        else
            vertex[vertexCount++] = light;
    }
    record.mainLight = main;

    bool insertHitCap = false;
    // FadeAround reads both neighbours, so the first and last entries, and a cut of -1 for none,
    // get no fade.
    if (cut > 0 && cut < count - 1)
    {
        record.lastPixelLightFade = FadeAround(lights, cut);
        if (!hasLightmap)
        {
            Light* faded = lights[size_t(cut)].light;
            // The share the pixel light gives up comes back in cheaper form: at a fade of 0.7 the
            // remaining 0.3 goes to the harmonics or a vertex slot, so the total brightness holds.
            const float weight = 1.0f - record.lastPixelLightFade;
            if (faded->GetType() == kLightTypeDirectional)
                AddLightToSH(weight, entry, *faded, record.sh);
            else
            {
                // Makes room at slot 0, where SetupForwardBaseLights expects the fading light.
                // With four vertex lights the first three move up and the weakest drops out.
                for (int k = std::min(vertexCount, 3); k > 0; k--)
                    vertex[k] = vertex[k - 1];
                vertex[0] = faded;
                insertHitCap = vertexCount == 4;
                vertexCount = std::min(vertexCount + 1, 4);
            }
        }
    }
    if (vertexCount > 0)
    {
        // The index of the last light used counts the lights in use, not
        // where the last vertex light was gathered.
        const int last = pixelCount + vertexCount - 1 - (insertHitCap ? 1 : 0);
        if (last > 0 && last < count - 1)
            record.lastVertexLightFade = FadeAround(lights, last);
    }
    record.pixelLightCount = pixelCount;
    record.vertexLightCount = vertexCount;
    if (useProbes)
    {
        float coefficients[27], weights[4], t = 0.0f;
        int cell = -1;
        probes->GetInterpolatedLightProbe(probeLit->GetLightProbeSamplePosition(&entry.transform.worldBounds),
                                          probeLit, coefficients, cell, weights, t);
        // Added on top of the ambient and the lights already gathered, not in their place.
        for (int i = 0; i < 27; i++)
            record.sh[i] += coefficients[i];
    }
    // The vertex lights must directly follow this object's pixel lights, since readers find them
    // at the pixel light count past the first light.
    for (int i = 0; i < vertexCount; i++)
        storage.lights.push_back(vertex[i]);
    storage.records.push_back(record);
}

// The vertex path takes the strongest lights up to the device's limit and at most 8: twelve lights
// on a device with 8 slots leave the four weakest out. An object without lights still gets a
// record, with a count of 0.
void SelectVertexLights(const LightRegistry& registry, const VisibleEntry& entry, bool hasLightmap,
                        VertexLightStorage& storage, std::vector<LightScoreEntry>& lights)
{
    GatherObjectLights(registry, entry, hasLightmap, lights);
    VertexObjectLights record;
    record.count = std::min(std::min(int(lights.size()), DeviceCaps.maxLights), 8);
    record.firstLight = int(storage.lights.size());
    for (int i = 0; i < record.count; i++)
        storage.lights.push_back(lights[size_t(i)].light);
    storage.records.push_back(record);
}

// Packs the nine coefficients per channel into seven vectors: one linear and one quadratic for
// each channel, and a last one shared by all three.
void SetSHConstants(const float sh[27], BuiltinShaderParamValues& builtins)
{
    static const char* const kA[3] = {"tavro_SHAr", "tavro_SHAg", "tavro_SHAb"};
    static const char* const kB[3] = {"tavro_SHBr", "tavro_SHBg", "tavro_SHBb"};
    for (int ch = 0; ch < 3; ch++)
    {
        const float* c = sh + ch;
        auto k = [c](int i) { return c[i * 3]; };
        const int a = BuiltinVector(kA[ch]);
        const int b = BuiltinVector(kB[ch]);
        // The w part subtracts a third of the 0.23654369 used for z squared below, which is the
        // -1/3 inside that basis function folded into the constant.
        if (a >= 0)
            builtins.SetVector(a, -0.32573497f * k(3), -0.32573497f * k(1), 0.32573497f * k(2),
                               0.28209478f * k(0) - 0.07884789f * k(6));
        if (b >= 0)
            builtins.SetVector(b, 0.2731371f * k(4), -0.2731371f * k(5), 0.23654369f * k(6), -0.2731371f * k(7));
    }
    static const int shc = BuiltinVector("tavro_SHC");
    if (shc >= 0)
        builtins.SetVector(shc, 0.13656855f * sh[24], 0.13656855f * sh[25], 0.13656855f * sh[26], 1.0f);
}

namespace
{
// The w component tells shaders how to read the vector: 0 for a direction towards the light, 1 for
// a position.
void SetMainLightParams(const Light& light, const Vector3f& position, float w, float fade)
{
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // Looked up on the first call and kept, so a name not found then stays skipped for the rest of
    // the run.
    static const int lightPos = BuiltinVector("_WorldSpaceLightPos0");
    static const int lightMatrix = BuiltinMatrix("_LightMatrix0");
    if (lightPos >= 0)
        values.SetVector(lightPos, position.x, position.y, position.z, w);
    if (lightMatrix >= 0)
        light.GetLightMatrix(light.GetWorldToLocalMatrixNoScale(), values.GetWritableMatrix(lightMatrix));
    light.SetLightKeyword();
    light.SetPropsToShaders(fade);
}
} // namespace

// The list must start at this object's first light, because the vertex lights are read at an
// offset of its pixel light count.
void SetupForwardBaseLights(const ForwardObjectLights& lights, Light* const* lightList)
{
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    SetSHConstants(lights.sh, values);

    // Unused slots keep a black colour, so they add no light whatever their position and
    // attenuation.
    float px[4] = {0, 0, 0, 0}, py[4] = {0, 0, 0, 0}, pz[4] = {0, 0, 0, 0}, atten[4] = {1, 1, 1, 1};
    ColorRGBAf colors[4] = {ColorRGBAf(0, 0, 0, 0), ColorRGBAf(0, 0, 0, 0), ColorRGBAf(0, 0, 0, 0),
                            ColorRGBAf(0, 0, 0, 0)};
    const int count = std::min(lights.vertexLightCount, 4);
    for (int i = 0; i < count; i++)
    {
        const Light& light = *lightList[lights.pixelLightCount + i];
        const Vector3f rgb = LinearColor(light);
        float scale = 2.0f * light.GetIntensity();
        // Slot 0 takes the share the last pixel light gives up: a pixel fade of 0.7 leaves it 0.3.
        // This goes first, so with a single vertex light the pixel fade wins over the vertex fade.
        if (i == 0 && lights.lastPixelLightFade != 1.0f)
            scale *= 1.0f - lights.lastPixelLightFade;
        else if (i == count - 1)
            scale *= lights.lastVertexLightFade;
        colors[i] = ColorRGBAf(rgb.x * scale, rgb.y * scale, rgb.z * scale, light.GetColor().a * scale);
        const Vector3f& p = light.GetWorldPosition();
        px[i] = p.x;
        py[i] = p.y;
        pz[i] = p.z;
        atten[i] = light.QuadraticAttenuation();
    }
    static const int posX = BuiltinVector("tavro_4LightPosX0");
    static const int posY = BuiltinVector("tavro_4LightPosY0");
    static const int posZ = BuiltinVector("tavro_4LightPosZ0");
    static const int atten0 = BuiltinVector("tavro_4LightAtten0");
    if (posX >= 0)
    {
        values.SetVector(posX, px[0], px[1], px[2], px[3]);
        values.SetVector(posY, py[0], py[1], py[2], py[3]);
        values.SetVector(posZ, pz[0], pz[1], pz[2], pz[3]);
        values.SetVector(atten0, atten[0], atten[1], atten[2], atten[3]);
    }
    for (int i = 0; i < 4; i++)
        values.SetVector(kShaderVecLight0Diffuse + i, colors[i].r, colors[i].g, colors[i].b, colors[i].a);
    static const int vertexLightOn = ShaderKeywordIndexForName("VERTEXLIGHT_ON");
    // Switched both ways, since the keyword would otherwise stay on from the object before.
    if (count > 0)
        GetEnabledShaderKeywords().Enable(vertexLightOn);
    else
        GetEnabledShaderKeywords().Disable(vertexLightOn);

    if (lights.mainLight != nullptr)
    {
        const Light& main = *lights.mainLight;
        SetMainLightParams(main, main.GetWorldDirection(Vector3f(0, 0, -1)), 0.0f, 1.0f);
    }
    else
    {
        static const int lightColor = BuiltinVector("_LightColor0");
        // Without a main light the colour is set to black, or the colour of an earlier object's
        // light would remain in the constants.
        if (lightColor >= 0)
            values.SetVector(lightColor, 0, 0, 0, 0);
    }
}

// Sets up one additional light. The fade scales its colour properties and should be the record's
// pixel fade for the light at the cut.
void SetupForwardAddLight(const Light& light, float fade)
{
    if (light.GetType() == kLightTypeDirectional)
        SetMainLightParams(light, light.GetWorldDirection(Vector3f(0, 0, -1)), 0.0f, fade);
    else
        SetMainLightParams(light, light.GetWorldPosition(), 1.0f, fade);
}

void LoadVertexLights(int count, Light* const* lights)
{
    const int n = std::min(count, DeviceCaps.maxLights);
    for (int i = 0; i < n; i++)
        lights[i]->SetupVertexLight(i);
    // Slots from n upwards are switched off, so lights of the previous object do not shine on this
    // one; a count of 0 disables them all.
    GetGfxDevice().DisableLightsFrom(n);
}
