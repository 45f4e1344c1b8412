/*
 * Renders one light's shadow map for a camera, blurs the screen-space result, and publishes the
 * keywords and shader parameters that go with both. RenderShadowMaps drives the work: it picks the
 * cascade splits, takes a temporary target, gathers casters through the scene cull, then sets up a
 * view per cube face, spot cone or cascade and hands it to RenderShadowCasters. A bit mask on each
 * caster links the two, choosing which casters go into which view. Sizes, splits and matrices flow
 * out to the caller, while device state and builtin shader values are shared and set just before
 * the draws that use them.
 */
#include "Runtime/Camera/Shadows/Shadows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Geometry/FrustumCorners.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

using Tavro::Camera;
using Tavro::Light;
using namespace Tavro;

namespace
{
// Its negative marks a cascade without a sphere: no squared distance is below it, and the caster
// test in RenderShadowMaps recognises it by w < 0.
const float kInf = std::numeric_limits<float>::infinity();

// Not owned here; null means no terrain gets asked for casters.
ShadowScriptingHooks* gShadowScriptingHooks = nullptr;

// Keyword indices looked up by name once, so switching a keyword per light costs no string search.
struct ShadowKeywords
{
    int off, depth, screen, cube, soft, splitSpheres, native;
    ShadowKeywords()
        : off(ShaderKeywordIndexForName("SHADOWS_OFF")), depth(ShaderKeywordIndexForName("SHADOWS_DEPTH")),
          screen(ShaderKeywordIndexForName("SHADOWS_SCREEN")), cube(ShaderKeywordIndexForName("SHADOWS_CUBE")),
          soft(ShaderKeywordIndexForName("SHADOWS_SOFT")),
          splitSpheres(ShaderKeywordIndexForName("SHADOWS_SPLIT_SPHERES")),
          native(ShaderKeywordIndexForName("SHADOWS_NATIVE"))
    {
    }
};

const ShadowKeywords& Keywords()
{
    // Built on the first call rather than at static initialisation, so the name lookups don't
    // depend on the order in which other globals are set up.
    static const ShadowKeywords keywords;
    return keywords;
}

void SetKeyword(int index, bool on)
{
    ShaderKeywordSet& set = GetEnabledShaderKeywords();
    if (on)
        set.Enable(index);
    else
        set.Disable(index);
}

// A name the lookup doesn't find is skipped silently, so a misspelt parameter shows up only as a
// stale value in the shader.
void SetBuiltinVector(const char* name, const Vector4f& value)
{
    int index = -1;
    if (FindBuiltinVectorParam(name, index))
        GetGfxDevice().GetBuiltinParamValues().SetVector(index, value.x, value.y, value.z, value.w);
}

void SetBuiltinMatrix(const char* name, const Matrix4x4f& value)
{
    int index = -1;
    if (FindBuiltinMatrixParam(name, index))
        GetGfxDevice().GetBuiltinParamValues().GetWritableMatrix(index) = value;
}

void SetGlobalVector(const char* name, const Vector4f& value)
{
    Lumerka::GetGlobalProperties()->SetVector(FastPropertyName(name).index, value);
}

// The clip planes and projection range of the view being rendered, as
// cameras publish theirs.
void PublishClipPlanes(float near, float far)
{
    // Callers load the projection and view matrices first and publish afterwards, so the published
    // values belong to the view about to be drawn. With near 0.4 and far 10 the vector ends in
    // 0.4, 10, 0.1; x is -1 when the device flips its projection.
    PublishCameraClipPlanes();
    SetBuiltinVector("_ProjectionParams",
                     Vector4f(GetGfxDevice().GetFlipProjection() ? -1.0f : 1.0f, near, far, 1.0f / far));
}

// Carries the format and the cube flag through the untyped user pointer of the size-fitting
// callback, which itself passes only a width and a height.
struct EstimateData
{
    int format;
    bool cube;
};

int EstimateCallback(int width, int height, void* user)
{
    const EstimateData& data = *static_cast<EstimateData*>(user);
    return EstimateShadowMapKB(width, height, data.format, data.cube);
}

// Starts a map from white colour and depth 1, the values that stay in texels no caster covers.
void ClearTarget()
{
    const float white[4] = {1, 1, 1, 1};
    GetGfxDevice().Clear(kGfxClearAll, white, 1.0f, 0);
}

// Components of a world position along the light's axes. There is no translation, so results are
// measured from the world origin, and right * x + up * y + forward * z leads back to the world
// point.
Vector3f ToLight(const Vector3f& p, const Vector3f& right, const Vector3f& up, const Vector3f& forward)
{
    return Vector3f(Dot(p, right), Dot(p, up), Dot(p, forward));
}

// Scale and offset of [0, 1] shadow coordinates into a cascade's tile.
Matrix4x4f TileMatrix(int cascade, int columns, int rows)
{
    Matrix4x4f m;
    m.SetIdentity();
    if (columns == 1 && rows == 1)
        return m;
    // Tiles run along a row first, the same layout the viewports in RenderShadowMaps use; the two
    // must change together. In a 2 × 2 map cascade 3 gets scale 0.5 and offset (0.5, 0.5), and in
    // a 2 × 1 map cascade 1 gets scale (0.5, 1) and offset (0.5, 0).
    const int column = cascade % columns;
    const int row = cascade / columns;
    m.Get(0, 0) = 1.0f / float(columns);
    m.Get(1, 1) = 1.0f / float(rows);
    m.Get(0, 3) = float(column) / float(columns);
    m.Get(1, 3) = float(row) / float(rows);
    return m;
}
} // namespace

