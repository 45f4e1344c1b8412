#pragma once

// The light component: a spot, directional, point or area light with its
// colour, intensity, range, cone, cookie, flare, halo, shadow settings and
// layer mask. It keeps its rendering values current (final colour, light
// texture and keyword, cone terms, the fixed-function record), joins the
// light registry while it is enabled on an active game object, and hands
// the render loops what they set on the device.

#include "Runtime/Camera/Camera.h"
#include "Runtime/GameCode/Behaviour.h"
// After the object base, which it needs.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/LinkedList.h"

class Texture;

enum LightTypeValue
{
    kLightTypeSpot = 0,
    kLightTypeDirectional = 1,
    kLightTypePoint = 2,
    kLightTypeArea = 3,
};

enum LightRenderMode
{
    kLightRenderAuto = 0,
    kLightRenderImportant = 1,
    kLightRenderNotImportant = 2,
};

enum LightShadows
{
    kShadowsNone = 0,
    kShadowsHard = 1,
    kShadowsSoft = 2,
};

enum LightmappingMode
{
    kLightmappingRealtimeOnly = 0,
    kLightmappingAuto = 1,
    kLightmappingBakedOnly = 2,
};

enum LightTextureKind
{
    kLightTextureSpot = 0,
    kLightTexturePoint = 1,
    kLightTextureDirectionalCookie = 2,
    kLightTextureNone = 3,
};

struct ShadowSettings
{
    int m_Type = kShadowsNone;
    int m_Resolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_Softness = 4.0f;
    float m_SoftnessFade = 1.0f;

    void Reset() { *this = ShadowSettings(); }
    static const char* GetTypeString() { return "ShadowSettings"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

namespace Tavro
{

class Light : public Behaviour
{
    REGISTER_DERIVED_CLASS(Light, Behaviour)
    DECLARE_OBJECT_SERIALIZE(Light)
public:
    Light(MemLabelId label, ObjectCreationMode mode);
    ~Light() override;

    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    void OnAwake(int mode) override;

    // Setters of the scripting API.
    void SetType(int type);
    void SetColor(const ColorRGBAf& color);
    void SetIntensity(float intensity);
    void SetShadows(int shadows);
    void SetCookie(Texture* cookie);
    void SetFlare(Object* flare);
    // Stored as given when above 0, else 0 (NaN too).
    void SetRange(float range);
    // Stored, then clamped by the consistency check.
    void SetSpotAngle(float angle);
    void SetRenderMode(int mode);
    void SetCullingMask(UInt32 mask) { m_CullingMask.m_Bits = mask; }

    int GetType() const { return m_Type; }
    const ColorRGBAf& GetColor() const { return m_Color; }
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetIntensity() const { return m_Intensity; }
    float GetRange() const { return m_Range; }
    float GetSpotAngle() const { return m_SpotAngle; }
    float GetCookieSize() const { return m_CookieSize; }
    void SetCookieSize(float size) { m_CookieSize = size; }
    ShadowSettings& GetShadowSettings() { return m_Shadows; }
    const ShadowSettings& GetShadowSettings() const { return m_Shadows; }
    int GetShadows() const { return m_Shadows.m_Type; }
    PPtr<Texture> GetCookieReference() const { return m_Cookie; }
    Texture* GetCookie() const;
    PPtr<Object> GetFlareReference() const { return m_Flare; }
    int GetRenderMode() const { return m_RenderMode; }
    UInt32 GetCullingMask() const { return m_CullingMask.m_Bits; }
    int GetLightmappingMode() const { return m_Lightmapping; }
    void SetLightmappingMode(int mode) { m_Lightmapping = mode; }
    bool GetActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool baked) { m_ActuallyLightmapped = baked; }
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool draw);
    // Whether this light counts as baked for objects with lightmaps.
    bool IsBakedOnly() const { return m_ActuallyLightmapped && m_Lightmapping == kLightmappingBakedOnly; }
    bool IsBakedAuto() const { return m_ActuallyLightmapped && m_Lightmapping == kLightmappingAuto; }

    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    const Matrix4x4f& GetWorldToLocalMatrixNoScale() const { return m_WorldToLocalNoScale; }
    // The transform's direction of `local` in world space; the light's
    // forward (0, 0, 1) when it has no transform.
    Vector3f GetWorldDirection(const Vector3f& local) const;
    float GetSpotCotanHalfAngle() const { return m_SpotCotanHalfAngle; }
    float GetSpotInvCosHalfAngle() const { return m_SpotInvCosHalfAngle; }
    int GetLightTextureKind() const { return m_LightTextureKind; }
    InstanceID GetLightTextureID() const { return m_LightTextureID; }
    int GetLightKeyword() const { return m_LightKeyword; }
    const Rectf& GetScreenRect() const { return m_ScreenRect; }
    void SetScreenRect(const Rectf& rect) { m_ScreenRect = rect; }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }
    bool IsDeviceLightValid() const { return m_DeviceLightValid != 0; }
    const GfxVertexLight& GetDeviceLight() const { return m_DeviceLight; }

