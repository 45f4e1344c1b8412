/*
 * Keeps a camera's saved settings and derives its view, projection and world-to-clip matrices from
 * them on demand. The lens setters store a value and raise dirty flags; the const getters then
 * rebuild the cached matrix, unless a caller has put an explicit one in its place. The pixel
 * rectangle, cut from the render target or else the window, feeds both the automatic aspect ratio
 * and the conversions between screen, viewport and world. The render manager holds the registered
 * cameras, so a change of depth or target takes a registered camera out and puts it back in.
 */
#include "Runtime/Camera/Camera.h"

#include <cmath>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferNameConversions.h"

// The body is defined here and not in the header, so other source files link against the explicit
// instantiations below. A further transfer type used elsewhere needs its own line there, or the
// link fails.
template<class TransferFunction>
void BitField::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_Bits, "m_Bits", 0x400001);
}
// Lights and other components store their layer masks the same way.
template void BitField::Transfer<BinaryTransferWriter>(BinaryTransferWriter&);
template void BitField::Transfer<BinaryTransferReader>(BinaryTransferReader&);
template void BitField::Transfer<PointerRemapTransfer>(PointerRemapTransfer&);
template void BitField::Transfer<TypeTreeTransfer>(TypeTreeTransfer&);

namespace Tavro
{

IMPLEMENT_CLASS(Camera, kCameraClassID)
IMPLEMENT_OBJECT_SERIALIZE(Camera)

Camera::Camera(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_ClearFlags(kCameraClearSkybox)
    , m_BackGroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f)
    , m_NormalizedViewPortRect(0, 0, 1, 1)
    , m_NearClip(0.3f)
    , m_FarClip(1000.0f)
    , m_FieldOfView(60.0f)
    , m_Orthographic(false)
    , m_OrthographicSize(100.0f)
    , m_Depth(0.0f)
    , m_RenderingPath(kRenderPathUsePlayerSettings)
    , m_HDR(false)
    , m_Velocity(0, 0, 0)
    , m_LastPosition(0, 0, 0)
    , m_LayerCullSpherical(false)
    , m_Aspect(1.0f)
    , m_TransparencySortMode(0)
    , m_Culler(nullptr)
    , m_WorldToCameraDirty(1)
    , m_ProjectionDirty(1)
    , m_WorldToClipDirty(1)
    , m_ImplicitWorldToCamera(1)
    , m_ImplicitProjection(1)
    , m_ImplicitAspect(1)
    , m_UseOcclusionCulling(true)
    , m_UsingHDR(false)
    , m_CurrentTarget(nullptr)
    , m_CurrentTargetFace(-1)
    , m_DepthTextureMode(0)
    , m_DepthTexture(nullptr)
    , m_DepthNormalsTexture(nullptr)
    , m_RenderLoopState(nullptr)
{
    m_VisibleList.reserve(200);
    for (float& distance : m_LayerCullDistances)
        distance = 0.0f;
    // Placeholders: the dirty and implicit flags all start at 1, so the first call of each getter
    // overwrites them.
    m_WorldToCameraMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldToClipMatrix.SetIdentity();
}

// Takes the camera out of the manager before its members go, and clears the current camera if it
// is this one, since the manager would otherwise keep a pointer to a destroyed object.
Camera::~Camera()
{
    ReleaseDepthTextures();
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        manager->UnregisterCamera(this);
        if (manager->GetCurrentCamera() == this)
            manager->SetCurrentCamera(nullptr);
    }
    ClearIntermediateRenderers(m_IntermediateRenderers);
    if (m_Culler != nullptr)
        m_Culler->Release();
    if (m_RenderLoopState != nullptr)
        m_RenderLoopState->Release();
}

// The strings are the names the fields are stored under, so renaming one cuts it off from saved
// data unless InitializeClass registers the old name. The order of the calls is the order of the
// binary layout.
template<class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", 0x800);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", 0x800);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", 0x800);
    transfer.Transfer(m_Orthographic, "orthographic");
    // The bool before this takes a single byte; the alignment brings the stream back to a word
    // boundary before the float that follows.
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    // Goes through a 32-bit local stored as a plain "int". Copying it back matters when reading;
    // when writing it changes nothing.
    SInt32 path = m_RenderingPath;
    transfer.TransferWithTypeString(path, "m_RenderingPath", "int");
    m_RenderingPath = path;
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_HDR, "m_HDR");
}