// Maps clip coordinates from [-1, 1] to [0, 1]: -1 becomes 0, 0 becomes 0.5 and 1 stays 1. The
// offsets sit in the fourth column and are multiplied by w, so the mapping also holds for
// perspective projections before the divide.
Matrix4x4f ShadowTextureBiasMatrix()
{
    Matrix4x4f bias;
    bias.SetIdentity();
    for (int i = 0; i < 3; i++)
    {
        bias.Get(i, i) = 0.5f;
        bias.Get(i, 3) = 0.5f;
    }
    return bias;
}

bool DeviceSupportsShadows()
{
    // One answer for every light type: a device without cubemap rendering reports no shadows at
    // all, even for directional and spot lights.
    return DeviceCaps.hasRenderToTexture && DeviceCaps.shaderCaps >= 20 &&
           DeviceCaps.supportsRenderTextureFormat[kRTFormatDepth] && DeviceCaps.hasRenderToCubemap &&
           DeviceCaps.npotSupport != 0;
}

// Clears each shadow keyword besides switching SHADOWS_OFF on, because the set is global and would
// otherwise keep the choice made for the previous light.
void SetNoShadowsKeywords()
{
    const ShadowKeywords& k = Keywords();
    SetKeyword(k.off, true);
    SetKeyword(k.depth, false);
    SetKeyword(k.screen, false);
    SetKeyword(k.cube, false);
    SetKeyword(k.soft, false);
    SetKeyword(k.splitSpheres, false);
    SetKeyword(k.native, false);
}

// Leaves exactly one of the screen, cube and depth keywords on. Screen space is tested first, so
// it wins even for a point light.
void SetShadowsKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed)
{
    const ShadowKeywords& k = Keywords();
    SetKeyword(k.off, false);
    // Reset up front because only the depth branch below decides it; the screen and cube branches
    // rely on it being off.
    SetKeyword(k.native, false);
    SetKeyword(k.soft, softAllowed && shadowType == kShadowsSoft);
    QualitySettings* quality = GetQualitySettingsPtr();
    const bool stable = quality != nullptr && quality->GetCurrent().shadowProjection == 1;
    // RenderShadowMaps fills the split spheres under projection setting 1. Under setting 0 they
    // keep their negative infinite w, so shaders must not select cascades by them.
    SetKeyword(k.splitSpheres, lightType == kLightTypeDirectional && shadowType != kShadowsNone && stable);
    if (screenSpace)
    {
        SetKeyword(k.screen, true);
        SetKeyword(k.depth, false);
        SetKeyword(k.cube, false);
    }
    else if (lightType == kLightTypePoint)
    {
        SetKeyword(k.cube, true);
        SetKeyword(k.depth, false);
        SetKeyword(k.screen, false);
    }
    else
    {
        SetKeyword(k.depth, true);
        SetKeyword(k.cube, false);
        SetKeyword(k.screen, false);
        SetKeyword(k.native, DeviceCaps.hasNativeShadowMap);
    }
}

void SetupShadowFadeParams(const Camera& camera, float strength, Vector4f& data, Vector4f& fade)
{
    const float d = GetShadowDistanceForCamera(camera);
    // The camera position and the plain shadow distance are the defaults for the close fit, where
    // ComputeShadowSphere returns false and leaves both untouched. The w of fade tells the shader
    // which case applies.
    Vector3f centre = camera.GetPosition();
    float radius = d;
    const bool sphere = ComputeShadowSphere(camera, centre, radius);
    data = ShadowFadeData(strength, radius, d, camera.GetFar());
    fade = Vector4f(centre.x, centre.y, centre.z, sphere ? 1.0f : 0.0f);
}

// Publishes cascades 1 to 3 only; m[0] is not set here. The five split distances are borders, so
// cascade i covers d[i] to d[i + 1], read from the same component of the near and far vectors.
void SetCascadedShadowShaderParams(const Matrix4x4f m[4], const float d[5], const Vector4f spheres[4])
{
    SetBuiltinMatrix("_World2Shadow1", m[1]);
    SetBuiltinMatrix("_World2Shadow2", m[2]);
    SetBuiltinMatrix("_World2Shadow3", m[3]);
    SetBuiltinVector("_LightSplitsNear", Vector4f(d[0], d[1], d[2], d[3]));
    SetBuiltinVector("_LightSplitsFar", Vector4f(d[1], d[2], d[3], d[4]));
    static const char* const kSpheres[4] = {"tavro_ShadowSplitSpheres0", "tavro_ShadowSplitSpheres1",
                                            "tavro_ShadowSplitSpheres2", "tavro_ShadowSplitSpheres3"};
    for (int i = 0; i < 4; i++)
        SetBuiltinVector(kSpheres[i], spheres[i]);
    // The four squared radii are packed together so that one comparison can test all cascades; an
    // unused cascade holds negative infinity and never matches.
    SetBuiltinVector("tavro_ShadowSplitSqRadii", Vector4f(spheres[0].w, spheres[1].w, spheres[2].w, spheres[3].w));
}

