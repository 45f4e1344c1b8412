// Camera utilities shared with the GUI, GL and image-filter code: pixel
// rounding, device viewport flips, frustum planes, saved device matrices,
// pixel and unit matrices, projection and unprojection of points.

#include <climits>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"

namespace
{
// Scripts hand in rectangles (GL.Viewport) whose values no int holds, or
// NaN: those saturate (NaN gives 0) instead of an undefined conversion.
int SaturatedPixel(float value)
{
    // NaN is the one value that differs from itself. It has to be caught first, because it fails
    // both range tests below and would reach the cast.
    if (!(value == value))
        return 0;
    // The limit is 2 to the power 31, which a float holds exactly. INT_MAX itself has no float
    // form and would round up to this same value.
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return int(value);
}
} // namespace

// Position and size are rounded separately, so the far edge can differ from the rounded sum. With
// x 0.4 and width 10.4 the result is x 0 and width 10, although the edge at 10.8 would round to
// 11.
IntRect RoundRectToPixels(const Rectf& rect)
{
    IntRect out;
    // Floor keeps rounding even for negative positions: -1.6 becomes floor(-1.1), which is -2,
    // where the cast alone would give -1.
    out.x = SaturatedPixel(std::floor(rect.x + 0.5f));
    out.y = SaturatedPixel(std::floor(rect.y + 0.5f));
    out.width = SaturatedPixel(rect.width + 0.5f);
    out.height = SaturatedPixel(rect.height + 0.5f);
    return out;
}

IntRect FlipRectForDevice(const IntRect& rect)
{
    // Both OpenGL ES devices have a bottom-left origin and never flip, so
    // rectangles pass through unchanged.
    return rect;
}

void SetViewportFromRect(const Rectf& rect)
{
    const IntRect r = FlipRectForDevice(RoundRectToPixels(rect));
    GetGfxDevice().SetViewport(r.x, r.y, r.width, r.height);
}

namespace
{
// A point is inside the clip volume when -w <= x <= w, and likewise for y and z. Adding or
// subtracting a row from row 3 turns one such inequality into a plane whose normal points inward.
// For an identity matrix, row 0 and sign 1 give (1, 0, 0, 1), which is x + 1 >= 0.
Plane PlaneFromRows(const Matrix4x4f& m, int row, float sign)
{
    Plane plane(m.Get(3, 0) + sign * m.Get(row, 0), m.Get(3, 1) + sign * m.Get(row, 1),
                m.Get(3, 2) + sign * m.Get(row, 2), m.Get(3, 3) + sign * m.Get(row, 3));
    plane.NormalizeRobust();
    return plane;
}

// The index starts at -1, so a lookup that writes nothing yields a negative result that callers
// can test.
int BuiltinVectorIndex(const char* name)
{
    int index = -1;
    FindBuiltinVectorParam(name, index);
    return index;
}
} // namespace

// The order is left, right, bottom, top, near, far. Camera::ComputeCullPlanes relies on it when it
// replaces entries 4 and 5, and the shader parameters are published in the same order.
void ExtractFrustumPlanes(const Matrix4x4f& m, Plane planes[6])
{
    planes[0] = PlaneFromRows(m, 0, 1.0f);
    planes[1] = PlaneFromRows(m, 0, -1.0f);
    planes[2] = PlaneFromRows(m, 1, 1.0f);
    planes[3] = PlaneFromRows(m, 1, -1.0f);
    planes[4] = PlaneFromRows(m, 2, 1.0f);
    planes[5] = PlaneFromRows(m, 2, -1.0f);
}

void ExtractNearPlane(const Matrix4x4f& m, Plane& plane)
{
    plane = PlaneFromRows(m, 2, 1.0f);
}

// Reads the view and projection back from the device, so it must run after both have been loaded.
// Otherwise shaders would get the planes of the previous matrices.
void PublishCameraClipPlanes()
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f viewProjection = device.QueryProjectionMatrix() * device.QueryViewMatrix();
    Plane planes[6];
    ExtractFrustumPlanes(viewProjection, planes);
    // Looked up once and kept for later calls. The six planes occupy consecutive slots from this
    // index.
    static const int first = BuiltinVectorIndex("tavro_CameraWorldClipPlanes0");
    if (first < 0)
        return;
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (int i = 0; i < 6; i++)
        values.SetVector(first + i, planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].distance);
}

void ScopedDeviceMatrices::Save()
{
    GfxDevice& device = GetGfxDevice();
    m_World = device.QueryWorldMatrix();
    m_View = device.QueryViewMatrix();
    m_Projection = device.QueryProjectionMatrix();
}

// The clip planes are derived from the loaded view and projection, so they are published once the
// saved matrices are back. Save must have run first.
void ScopedDeviceMatrices::Restore()
{
    GfxDevice& device = GetGfxDevice();
    device.LoadViewMatrix(m_View);
    device.LoadWorldMatrix(m_World);
    device.LoadProjectionMatrix(m_Projection);
    PublishCameraClipPlanes();
}

