/*
 * Implements the light component, its cached render values and the helpers that load lights into
 * the device. Setters store a setting and then refresh what depends on it: Precalc rebuilds the
 * light texture, keyword, final color and spot factors, while m_DeviceLightValid marks the
 * vertex-light block for a rebuild at its next use. Lights in the scene are entered in a
 * LightRegistry, which is told of moves and of changes that can alter the main light. Halos and
 * flares go through an optional LightEffectSources object and are tracked by handles. The
 * registry, settings and effect sources may each be absent, and the code checks for that.
 */
#include "Runtime/Camera/Lighting/Light.h"

#include <algorithm>
#include <cmath>

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Reports carry the source path the light's messages have always named.
const char* const kLightSource = "Runtime/Camera/Light";

int LightTexturePropertyID()
{
    // The name is looked up once; later calls reuse the stored index.
    static const int id = FastPropertyName("_LightTexture0").index;
    return id;
}

int BuiltinVector(const char* name)
{
    // Starts at -1 so that a lookup which sets nothing yields an index SetPropsToShaders skips.
    int index = -1;
    FindBuiltinVectorParam(name, index);
    return index;
}

float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace

template<class TransferFunction>
void ShadowSettings::Transfer(TransferFunction& transfer)
{
    // The local copy is filled before the transfer and stored back after it, so the same lines
    // serve reading and writing.
    SInt32 type = m_Type;
    transfer.TransferWithTypeString(type, "m_Type", "int", 2048);
    m_Type = type;
    SInt32 resolution = m_Resolution;
    transfer.TransferWithTypeString(resolution, "m_Resolution", "int");
    m_Resolution = resolution;
    transfer.Transfer(m_Strength, "m_Strength");
    transfer.Transfer(m_Bias, "m_Bias");
    transfer.Transfer(m_Softness, "m_Softness");
    transfer.Transfer(m_SoftnessFade, "m_SoftnessFade");
}