int EstimateShadowMapKB(int width, int height, int format, bool cube)
{
    // Widened before multiplying: an 8192 × 8192 cube at 12 bytes per texel is about 4.8 billion
    // bytes, past the range of a 32-bit int. A 1024 × 1024 ARGB32 map gives 8192 KB, and six times
    // that as a cube.
    const int64_t texels = int64_t(width) * int64_t(height) * (cube ? 6 : 1);
    // Four bytes of colour or depth texture, four of depth buffer.
    const int colourBytes = format == kRTFormatARGB32 || format == kRTFormatDepth || format == kRTFormatShadowMap ? 4 : 8;
    return int((texels * (colourBytes + 4)) / 1024);
}

// Draws the casters whose mask has the bit of the given cascade. The caller must already have set
// the target, viewport, projection, view and masks. Each pass range in a caster indexes into
// passes, so both lists have to come from the same cull.
void RenderShadowCasters(int cascade, const Vector3f&, std::vector<ShadowCasterEntry>& casters,
                         const std::vector<ShadowCasterPass>& passes)
{
    // The selection holds indices: no allocation for the usual caster counts.
    const size_t kInline = 248;
    UInt32 inlineSelection[kInline];
    std::vector<UInt32> heapSelection;
    UInt32* selection = inlineSelection;
    if (casters.size() > kInline)
    {
        // Sized once and not resized afterwards, so the raw pointer taken from it stays valid for
        // the whole call.
        heapSelection.resize(casters.size());
        selection = heapSelection.data();
    }
    size_t count = 0;
    // Cascade 0 tests bit 1, cascade 2 tests bit 4. Point lights use cascade 0 for each face and
    // rewrite the masks in between.
    const UInt32 bit = 1u << cascade;
    for (size_t i = 0; i < casters.size(); i++)
        if (casters[i].mask & bit)
            selection[count++] = UInt32(i);

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.QueryViewMatrix();
    const Matrix4x4f savedWorld = device.QueryWorldMatrix();
    device.SetFadeVector(1.0f);
    // Counted per call, so a caster drawn into three cascades adds three.
    device.GetStats().shadowCasters += int(count);
    for (size_t s = 0; s < count; s++)
    {
        ShadowCasterEntry& caster = casters[selection[s]];
        BaseRenderer& renderer = *caster.renderer;
        // The snapshot read next is only current after this refresh; drawing from an outdated one
        // would put the shadow where the object used to be.
        renderer.RefreshTransformInfoIfDirty();
        const TransformSnapshot& snapshot = renderer.GetTransformInfo();
        device.SetWorldMatrixWithFlags(snapshot.worldMatrix, snapshot.transformKind);
        for (UInt32 p = caster.firstPass; p < caster.endPass; p++)
        {
            const ShadowCasterPass& pass = passes[p];
            // Null means the pass could not be applied, so there are no channels to draw with and
            // this subset is skipped.
            const ChannelBinding* channels = pass.material->ApplyShadowCasterPass();
            if (channels != nullptr)
                renderer.Render(pass.subsetIndex, *channels);
        }
    }
    // View and world go back to what the caller had loaded. The projection isn't touched here, so
    // it stays as the caller set it.
    device.LoadViewMatrix(savedView);
    device.LoadWorldMatrix(savedWorld);
}

// Stores the bare pointer without taking ownership: the hooks must outlive their registration, and
// passing null unregisters them.
void SetShadowScriptingHooks(ShadowScriptingHooks* hooks)
{
    gShadowScriptingHooks = hooks;
}

ShadowScriptingHooks* GetShadowScriptingHooks()
{
    return gShadowScriptingHooks;
}

