#pragma once

// The component through which the scene is seen: the viewing settings saved
// with a scene, the matrices derived from them and the game object's
// transform, the mappings between world, viewport and screen space, and the
// per-camera state of culling and rendering (visible list, culler, one-frame
// renderers, target, depth textures). Camera.cpp holds the data and
// matrices, Camera_render.cpp culling and rendering.

#include <string>

#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

class RenderTexture;
class Texture;
class Cubemap;
class CameraRenderLoopState;
class Shader;
struct CullQuery;

// A 32-bit layer mask as stored ("BitField", one field m_Bits).
struct BitField
{
    UInt32 m_Bits = 0xFFFFFFFF;

    static const char* GetTypeString() { return "BitField"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

enum CameraClearFlags
{
    kCameraClearSkybox = 1,
    kCameraClearSolidColor = 2,
    kCameraClearDepthOnly = 3,
    kCameraClearNothing = 4,
};

enum RenderingPath
{
    kRenderPathUsePlayerSettings = -1,
    kRenderPathVertex = 0,
    kRenderPathForward = 1,
    kRenderPathPrePass = 2,
};

enum CameraRenderFlags
{
    kRenderFlagStandalone = 1,
    kRenderFlagSetTarget = 2,
    kRenderFlagPrepareFilters = 4,
    kRenderFlagKeepState = 8,
};

enum DepthTextureModeBits
{
    kDepthTexDepthBit = 1,
    kDepthTexDepthNormalsBit = 2,
};

// One full-screen step of a camera's post-processing: a script behaviour on
// the camera's game object whose script has OnRenderImage. The callback
// runs the script's method with the chain's source and target.
typedef void (*ImageFilterCallback)(Tavro::Behaviour* behaviour, Texture* source, RenderTexture* destination);
struct ImageFilter
{
    Tavro::Behaviour* behaviour = nullptr;
    ImageFilterCallback callback = nullptr;
    bool transformsToLDR = false;
    bool opaque = false;

    bool operator==(const ImageFilter& other) const
    {
        return behaviour == other.behaviour && callback == other.callback;
    }
};

namespace Tavro
{

class Camera : public Behaviour
{
    REGISTER_DERIVED_CLASS(Camera, Behaviour)
    DECLARE_OBJECT_SERIALIZE(Camera)
public:
    Camera(MemLabelId label, ObjectCreationMode mode);
    ~Camera() override;

    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    void OnAwake(int mode) override;

    // Serialized settings.
    UInt32 GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(UInt32 flags) { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    float GetNear() const { return m_NearClip; }
    void SetNear(float value);
    float GetFar() const { return m_FarClip; }
    void SetFar(float value);
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float value);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value);
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    UInt32 GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(UInt32 mask) { m_CullingMask.m_Bits = mask; }
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    PPtr<RenderTexture> GetTargetTextureReference() const { return m_TargetTexture; }
    RenderTexture* GetTargetTexture() const;
    void SetTargetTexture(RenderTexture* texture);
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }

    // Run-time settings.
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    bool IsImplicitAspect() const { return m_ImplicitAspect != 0; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[32]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool value) { m_LayerCullSpherical = value; }
    bool GetUseOcclusionCulling() const { return m_UseOcclusionCulling; }
    void SetUseOcclusionCulling(bool value) { m_UseOcclusionCulling = value; }
    UInt32 GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(UInt32 mode) { m_DepthTextureMode = mode; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    void SetReplacementShader(PPtr<Object> shader, const std::string& tag);
    PPtr<Object> GetReplacementShader() const { return m_ReplacementShader; }
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }
    RenderTexture* GetCurrentTarget() const { return m_CurrentTarget; }
    void SetCurrentTarget(RenderTexture* target) { m_CurrentTarget = target; }
    int GetCurrentTargetFace() const { return m_CurrentTargetFace; }
    bool GetUsingHDR() const { return m_UsingHDR; }

    // Matrices.
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    void GetImplicitProjectionMatrix(float nearPlane, float farPlane, Matrix4x4f& out) const;
    void GetImplicitProjectionMatrix(float nearPlane, Matrix4x4f& out) const;
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    bool IsImplicitWorldToCamera() const { return m_ImplicitWorldToCamera != 0; }
    bool IsImplicitProjection() const { return m_ImplicitProjection != 0; }
    void SetDirtyAll();

    // Viewport.
    Rectf ComputePixelRect(bool zeroOrigin = true) const;
    Rectf GetScreenViewportRect() const { return ComputePixelRect(true); }
    void SetPixelRect(const Rectf& rect);
    bool IsValidToRender() const;

    // Conversions.
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* canProject = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const;
    Vector3f ScreenToWorldPoint(const Vector3f& point, bool* ok = nullptr) const;
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    Ray ScreenPointToRay(const Vector2f& point) const;
    Ray ViewportPointToRay(const Vector2f& point) const;
    float GetFarPlaneWidth() const;
    Vector3f GetPosition() const;

    void CopyFrom(const Camera& other);

    // Culling (Camera_render.cpp).
    void CullScene();
    void CullFor(Camera& cullingCamera, bool force, bool useOcclusion);
    void FillCullQuery(CullQuery& query, bool useOcclusion) const;
    float ComputeCullPlanes(Plane planes[6], const Matrix4x4f& worldToClip, float farDistance) const;
    VisibleList& GetVisibleList() { return m_VisibleList; }
    IntermediateRendererList& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    Culler* GetCuller() const { return m_Culler; }
    Culler& GetOrCreateCuller();
    // The render loops' working state of this camera, made on first use;
    // null without installed render loops.
    CameraRenderLoopState* GetRenderLoopState();

    // Rendering (Camera_render.cpp).
    void Render(int flags, Object* replacementShader, const std::string& replacementTag);
    void RenderFromScript(int flags, Object* replacementShader, const std::string& replacementTag);
    void PrepareRenderState(int flags);
    typedef void (*CustomRenderFunction)(Camera& camera, const VisibleList& visible, Object* shader,
                                         const std::string& tag);
    void DrawContents(CustomRenderFunction custom, bool skipMessages, Object* shader, const std::string& tag);
    void DoClear();
    Rectf GetTargetPixelRect() const;
    bool ComputeUsingHDR() const;
    bool CheckHDRSupport() const;
    int GetActualRenderingPath() const;
    bool HasOpaqueImageFilters() const;
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);
    bool DrawsDirectlyToScreen(bool hasOpaqueFilters) const;
    void PublishShaderParameters();
    bool RenderToCubemap(Cubemap* cubemap, int faceMask);
    bool RenderToCubemapTexture(RenderTexture* texture, int faceMask);
    void PrepareDepthTextures();
    void ReleaseDepthTextures();