float LightGammaToLinear(float c)
{
    // The sRGB decoding curve, with a linear foot for dark values: 0.5 gives about 0.214. Values
    // above 1 are not clamped but follow a plain power, so 2 gives about 5.28.
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

namespace
{
LightEffectSources* gEffectSources = nullptr;
}

void SetLightEffectSources(LightEffectSources* sources)
{
    // The pointer is not owned here. With null, the next halo or flare update of a light resets
    // its handle to the empty value.
    gEffectSources = sources;
}

namespace Tavro
{

IMPLEMENT_CLASS(Light, kLightClassID)
IMPLEMENT_OBJECT_SERIALIZE(Light)

Light::Light(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_ListNode(this)
    , m_WorldPosition(0, 0, 0)
    , m_Color(1, 1, 1, 1)
    , m_FinalColor(1, 1, 1, 1)
    , m_Intensity(1.0f)
    , m_Range(10.0f)
    , m_SpotAngle(30.0f)
    , m_CookieSize(10.0f)
    , m_SpotCotanHalfAngle(3.7320507f)
    , m_SpotInvCosHalfAngle(1.0352762f)
    , m_RenderMode(kLightRenderAuto)
    , m_Lightmapping(kLightmappingAuto)
    , m_Type(kLightTypePoint)
    , m_DrawHalo(false)
    , m_ActuallyLightmapped(false)
    , m_LightTextureID(0)
    , m_LightTextureKind(kLightTextureNone)
    , m_LightKeyword(1)
    , m_HaloHandle(0)
    , m_FlareHandle(-1)
    , m_DeviceLightValid(0)
    , m_ScreenRect(0, 0, 0, 0)
{
    // The cached spot factors in the initializer list belong to the default angle of 30 degrees:
    // the cotangent of 15 degrees is 3.732 and 1 / cos is 1.035. Changing the default angle means
    // changing them too.
    m_WorldToLocalNoScale.SetIdentity();
    // Start values only; m_DeviceLightValid is 0, so SetupVertexLight fills the block before it is
    // first loaded.
    m_DeviceLight.type = kLightDirectional;
    m_DeviceLight.position = Vector4f(0, 0, 0, 1);
    m_DeviceLight.spotDirection = Vector3f(0, 0, 1);
    m_DeviceLight.color = ColorRGBAf(0, 0, 0, 1);
    m_DeviceLight.range = 0.0f;
    m_DeviceLight.quadAtten = 0.0f;
    m_DeviceLight.spotAngle = 0.0f;
}

Light::~Light()
{
    // A node left in the list would point at a destroyed light. It is unlinked directly when the
    // registry is already gone.
    if (m_ListNode.IsInList())
    {
        LightRegistry* registry = GetLightRegistry();
        if (registry != nullptr)
            registry->RemoveLight(*this);
        else
            m_ListNode.RemoveFromList();
    }
}

void Light::InitializeClass()
{
    RegisterMessageCallback(kLightClassID, kTransformChanged, OnTransformChangedMessage, 0);
}

void Light::OnTransformChangedMessage(void* receiver, int, MessageData&)
{
    // The cast relies on this callback being registered for kLightClassID alone.
    static_cast<Light*>(receiver)->TransformChanged();
}

template<class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // The order of the calls is the order in the stream. Enumerated settings pass through an
    // SInt32 local that is copied back afterwards, for reading and writing alike.
    SInt32 type = m_Type;
    transfer.TransferWithTypeString(type, "m_Type", "int", 2048);
    m_Type = type;
    transfer.Transfer(m_Color, "m_Color", 2048);
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range", 2048);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", 2048);
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", 2048);
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped");
    // Follows the two bools, so the next field starts at an aligned position; reader and writer
    // must both do this.
    transfer.Align();
    transfer.TransferWithTypeString(m_Flare, "m_Flare", "PPtr<Flare>");
    SInt32 renderMode = m_RenderMode;
    transfer.TransferWithTypeString(renderMode, "m_RenderMode", "int");
    m_RenderMode = renderMode;
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    SInt32 lightmapping = m_Lightmapping;
    transfer.TransferWithTypeString(lightmapping, "m_Lightmapping", "int");
    m_Lightmapping = lightmapping;
}

void Light::Reset()
{
    // Resets stored settings, not the values derived from them; those follow at the next Precalc.
    Super::Reset();
    m_Type = kLightTypePoint;
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_Shadows.Reset();
    m_Cookie = PPtr<Texture>();
    m_DrawHalo = false;
    m_Flare = PPtr<Object>();
    m_RenderMode = kLightRenderAuto;
    m_CullingMask.m_Bits = 0xFFFFFFFF;
    m_Lightmapping = kLightmappingAuto;
}

Texture* Light::GetCookie() const
{
    return m_Cookie;
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    if (Texture* cookie = GetCookie())
    {
        const bool cube = cookie->GetDimension() == kTexDimCUBE;
        // A point light needs a cube map and the other types must not have one: a 2D cookie on a
        // point light is dropped, and so is a cube map on a spot light.
        if ((m_Type == kLightTypePoint) != cube)
        {
            m_Cookie = PPtr<Texture>();
        }
        else if (m_Type == kLightTypeSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ReportMessageString("Spotlight cookies must be square (width and height must be equal)", 0, kLightSource,
                                166, kError, GetInstanceID());
            m_Cookie = PPtr<Texture>();
        }
    }
    // NaN fails every comparison; the clamps below turn it into the bound.
    m_Range = m_Range > 0.0f ? m_Range : 0.0f;
    // Keeps the half angle between 0.5 and 89.5 degrees, so neither the sine nor the cosine that
    // Precalc divides by reaches zero.
    m_SpotAngle = m_SpotAngle >= 1.0f ? (m_SpotAngle <= 179.0f ? m_SpotAngle : 179.0f) : 1.0f;
    m_CookieSize = m_CookieSize > 0.0f ? m_CookieSize : 0.0f;
    m_Shadows.m_Bias = Clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_Softness = Clamp(m_Shadows.m_Softness, 1.0f, 8.0f);
    m_Shadows.m_SoftnessFade = Clamp(m_Shadows.m_SoftnessFade, 0.1f, 5.0f);
}

bool Light::IsActiveAndEnabled() const
{
    GameObject* go = const_cast<Light*>(this)->GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy() && GetEnabled();
}

void Light::RefreshTransformValues()
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    // Without a transform the last known position and matrix stay in use.
    if (transform == nullptr)
        return;
    m_WorldToLocalNoScale = transform->GetWorldToLocalMatrixNoScale();
    m_WorldPosition = transform->GetPosition();
}