void Camera::InitializeClass()
{
    // Data saved with the older field name "is ortho graphic" still loads into "orthographic".
    RegisterAllowedFieldRename("Camera", "is ortho graphic", "orthographic");
    RegisterMessageCallback(kCameraClassID, kTransformChanged, OnTransformChangedMessage, 0);
}

void Camera::OnTransformChangedMessage(void* receiver, int, MessageData&)
{
    static_cast<Camera*>(receiver)->OnTransformChanged();
}

// Only the view depends on the transform, so the projection stays valid. With an explicit view
// matrix the raised view flag has no effect until ResetWorldToCameraMatrix, because the getter
// also tests m_ImplicitWorldToCamera.
void Camera::OnTransformChanged()
{
    m_WorldToCameraDirty = 1;
    m_WorldToClipDirty = 1;
}

// The values repeat those of the constructor, so a changed default has to be changed in both
// places.
void Camera::Reset()
{
    Super::Reset();
    m_ClearFlags = kCameraClearSkybox;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_NormalizedViewPortRect = Rectf(0, 0, 1, 1);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_FieldOfView = 60.0f;
    m_Orthographic = false;
    m_OrthographicSize = 100.0f;
    m_Depth = 0.0f;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    m_HDR = false;
    m_Aspect = 1.0f;
    m_TransparencySortMode = 0;
    SetDirtyAll();
}

// Brings settings into range. The near plane is corrected first because the far limit is built on
// it: a perspective camera with near 0 and far 0 ends with near 0.01 and far 0.02. An orthographic
// camera may keep a zero or negative near plane.
void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_RenderingPath < -1)
        m_RenderingPath = -1;
    if (m_RenderingPath > 2)
        m_RenderingPath = 2;
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::OnAwake(int mode)
{
    // A camera already in the lists re-sorts by its new values.
    RenderManager* manager = GetRenderManagerPtr();
    if ((mode & 1) == 0 && IsAddedToManager() && manager != nullptr)
    {
        manager->UnregisterCamera(this);
        manager->RegisterCamera(this);
    }
    Super::OnAwake(mode);
    SetDirtyAll();
    if (m_ImplicitAspect)
        ResetAspect();
    if (m_HDR)
        CheckHDRSupport();
}

void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RegisterCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();
    // Movement is measured afresh from here: the position is the present one and the velocity
    // zero, whatever they were before the camera was last removed. SetDepth comes through here too
    // and so also resets both.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0, 0, 0);
}

void Camera::RemoveFromManager()
{
    // The culler is flushed but kept, so a camera that is added again goes on with the same one.
    if (m_Culler != nullptr)
        m_Culler->Flush();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UnregisterCamera(this);
}

// Marks the matrices stale without touching the implicit flags; explicit view and projection
// matrices therefore survive this call.
void Camera::SetDirtyAll()
{
    m_WorldToCameraDirty = m_ProjectionDirty = m_WorldToClipDirty = 1;
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

// Stores the value unclamped, like the other lens setters. CheckConsistency does the clamping, and
// IsValidToRender turns down combinations that give no usable projection.
void Camera::SetNear(float value)
{
    m_NearClip = value;
    m_ProjectionDirty = m_WorldToClipDirty = 1;
}

void Camera::SetFar(float value)
{
    m_FarClip = value;
    m_ProjectionDirty = m_WorldToClipDirty = 1;
}

void Camera::SetFov(float value)
{
    m_FieldOfView = value;
    m_ProjectionDirty = m_WorldToClipDirty = 1;
}

void Camera::SetOrthographic(bool value)
{
    m_Orthographic = value;
    m_ProjectionDirty = m_WorldToClipDirty = 1;
}

void Camera::SetOrthographicSize(float value)
{
    m_OrthographicSize = value;
    m_ProjectionDirty = m_WorldToClipDirty = 1;
}

// Fixes the aspect ratio: with m_ImplicitAspect at 0, later viewport changes leave it alone until
// ResetAspect is called.
void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ProjectionDirty = m_WorldToClipDirty = 1;
    m_ImplicitAspect = 0;
}

