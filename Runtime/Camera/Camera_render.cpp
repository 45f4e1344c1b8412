// What one camera does when it is culled and rendered: its cull with the
// script messages around it, target, viewport, matrices and built-in shader
// parameters, the clear, depth textures, the render loop and the clean-up;
// renders started by scripts and into the faces of a cube map.
//
// Scripts called from a camera's messages may destroy the camera. Every
// step after such a message checks that the camera still exists and ends
// that camera's work there, touching nothing of it.

#include <cmath>

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullQuery.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
CameraScriptingHooks* gScriptingHooks = nullptr;

// The pointer is compared, not followed, so this may be called with an object already destroyed.
// The ID has to be read beforehand, while the object still exists.
bool IsAlive(Object* object, InstanceID id)
{
    return LookUpObjectInIDMap(id) == object;
}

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

// A negative index means the lookup found no such parameter, and the write is skipped.
void SetVector(int index, float x, float y, float z, float w)
{
    if (index >= 0)
        GetGfxDevice().GetBuiltinParamValues().SetVector(index, x, y, z, w);
}

// The standard sRGB curve, extended above 1 by a plain power so that bright HDR colours keep
// growing. The pieces meet at 1, where both give 1, and an input of 0.5 gives about 0.214.
float SRGBToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

int QualityAntiAliasing()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
}

bool MultisampleActive()
{
    return DeviceCaps.hasMultiSample && QualityAntiAliasing() > 1;
}

// The cube-face view rotations: rows are the view-space axes in world space.
const float kCubeFaceRows[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// The rows are world axes, so the faces ignore the camera's own rotation. Since the view looks
// along negative Z, face 0 with third row (-1, 0, 0) looks toward +X and face 4 toward +Z.
Matrix4x4f CubeFaceView(int face, const Vector3f& position)
{
    Matrix4x4f rotation;
    const float (*rows)[3] = kCubeFaceRows[face];
    rotation.SetBasisTransposed(Vector3f(rows[0][0], rows[0][1], rows[0][2]),
                                Vector3f(rows[1][0], rows[1][1], rows[1][2]),
                                Vector3f(rows[2][0], rows[2][1], rows[2][2]));
    Matrix4x4f translation;
    translation.SetTranslate(-position);
    // Applied right to left: the camera position moves to the origin first and the axes turn
    // afterwards. The reverse order would rotate about the world origin.
    return rotation * translation;
}
} // namespace

// The pointer is stored as given and not deleted here, so the hooks must outlive their use or be
// replaced with null. CullFor skips them when null.
void SetCameraScriptingHooks(CameraScriptingHooks* hooks)
{
    gScriptingHooks = hooks;
}

namespace
{
CameraRenderLoops* gRenderLoops = nullptr;

// A camera destroyed during its own render took its loop state with it;
// the grabs of that render must not be found by the next camera's.
void ReleaseGrabsOfDestroyedCamera()
{
    if (gRenderLoops != nullptr)
        gRenderLoops->ReleaseFrameGrabs();
}
} // namespace

// With no loops installed, DrawContents falls back to a bare draw of the visible list, and depth
// textures and skyboxes are left out.
void SetCameraRenderLoops(CameraRenderLoops* loops)
{
    gRenderLoops = loops;
}

CameraRenderLoops* GetCameraRenderLoops()
{
    return gRenderLoops;
}

namespace
{
CameraGUILayerRenderer gGUILayerRenderer = nullptr;
}

// Called at the end of a render for cameras that draw extras, unless an explicit shader was given.
// Null turns the step off.
void SetCameraGUILayerRenderer(CameraGUILayerRenderer renderer)
{
    gGUILayerRenderer = renderer;
}

namespace
{
CameraFlareRenderer gFlareRenderer = nullptr;
}

// Flares are drawn before the image filters run, and just for renders that use neither an explicit
// nor a replacement shader.
void SetCameraFlareRenderer(CameraFlareRenderer renderer)
{
    gFlareRenderer = renderer;
}

namespace
{
// The fallback used when no render loops are installed. It applies no materials and binds just
// positions and colours, so the shader state already on the device decides the look.
void DrawVisibleWithCurrentState(const VisibleList& visible)
{
    GfxDevice& device = GetGfxDevice();
    ChannelBinding channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    for (const VisibleEntry& entry : visible)
    {
        const float inverseScale = entry.transform.inverseScale;
        // An inverse scale that is infinite or NaN, as a zero scale would give, marks a transform
        // that cannot be drawn sensibly.
        if (!std::isfinite(inverseScale))
            continue;
        device.SetWorldMatrixWithFlags(entry.transform.worldMatrix, entry.transform.transformKind);
        const int materials = entry.renderer->GetMaterialCount();
        // A renderer without materials still draws once, with the subset for index 0.
        for (int i = 0; i < std::max(materials, 1); i++)
            entry.renderer->Render(entry.renderer->GetSubsetIndex(i), channels);
    }
}
} // namespace

namespace Tavro
{

// Sends the message to the components of the camera's game object and reports whether the camera
// survived it. On false, callers must return without touching a member. Without a game object
// nothing is sent.
bool Camera::SendCameraMessage(const MessageIdentifier& message)
{
    const InstanceID id = GetInstanceID();
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr)
    {
        MessageData data;
        go->SendMessageToComponents(message, data);
    }
    return IsAlive(this, id);
}