    // Script messages sent to the camera's game object; false when the
    // camera was destroyed by the scripts that handled it.
    bool SendCameraMessage(const MessageIdentifier& message);

    static void ClearTarget(UInt32 clearMode, const Rectf& rect, const ColorRGBAf& color, bool hasSkybox);

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // What rendering the faces of a cube changes on the camera: the target,
    // a 90 degree square projection; EndCubeFaces puts them back and gives
    // the view matrix back to the transform.
    struct CubeCameraSettings
    {
        PPtr<RenderTexture> target;
        int renderingPath = 0;
        float fieldOfView = 0.0f;
        float aspect = 0.0f;
        UInt8 implicitAspect = 0;
    };
    CubeCameraSettings BeginCubeFaces(RenderTexture* target);
    void EndCubeFaces(const CubeCameraSettings& kept);

    void OnTransformChanged();
    static void OnTransformChangedMessage(void* receiver, int, MessageData&);
    // False when no texture could be had for it.
    bool RenderDepthPass(RenderTexture*& slot, int format, Object* shader, const ColorRGBAf& clearColor,
                         const char* textureName);

    // Serialized.
    UInt32 m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    float m_NearClip;
    float m_FarClip;
    float m_FieldOfView;
    bool m_Orthographic;
    float m_OrthographicSize;
    float m_Depth;
    BitField m_CullingMask;
    int m_RenderingPath;
    PPtr<RenderTexture> m_TargetTexture;
    bool m_HDR;

    // Run time.
    VisibleList m_VisibleList;
    IntermediateRendererList m_IntermediateRenderers;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_LayerCullDistances[32];
    bool m_LayerCullSpherical;
    float m_Aspect;
    int m_TransparencySortMode;
    Culler* m_Culler;
    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    mutable UInt8 m_WorldToCameraDirty, m_ProjectionDirty, m_WorldToClipDirty;
    UInt8 m_ImplicitWorldToCamera, m_ImplicitProjection, m_ImplicitAspect;
    bool m_UseOcclusionCulling;
    bool m_UsingHDR;
    RenderTexture* m_CurrentTarget;
    int m_CurrentTargetFace;
    PPtr<Object> m_ReplacementShader;
    std::string m_ReplacementTag;
    UInt32 m_DepthTextureMode;
    RenderTexture* m_DepthTexture;
    RenderTexture* m_DepthNormalsTexture;
    CameraRenderLoopState* m_RenderLoopState;
};

} // namespace Tavro

// What the camera needs of the scripting side, installed by the engine's
// wiring: terrains adding their renderers to a cull. Without it no terrain
// takes part.
class CameraScriptingHooks
{
public:
    virtual ~CameraScriptingHooks() {}
    virtual void CullAllTerrains(UInt32 cullingMask) = 0;
};
void SetCameraScriptingHooks(CameraScriptingHooks* hooks);