Vector3f Light::GetWorldDirection(const Vector3f& local) const
{
    GameObject* go = const_cast<Light*>(this)->GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    // With no transform, local axes are taken as world axes.
    if (transform == nullptr)
        return local;
    return transform->TransformDirection(local);
}

void Light::ReevaluateMainLight()
{
    // A light outside the manager takes no part in the choice; AddToManager brings it in later.
    if (!IsAddedToManager())
        return;
    if (LightRegistry* registry = GetLightRegistry())
        registry->UpdateMainLight(*this);
}

void Light::OnAwake(int mode)
{
    Super::OnAwake(mode);
    if ((mode & 1) == 0 && IsActiveAndEnabled())
    {
        // The cached position must be current before the registry is told of the change.
        RefreshTransformValues();
        if (LightRegistry* registry = GetLightRegistry())
        {
            registry->LightTransformChanged(*this);
            if (IsAddedToManager())
                registry->UpdateMainLight(*this);
        }
        UpdateHalo();
        UpdateFlare();
    }
    // Done for inactive lights too, so the derived values match the loaded settings once the light
    // is switched on.
    m_DeviceLightValid = 0;
    Precalc();
}

void Light::AddToManager()
{
    // Comes first so that the registry receives the light with its present position.
    RefreshTransformValues();
    if (LightRegistry* registry = GetLightRegistry())
        registry->AddLight(*this);
    UpdateHalo();
    UpdateFlare();
}

void Light::RemoveFromManager()
{
    if (m_ListNode.IsInList())
    {
        if (LightRegistry* registry = GetLightRegistry())
            registry->RemoveLight(*this);
        else
            m_ListNode.RemoveFromList();
    }
    // The light may still count as enabled here (it is being destroyed):
    // its halo and flare go whatever its state.
    if (gEffectSources != nullptr)
    {
        gEffectSources->UpdateHalo(*this, m_HaloHandle, false);
        gEffectSources->UpdateFlare(*this, m_FlareHandle, false);
    }
    // Back to the empty handles, 0 for a halo and -1 for a flare, so a later update does not pass
    // on one that was given up.
    m_HaloHandle = 0;
    m_FlareHandle = -1;
}

void Light::TransformChanged()
{
    // A light outside the manager only has its device data invalidated, since AddToManager reads
    // the transform again.
    if (IsAddedToManager())
    {
        RefreshTransformValues();
        if (LightRegistry* registry = GetLightRegistry())
            registry->LightTransformChanged(*this);
        // Besides the color and texture, this ends in UpdateHalo and UpdateFlare, which hand the
        // moved light to the effect sources.
        Precalc();
    }
    m_DeviceLightValid = 0;
}

void Light::SetType(int type)
{
    m_Type = type;
    m_DeviceLightValid = 0;
    // Runs before the main light is reevaluated, so the registry sees the new derived values; the
    // color and intensity setters keep the same order.
    Precalc();
    ReevaluateMainLight();
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_DeviceLightValid = 0;
    Precalc();
    ReevaluateMainLight();
}

void Light::SetIntensity(float intensity)
{
    // NaN stores 0, as a range does: it would poison every score and sort.
    m_Intensity = intensity >= 0.0f ? (intensity <= 8.0f ? intensity : 8.0f) : 0.0f;
    m_DeviceLightValid = 0;
    Precalc();
    ReevaluateMainLight();
}

void Light::SetShadows(int shadows)
{
    m_Shadows.m_Type = shadows;
    // No Precalc here: neither the derived values nor the device light depend on the shadow type.
    ReevaluateMainLight();
}

void Light::SetCookie(Texture* cookie)
{
    const InstanceID id = cookie != nullptr ? cookie->GetInstanceID() : 0;
    // Setting the same cookie again returns early and skips the consistency check and the
    // recalculation.
    if (id == m_Cookie.GetInstanceID())
        return;
    m_Cookie.SetInstanceID(id);
    // May drop the new cookie again if its shape does not suit the light type, so it has to run
    // before Precalc picks a texture. The device light holds no cookie and stays valid.
    CheckConsistency();
    Precalc();
}