// Fills the six planes and returns a base value: base plus a distance is the far plane's distance
// term for that range. FillCullQuery uses it to give each layer its own far plane without
// computing a new normal.
float Camera::ComputeCullPlanes(Plane planes[6], const Matrix4x4f& worldToClip, float farDistance) const
{
    ExtractFrustumPlanes(worldToClip, planes);
    // A view matrix set by hand, as for cube faces, need not match the transform, so the planes
    // from the matrix stand. The base is chosen so that adding farDistance gives back plane 5 as
    // extracted.
    if (!m_ImplicitWorldToCamera)
        return planes[5].distance - farDistance;
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f forward = -cameraToWorld.GetAxisZ();
    const Vector3f origin = cameraToWorld.GetPosition();
    // Near and far are rebuilt from the transform and clip distances. For a camera at z 10 looking
    // along -Z, dot(forward, origin) is -10. A near clip of 1 gives -z + 9 >= 0, so z <= 9, and a
    // far distance of 100 gives z + 90 >= 0, so z >= -90.
    planes[4] = Plane(forward, -Dot(forward, origin) - m_NearClip);
    planes[5] = Plane(-forward, Dot(forward, origin) + farDistance);
    return Dot(forward, origin);
}

void Camera::FillCullQuery(CullQuery& query, bool useOcclusion) const
{
    query.worldToClip = GetWorldToClipMatrix();
    const Vector3f position = GetPosition();
    query.viewPosition = position;
    const float base = ComputeCullPlanes(query.planes, query.worldToClip, m_FarClip);
    query.planeCount = 6;
    query.lodPosition = position;
    query.fieldOfView = m_FieldOfView;
    query.orthographicSize = m_OrthographicSize;
    query.pixelHeight = int32_t(ComputePixelRect(false).height);
    query.cullingMask = m_CullingMask.m_Bits;
    query.isOrthographic = m_Orthographic ? 1 : 0;
    query.useOcclusionCulling = useOcclusion ? 1 : 0;
    query.lodMasks = nullptr;
    query.occlusionWork = nullptr;
    // Spherical mode passes the layer distances on unchanged, including zeros. Planar mode needs
    // plane terms instead, so the two branches must stay paired with the layerCullMode they set.
    if (m_LayerCullSpherical)
    {
        for (int i = 0; i < 32; i++)
            query.layerFarCullDistances[i] = m_LayerCullDistances[i];
        query.layerCullMode = kLayerCullSpherical;
    }
    else
    {
        for (int i = 0; i < 32; i++)
        {
            // Zero means the layer has no distance of its own and uses the far clip. With base
            // -10, a layer distance of 30 becomes 20, and a zero with far clip 1000 becomes 990.
            const float d = m_LayerCullDistances[i] != 0.0f ? m_LayerCullDistances[i] : m_FarClip;
            query.layerFarCullDistances[i] = base + d;
        }
        query.layerCullMode = kLayerCullPlanar;
    }
}

// The unforced cull: an inactive or disabled camera ends up with an empty visible list.
void Camera::CullScene()
{
    CullFor(*this, false, m_UseOcclusionCulling);
}

// Fills this camera's visible list, using the view of cullingCamera, which may be the same camera.
// The pre-cull message goes to this camera, while planes, mask and layer distances come from the
// other.
void Camera::CullFor(Camera& cullingCamera, bool force, bool useOcclusion)
{
    // A script inside this camera's cull asks for another: refused before
    // the results being built are emptied, so the outer cull completes.
    if (m_Culler != nullptr && m_Culler->IsInProgress())
    {
        ErrorString("Recursive culling with the same camera is not possible");
        return;
    }
    // Emptied before the validity check, so a camera that cannot render does not keep the objects
    // of an earlier cull.
    m_VisibleList.clear();
    if (!IsValidToRender())
        return;
    ScopedCullRenderDepth depth;
    const InstanceID id = GetInstanceID();
    const InstanceID cullingID = cullingCamera.GetInstanceID();
    // Sent before the query is filled, so changes a script makes to the camera here, such as
    // moving it, count for this cull.
    if (!SendCameraMessage(kPreCull))
        return;
    // The script may have destroyed the other camera while this one survived, and the query is
    // about to read from it.
    if (&cullingCamera != this && !IsAlive(&cullingCamera, cullingID))
        return;
    CullQuery query;
    cullingCamera.FillCullQuery(query, useOcclusion);
    // An empty mask shows no layer, so terrains are not asked. The hook can run scripts too, hence
    // the second check of this camera.
    if (query.cullingMask != 0 && gScriptingHooks != nullptr)
    {
        gScriptingHooks->CullAllTerrains(query.cullingMask);
        if (!IsAlive(this, id))
            return;
    }
    GameObject* go = GetGameObjectPtr();
    // The state is read after the message, so a script can still disable the camera in it. Force
    // lets script and cube map renders use cameras that are switched off.
    if (force || (go != nullptr && go->IsActiveInHierarchy() && GetEnabled()))
        GetOrCreateCuller().Cull(query, &m_IntermediateRenderers, m_VisibleList);
}