// The render loops a camera draws its visible list with: the render-loop
// library fills this and the engine's wiring installs it. A camera owns the
// working state the loops make for it. Without installed loops a camera
// draws each visible renderer's submeshes with the device's current state.
class CameraRenderLoopState
{
public:
    virtual ~CameraRenderLoopState() {}
    // Called by the camera's destructor in place of delete: a state whose
    // filter chain is running (a filter script destroyed the camera) goes
    // when the chain returns.
    virtual void Release() { delete this; }
    // The camera's image filters (kept by the loops' state).
    virtual void AddImageFilter(const ImageFilter&) {}
    virtual void RemoveImageFilter(const ImageFilter&) {}
    virtual bool HasImageFilters() const { return false; }
    virtual bool HasOpaqueImageFilterEntries() const { return false; }
    // Makes the chain's temporary targets; answers the one the camera
    // renders into, or null.
    virtual RenderTexture* PrepareImageFilters(bool, bool) { return nullptr; }
    virtual RenderTexture* GetImageFilterTarget() const { return nullptr; }
    // Runs one chain into target: the opaque one, or the final one. False
    // when a filter script destroyed the camera: the state is gone then.
    virtual bool RunImageFilters(RenderTexture*, bool) { return true; }
    // Hands the render's temporary textures back to the pool, those the
    // grab passes took included; the camera calls it when its render ends,
    // after the final image filters (which may still sample a grab).
    virtual void ReleaseTempTextures() {}
};

class CameraRenderLoops
{
public:
    virtual ~CameraRenderLoops() {}
    virtual CameraRenderLoopState* CreateState(Tavro::Camera& camera) = 0;
    // renderingPath 0 vertex-lit, 1 forward, 2 pre-pass.
    virtual void DoRenderLoop(Tavro::Camera& camera, CameraRenderLoopState& state, int renderingPath,
                              VisibleList& visible) = 0;
    virtual void RenderWithReplacementShader(Tavro::Camera& camera, VisibleList& visible, Object* shader,
                                             const std::string& tag) = 0;
    // Whether the camera has a skybox material to draw after a skybox clear.
    virtual bool HasSkybox(Tavro::Camera& camera) = 0;
    // Draws that skybox material for the camera (nothing without one).
    virtual void DrawSkybox(Tavro::Camera&) {}
    // Sets a global matrix property of the shaders.
    virtual void SetGlobalMatrix(const char*, const Matrix4x4f&) {}
    // The shader registered under the name (else the built-in resource of
    // that file name) when the device runs it; null otherwise.
    virtual Object* FindSupportedShader(const char*, const char*) { return nullptr; }
    // Sets a global texture property of the shaders.
    virtual void SetGlobalTexture(const char*, RenderTexture*) {}
    // Switches a keyword of the global keyword set.
    virtual void SetGlobalKeyword(const char*, bool) {}
    // Hands back the grab passes' textures of a render whose camera was
    // destroyed before its state could.
    virtual void ReleaseFrameGrabs() {}
};
void SetCameraRenderLoops(CameraRenderLoops* loops);
CameraRenderLoops* GetCameraRenderLoops();

// The camera's last drawing step, the GUI layer of its game object; the GUI
// layer class installs it while it is registered.
typedef void (*CameraGUILayerRenderer)(Tavro::Camera& camera);
void SetCameraGUILayerRenderer(CameraGUILayerRenderer renderer);

// The lens flares of a camera whose game object has an enabled flare
// layer, drawn before the OnRenderObject scripts; the flare classes
// install it when they are registered.
typedef void (*CameraFlareRenderer)(Tavro::Camera& camera);
void SetCameraFlareRenderer(CameraFlareRenderer renderer);

// Camera utilities shared with the GUI, GL and image-filter code.
struct IntRect
{
    int x, y, width, height;
};
IntRect RoundRectToPixels(const Rectf& rect);
IntRect FlipRectForDevice(const IntRect& rect);
void SetViewportFromRect(const Rectf& rect);
void ExtractFrustumPlanes(const Matrix4x4f& matrix, Plane planes[6]);
void ExtractNearPlane(const Matrix4x4f& matrix, Plane& plane);
void PublishCameraClipPlanes();
void LoadOrthoForRect(const Rectf& rect, Matrix4x4f& out);
void LoadPixelMatrix(const Rectf& rect, bool setIdentityView);
void LoadUnitOrtho(float nearPlane, float farPlane, bool noOffset);
void ApplyHalfTexelOffset(bool flip, Matrix4x4f& matrix);
void LoadFullWindowPixelMatrix();
bool CameraProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const IntRect& viewport, Vector3f& out);
bool CameraUnProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const IntRect& viewport, Vector3f& out);

// The device's world, view and projection matrices, saved and put back.
class ScopedDeviceMatrices
{
public:
    ScopedDeviceMatrices() { Save(); }
    ~ScopedDeviceMatrices() { Restore(); }
    void Save();
    void Restore();

private:
    Matrix4x4f m_World, m_View, m_Projection;
};

// What a script render saves and restores around itself.
struct SavedRenderState
{
    int viewport[4];
    Matrix4x4f world, view, projection;
    InstanceID camera;
    InstanceID renderTexture;
};
void SaveRenderState(SavedRenderState& state);
void RestoreRenderState(const SavedRenderState& state);
// Camera.SetupCurrent: a live camera becomes current and sets up its
// target, viewport and matrices; null clears the current camera and
// activates the screen.
void SetupCurrentCamera(Tavro::Camera* camera);