void Light::SetFlare(Object* flare)
{
    const InstanceID id = flare != nullptr ? flare->GetInstanceID() : 0;
    if (id == m_Flare.GetInstanceID())
        return;
    m_Flare.SetInstanceID(id);
    // An inactive light shows no flare; AddToManager calls UpdateFlare when it joins.
    if (IsActiveAndEnabled())
        UpdateFlare();
}

void Light::SetRange(float range)
{
    // NaN fails the comparison and is stored as 0.
    m_Range = range > 0.0f ? range : 0.0f;
    m_DeviceLightValid = 0;
    Precalc();
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    // Clamps the angle before Precalc divides by its sine and cosine.
    CheckConsistency();
    m_DeviceLightValid = 0;
    Precalc();
}

void Light::SetRenderMode(int mode)
{
    m_RenderMode = mode;
    m_DeviceLightValid = 0;
}

void Light::SetDrawHalo(bool draw)
{
    m_DrawHalo = draw;
    UpdateHalo();
}

int Light::GetShadowResolution() const
{
    // -1 means that the light has no resolution of its own and follows the current quality level;
    // without quality settings the result is 0.
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().shadowResolution : 0;
}

bool Light::IsValidToRender() const
{
    switch (m_Type)
    {
    case kLightTypePoint:
        // GetLightMatrix divides by the range, so a point or spot light with practically none is
        // rejected.
        return m_Range >= 1e-8f;
    case kLightTypeSpot:
        return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
    default:
        return true;
    }
}

void Light::Precalc()
{
    Texture* cookie = GetCookie();
    switch (m_Type)
    {
    case kLightTypePoint:
    {
        Texture* attenuation = cookie != nullptr ? cookie : static_cast<Texture*>(GetAttenuationTexture());
        // The texture is kept as an instance ID, not a pointer, and is looked up again when it is
        // used.
        m_LightTextureID = attenuation != nullptr ? attenuation->GetInstanceID() : 0;
        m_LightTextureKind = kLightTexturePoint;
        // Keyword numbers run from 0 to 4: spot, directional, directional with cookie, point,
        // point with cookie. SetLightKeyword clears exactly this range.
        m_LightKeyword = cookie != nullptr ? 4 : 3;
        break;
    }
    case kLightTypeDirectional:
        m_LightTextureID = cookie != nullptr ? cookie->GetInstanceID() : 0;
        m_LightTextureKind = cookie != nullptr ? kLightTextureDirectionalCookie : kLightTextureNone;
        m_LightKeyword = cookie != nullptr ? 2 : 1;
        break;
    case kLightTypeSpot:
    {
        Texture* spot = cookie;
        // A spot light without its own cookie takes the shared one from the render settings; if
        // there is none either, the ID is 0 and no texture is set.
        if (spot == nullptr)
            if (RenderSettings* settings = GetRenderSettingsPtr())
                spot = settings->GetSpotCookie();
        m_LightTextureID = spot != nullptr ? spot->GetInstanceID() : 0;
        m_LightTextureKind = kLightTextureSpot;
        m_LightKeyword = 0;
        break;
    }
    // Other types, area lights among them, keep the texture, kind and keyword they had before.
    default:
        break;
    }
    ColorRGBAf color = m_Color;
    if (GetActiveColorSpace() == 1)
    {
        // Conversion comes before the intensity: gray 0.5 at intensity 2 gives 0.214 * 2 = 0.428,
        // whereas the reverse order would give 1. Alpha is not converted.
        color.r = LightGammaToLinear(color.r);
        color.g = LightGammaToLinear(color.g);
        color.b = LightGammaToLinear(color.b);
    }
    m_FinalColor = ColorRGBAf(color.r * m_Intensity, color.g * m_Intensity, color.b * m_Intensity,
                              color.a * m_Intensity);
    // Half the full cone angle in radians: 90 degrees gives 0.785, a cotangent of 1 and 1 / cos of
    // 1.414.
    const float h = m_SpotAngle * 0.5f / 360.0f * 2.0f * 3.14159265358979f;
    m_SpotCotanHalfAngle = std::cos(h) / std::sin(h);
    m_SpotInvCosHalfAngle = 1.0f / std::cos(h);
    UpdateHalo();
    UpdateFlare();
}