    int GetShadowResolution() const;
    bool IsValidToRender() const;
    float QuadraticAttenuation() const { return 25.0f / (m_Range * m_Range); }
    float AttenuateApprox(float squaredDistance) const
    {
        return 1.0f / (1.0f + squaredDistance * 25.0f / (m_Range * m_Range));
    }

    // Recomputes the derived rendering values.
    void Precalc();
    void SetLightKeyword() const;
    void SetPropsToShaders(float fade) const;
    void GetLightMatrix(const Matrix4x4f& in, Matrix4x4f& out) const;
    void ComputeVertexLightData();
    void SetupVertexLight(int index);
    void UpdateHalo();
    void UpdateFlare();

    // The registry's list of active lights.
    typedef LinkedListElement<Light> ListNode;
    ListNode& GetListNode() { return m_ListNode; }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    static void OnTransformChangedMessage(void* receiver, int, MessageData&);
    void TransformChanged();
    void RefreshTransformValues();
    bool IsActiveAndEnabled() const;
    void ReevaluateMainLight();

    ListNode m_ListNode;
    Matrix4x4f m_WorldToLocalNoScale;
    Vector3f m_WorldPosition;
    ShadowSettings m_Shadows;
    ColorRGBAf m_Color;
    ColorRGBAf m_FinalColor;
    PPtr<Object> m_Flare;
    PPtr<Texture> m_Cookie;
    BitField m_CullingMask;
    float m_Intensity;
    float m_Range;
    float m_SpotAngle;
    float m_CookieSize;
    float m_SpotCotanHalfAngle;
    float m_SpotInvCosHalfAngle;
    int m_RenderMode;
    int m_Lightmapping;
    int m_Type;
    bool m_DrawHalo;
    bool m_ActuallyLightmapped;
    InstanceID m_LightTextureID;
    int m_LightTextureKind;
    int m_LightKeyword;
    int m_HaloHandle;
    int m_FlareHandle;
    GfxVertexLight m_DeviceLight;
    UInt8 m_DeviceLightValid;
    Rectf m_ScreenRect;
};

} // namespace Tavro

// The halos and lens flares of lights, kept by the camera effects above
// the lights; the engine's wiring installs them once. Each call answers the
// light's handle afterwards (0 for no halo, -1 for no flare). Without them
// a light keeps neither.
class LightEffectSources
{
public:
    virtual ~LightEffectSources() {}
    virtual int UpdateHalo(Tavro::Light& light, int handle, bool show) = 0;
    virtual int UpdateFlare(Tavro::Light& light, int handle, bool show) = 0;
};
void SetLightEffectSources(LightEffectSources* sources);

// Loads the ambient and the lights of the list into the fixed-function
// device lights from index 0 (null entries take no index; lights past the
// device's slot count are left out) and disables the rest.
void SetupVertexLights(const std::vector<Tavro::Light*>& lights);

// The light's normalized screen rectangle in pixels of the viewport, as the
// device's scissor rectangle.
void SetLightScissorRect(const Rectf& rect, const Rectf& viewport, bool noViewportOffset, GfxDevice& device);
void SetOrClearLightScissor(bool enable, const int rect[4], GfxDevice& device);