// Draws what the last CullFor left in the visible list, so a cull must come first. Depth textures,
// render state, contents, extras and image filters follow in that order. The member clean-up at
// the end is reached just when the camera is still alive.
void Camera::Render(int flags, Object* explicitShader, const std::string& explicitTag)
{
    if (!IsValidToRender())
        return;
    const InstanceID id = GetInstanceID();
    Object* shader = explicitShader;
    std::string tag = explicitTag;
    // An explicit shader suppresses the pre- and post-render messages. The camera's own
    // replacement shader does not, and that is why this tests the argument and not the shader
    // finally chosen.
    const bool skipMessages = explicitShader != nullptr;
    if (explicitShader == nullptr)
    {
        // Without an explicit shader both shader and tag come from the camera, so the passed tag
        // is ignored. A replacement shader that no longer exists becomes null and the render is a
        // normal one.
        shader = m_ReplacementShader.GetInstanceID() != 0 ? LookUpObjectInIDMap(m_ReplacementShader.GetInstanceID())
                                                          : nullptr;
        tag = m_ReplacementTag;
    }
    {
        ScopedCullRenderDepth depth;
        const Vector3f position = GetPosition();
        TimeManager* time = GetTimeManagerPtr();
        const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 1.0f;
        // Movement since the previous render, scaled to units per second: 0.5 units at an inverse
        // delta of 60 gives 30. Without a time manager the factor is 1.
        m_Velocity = (position - m_LastPosition) * inverseDelta;
        m_LastPosition = position;

        // Must precede the depth textures, whose temporary buffers take their size from the
        // current camera.
        GetRenderManager().SetCurrentCamera(this);
        // Depth passes bind their own targets and call PrepareRenderState themselves. The call
        // that follows then sets up the state for the main drawing.
        PrepareDepthTextures();
        PrepareRenderState(flags | (explicitShader == nullptr ? kRenderFlagPrepareFilters : 0));
        DrawContents(nullptr, skipMessages, shader, tag);
        // The grabs are freed through the installed loops, not through the camera, so this works
        // although the members are gone.
        if (!IsAlive(this, id))
        {
            ReleaseGrabsOfDestroyedCamera();
            return;
        }
        // A standalone render counts as wanted even on a disabled camera. The enabled state is
        // read here, after the scripts in DrawContents have run.
        const bool drawsExtras = (flags & kRenderFlagStandalone) != 0 || GetEnabled();
        // Here shader is null only if neither an explicit nor a replacement shader is in use. The
        // filter and GUI steps below test explicitShader, so they still run with a replacement
        // shader.
        if (drawsExtras && shader == nullptr)
        {
            if (gFlareRenderer != nullptr)
                gFlareRenderer(*this);
            GetRenderManager().CallRenderObjectBehaviours();
            if (!IsAlive(this, id))
            {
                ReleaseGrabsOfDestroyedCamera();
                return;
            }
        }
        if (drawsExtras && explicitShader == nullptr && m_RenderLoopState != nullptr)
        {
            // Filters run scripts. A false result is handled like a destroyed camera, so the state
            // pointer and the members are not used again.
            if (!m_RenderLoopState->RunImageFilters(GetTargetTexture(), false) || !IsAlive(this, id))
            {
                ReleaseGrabsOfDestroyedCamera();
                return;
            }
        }
        // Filters have moved the image out of the intermediate target by now, so the GUI layer
        // must see the camera's real one.
        m_CurrentTarget = GetTargetTexture();
        // Not for renders with an explicit shader.
        if (drawsExtras && explicitShader == nullptr && gGUILayerRenderer != nullptr)
            gGUILayerRenderer(*this);
    }
    // Renderers and textures gathered for this render are given back together. The depth textures
    // had to last until here because shaders sample them during the main drawing.
    ClearIntermediateRenderers(m_IntermediateRenderers);
    if (m_RenderLoopState != nullptr)
        m_RenderLoopState->ReleaseTempTextures();
    ReleaseDepthTextures();
}

// Culls and renders at once, even if the camera is inactive or disabled. Unless
// kRenderFlagKeepState is set, the previous camera, target, viewport and matrices are put back
// afterwards.
void Camera::RenderFromScript(int flags, Object* shader, const std::string& tag)
{
    if (!IsGfxDevice())
        return;
    const InstanceID id = GetInstanceID();
    // Changes the script has just made to renderers are applied first, so the cull below sees
    // them.
    FlushPendingRendererUpdates();
    SavedRenderState saved;
    const bool keepState = (flags & kRenderFlagKeepState) != 0;
    if (!keepState)
        SaveRenderState(saved);
    GetRenderManager().SetCurrentCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();
    CullFor(*this, true, m_UseOcclusionCulling);
    if (IsAlive(this, id))
    {
        GfxFrameScope scope;
        scope.Begin();
        // An unusable frame skips the drawing, but the scope is still ended and the state still
        // restored.
        if (scope.IsUsable())
            Render(flags | kRenderFlagStandalone, shader, tag);
        scope.End();
    }
    // Runs even if the camera was destroyed, since it reads just the local saved state and a local
    // flag.
    if (!keepState)
        RestoreRenderState(saved);
}

// Multisampling turns opaque filters off altogether, whatever is attached to the camera.
bool Camera::HasOpaqueImageFilters() const
{
    if (MultisampleActive())
        return false;
    return m_RenderLoopState != nullptr && m_RenderLoopState->HasOpaqueImageFilterEntries();
}