// Takes the ratio from the clipped pixel rectangle and returns to automatic mode. A 400 by 600
// rectangle gives about 0.667; a height of zero gives 1 in place of a division by zero. The result
// is a snapshot, so it has to be taken again when the rectangle changes.
void Camera::ResetAspect()
{
    const Rectf r = ComputePixelRect(true);
    m_Aspect = r.height != 0.0f ? r.width / r.height : 1.0f;
    m_ProjectionDirty = m_WorldToClipDirty = 1;
    m_ImplicitAspect = 1;
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    GameObject* go = GetGameObjectPtr();
    // A camera outside the manager needs nothing more, as registering it later will use the new
    // depth.
    if (go != nullptr && go->IsActiveInHierarchy() && GetEnabled() && IsAddedToManager())
    {
        RemoveFromManager();
        AddToManager();
    }
}

// The 32 in the parameter is not enforced by the language: the caller must pass at least 32
// floats, one per layer. They are copied, so the array need not outlive the call.
void Camera::SetLayerCullDistances(const float distances[32])
{
    for (int i = 0; i < 32; i++)
        m_LayerCullDistances[i] = distances[i];
}

void Camera::SetReplacementShader(PPtr<Object> shader, const std::string& tag)
{
    m_ReplacementShader = shader;
    m_ReplacementTag = tag;
}

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture;
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    // Compares instance ids, not resolved pointers. A reference whose texture can no longer be
    // found resolves to null but keeps its nonzero id, so passing null still clears it.
    const InstanceID id = texture != nullptr ? texture->GetInstanceID() : 0;
    if (id == m_TargetTexture.GetInstanceID())
        return;
    RenderManager* manager = GetRenderManagerPtr();
    // Read before the camera is unregistered, so that the test at the end does not depend on what
    // unregistering does to the manager's current camera. Whether the old target resolved must
    // likewise be known before the assignment.
    Camera* current = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    const bool oldResolved = GetTargetTexture() != nullptr;
    m_TargetTexture = texture;
    if (IsAddedToManager() && manager != nullptr)
    {
        manager->UnregisterCamera(this);
        manager->RegisterCamera(this);
    }
    // Making the camera current again applies only when one live texture replaces another while
    // this camera is the current one.
    if (current == this && oldResolved && texture != nullptr && manager != nullptr)
        manager->SetCurrentCamera(this);
}

Vector3f Camera::GetPosition() const
{
    GameObject* go = const_cast<Camera*>(this)->GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

// Rebuilds the view matrix from the transform when it is stale. The result refers to the cache, so
// copy it if it must outlast later changes to the camera.
const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_WorldToCameraDirty && m_ImplicitWorldToCamera)
    {
        GameObject* go = const_cast<Camera*>(this)->GetGameObjectPtr();
        Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
        Matrix4x4f flip;
        // Camera space looks down negative z while the transform's forward is positive z. A point
        // 5 units in front of the camera has local z 5 and camera z -5.
        flip.SetScale(Vector3f(1, 1, -1));
        Matrix4x4f worldToLocal;
        if (transform != nullptr)
            worldToLocal = transform->GetWorldToLocalMatrixNoScale();
        else
            worldToLocal.SetIdentity();
        // The flip stands on the left so that it applies after the move into local space. Scale is
        // left out of that step, so scaling the game object does not stretch the view.
        m_WorldToCameraMatrix = flip * worldToLocal;
        m_WorldToCameraDirty = 0;
    }
    return m_WorldToCameraMatrix;
}