// Returns a temporary buffer the caller must give back to the RenderBufferManager, or null when
// the light has no shadow to draw: no receivers, no camera, no usable target or no casters. On
// success the map is still the active target and the last projection and view remain loaded, so
// the caller restores those. For a point light out[0] stays as passed in.
RenderTexture* RenderShadowMaps(ShadowCullData& cull, const MinMaxAABB& receivers, bool excludeLightmapped,
                                Light& light, Matrix4x4f out[4], ShadowCascadeData& cascades)
{
    if (receivers.IsEmpty() || cull.camera == nullptr)
        return nullptr;
    Camera& camera = *cull.camera;
    GfxDevice& device = GetGfxDevice();
    QualitySettings* quality = GetQualitySettingsPtr();
    const int type = light.GetType();
    const int projectionMode = quality != nullptr ? quality->GetCurrent().shadowProjection : 1;

    // Cascades.
    cascades.resolutionShift = ShadowResolutionShift(light.GetShadowResolution());
    float* d = cascades.splitDistances;
    float* f = cascades.splitFractions;
    int count = 1;
    // Only a directional light seen through a perspective camera is split; the others use one
    // range from the near plane to the shadow distance.
    if (type == kLightTypeDirectional && !camera.GetOrthographic())
    {
        if (device.GetRenderer() != kGfxRendererOpenGLES20 && quality != nullptr)
        {
            const int wanted = quality->GetCurrent().shadowCascades;
            // Rounds the setting down to a supported count: 3 gives 2, 5 gives 4, and 0 or 1 gives
            // 1.
            count = wanted >= 4 ? 4 : (wanted >= 2 ? 2 : 1);
        }
        CalculateShadowSplits(camera.GetNear(), cull.shadowDistance, count, d, f);
    }
    else
    {
        d[0] = camera.GetNear();
        d[1] = cull.shadowDistance;
        f[0] = 0.0f;
        f[1] = 1.0f;
    }
    // Unused borders keep growing so that all four published ranges stay in ascending order. With
    // one cascade ending at 50 the rest become 55, 60.5 and 66.55.
    for (int i = count + 1; i <= 4; i++)
    {
        d[i] = d[i - 1] * 1.1f;
        f[i] = f[i - 1] * 1.1f;
    }
    cascades.cascadeCount = count;
    for (int i = 0; i < 4; i++)
    {
        // Reset for all four, because only the stable fit writes spheres later and the caster test
        // must be able to tell the missing ones.
        cascades.splitSpheres[i] = Vector4f(0, 0, 0, -kInf);
        if (i >= count)
            out[i].SetZero();
    }

    // Size and format.
    if (type == kLightTypePoint && !DeviceCaps.hasRenderToCubemap)
        return nullptr;
    ShadowMapSizeInput sizeInput;
    sizeInput.lightType = type;
    sizeInput.viewWidth = cull.viewWidth;
    sizeInput.viewHeight = cull.viewHeight;
    sizeInput.rectWidth = light.GetScreenRect().width;
    sizeInput.rectHeight = light.GetScreenRect().height;
    sizeInput.resolutionPreset = light.GetShadowResolution();
    sizeInput.cascadeCount = count;
    sizeInput.videoMemoryMB = DeviceCaps.videoMemoryMB;
    sizeInput.maxRenderTextureSize = DeviceCaps.maxRenderTextureSize;
    sizeInput.maxCubeMapSize = DeviceCaps.maxCubeMapSize;
    ShadowMapSize size = CalculateShadowMapSize(sizeInput);
    const bool cube = type == kLightTypePoint;
    // Point lights use a colour cube. The others use a depth texture, in the hardware compare
    // format where the device has it; that choice also decides the buffer flags and the filter
    // mode below.
    const int format = cube ? kRTFormatARGB32 : (DeviceCaps.hasNativeShadowMap ? kRTFormatShadowMap : kRTFormatDepth);
    EstimateData estimate = {format, cube};
    const int budget = ShadowMapBudgetKB(DeviceCaps.videoMemoryMB, double(device.GetRenderTextureMemory()));
    // The estimate depends on the format and cube flag, so both must be settled before the size is
    // fitted to the memory budget.
    size = FitShadowMapToBudget(size, budget, EstimateCallback, &estimate);
    if (size.width < 5 || size.height < 5)
        return nullptr;

    RenderBufferManager* buffers = GetRenderBufferManagerPtr();
    if (buffers == nullptr)
        return nullptr;
    const int flags = (cube ? kTempBufferCube : 0) | (format == kRTFormatShadowMap ? kTempBufferShadowCompare : 0);
    // From here on the function holds a buffer, so each early return has to release it first.
    RenderTexture* map = buffers->GetTempBuffer(size.width, size.height, kDepthFormat24, format, flags,
                                                kTempBufferLinear);
    if (map == nullptr)
        return nullptr;
    map->SetFilterMode(format == kRTFormatShadowMap ? 1 : 0);
    if (!map->IsCreated() && !map->Create())
    {
        buffers->ReleaseTempBuffer(map);
        return nullptr;
    }

    // Casters.
    std::vector<ShadowCasterEntry> casters;
    // Casters refer to this list by index, not by pointer, since it may reallocate while the cull
    // appends to it.
    std::vector<ShadowCasterPass> passes;
    casters.reserve(64);
    passes.reserve(64);
    ShadowCasterCullContext ctx;
    ctx.cullData = &cull;
    ctx.casters = &casters;
    ctx.passes = &passes;
    ctx.excludeLightmapped = excludeLightmapped;
    // A caster must be on a layer that both the camera and the light include. If the masks share
    // no layer the cull is skipped, the caster list stays empty and the function takes the empty
    // exit below.
    ctx.layerMask = camera.GetCullingMask() & light.GetCullingMask();
    IntermediateRendererList& intermediates = camera.GetIntermediateRenderers();
    const size_t intermediateCount = intermediates.size();
    RendererScene* scene = GetRendererScenePtr();
    if (scene != nullptr && camera.GetNear() < cull.shadowDistance && ctx.layerMask != 0)
    {
        // Terrains queue their trees' casters as intermediate renderers of
        // the camera; the count was taken first, so they are dropped again
        // with the ones this light's cull adds. Without a cull nothing would
        // use them.
        if (gShadowScriptingHooks != nullptr)
            gShadowScriptingHooks->CullAllTerrainsShadowCaster(light);
        CullQuery query;
        camera.FillCullQuery(query, false);
        // Overrides what the camera put into the query. The camera's own planes would drop casters
        // outside the view whose shadows still fall into it.
        query.planeCount = ComputeLightShadowCullPlanes(cull, light, query.planes);
        query.useOcclusionCulling = 0;
        query.layerCullMode = kLayerCullNone;
        SceneCullCallback callback = CullDirectionalShadowCaster;
        if (type == kLightTypeSpot)
        {
            // The light shines along its local +z while a view matrix looks down -z, so z is
            // mirrored: a point 5 units ahead of the light lands at z = -5.
            Matrix4x4f mirror;
            mirror.SetScale(Vector3f(1, 1, -1));
            ctx.spotView = mirror * light.GetWorldToLocalMatrixNoScale();
            // Culling starts almost at the light, whereas the map drawn later starts at 0.04 ×
            // range. The collected set is therefore the wider of the two.
            ctx.spotProjection.SetPerspectiveCotan(light.GetSpotCotanHalfAngle(), 0.0001f, light.GetRange());
            ExtractFrustumPlanes(ctx.spotProjection * ctx.spotView, ctx.spotPlanes);
            callback = CullSpotShadowCaster;
        }
        else if (type == kLightTypePoint)
        {
            ctx.pointPosition = light.GetWorldPosition();
            ctx.pointRange = light.GetRange();
            callback = CullPointShadowCaster;
        }
        // Runs after the terrain hook so that trees queued as intermediate renderers are culled
        // along with the scene.
        scene->CullForView(query, callback, &ctx, &intermediates);
    }
    if (casters.empty())
    {
        ClearIntermediateRenderers(intermediates, intermediateCount);
        buffers->ReleaseTempBuffer(map);
        return nullptr;
    }

    // Wireframe would fill the map with triangle edges instead of solid casters. The old state is
    // restored after the last draw.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    // A caster can be added without growing the bounds, so they may be empty although casters
    // exist; the receivers then stand in.
    const MinMaxAABB fitting = ctx.casterBounds.IsEmpty() ? receivers : ctx.casterBounds;
    const Vector3f position = light.GetWorldPosition();
    const Vector3f forward = light.GetWorldDirection(Vector3f(0, 0, 1));
    const float bias = light.GetShadowSettings().m_Bias;
    const Matrix4x4f textureBias = ShadowTextureBiasMatrix();

    if (type == kLightTypePoint)
    {
        // Each row holds a face's right, up and backward axes, then its look direction, in the
        // order +x, -x, +y, -y, +z, -z. The backward axis is the negated look direction because
        // views look down -z.
        static const float kFaces[6][4][3] = {
            {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}},  {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}},
            {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}},    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}},
            {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}},   {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
        };
        const float range = light.GetRange();
        SetBuiltinVector("_LightPositionRange", Vector4f(position.x, position.y, position.z, 1.0f / range));
        // The near plane shrinks with small lights: range 10 gives 0.01, range 0.5 gives 0.005.
        // The far plane lies 1% beyond the range, so a surface exactly at the range isn't clipped.
        const float near = std::min(0.01f, 0.01f * range);
        const float far = 1.01f * range;
        Matrix4x4f projection;
        // Six square 90° views meet edge to edge and cover every direction around the light.
        projection.SetPerspective(90.0f, 1.0f, near, far);
        for (int face = 0; face < 6; face++)
        {
            RenderTexture::SetActive(map, face);
            ClearTarget();
            Matrix4x4f basis, translate;
            basis.SetBasisTransposed(Vector3f(kFaces[face][0][0], kFaces[face][0][1], kFaces[face][0][2]),
                                     Vector3f(kFaces[face][1][0], kFaces[face][1][1], kFaces[face][1][2]),
                                     Vector3f(kFaces[face][2][0], kFaces[face][2][1], kFaces[face][2][2]));
            translate.SetTranslate(-position);
            const Matrix4x4f view = basis * translate;
            device.LoadProjectionMatrix(projection);
            device.LoadViewMatrix(view);
            PublishClipPlanes(near, far);
            SetGlobalVector("_ShadowProjectionParams", Vector4f(0, near, far, 0));
            Plane planes[6];
            ExtractFrustumPlanes(projection * view, planes);
            // Bit 0 is rewritten for each face and means "touches this face", tested against the
            // first four planes. A caster across a face border is drawn into both faces.
            for (ShadowCasterEntry& caster : casters)
                caster.mask = AABBIntersectsPlanes(caster.worldBounds, planes, 4) ? 1u : 0u;
            const Vector3f direction(kFaces[face][3][0], kFaces[face][3][1], kFaces[face][3][2]);
            RenderShadowCasters(0, direction, casters, passes);
        }
    }
    else if (type == kLightTypeSpot)
    {
        RenderTexture::SetActive(map);
        ClearTarget();
        Matrix4x4f mirror;
        mirror.SetScale(Vector3f(1, 1, -1));
        const Matrix4x4f view = mirror * light.GetWorldToLocalMatrixNoScale();
        // Near follows the range, so far / near is 25 for any spot light and depth precision is
        // spread the same way. Range 25 gives 1 to 25.
        const float near = 0.04f * light.GetRange();
        const float far = light.GetRange();
        Matrix4x4f projection;
        projection.SetPerspectiveCotan(light.GetSpotCotanHalfAngle(), near, far);
        device.LoadProjectionMatrix(projection);
        device.LoadViewMatrix(view);
        PublishClipPlanes(near, far);
        SetBuiltinVector("tavro_LightShadowBias", Vector4f(bias, 0, 0, 0));
        // Applied right to left: world to view, view to clip, clip to [0, 1]. The projection is a
        // perspective one, so the result still needs the divide by w.
        out[0] = textureBias * projection * view;
        SetGlobalVector("_ShadowProjectionParams", Vector4f(0, near, far, 0));
        RenderShadowCasters(0, forward, casters, passes);
    }
    else
    {
        RenderTexture::SetActive(map);
        // One clear for the whole map, before any cascade narrows the viewport to its tile; the
        // tile of a cascade that isn't drawn keeps the cleared values.
        ClearTarget();
        // One cascade uses the whole map, two lie side by side and four form a 2 × 2 grid.
        const int columns = count == 1 ? 1 : 2;
        const int rows = count == 4 ? 2 : 1;
        const int tileWidth = size.width / columns;
        const int tileHeight = size.height / rows;
        const Vector3f right = light.GetWorldDirection(Vector3f(1, 0, 0));
        const Vector3f up = light.GetWorldDirection(Vector3f(0, 1, 0));

        Vector3f corners[8];
        FrustumCornersFromMatrix(cull.clipToWorld, corners);
        const float pNear = cull.projectionNear;
        const float pFar = cull.projectionFar;
        // Fraction of the shadow distance down to which the camera frustum has to be covered. It
        // stays 1 for the close fit.
        float g = 1.0f;
        if (projectionMode == 1)
        {
            Matrix4x4f projection, inverse;
            camera.GetImplicitProjectionMatrix(pNear, pFar, projection);
            InvertMatrix4x4Full(projection, inverse);
            Vector4f c = inverse.MultiplyVector4(Vector4f(1, 1, 1, 1));
            if (std::fabs(c.w) > 1e-7f)
                c = Vector4f(c.x / c.w, c.y / c.w, c.z / c.w, 1.0f);
            // Length of the ray to a frustum corner per unit of view depth; its square is 3 for a
            // square 90° view.
            const float length = Magnitude(Vector3f(c.x, c.y, c.z)) / pFar;
            const float a = length * length;
            const float k = GetShadowSphereOffsetFactor(camera);
            // Solves for the depth at which the corner rays leave a sphere centred k shadow
            // distances ahead with radius 1 - k. Slices past that depth would lie outside the
            // sphere. With fov 90 and a square view, k = 0.2 and a = 3 give g ≈ 0.52.
            g = (k + std::sqrt(a * (1 - k) * (1 - k) - a * k * k + k * k)) / a;
        }
        // Turns the shadow depth into a fraction of the projection range the corners span. With
        // planes at 1 and 101, distance 100 and g = 0.52, t is 0.51, and a split fraction of 0.25
        // then lies at 0.1275.
        const float t = (cull.shadowDistance * g - pNear) / (pFar - pNear);

        // The depth range of everything that casts or receives.
        MinMaxAABB all = fitting;
        all.Encapsulate(receivers.GetMin());
        all.Encapsulate(receivers.GetMax());
        Vector3f allCorners[8];
        GetAABBCorners(all.ToAABB(), allCorners);
        float minDepth = kInf, maxDepth = -kInf;
        for (const Vector3f& c : allCorners)
        {
            const float z = Dot(c, forward);
            minDepth = std::min(minDepth, z);
            maxDepth = std::max(maxDepth, z);
        }
        // Z is half the depth range and scales the eye distance and both clip planes below.
        const float Z = 0.5f * (maxDepth - minDepth);
        const float midDepth = 0.5f * (maxDepth + minDepth);

        // Frames are computed for all cascades first, as the caster masks need every sphere before
        // anything is drawn. drawn starts false, so a cascade skipped by continue is left out of
        // the draw loop.
        struct Cascade
        {
            bool drawn = false;
            Matrix4x4f view, projection;
            float near = 0, far = 0;
        } info[4];
        for (int i = 0; i < count; i++)
        {
            // Written as a negated test so that a NaN, such as 0 / 0 when both projection planes
            // coincide, is rejected together with ranges that end before the near plane.
            if (!(t > 1e-5f))
                continue;
            const float splitNear = f[i] * t;
            const float splitFar = f[i + 1] * t;
            Vector3f slice[8];
            GetFrustumSplitCorners(corners, splitNear, splitFar, slice);
            float minX = kInf, maxX = -kInf, minY = kInf, maxY = -kInf;
            if (projectionMode == 0)
            {
                dynamic_array<Vector3f> points;
                // The close fit bounds only the part of the slice that can matter for the
                // receivers, so texels are not spent on empty space, but the frame changes size as
                // the view turns.
                ClipFrustumAndExtrudeToBounds(slice, forward, receivers, points);
                if (points.size() == 0)
                {
                    // Nothing of this slice receives: the cascade keeps a
                    // harmless frame and is not drawn.
                    info[i].view.SetIdentity();
                    info[i].projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
                    info[i].near = 0.1f;
                    info[i].far = 10.0f;
                    continue;
                }
                for (size_t p = 0; p < points.size(); p++)
                {
                    const Vector3f l = ToLight(points[p], right, up, forward);
                    minX = std::min(minX, l.x);
                    maxX = std::max(maxX, l.x);
                    minY = std::min(minY, l.y);
                    maxY = std::max(maxY, l.y);
                }
            }
            else
            {
                Vector3f centre;
                float radius = 0.0f;
                // A sphere around the slice has the same radius however the camera turns, so the
                // frame and its texel size stay constant. Snapping to whole texels depends on
                // that.
                FrustumBoundingSphere(slice, &centre, &radius);
                cascades.splitSpheres[i] = Vector4f(centre.x, centre.y, centre.z, radius * radius);
                const Vector3f l = ToLight(centre, right, up, forward);
                minX = l.x - radius;
                maxX = l.x + radius;
                minY = l.y - radius;
                maxY = l.y + radius;
            }
            const float w = maxX - minX;
            const float h = maxY - minY;
            // Kept in double because far from the world origin a float has too few digits left to
            // resolve a fraction of a texel.
            double cx = 0.5 * (double(minX) + double(maxX));
            double cy = 0.5 * (double(minY) + double(maxY));
            // Whole texels, so that a moving camera does not make the
            // shadow edges crawl.
            const double texelX = double(w) / double(std::max(tileWidth, 1));
            const double texelY = double(h) / double(std::max(tileHeight, 1));
            // A frame 512 units wide on 1024 texels has texels of 0.5, so 12.3 becomes 12.0 and
            // -12.3 becomes -12.0, since fmod keeps the sign. The test avoids fmod by zero for an
            // empty frame.
            if (texelX > 0.0)
                cx -= std::fmod(cx, texelX);
            if (texelY > 0.0)
                cy -= std::fmod(cy, texelY);
            const Vector3f centreWorld = right * float(cx) + up * float(cy) + forward * midDepth;
            // With depths from 20 to 60, Z is 20 and the middle 40: the eye sits at 18, near 2
            // reaches 20 and far 44 reaches 62, which encloses the whole range with a little to
            // spare.
            const Vector3f eye = centreWorld - forward * (1.1f * Z);
            Matrix4x4f frame;
            frame.SetPositionAndBasis(eye, right, up, -forward);
            InvertAffineMatrix4x4(frame, info[i].view);
            const float zNear = 0.1f * Z;
            const float zFar = 2.2f * Z;
            info[i].projection.SetOrtho(-w / 2, w / 2, -h / 2, h / 2, zNear, zFar);
            info[i].near = zNear;
            info[i].far = zFar;
            info[i].drawn = w > 0.0f && h > 0.0f && Z > 0.0f;
        }

        for (ShadowCasterEntry& caster : casters)
        {
            // Starts with a bit for each cascade, 15 for four, and the loop below only removes
            // bits.
            caster.mask = (1u << count) - 1u;
            if (count > 1)
                for (int i = 0; i < count; i++)
                {
                    const Vector4f& s = cascades.splitSpheres[i];
                    // Without a sphere there is nothing to test against, so the bit stays set;
                    // under the close fit each caster goes into each drawn cascade.
                    if (s.w < 0.0f)
                        continue;
                    // A caster can reach a cascade when it lies against the
                    // light from the cascade's sphere.
                    const Vector3f c(s.x, s.y, s.z);
                    const Vector3f toCaster = caster.worldBounds.GetCenter() - c;
                    const float along = Dot(toCaster, forward);
                    const Vector3f side = toCaster - forward * along;
                    // Sphere radius plus the box's half diagonal, so the test may keep a caster
                    // too many but drops none that reaches. With radius 10 and extent (1, 2, 2)
                    // the reach is 13: a caster 50 units towards the light and 5 aside stays, one
                    // 50 units past the sphere goes.
                    const float reach = std::sqrt(s.w) + Magnitude(caster.worldBounds.GetExtent());
                    if (SqrMagnitude(side) > reach * reach || along > reach)
                        caster.mask &= ~(1u << i);
                }
        }

        for (int i = 0; i < count; i++)
        {
            if (!info[i].drawn)
                continue;
            const int column = i % columns;
            const int row = i / columns;
            int x = column * tileWidth, y = row * tileHeight, w = tileWidth, h = tileHeight;
            // A lone cascade leaves a ring of one cleared texel around the map, so a lookup
            // clamped to the border doesn't smear a caster outwards.
            if (count == 1)
            {
                x += 1;
                y += 1;
                w -= 2;
                h -= 2;
            }
            device.SetViewport(x, y, w, h);
            device.LoadProjectionMatrix(info[i].projection);
            device.LoadViewMatrix(info[i].view);
            PublishClipPlanes(info[i].near, info[i].far);
            // Read only after the projection is loaded, since the device may convert it to its own
            // depth range.
            const float p22 = device.GetDeviceProjectionMatrix().Get(2, 2);
            // Under an orthographic projection depth changes by p22 per world unit, so the product
            // turns the light's bias from world units into clip depth. With Z = 10 and depth from
            // -1 to 1, p22 is about -0.095 and a bias of 0.05 becomes about 0.0048.
            SetBuiltinVector("tavro_LightShadowBias", Vector4f(-bias * p22, 1, 0, 0));
            SetGlobalVector("_ShadowProjectionParams", Vector4f(0, info[i].near, info[i].far, 0));
            // The tile step comes last because it expects coordinates already in [0, 1].
            out[i] = TileMatrix(i, columns, rows) * textureBias * info[i].projection * info[i].view;
            RenderShadowCasters(i, forward, casters, passes);
        }
    }

    // Has to wait until the last draw, as the casters may point at these renderers. Those queued
    // before this call are kept.
    ClearIntermediateRenderers(intermediates, intermediateCount);
    device.SetWireframe(wireframe);
    return map;
}