void Camera::AddImageFilter(const ImageFilter& filter)
{
    // The loop state is created on first use. If no render loops are installed there is none, and
    // the filter is dropped. Removal does not create a state, as there would be nothing to remove.
    if (CameraRenderLoopState* state = GetRenderLoopState())
        state->AddImageFilter(filter);
}

void Camera::RemoveImageFilter(const ImageFilter& filter)
{
    if (m_RenderLoopState != nullptr)
        m_RenderLoopState->RemoveImageFilter(filter);
}

// A camera that clears only depth, or nothing, builds on what is already on the screen, and an
// intermediate texture would not contain that. A target texture or opaque filters rule direct
// drawing out first.
bool Camera::DrawsDirectlyToScreen(bool hasOpaqueFilters) const
{
    if (hasOpaqueFilters || GetTargetTexture() != nullptr)
        return false;
    return MultisampleActive() || m_ClearFlags == kCameraClearDepthOnly || m_ClearFlags == kCameraClearNothing;
}

// An intermediate target holds this camera's image alone, so its whole area is used from 0, 0. A
// camera at 100, 50 with size 400 by 300 then draws to 0, 0, 400, 300 in a texture of that size.
Rectf Camera::GetTargetPixelRect() const
{
    if (m_CurrentTarget != nullptr && m_CurrentTarget != GetTargetTexture())
        return Rectf(0, 0, float(m_CurrentTarget->GetWidth()), float(m_CurrentTarget->GetHeight()));
    return ComputePixelRect(false);
}

// Chooses the target, then loads the camera's matrices and shader parameters. The target and
// device viewport are bound only with kRenderFlagSetTarget, so other callers keep what they have
// bound.
void Camera::PrepareRenderState(int flags)
{
    // Settled first, because the image filter targets are prepared according to it.
    m_UsingHDR = ComputeUsingHDR();
    const bool opaqueFilters = HasOpaqueImageFilters();
    RenderTexture* filterTarget = nullptr;
    if (m_RenderLoopState != nullptr)
    {
        // Without the flag, as in a depth pass or a restore, a filter target that already exists
        // is used and no new one is prepared.
        if (flags & kRenderFlagPrepareFilters)
            m_RenderLoopState->PrepareImageFilters(opaqueFilters, m_UsingHDR);
        filterTarget = m_RenderLoopState->GetImageFilterTarget();
    }
    if (DrawsDirectlyToScreen(opaqueFilters))
        m_CurrentTarget = nullptr;
    else
        m_CurrentTarget = filterTarget != nullptr ? filterTarget : GetTargetTexture();

    RenderManager& manager = GetRenderManager();
    const IntRect viewport = RoundRectToPixels(ComputePixelRect(false));
    // The manager always gets the camera's own rectangle, even if the device draws into an
    // intermediate texture with another one.
    manager.SetCameraViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    GfxDevice& device = GetGfxDevice();
    if (flags & kRenderFlagSetTarget)
    {
        IntRect rect = viewport;
        if (m_CurrentTarget != nullptr)
        {
            // m_CurrentTargetFace has meaning just for cube targets, and -1 stands for no face.
            // RenderToCubemapTexture sets it before each face.
            const int face = m_CurrentTarget->GetDimension() == kTexDimCUBE ? m_CurrentTargetFace : -1;
            RenderTexture::SetActive(m_CurrentTarget, face);
            rect = RoundRectToPixels(GetTargetPixelRect());
        }
        else
        {
            RenderTexture::SetActive(nullptr);
        }
        rect = FlipRectForDevice(rect);
        device.SetViewport(rect.x, rect.y, rect.width, rect.height);
    }
    // Both matrices must be on the device before the parameters are published, because the clip
    // planes are computed from them.
    device.LoadProjectionMatrix(GetProjectionMatrix());
    device.LoadViewMatrix(GetWorldToCameraMatrix());
    PublishShaderParameters();
}