void Camera::GetImplicitProjectionMatrix(float nearPlane, float farPlane, Matrix4x4f& out) const
{
    if (!m_Orthographic)
    {
        out.SetPerspective(m_FieldOfView, m_Aspect, nearPlane, farPlane);
        return;
    }
    // The orthographic size is half the visible height: size 100 with aspect 1.5 maps x from -150
    // to 150 and y from -100 to 100 onto -1 to 1.
    const float w = m_OrthographicSize * m_Aspect;
    const float h = m_OrthographicSize;
    out.SetZero();
    out.Get(0, 0) = 1.0f / w;
    out.Get(1, 1) = 1.0f / h;
    // Maps depth to -1 at the near plane and 1 at the far plane. With near 1 and far 11 the two
    // terms are -0.2 and -1.2, so camera z -1 gives 0.2 - 1.2 = -1 and z -11 gives 2.2 - 1.2 = 1.
    // Equal planes would divide by zero; IsValidToRender rejects them.
    out.Get(2, 2) = -2.0f / (farPlane - nearPlane);
    out.Get(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    out.Get(3, 3) = 1.0f;
}

void Camera::GetImplicitProjectionMatrix(float nearPlane, Matrix4x4f& out) const
{
    GetImplicitProjectionMatrix(nearPlane, m_FarClip, out);
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_ProjectionDirty && m_ImplicitProjection)
    {
        GetImplicitProjectionMatrix(m_NearClip, m_FarClip, m_ProjectionMatrix);
        m_ProjectionDirty = 0;
    }
    return m_ProjectionMatrix;
}

// Has a dirty flag of its own because calling the view or projection getter directly clears that
// matrix's flag, while the product built from the old matrix is still stale.
const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    if (m_WorldToClipDirty || (m_WorldToCameraDirty && m_ImplicitWorldToCamera) ||
        (m_ProjectionDirty && m_ImplicitProjection))
    {
        m_WorldToClipMatrix = GetProjectionMatrix() * GetWorldToCameraMatrix();
        m_WorldToClipDirty = 0;
    }
    return m_WorldToClipMatrix;
}

// Inverts the view matrix instead of asking the transform, so an explicit view matrix is
// respected. The inverse is computed on each call and not cached.
Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f out;
    InvertMatrix4x4Full(GetWorldToCameraMatrix(), out);
    return out;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCamera = 0;
    m_WorldToClipDirty = 1;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCamera = 1;
    m_WorldToCameraDirty = m_WorldToClipDirty = 1;
}

// While an explicit projection is set, the lens setters still record their values, but these reach
// the matrix only after ResetProjectionMatrix.
void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjection = 0;
    m_WorldToClipDirty = 1;
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjection = 1;
    m_ProjectionDirty = m_WorldToClipDirty = 1;
}

namespace
{
// True when the upper 3x3 part is purely diagonal. An off-centre perspective, with nonzero entries
// in the third column, fails this as well.
bool HasNoSkew(const Matrix4x4f& m)
{
    return m.Get(0, 1) == 0 && m.Get(0, 2) == 0 && m.Get(1, 0) == 0 && m.Get(1, 2) == 0 && m.Get(2, 0) == 0 &&
           m.Get(2, 1) == 0;
}
} // namespace

