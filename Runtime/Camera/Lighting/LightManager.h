#pragma once

// The registry of the lights that can light the scene: it follows the main
// directional light, culls its lights for one camera at a time, and picks
// and orders the lights of every object a render loop draws (pixel, vertex
// and spherical-harmonics lights for the forward loop, device lights for
// the vertex-lit loop). It also loads those choices into the device before
// a pass draws.

#include <vector>

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Utilities/LinkedList.h"

struct VisibleEntry;
struct BuiltinShaderParamValues;

// What light culling needs of the camera.
struct ShadowCullData
{
    Tavro::Camera* camera = nullptr;
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f viewDirection = Vector3f(0, 0, 1);
    Plane planes[6];
    Matrix4x4f worldToClip;
    float shadowDistance = 0.0f;

    // What shadow caster culling and the shadow maps read (filled by the
    // shadow set-up of the same call).
    Matrix4x4f clipToWorld;
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    float layerCullDistances[32] = {};
    UInt8 layerCullSpherical = 0;
    float farPlaneBaseDistance = 0.0f;
    // `planes` are the camera planes (far plane at the far clip); these
    // end at the shadow distance.
    Plane shadowPlanes[6];
    Vector3f shadowSphereCenter = Vector3f(0, 0, 0);
    float shadowSphereRadius = 1e15f;
    float shadowSphereRadiusSq = 1e30f;
    UInt8 useSphere = 0;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float shadowDistanceRatio = 0.0f;
};
void SetupShadowCullData(Tavro::Camera& camera, const Vector3f& position, ShadowCullData& out);
// The smaller of the quality shadow distance and the camera's far plane.
float GetShadowDistanceForCamera(const ShadowCullData& data);
// The part of the view a light reaches, normalized (0..1 over the view) but
// not clamped to it: the whole view for a directional light; for a point
// light its cube of half size range, for a spot light its pyramid, clipped
// just in front of the near plane and projected. Empty (0, 0, 0, 0) when
// nothing is in front of the camera.
Rectf ComputeLightScreenRect(const Matrix4x4f& worldToClip, const Tavro::Light& light);

struct VisibleLight
{
    Tavro::Light* light = nullptr;
    UInt8 withinShadowDistance = 0;
    UInt8 onScreen = 0;
    float nearestDepth = 0.0f;
    AABB bounds;
};

struct LightScoreEntry
{
    Tavro::Light* light;
    float score;
    UInt8 onScreen;
};

// An object's lights for the forward loop. The pixel lights, then the
// vertex lights, are `pixelLightCount + vertexLightCount` pointers from
// `firstLight` in the storage's light list.
struct ForwardObjectLights
{
    float sh[27];
    Tavro::Light* mainLight;
    int pixelLightCount;
    int vertexLightCount;
    float lastPixelLightFade;
    float lastVertexLightFade;
    int firstLight;
};

struct VertexObjectLights
{
    int count;
    int firstLight;
};

// Growable per-frame stores of the loops; they keep their capacity.
struct ForwardLightStorage
{
    std::vector<ForwardObjectLights> records;
    std::vector<Tavro::Light*> lights;
    void Clear()
    {
        records.clear();
        lights.clear();
    }
    Tavro::Light* const* LightsOf(const ForwardObjectLights& record) const { return lights.data() + record.firstLight; }
};

struct VertexLightStorage
{
    std::vector<VertexObjectLights> records;
    std::vector<Tavro::Light*> lights;
    void Clear()
    {
        records.clear();
        lights.clear();
    }
    Tavro::Light* const* LightsOf(const VertexObjectLights& record) const { return lights.data() + record.firstLight; }
};

class LightRegistry
{
public:
    LightRegistry();
    ~LightRegistry();

    void AddLight(Tavro::Light& light);
    void RemoveLight(Tavro::Light& light);
    void UpdateMainLight(Tavro::Light& light);
    void RecomputeMainLight();
    void LightTransformChanged(Tavro::Light&) {}

    // Frames one camera's use of the visible lights. Culling always runs
    // here, on the calling thread: the job form only served a rendering
    // path this platform refuses.
    void BeginLightCulling(const ShadowCullData& data);
    void EndLightCulling();
    bool IsCullingActive() const { return m_CullingActive; }

    Tavro::Light* GetMainLight() const { return m_MainLight; }
    float GetMainLightScore() const { return m_MainLightScore; }
    const std::vector<VisibleLight>& GetVisibleLights() const { return m_VisibleLights; }
    LinkedList<Tavro::Light>& GetLights() { return m_Lights; }

    // Culls the registered lights for the camera into `out`.
    void CullLightsForCamera(const ShadowCullData& data, std::vector<VisibleLight>& out) const;

private:
    LinkedList<Tavro::Light> m_Lights;
    std::vector<VisibleLight> m_VisibleLights;
    Tavro::Light* m_MainLight = nullptr;
    float m_MainLightScore = 0.0f;
    bool m_CullingActive = false;
};

// The registry; null before the render settings class made it.
LightRegistry* GetLightRegistry();
void CreateLightRegistry();
void DestroyLightRegistry();

// The score of a light for the main-light choice: 0 for a light that can
// never be the main light.
float MainLightScore(const Tavro::Light& light);

// The object's lights, highest score first.
void GatherObjectLights(const LightRegistry& registry, const VisibleEntry& entry, bool bakedCovered,
                        std::vector<LightScoreEntry>& out);

void SelectForwardLights(const LightRegistry& registry, const VisibleEntry& entry, bool hasLightmap,
                         bool dualLightmaps, bool vertexLitFallback, int maxPixelLights,
                         bool noAdditionalPixelLights, const ColorRGBAf& ambient, ForwardLightStorage& storage,
                         std::vector<LightScoreEntry>& scratch);
void SelectVertexLights(const LightRegistry& registry, const VisibleEntry& entry, bool hasLightmap,
                        VertexLightStorage& storage, std::vector<LightScoreEntry>& scratch);

void AddLightToSH(float weight, const VisibleEntry& entry, const Tavro::Light& light, float sh[27]);
void SetSHConstants(const float sh[27], BuiltinShaderParamValues& builtins);
void SetupForwardBaseLights(const ForwardObjectLights& lights, Tavro::Light* const* lightList);
void SetupForwardAddLight(const Tavro::Light& light, float fade);
void LoadVertexLights(int count, Tavro::Light* const* lights);

// sRGB to linear of one colour channel (1 and above raised to 2.4).
float LightGammaToLinear(float value);