void Camera::PublishShaderParameters()
{
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    const Vector3f position = GetPosition();
    // Parameter indices are looked up on the first call and reused. They stay negative if the
    // parameter is unknown, and SetVector then does nothing.
    static const int cameraPos = BuiltinVector("_WorldSpaceCameraPos");
    SetVector(cameraPos, position.x, position.y, position.z, 0.0f);
    static const int worldToCamera = BuiltinMatrix("_WorldToCamera");
    static const int cameraToWorld = BuiltinMatrix("_CameraToWorld");
    // These two come from the transform without its scale, not from the view matrix, and are left
    // as they were if the camera has no transform.
    if (transform != nullptr && worldToCamera >= 0 && cameraToWorld >= 0)
    {
        values.GetWritableMatrix(worldToCamera) = transform->GetWorldToLocalMatrixNoScale();
        values.GetWritableMatrix(cameraToWorld) = transform->GetLocalToWorldMatrixNoScale();
    }
    if (transform != nullptr && gRenderLoops != nullptr)
    {
        // The camera's rotation with Y mirrored, for reflection shaders.
        Matrix4x4f reflection = transform->GetLocalToWorldMatrixNoScale();
        reflection.SetPosition(Vector3f(0, 0, 0));
        Matrix4x4f mirror;
        mirror.SetScale(Vector3f(1, -1, 1));
        gRenderLoops->SetGlobalMatrix("_Reflection", reflection * mirror);
    }
    PublishCameraClipPlanes();

    TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? float(time->GetCurTime()) : 0.0f;
    static const int timeIndex = BuiltinVector("_Time");
    static const int sinTime = BuiltinVector("_SinTime");
    static const int cosTime = BuiltinVector("_CosTime");
    static const int piTime = BuiltinVector("_PiTime");
    static const int deltaTime = BuiltinVector("tavro_DeltaTime");
    const float pi = 3.14159265358979f;
    // The same time at four speeds, so shaders need not scale it: at 40 seconds the values are 2,
    // 40, 80 and 120.
    SetVector(timeIndex, t / 20.0f, t, t * 2.0f, t * 3.0f);
    SetVector(sinTime, std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    SetVector(cosTime, std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    SetVector(piTime, std::fmod(t, pi), std::fmod(2.0f * t, pi), std::fmod(3.0f * t, pi), std::fmod(4.0f * t, pi));
    // Keeps both step times between 0.005 and 0.2, so their reciprocals stay between 5 and 200. A
    // paused game with delta 0 yields 0.005 and 200 instead of a division by zero.
    auto limit = [](float v) { return std::min(std::max(v, 0.005f), 0.2f); };
    const float d = limit(time != nullptr ? time->GetDeltaTime() : 0.0f);
    const float s = limit(time != nullptr ? time->GetSmoothDeltaTime() : 0.0f);
    SetVector(deltaTime, d, 1.0f / d, s, 1.0f / s);

    const float n = GetProjectionNear();
    const float f = GetProjectionFar();
    static const int projectionParams = BuiltinVector("_ProjectionParams");
    // The sign in x tells shaders whether the projection is flipped vertically.
    SetVector(projectionParams, device.GetFlipProjection() ? -1.0f : 1.0f, n, f, 1.0f / f);
    const Rectf pixels = ComputePixelRect(true);
    static const int screenParams = BuiltinVector("_ScreenParams");
    // The last two values are 1 plus the size of a pixel: a width of 800 gives 1.00125, so
    // subtracting 1 gives one texel step.
    SetVector(screenParams, pixels.width, pixels.height, 1.0f + 1.0f / pixels.width, 1.0f + 1.0f / pixels.height);
    // With near 0.5 and far 100, q is 200 and the vector is -199, 200, -1.99, 2. A shader gets
    // linear depth as 1 / (x * z + y): a stored depth of 0 gives 1 / 200, which is near over far,
    // and a depth of 1 gives 1.
    const float q = f / n;
    static const int zBufferParams = BuiltinVector("_ZBufferParams");
    SetVector(zBufferParams, 1.0f - q, q, (1.0f - q) / f, q / f);
    // Middle grey as the shader sees it: about 0.214 in linear colour space and 0.5 otherwise.
    // Alpha stays 0.5 in both cases.
    const float grey = GetActiveColorSpace() == 1 ? std::pow((0.5f + 0.055f) / 1.055f, 2.4f) : 0.5f;
    static const int colorSpaceGrey = BuiltinVector("tavro_ColorSpaceGrey");
    SetVector(colorSpaceGrey, grey, grey, grey, 0.5f);
}

// Clears one rectangle of the active target. Colour is left alone for depth-only clears and where
// a skybox will cover it, while a skybox clear without a sky falls back to clearing everything.
void Camera::ClearTarget(UInt32 mode, const Rectf& rect, const ColorRGBAf& color, bool hasSkybox)
{
    if (mode == kCameraClearNothing)
        return;
    UInt32 flags = kGfxClearAll;
    if (mode == kCameraClearSkybox && hasSkybox)
        flags = kGfxClearDepth | kGfxClearStencil;
    else if (mode == kCameraClearDepthOnly)
        flags = kGfxClearDepth | kGfxClearStencil;
    GfxDevice& device = GetGfxDevice();
    const IntRect r = FlipRectForDevice(RoundRectToPixels(rect));
    // An OpenGL ES clear ignores the viewport and obeys the scissor, so this keeps it from wiping
    // the rest of the target. It must be switched off again, or later drawing would be cut to the
    // same rectangle.
    device.SetScissorRect(r.x, r.y, r.width, r.height);
    const float values[4] = {color.r, color.g, color.b, color.a};
    device.StartStatsTimer();
    device.Clear(flags, values, 1.0f, 0);
    device.StopStatsTimer();
    device.DisableScissor();
}

// Clears the active target and draws the visible list by the first way that applies: a custom
// function, the bare fallback, a replacement shader or the full loop. The target, matrices and
// parameters must already be set. Callers have to check afterwards that the camera still exists.
void Camera::DrawContents(CustomRenderFunction custom, bool skipMessages, Object* shader, const std::string& tag)
{
    if (!IsValidToRender())
        return;
    const InstanceID id = GetInstanceID();
    if (!skipMessages && !SendCameraMessage(kPreRender))
        return;
    GfxDevice& device = GetGfxDevice();
    // Read after the pre-render message, because a script may have changed the active target in
    // it.
    RenderTexture* active = RenderTexture::GetActive();
    const bool linear = GetActiveColorSpace() == 1;
    // sRGB writing is on for the clear alone and goes off again before the drawing starts.
    device.SetSRGBOutput(active != nullptr ? active->GetSRGB() : linear);
    ColorRGBAf color = m_BackGroundColor;
    if (linear)
    {
        // The background colour is stored in sRGB, so in linear colour space it is converted
        // before the clear. Alpha is not a colour and stays as it is.
        color.r = SRGBToLinear(color.r);
        color.g = SRGBToLinear(color.g);
        color.b = SRGBToLinear(color.b);
    }
    // Without a skybox material a skybox clear clears colour too; with one
    // the loop draws the sky after the opaque objects. A replacement-shader
    // render draws no sky, so it clears colour as well.
    const bool hasSkybox = shader == nullptr && gRenderLoops != nullptr && gRenderLoops->HasSkybox(*this);
    ClearTarget(m_ClearFlags, GetTargetPixelRect(), color, hasSkybox);
    device.SetSRGBOutput(false);
    if (custom != nullptr)
        custom(*this, m_VisibleList, shader, tag);
    else if (gRenderLoops == nullptr)
        DrawVisibleWithCurrentState(m_VisibleList);
    else if (shader != nullptr)
        gRenderLoops->RenderWithReplacementShader(*this, m_VisibleList, shader, tag);
    else
        gRenderLoops->DoRenderLoop(*this, *GetRenderLoopState(), GetActualRenderingPath(), m_VisibleList);
    // Opaque image filters run scripts inside the loop, and those may
    // destroy the camera.
    if (!IsAlive(this, id))
        return;
    device.SetNormalizeAndBackface(0, false);
    // The result can be ignored, since nothing after it touches the camera and Render makes its
    // own check.
    if (!skipMessages)
        SendCameraMessage(kPostRender);
}

// Clears the active target outside a render. No loop follows to draw the sky, so it is drawn right
// here after the depth clear.
void Camera::DoClear()
{
    if (!IsGfxDevice())
        return;
    const bool hasSkybox = gRenderLoops != nullptr && gRenderLoops->HasSkybox(*this);
    ClearTarget(m_ClearFlags, GetTargetPixelRect(), m_BackGroundColor, hasSkybox);
    if (m_ClearFlags == kCameraClearSkybox && hasSkybox)
        gRenderLoops->DrawSkybox(*this);
}

// Creates the state on first use and keeps it. Null comes back while no render loops are
// installed, so callers outside the render loop must check.
CameraRenderLoopState* Camera::GetRenderLoopState()
{
    if (m_RenderLoopState == nullptr && gRenderLoops != nullptr)
        m_RenderLoopState = gRenderLoops->CreateState(*this);
    return m_RenderLoopState;
}

// Resolves the path in steps, each feeding the next: player settings, then pre-pass to forward,
// then forward to vertex if the device falls short. A camera set to pre-pass on a device with
// shaderCaps below 20 therefore ends with the vertex path, and the order must stay.
int Camera::GetActualRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        path = settings != nullptr ? settings->m_RenderingPath : kRenderPathForward;
    }
    if (path == kRenderPathPrePass)
        path = kRenderPathForward;
    if (path == kRenderPathForward && !(DeviceCaps.shaderCaps >= 20 && GetGfxDevice().GetRenderer() == 8))
        path = kRenderPathVertex;
    return path;
}