void LoadOrthoForRect(const Rectf& rect, Matrix4x4f& out)
{
    // One unit equals one pixel and y grows upward from rect.y. The near value of -1 keeps
    // geometry drawn at z 0 inside the depth range.
    out.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
}

void ApplyHalfTexelOffset(bool, Matrix4x4f&)
{
    // Neither OpenGL ES device samples with a half-texel offset.
}

void LoadPixelMatrix(const Rectf& rect, bool setIdentityView)
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f matrix;
    LoadOrthoForRect(rect, matrix);
    ApplyHalfTexelOffset(false, matrix);
    device.LoadProjectionMatrix(matrix);
    // With setIdentityView false the view matrix already on the device stays in force, and only
    // the projection changes.
    if (setIdentityView)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        device.LoadViewMatrix(identity);
    }
}

void LoadUnitOrtho(float nearPlane, float farPlane, bool)
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f matrix;
    matrix.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, nearPlane, farPlane);
    device.LoadProjectionMatrix(matrix);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.LoadViewMatrix(identity);
}

void LoadFullWindowPixelMatrix()
{
    RenderManager* manager = GetRenderManagerPtr();
    const Rectf window = manager != nullptr ? manager->GetWindowRect() : Rectf(0, 0, 128, 128);
    SetViewportFromRect(window);
    // The viewport carries the window's offset, while the matrix starts at 0, 0. Drawing
    // coordinates are therefore relative to the window's corner.
    LoadPixelMatrix(Rectf(0, 0, window.width, window.height), true);
}

namespace
{
// The camera looks along its negative Z axis, hence the minus sign. For a camera at the origin
// with Z axis (0, 0, 1), the point (0, 0, -5) gives 5, and points behind give negative values.
float DistanceInFront(const Vector3f& point, const Matrix4x4f& cameraToWorld)
{
    const Vector3f position = cameraToWorld.GetPosition();
    return -Dot(cameraToWorld.GetAxisZ(), point - position);
}
} // namespace

bool CameraProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const IntRect& viewport, Vector3f& out)
{
    const float clipX = worldToClip.Get(0, 0) * point.x + worldToClip.Get(0, 1) * point.y +
                        worldToClip.Get(0, 2) * point.z + worldToClip.Get(0, 3);
    const float clipY = worldToClip.Get(1, 0) * point.x + worldToClip.Get(1, 1) * point.y +
                        worldToClip.Get(1, 2) * point.z + worldToClip.Get(1, 3);
    const float w = worldToClip.Get(3, 0) * point.x + worldToClip.Get(3, 1) * point.y +
                    worldToClip.Get(3, 2) * point.z + worldToClip.Get(3, 3);
    // Under perspective, w is close to zero for points in the camera's own plane, where the
    // division has no useful result. Points behind the camera still succeed and are recognised by
    // a negative out.z.
    if (std::fabs(w) <= 0.0000001f)
    {
        out = Vector3f(0, 0, 0);
        return false;
    }
    out.x = float(viewport.x) + float(viewport.width) * (clipX / w + 1.0f) * 0.5f;
    out.y = float(viewport.y) + float(viewport.height) * (clipY / w + 1.0f) * 0.5f;
    out.z = DistanceInFront(point, cameraToWorld);
    return true;
}