// Reads the far distance out of an explicit matrix: the far plane is the fourth row minus the
// third, and its offset divided by the length of its normal is the distance. A perspective matrix
// for near 1 and far 3 has third row (0, 0, -2, -3) and fourth row (0, 0, -1, 0), giving 3 / 1 =
// 3. Implicit or skewed projections answer with the stored setting.
float Camera::GetProjectionFar() const
{
    if (m_ImplicitProjection || !HasNoSkew(m_ProjectionMatrix))
        return m_FarClip;
    const Matrix4x4f& m = m_ProjectionMatrix;
    const Vector3f n(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    return (m.Get(3, 3) - m.Get(2, 3)) / Magnitude(n);
}

// The same with the fourth row plus the third. For the near 1, far 3 matrix the offset is -3 and
// the normal's length 3, so the result is -(-3) / 3 = 1.
float Camera::GetProjectionNear() const
{
    if (m_ImplicitProjection || !HasNoSkew(m_ProjectionMatrix))
        return m_NearClip;
    const Matrix4x4f& m = m_ProjectionMatrix;
    const Vector3f n(m.Get(3, 0) + m.Get(2, 0), m.Get(3, 1) + m.Get(2, 1), m.Get(3, 2) + m.Get(2, 2));
    return -(m.Get(3, 3) + m.Get(2, 3)) / Magnitude(n);
}

// Scales the normalized viewport to pixels and clips it to the target. For an 800 by 600 window,
// the viewport (0.5, 0, 1, 1) becomes (400, 0, 800, 600) and is clipped to (400, 0, 400, 600).
// Without zeroOrigin the window's own offset is added; a render texture starts at 0 either way. A
// rectangle wholly outside gets zero size, not a negative one.
Rectf Camera::ComputePixelRect(bool zeroOrigin) const
{
    Rectf full;
    if (RenderTexture* target = GetTargetTexture())
        full = Rectf(0, 0, float(target->GetWidth()), float(target->GetHeight()));
    else
    {
        RenderManager* manager = GetRenderManagerPtr();
        full = manager != nullptr ? manager->GetWindowRect() : Rectf(0, 0, 128, 128);
        if (zeroOrigin)
            full.x = full.y = 0;
    }
    const Rectf& v = m_NormalizedViewPortRect;
    Rectf r(v.x * full.width + full.x, v.y * full.height + full.y, v.width * full.width, v.height * full.height);
    const float x = std::max(r.x, full.x);
    const float y = std::max(r.y, full.y);
    const float right = std::min(r.x + r.width, full.x + full.width);
    const float top = std::min(r.y + r.height, full.y + full.height);
    return Rectf(x, y, std::max(0.0f, right - x), std::max(0.0f, top - y));
}

// The rectangle is relative to the target's corner, without the window offset. In an 800 by 600
// target, (200, 150, 400, 300) becomes (0.25, 0.25, 0.5, 0.5). Parts beyond the target are stored
// as given and clipped in ComputePixelRect.
void Camera::SetPixelRect(const Rectf& rect)
{
    float width, height;
    if (RenderTexture* target = GetTargetTexture())
    {
        width = float(target->GetWidth());
        height = float(target->GetHeight());
    }
    else
    {
        RenderManager* manager = GetRenderManagerPtr();
        const Rectf window = manager != nullptr ? manager->GetWindowRect() : Rectf(0, 0, 128, 128);
        width = window.width;
        height = window.height;
    }
    if (width > 0 && height > 0)
        m_NormalizedViewPortRect = Rectf(rect.x / width, rect.y / height, rect.width / width, rect.height / height);
    else
        m_NormalizedViewPortRect = Rectf(0, 0, 0, 0);
    if (m_ImplicitAspect)
        ResetAspect();
}

bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (v.width <= 0.00001f || v.height <= 0.00001f)
        return false;
    if (v.x >= 1.0f || v.x + v.width <= 0.0f || v.y >= 1.0f || v.y + v.height <= 0.0f)
        return false;
    // Written as a negated comparison so that a NaN plane is rejected too.
    if (!(m_NearClip < m_FarClip))
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 0.000001f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 0.000001f;
}

// Uses the viewport rounded to whole pixels, as ScreenToWorldPoint does, so the two work on the
// same rectangle.
Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* canProject) const
{
    const IntRect viewport = RoundRectToPixels(ComputePixelRect(true));
    Vector3f out;
    const bool ok = CameraProject(point, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), viewport, out);
    if (canProject != nullptr)
        *canProject = ok;
    return out;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(point));
}

// The point's z is the depth in front of the camera, not a buffer value. Failure returns the
// origin, which is also a possible real answer, so callers that care must pass ok.
Vector3f Camera::ScreenToWorldPoint(const Vector3f& point, bool* ok) const
{
    const IntRect viewport = RoundRectToPixels(ComputePixelRect(true));
    Matrix4x4f clipToWorld;
    Vector3f out(0, 0, 0);
    bool done = InvertMatrix4x4Full(GetWorldToClipMatrix(), clipToWorld) &&
                CameraUnProject(point, GetCameraToWorldMatrix(), clipToWorld, viewport, out);
    if (!done)
        out = Vector3f(0, 0, 0);
    if (ok != nullptr)
        *ok = done;
    return out;
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(point));
}

// Viewport coordinates are relative to the camera's own rectangle, not the window: with a
// rectangle of (400, 0, 400, 600), screen point (600, 300) becomes (0.5, 0.5). The depth passes
// through unchanged.
Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf r = ComputePixelRect(true);
    return Vector3f((point.x - r.x) / r.width, (point.y - r.y) / r.height, point.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& point) const
{
    const Rectf r = ComputePixelRect(true);
    return Vector3f(r.width * point.x + r.x, r.height * point.y + r.y, point.z);
}