bool Camera::ComputeUsingHDR() const
{
    if (!m_HDR || !IsGfxDevice())
        return false;
    const int format = GetGfxDevice().DefaultHDRRenderTextureFormat();
    // The range test comes first because the format is used as an index into the table. Any
    // antialiasing rules HDR out for the render.
    return format >= 0 && format < kRTFormatCount && DeviceCaps.supportsRenderTextureFormat[format] &&
           QualityAntiAliasing() == 0;
}

// Reports to the user why HDR will not be used. The result reflects the texture format alone,
// while ComputeUsingHDR makes the decision for each render.
bool Camera::CheckHDRSupport() const
{
    if (QualityAntiAliasing() > 0 && GetActualRenderingPath() == kRenderPathForward)
        TAVRO_REPORT("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera "
                            "will render without HDR buffers. Disable Antialiasing in the Quality settings if you want "
                            "to use HDR.",
                            kScriptingWarning, GetInstanceID());
    // Without a device the format is -1, which fails the range test and leads to the warning.
    const int format = IsGfxDevice() ? GetGfxDevice().DefaultHDRRenderTextureFormat() : -1;
    if (format >= 0 && format < kRTFormatCount && DeviceCaps.supportsRenderTextureFormat[format])
        return true;
    TAVRO_REPORT("HDR RenderTexture format is not supported on this platform. This camera will render without "
                        "HDR buffers.",
                        kScriptingWarning, GetInstanceID());
    return false;
}