void Light::UpdateHalo()
{
    const bool show = m_DrawHalo && IsActiveAndEnabled();
    // The old handle goes in and its replacement comes back, so the result must be stored even
    // when the halo is being hidden.
    m_HaloHandle = gEffectSources != nullptr ? gEffectSources->UpdateHalo(*this, m_HaloHandle, show) : 0;
}

void Light::UpdateFlare()
{
    const bool show = m_Flare.GetInstanceID() != 0 && IsActiveAndEnabled();
    m_FlareHandle = gEffectSources != nullptr ? gEffectSources->UpdateFlare(*this, m_FlareHandle, show) : -1;
}

void Light::SetLightKeyword() const
{
    ShaderKeywordSet& keywords = GetEnabledShaderKeywords();
    // Just one of the five light keywords may be on, so those left by the previous light are
    // cleared first.
    for (int i = 0; i < 5; i++)
        keywords.Disable(i);
    keywords.Enable(m_LightKeyword);
}

void Light::SetPropsToShaders(float fade) const
{
    GfxDevice& device = GetGfxDevice();
    static const int color = BuiltinVector("_LightColor0");
    if (color >= 0)
        device.GetBuiltinParamValues().SetVector(color, m_FinalColor.r * fade, m_FinalColor.g * fade,
                                                 m_FinalColor.b * fade, m_FinalColor.a * fade);
    // The color is already set by now; without a texture the global light texture stays as it was.
    if (m_LightTextureID == 0)
        return;
    PPtr<Texture> reference;
    reference.SetInstanceID(m_LightTextureID);
    // Looks the ID up again; if nothing is found, no texture is bound.
    Texture* texture = reference;
    Lumerka::PropertySheet* global = Lumerka::GetGlobalProperties();
    if (texture != nullptr && global != nullptr)
        global->SetTextureID(LightTexturePropertyID(), texture->GetTextureID(), texture->GetDimension());
}

void Light::GetLightMatrix(const Matrix4x4f& in, Matrix4x4f& out) const
{
    Matrix4x4f a;
    switch (m_LightTextureKind)
    {
    case kLightTextureSpot:
    {
        Matrix4x4f projection;
        projection.SetIdentity();
        // Makes w equal to 2 * tan(half angle) * z, so dividing by it maps the cone to -0.5..0.5.
        // At 90 degrees and range 10, the edge point x = 5, z = 5 scales to 0.5 and 0.5, w is 1
        // and x / w is 0.5.
        projection.Get(3, 2) = 2.0f / m_SpotCotanHalfAngle;
        projection.Get(3, 3) = 0.0f;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(1.0f / m_Range, 1.0f / m_Range, 1.0f / m_Range));
        MultiplyMatrices4x4(projection, scale, a);
        break;
    }
    case kLightTexturePoint:
        a.SetScale(Vector3f(1.0f / m_Range, 1.0f / m_Range, 1.0f / m_Range));
        break;
    case kLightTextureDirectionalCookie:
    {
        Matrix4x4f translate;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        Matrix4x4f scale;
        scale.SetScale(Vector3f(1.0f / m_CookieSize, 1.0f / m_CookieSize, 0.0f));
        // The scale applies first, then the shift: with cookie size 10, x from -5 to 5 becomes 0
        // to 1. Depth is flattened to 0.
        MultiplyMatrices4x4(translate, scale, a);
        break;
    }
    default:
        // Without a light texture out is left as the caller passed it.
        return;
    }
    MultiplyMatrices4x4(a, in, out);
}