// Unprojects the pixel at two depths one unit apart and joins them, which serves perspective and
// orthographic cameras alike. The ray starts on the near plane, not at the camera's position.
Ray Camera::ScreenPointToRay(const Vector2f& point) const
{
    bool nearOk = false, farOk = false;
    const float nearPlane = m_NearClip;
    const Vector3f a = ScreenToWorldPoint(Vector3f(point.x, point.y, nearPlane), &nearOk);
    const Vector3f b = ScreenToWorldPoint(Vector3f(point.x, point.y, nearPlane + 1.0f), &farOk);
    if (nearOk && farOk)
    {
        const Vector3f direction = b - a;
        const float length = Magnitude(direction);
        // Off the view axis of a perspective camera the two points lie more than one unit apart,
        // hence the division. A zero, infinite or NaN length falls through to a ray from the
        // camera along world z.
        if (length > 0.0f && std::isfinite(length))
            return Ray(a, direction / length);
    }
    return Ray(GetPosition(), Vector3f(0, 0, 1));
}

Ray Camera::ViewportPointToRay(const Vector2f& point) const
{
    const Vector3f screen = ViewportToScreenPoint(Vector3f(point.x, point.y, 0));
    return ScreenPointToRay(Vector2f(screen.x, screen.y));
}

// Measures between the lower corners of the viewport at the far distance. An orthographic camera
// of size 100 and aspect 1.5 gives about 300.
float Camera::GetFarPlaneWidth() const
{
    const Rectf r = ComputePixelRect(true);
    const Vector3f a = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f b = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(b - a);
}

void Camera::CopyFrom(const Camera& other)
{
    GameObject* go = GetGameObjectPtr();
    GameObject* otherGo = const_cast<Camera&>(other).GetGameObjectPtr();
    if (go != nullptr && otherGo != nullptr)
    {
        Transform* transform = go->QueryComponent<Transform>();
        Transform* otherTransform = otherGo->QueryComponent<Transform>();
        // If either side lacks a transform the pose is left alone, but the layer is still copied.
        if (transform != nullptr && otherTransform != nullptr)
        {
            transform->SetLocalScale(otherTransform->GetLocalScale());
            transform->SetPosition(otherTransform->GetPosition());
            transform->SetRotation(otherTransform->GetRotation());
        }
        go->SetLayer(int(otherGo->GetLayer()));
    }
    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    // Written to the field directly: SetDepth would re-register the camera at this point and reset
    // its velocity. The manager is told once, after the last field.
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    // The cached view matrix travels with its dirty and implicit flags, so an explicit view
    // carries over and a stale one is still rebuilt on the next read.
    m_WorldToCameraMatrix = other.m_WorldToCameraMatrix;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldToClipMatrix = other.m_WorldToClipMatrix;
    m_WorldToCameraDirty = other.m_WorldToCameraDirty;
    m_ProjectionDirty = other.m_ProjectionDirty;
    m_WorldToClipDirty = other.m_WorldToClipDirty;
    m_ImplicitWorldToCamera = other.m_ImplicitWorldToCamera;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_CurrentTarget = other.m_CurrentTarget;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_DepthTextureMode = other.m_DepthTextureMode;
    // The depth order and the target may have changed the camera's list.
    RenderManager* manager = GetRenderManagerPtr();
    if (IsAddedToManager() && manager != nullptr)
    {
        manager->UnregisterCamera(this);
        manager->RegisterCamera(this);
    }
}

// Made on first use and owned by the camera, whose destructor releases it. Code that must not
// create one uses GetCuller, which may return null.
Culler& Camera::GetOrCreateCuller()
{
    if (m_Culler == nullptr)
        m_Culler = new Culler();
    return *m_Culler;
}

} // namespace Tavro

Culler& GetOrCreateCuller(Tavro::Camera& camera)
{
    return camera.GetOrCreateCuller();
}

// With a camera, the renderer joins that camera's own list; without one it goes to the renderer
// scene. The pointer itself is stored, so the renderer must stay alive while it is listed. A null
// renderer is ignored.
void AddIntermediateRenderer(IntermediateRenderer* renderer, Tavro::Camera* camera)
{
    if (renderer == nullptr)
        return;
    if (camera != nullptr)
        camera->GetIntermediateRenderers().push_back(renderer);
    else
        GetRendererScene().AddIntermediateRenderer(renderer);
}