// Renders the depth and depth-normals textures the camera asks for, ahead of its main drawing and
// from the same visible list. A missing capability or shader just leaves the texture out.
void Camera::PrepareDepthTextures()
{
    // The keyword is global, so it is switched off first. Otherwise an early return would leave
    // the setting of the previous camera in force.
    if (gRenderLoops != nullptr)
        gRenderLoops->SetGlobalKeyword("SOFTPARTICLES_ON", false);
    const UInt32 mode = m_DepthTextureMode;
    if (mode == 0 || gRenderLoops == nullptr || !RenderTexture::IsEnabled() || DeviceCaps.shaderCaps < 20 ||
        !DeviceCaps.supportsRenderTextureFormat[kRTFormatDepth])
        return;
    QualitySettings* quality = GetQualitySettingsPtr();
    // Soft particles need the depth texture, so the quality setting alone does not turn them on.
    if (quality != nullptr && quality->GetCurrent().softParticles && (mode & kDepthTexDepthBit) != 0)
        gRenderLoops->SetGlobalKeyword("SOFTPARTICLES_ON", true);
    if (!IsValidToRender())
        return;
    bool rendered = false;
    if (mode & kDepthTexDepthBit)
    {
        if (Object* shader =
                gRenderLoops->FindSupportedShader("Hidden/Camera-DepthTexture", "Camera-DepthTexture.shader"))
            rendered |= RenderDepthPass(m_DepthTexture, kRTFormatDepth, shader, ColorRGBAf(1, 1, 1, 1),
                                        "_CameraDepthTexture");
    }
    if (mode & kDepthTexDepthNormalsBit)
    {
        if (Object* shader = gRenderLoops->FindSupportedShader("Hidden/Camera-DepthNormalTexture",
                                                              "Camera-DepthNormalTexture.shader"))
            rendered |= RenderDepthPass(m_DepthNormalsTexture, kRTFormatARGB32, shader,
                                        ColorRGBAf(0.5f, 0.5f, 1, 1), "_CameraDepthNormalsTexture");
    }
    // A pass leaves its own texture bound. m_CurrentTarget was chosen again by PrepareRenderState
    // inside the pass, so binding it puts drawing back on the camera's target.
    if (rendered)
        RenderTexture::SetActive(m_CurrentTarget);
}

// Draws the visible list with the given shader into a temporary texture and publishes it under
// textureName. The slot owns the texture until ReleaseDepthTextures or the next pass gives it
// back, and it is null after a failure.
bool Camera::RenderDepthPass(RenderTexture*& slot, int format, Object* shader, const ColorRGBAf& clearColor,
                             const char* textureName)
{
    RenderBufferManager* buffers = GetRenderBufferManagerPtr();
    if (slot != nullptr && buffers != nullptr)
        buffers->ReleaseTempBuffer(slot);
    slot = nullptr;
    if (buffers == nullptr)
        return false;
    // Sized to the current camera's pixel rectangle; the depth-normals
    // texture holds data, not colours, so it is never sRGB.
    RenderTexture* texture = buffers->GetTempBuffer(-1, -1, kDepthFormat24, format, 0, kTempBufferLinear);
    if (texture == nullptr)
        return false;
    slot = texture;
    RenderTexture::SetActive(texture);
    GfxDevice& device = GetGfxDevice();
    const float color[4] = {clearColor.r, clearColor.g, clearColor.b, clearColor.a};
    device.Clear(kGfxClearAll, color, 1.0f, 0);
    // Flags of 0 load matrices and parameters without binding a target, so the texture activated
    // above stays the one drawn to.
    PrepareRenderState(0);
    {
        ScopedCullRenderDepth depth;
        gRenderLoops->RenderWithReplacementShader(*this, m_VisibleList, shader, "RenderType");
    }
    device.SetNormalizeAndBackface(0, false);
    gRenderLoops->SetGlobalTexture(textureName, texture);
    return true;
}

// Returns both temporary textures and clears the slots, so calling it again has no effect.
void Camera::ReleaseDepthTextures()
{
    RenderBufferManager* buffers = GetRenderBufferManagerPtr();
    for (RenderTexture** slot : {&m_DepthTexture, &m_DepthNormalsTexture})
    {
        if (*slot != nullptr && buffers != nullptr)
            buffers->ReleaseTempBuffer(*slot);
        *slot = nullptr;
    }
}

// Points the camera at the given target with a square view of 90 degrees, because six such views
// meet exactly at the edges of a cube. The returned settings must be passed to EndCubeFaces if the
// camera survives.
Camera::CubeCameraSettings Camera::BeginCubeFaces(RenderTexture* target)
{
    CubeCameraSettings kept;
    kept.target = m_TargetTexture;
    kept.renderingPath = m_RenderingPath;
    kept.fieldOfView = m_FieldOfView;
    kept.aspect = m_Aspect;
    kept.implicitAspect = m_ImplicitAspect;
    m_TargetTexture = target;
    m_FieldOfView = 90.0f;
    m_Aspect = 1.0f;
    m_ImplicitAspect = 0;
    // The cached projection still belongs to the old field of view and aspect, so it and the clip
    // matrix built from it must be recomputed.
    m_ProjectionDirty = m_WorldToClipDirty = 1;
    return kept;
}

// Puts the kept settings back and returns to a view derived from the transform. The dirty flag
// discards the last face's matrix.
void Camera::EndCubeFaces(const CubeCameraSettings& kept)
{
    m_ImplicitWorldToCamera = 1;
    m_WorldToCameraDirty = 1;
    m_RenderingPath = kept.renderingPath;
    m_FieldOfView = kept.fieldOfView;
    m_Aspect = kept.aspect;
    m_ImplicitAspect = kept.implicitAspect;
    m_ProjectionDirty = m_WorldToClipDirty = 1;
    m_TargetTexture = kept.target;
}