void Light::ComputeVertexLightData()
{
    m_DeviceLight.type = m_Type;
    switch (m_Type)
    {
    case kLightTypeSpot:
        m_DeviceLight.position = Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f);
        m_DeviceLight.spotDirection = GetWorldDirection(Vector3f(0, 0, 1));
        m_DeviceLight.quadAtten = QuadraticAttenuation();
        m_DeviceLight.spotAngle = m_SpotAngle;
        break;
    case kLightTypeDirectional:
    {
        const Vector3f d = GetWorldDirection(Vector3f(0, 0, 1));
        // A w of 0 marks a direction instead of a position, so the light's forward axis is stored
        // here and the world position is not used.
        m_DeviceLight.position = Vector4f(d.x, d.y, d.z, 0.0f);
        m_DeviceLight.spotDirection = Vector3f(1, 0, 0);
        m_DeviceLight.quadAtten = 0.0f;
        m_DeviceLight.spotAngle = -1.0f;
        break;
    }
    case kLightTypePoint:
        m_DeviceLight.position = Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f);
        m_DeviceLight.spotDirection = Vector3f(1, 0, 0);
        m_DeviceLight.quadAtten = QuadraticAttenuation();
        m_DeviceLight.spotAngle = -1.0f;
        break;
    case kLightTypeArea:
        // Position, direction and attenuation keep their earlier values; the type, color and range
        // are still written.
        break;
    default:
        ReportMessageString("Unsupported light type", 0, kLightSource, 371, kError, GetInstanceID());
        break;
    }
    m_DeviceLight.color = m_FinalColor;
    m_DeviceLight.range = m_Range;
}

void Light::SetupVertexLight(int index)
{
    // Built on demand, so several changes between two draws cost one rebuild. A setter that
    // changes anything ComputeVertexLightData reads must clear the flag.
    if (!m_DeviceLightValid)
    {
        ComputeVertexLightData();
        m_DeviceLightValid = 1;
    }
    GetGfxDevice().LoadLight(index, m_DeviceLight);
}

} // namespace Tavro

void SetupVertexLights(const std::vector<Tavro::Light*>& lights)
{
    GfxDevice& device = GetGfxDevice();
    ColorRGBAf ambient(0, 0, 0, 1);
    if (RenderSettings* settings = GetRenderSettingsPtr())
        ambient = settings->GetAmbientForShaders();
    const float values[4] = {ambient.r * 0.5f, ambient.g * 0.5f, ambient.b * 0.5f, ambient.a};
    device.LoadAmbient(values);
    // Lights past the device's slots are ignored: a slot index the device
    // lacks would address state it does not have.
    const int slots = std::max(0, DeviceCaps.maxLights);
    int count = 0;
    for (Tavro::Light* light : lights)
        if (light != nullptr && count < slots)
            light->SetupVertexLight(count++);
    // Switches off the slots after the last one filled, which could still hold lights from an
    // earlier call.
    device.DisableLightsFrom(count);
}

void SetLightScissorRect(const Rectf& rect, const Rectf& viewport, bool noViewportOffset, GfxDevice& device)
{
    // A light's rectangle may reach past the view; the scissor only needs
    // the part inside it (which also keeps the pixel values in range).
    const float x0 = std::max(rect.x, 0.0f), y0 = std::max(rect.y, 0.0f);
    const float x1 = std::min(rect.x + rect.width, 1.0f), y1 = std::min(rect.y + rect.height, 1.0f);
    float x = x0 * viewport.width;
    float y = y0 * viewport.height;
    // A rectangle wholly outside the view would give a negative size; it becomes 0 instead.
    const float w = std::max(x1 - x0, 0.0f) * viewport.width;
    const float h = std::max(y1 - y0, 0.0f) * viewport.height;
    if (!noViewportOffset)
    {
        x += viewport.x;
        y += viewport.y;
    }
    IntRect pixels;
    // Rounds to the nearest pixel. floor also handles a negative origin, where a plain cast would
    // round toward zero; sizes are never negative and need only the cast.
    pixels.x = int(std::floor(x + 0.5f));
    pixels.y = int(std::floor(y + 0.5f));
    pixels.width = int(w + 0.5f);
    pixels.height = int(h + 0.5f);
    // The flip needs the final pixel rectangle, so it follows the offset and the rounding.
    pixels = FlipRectForDevice(pixels);
    device.SetScissorRect(pixels.x, pixels.y, pixels.width, pixels.height);
}

void SetOrClearLightScissor(bool enable, const int rect[4], GfxDevice& device)
{
    // The rectangle is passed on as it is, without clipping, rounding or flipping, so it must
    // already be in device pixels.
    if (enable)
        device.SetScissorRect(rect[0], rect[1], rect[2], rect[3]);
    else
        device.DisableScissor();
}