// Takes over src when it succeeds: src is released and the returned buffer replaces it, so callers
// continue with the return value only. When no target can be had, src itself comes back and still
// belongs to the caller.
RenderTexture* BlurScreenShadowMap(RenderTexture* src, float cameraFar, float softness, float fade)
{
    GfxDevice& device = GetGfxDevice();
    RenderBufferManager* buffers = GetRenderBufferManagerPtr();
    if (src == nullptr || buffers == nullptr)
        return src;
    // Dividing by the far plane turns distances into fractions of the camera's depth range: far
    // 100 and fade 1 give 0.002 and 0.04.
    SetGlobalVector("tavro_ShadowBlurParams", Vector4f(0.2f / cameraFar, 4.0f * fade / cameraFar, 0, 0));
    src->SetFilterMode(0);

    RenderManager* manager = GetRenderManagerPtr();
    const Rectf window = manager != nullptr ? manager->GetWindowRect() : Rectf(0, 0, src->GetWidth(), src->GetHeight());
    RenderTexture* dst = buffers->GetTempBuffer(int(window.width), int(window.height), kDepthFormatNone,
                                                kRTFormatARGB32, 0, kTempBufferLinear);
    if (dst == nullptr)
        return src;
    RenderTexture::SetActive(dst);
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);

    // Made once and kept for the run.
    static Material* plain = nullptr;
    static Material* rotated = nullptr;
    // A failed lookup leaves the pointer null, so it is tried again on the next call.
    if (plain == nullptr)
        if (Shader* shader = FindShaderInScriptMapper("Hidden/Shadow-ScreenBlur"))
            plain = Material::CreateFromShader(shader, 13);
    if (rotated == nullptr)
        if (Shader* shader = FindShaderInScriptMapper("Hidden/Shadow-ScreenBlurRotated"))
            rotated = Material::CreateFromShader(shader, 13);
    Material* material = plain;
    // The rotated variant is preferred where its shader is supported, with the softness reduced to
    // 0.8 of the given value.
    if (rotated != nullptr && rotated->GetShader() != nullptr && rotated->GetShader()->IsSupported())
    {
        material = rotated;
        softness *= 0.8f;
    }

    const int* viewport = manager != nullptr ? manager->GetCameraViewport() : nullptr;
    const float w = viewport != nullptr ? float(viewport[2]) : window.width;
    const float h = viewport != nullptr ? float(viewport[3]) : window.height;
    // Widens the blur with the number of pixels relative to 640 × 480, within limits: 800 × 600
    // gives 1.5625, 1920 × 1080 would give 6.75 and is held at 2, and smaller views stay at 1.
    const float area = std::clamp(w * h * (1.0f / 640.0f) * (1.0f / 480.0f), 1.0f, 2.0f);
    const float spread = softness * area;
    // Offsets scattered over roughly [-1, 1]; the loop below scales them by spread and the texel
    // size, so they end up as texture coordinate offsets.
    static const float kTaps[8][2] = {{-0.957152f, -0.387798f}, {-0.799006f, 0.953368f}, {0.940856f, 0.726248f},
                                      {0.599230f, -0.881100f},  {-0.288248f, -0.855525f}, {0.038728f, 0.890072f},
                                      {0.954100f, -0.130284f},  {-0.455428f, 0.317178f}};
    static const char* const kNames[8] = {"_BlurOffsets0", "_BlurOffsets1", "_BlurOffsets2", "_BlurOffsets3",
                                          "_BlurOffsets4", "_BlurOffsets5", "_BlurOffsets6", "_BlurOffsets7"};
    if (material != nullptr)
    {
        for (int i = 0; i < 8; i++)
            material->SetColor(FastPropertyName(kNames[i]),
                               ColorRGBAf(kTaps[i][0] * spread * src->GetTexelSizeX(),
                                          kTaps[i][1] * spread * src->GetTexelSizeY(), 0, 0));
        // Offsets and texture must be set before SetPass, which applies the material's values for
        // the draw.
        material->SetTexture(FastPropertyName("_MainTex"), src);
        if (material->SetPass(0) != nullptr)
        {
            const Matrix4x4f savedProjection = device.QueryProjectionMatrix();
            const Matrix4x4f savedView = device.QueryViewMatrix();
            const Matrix4x4f savedWorld = device.QueryWorldMatrix();
            Matrix4x4f ortho, identity;
            // Maps the unit square onto the whole target, so the quad's corners double as its
            // texture coordinates.
            ortho.SetOrtho(0, 1, 0, 1, -1, 100);
            identity.SetIdentity();
            device.LoadProjectionMatrix(ortho);
            device.LoadViewMatrix(identity);
            device.LoadWorldMatrix(identity);
            device.GLBegin(kPrimitiveQuads);
            device.GLTexCoord(0, 0, 0);
            device.GLVertex(0, 0, 0);
            device.GLTexCoord(1, 0, 0);
            device.GLVertex(1, 0, 0);
            device.GLTexCoord(1, 1, 0);
            device.GLVertex(1, 1, 0);
            device.GLTexCoord(0, 1, 0);
            device.GLVertex(0, 1, 0);
            device.GLEnd();
            device.LoadProjectionMatrix(savedProjection);
            device.LoadViewMatrix(savedView);
            device.LoadWorldMatrix(savedWorld);
        }
    }
    // Released only after the quad has sampled it; earlier, the buffer could be handed out again
    // while still needed.
    buffers->ReleaseTempBuffer(src);
    device.SetWireframe(wireframe);
    return dst;
}