// Renders each requested face into one temporary 2D texture and reads it back into the cube map's
// own data, which is uploaded once at the end. It returns true if the device was usable and the
// camera survived, even for a mask that selects no face.
bool Camera::RenderToCubemap(Cubemap* cubemap, int faceMask)
{
    if (cubemap == nullptr)
    {
        ErrorString("Cubemap is null");
        return false;
    }
    const int format = cubemap->GetTextureFormat();
    if (format != kTexFormatRGB24 && format != kTexFormatARGB32)
    {
        ErrorString("Unsupported cubemap format - needs to be ARGB32 or RGB24");
        return false;
    }
    if (!IsGfxDevice() || !RenderTexture::IsEnabled() || !DeviceCaps.hasRenderToTexture || !DeviceCaps.hasCubeMaps)
        return false;
    FlushPendingRendererUpdates();
    const int size = cubemap->GetDataWidth();
    RenderBufferManager& buffers = GetRenderBufferManager();
    RenderTexture* temporary = buffers.GetTempBuffer(size, size, 2, kRTFormatARGB32, 0, kTempBufferDefault);
    if (temporary == nullptr)
    {
        ErrorString("Error while rendering to cubemap - failed to get temporary render texture");
        return false;
    }
    const InstanceID id = GetInstanceID();
    SavedRenderState saved;
    SaveRenderState(saved);
    GetRenderManager().SetCurrentCamera(this);
    const CubeCameraSettings kept = BeginCubeFaces(temporary);

    bool alive = true;
    bool rendered = false;
    GfxFrameScope scope;
    scope.Begin();
    GfxDevice& device = GetGfxDevice();
    if (scope.IsUsable())
    {
        // Read once, before a script can move the camera, so that all faces share one viewpoint.
        const Vector3f position = GetPosition();
        RenderTexture::SetActive(temporary);
        device.SetRevertBackfacing(true);
        for (int face = 0; face < 6 && alive; face++)
        {
            // Bit n selects face n: a mask of 5 renders faces 0 and 2, and the others keep their
            // earlier pixels.
            if ((faceMask & (1 << face)) == 0)
                continue;
            m_WorldToCameraMatrix = CubeFaceView(face, position);
            // Marks the view as set by hand. Otherwise it would be derived from the transform
            // again, and culling would use that direction.
            m_ImplicitWorldToCamera = 0;
            m_WorldToClipDirty = 1;
            CullFor(*this, true, m_UseOcclusionCulling);
            alive = IsAlive(this, id);
            if (!alive)
                break;
            Render(kRenderFlagStandalone, nullptr, std::string());
            alive = IsAlive(this, id);
            if (!alive)
                break;
            // The render may have left another target active, and the pixels must be read from the
            // temporary one. Binding it again also prepares for the next face.
            RenderTexture::SetActive(temporary);
            cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, false, false);
        }
        rendered = alive;
    }
    // Comes before the restore, which may prepare this same camera again and must then find its
    // normal settings. If the camera is gone, there is nothing to put back.
    if (alive)
        EndCubeFaces(kept);
    // Works from IDs, so it runs whether or not the camera survived.
    RestoreRenderState(saved);
    device.SetRevertBackfacing(false);
    // A device that cannot be used leaves the cube map untouched and the
    // camera as it was; the temporary texture always goes back.
    buffers.ReleaseTempBuffer(temporary);
    // If a script destroyed the camera partway, the faces read so far are not uploaded.
    if (rendered)
        cubemap->Apply(false, false);
    scope.End();
    return rendered;
}

// Renders straight into the faces of a cube render texture, with no temporary texture or
// read-back. That needs one more device capability than RenderToCubemap does.
bool Camera::RenderToCubemapTexture(RenderTexture* texture, int faceMask)
{
    if (texture == nullptr || texture->GetDimension() != kTexDimCUBE)
    {
        ErrorString("Render texture must be a cubemap");
        return false;
    }
    if (!IsGfxDevice() || !RenderTexture::IsEnabled() || !DeviceCaps.hasRenderToTexture || !DeviceCaps.hasCubeMaps ||
        !DeviceCaps.hasRenderToCubemap)
        return false;
    const InstanceID id = GetInstanceID();
    SavedRenderState saved;
    SaveRenderState(saved);
    GetRenderManager().SetCurrentCamera(this);
    const CubeCameraSettings kept = BeginCubeFaces(texture);

    bool alive = true;
    bool rendered = false;
    GfxFrameScope scope;
    scope.Begin();
    GfxDevice& device = GetGfxDevice();
    if (scope.IsUsable())
    {
        const Vector3f position = GetPosition();
        for (int face = 0; face < 6 && alive; face++)
        {
            if ((faceMask & (1 << face)) == 0)
                continue;
            // PrepareRenderState passes this on when it binds the cube target, so it must be set
            // before the face is rendered.
            m_CurrentTargetFace = face;
            RenderTexture::SetActive(texture, face);
            device.SetRevertBackfacing(true);
            m_WorldToCameraMatrix = CubeFaceView(face, position);
            m_ImplicitWorldToCamera = 0;
            m_WorldToClipDirty = 1;
            CullFor(*this, true, m_UseOcclusionCulling);
            alive = IsAlive(this, id);
            if (!alive)
                break;
            // The target flag makes the render bind the cube face and its viewport itself, as
            // depth passes or filters may have bound other targets in between.
            Render(kRenderFlagStandalone | kRenderFlagSetTarget, nullptr, std::string());
            alive = IsAlive(this, id);
        }
        rendered = alive;
    }
    // As in RenderToCubemap, the camera's settings return before the saved state, and the
    // back-face setting is reset on the device even if the camera was destroyed.
    if (alive)
        EndCubeFaces(kept);
    RestoreRenderState(saved);
    device.SetRevertBackfacing(false);
    scope.End();
    return rendered;
}

} // namespace Tavro