// The inverse of CameraProject: point.x and point.y are pixels and point.z is the wanted distance
// in front of the camera. It unprojects the pixel at one fixed depth to find a point on its line
// of sight, then moves that point to the wanted distance.
bool CameraUnProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const IntRect& viewport, Vector3f& out)
{
    // Zeroed up front, so each failing return below leaves a defined value.
    out = Vector3f(0, 0, 0);
    // An empty viewport would divide by zero and report NaN as success.
    if (viewport.width == 0 || viewport.height == 0)
        return false;
    // Maps pixels to the range -1 to 1: in a viewport at 0 of width 200, pixel 150 becomes 150 * 2
    // / 200 - 1 = 0.5. The depth 0.95 merely picks a point on the line, since the real distance is
    // applied later.
    const Vector3f ndc((point.x - float(viewport.x)) * 2.0f / float(viewport.width) - 1.0f,
                       (point.y - float(viewport.y)) * 2.0f / float(viewport.height) - 1.0f, 0.95f);
    const float px = clipToWorld.Get(0, 0) * ndc.x + clipToWorld.Get(0, 1) * ndc.y + clipToWorld.Get(0, 2) * ndc.z +
                     clipToWorld.Get(0, 3);
    const float py = clipToWorld.Get(1, 0) * ndc.x + clipToWorld.Get(1, 1) * ndc.y + clipToWorld.Get(1, 2) * ndc.z +
                     clipToWorld.Get(1, 3);
    const float pz = clipToWorld.Get(2, 0) * ndc.x + clipToWorld.Get(2, 1) * ndc.y + clipToWorld.Get(2, 2) * ndc.z +
                     clipToWorld.Get(2, 3);
    const float w = clipToWorld.Get(3, 0) * ndc.x + clipToWorld.Get(3, 1) * ndc.y + clipToWorld.Get(3, 2) * ndc.z +
                    clipToWorld.Get(3, 3);
    // Written as a negated comparison so that a NaN w fails here as well. The distance test below
    // has the same form for the same reason.
    if (!(std::fabs(w) > 0.0000001f))
        return false;
    const Vector3f p(px / w, py / w, pz / w);
    const float d = DistanceInFront(p, cameraToWorld);
    if (!(std::fabs(d) >= 0.000001f))
        return false;
    const Vector3f position = cameraToWorld.GetPosition();
    Vector3f result;
    // An affine inverse has the last row 0, 0, 0, 1. A different last row means w varies or needs
    // a divide, which is taken as perspective.
    const bool perspective = clipToWorld.Get(3, 0) != 0.0f || clipToWorld.Get(3, 1) != 0.0f ||
                             clipToWorld.Get(3, 2) != 0.0f || clipToWorld.Get(3, 3) != 1.0f;
    // Perspective rays start at the camera, so the offset is scaled: with d 10 and point.z 5 the
    // result lies halfway to p. Orthographic rays are parallel, so p slides along the view
    // direction by point.z - d instead.
    if (perspective)
        result = position + (p - position) * (point.z / d);
    else
        result = p - cameraToWorld.GetAxisZ() * (point.z - d);
    // Degenerate matrices give non-finite points: those are failures too.
    if (!std::isfinite(result.x) || !std::isfinite(result.y) || !std::isfinite(result.z))
        return false;
    out = result;
    return true;
}

// Camera and texture are stored as instance IDs, with 0 for none, because scripts can destroy
// either before the state is restored. A stored pointer would then dangle.
void SaveRenderState(SavedRenderState& state)
{
    GfxDevice& device = GetGfxDevice();
    device.GetViewport(state.viewport);
    RenderTexture* active = RenderTexture::GetActive();
    state.renderTexture = active != nullptr ? active->GetInstanceID() : 0;
    RenderManager* manager = GetRenderManagerPtr();
    Tavro::Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    state.camera = camera != nullptr ? camera->GetInstanceID() : 0;
    state.view = device.QueryViewMatrix();
    state.world = device.QueryWorldMatrix();
    state.projection = device.QueryProjectionMatrix();
}

void RestoreRenderState(const SavedRenderState& state)
{
    GfxDevice& device = GetGfxDevice();
    // The lookup may find nothing, and the type is checked before the cast. A camera that is gone
    // becomes null, which clears the manager's current camera.
    Object* cameraObject = state.camera != 0 ? LookUpObjectInIDMap(state.camera) : nullptr;
    Tavro::Camera* camera = cameraObject != nullptr && cameraObject->IsDerivedFrom(kCameraClassID)
                                ? static_cast<Tavro::Camera*>(cameraObject)
                                : nullptr;
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(camera);
    // This republishes the camera's shader parameters but also loads that camera's own view and
    // projection. The saved viewport and matrices must therefore be loaded afterwards, or they
    // would be overwritten.
    if (camera != nullptr)
        camera->PrepareRenderState(0);
    Object* textureObject = state.renderTexture != 0 ? LookUpObjectInIDMap(state.renderTexture) : nullptr;
    RenderTexture* texture = textureObject != nullptr && textureObject->IsDerivedFrom(kRenderTextureClassID)
                                 ? static_cast<RenderTexture*>(textureObject)
                                 : nullptr;
    RenderTexture::SetActive(texture);
    device.SetViewport(state.viewport[0], state.viewport[1], state.viewport[2], state.viewport[3]);
    device.LoadViewMatrix(state.view);
    device.LoadWorldMatrix(state.world);
    device.LoadProjectionMatrix(state.projection);
    PublishCameraClipPlanes();
}

// Makes a camera current for drawing outside its normal render, with its target bound and
// parameters published but no culling or clearing. Null ends that state and goes back to the
// default target.
void SetupCurrentCamera(Tavro::Camera* camera)
{
    if (!IsGfxDevice())
        return;
    RenderManager* manager = GetRenderManagerPtr();
    if (camera == nullptr)
    {
        if (manager != nullptr)
            manager->SetCurrentCamera(nullptr);
        RenderTexture::SetActive(nullptr);
        return;
    }
    if (manager != nullptr)
        manager->SetCurrentCamera(camera);
    camera->PrepareRenderState(kRenderFlagStandalone | kRenderFlagSetTarget);
}
