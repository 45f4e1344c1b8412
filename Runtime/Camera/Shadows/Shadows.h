#pragma once

// One light's shadow map: a depth render texture for spot and directional
// lights, a cube texture of packed distances for point lights, rendered
// from the casters the caster culling found; and what receivers need of
// it: the world-to-shadow matrices, the cascade split data, the fade data,
// the shadow keywords, and the blur of screen-space shadows.
//
// Shadows need a device that renders into depth textures; on OpenGL ES 2.0
// that is the GL_OES_depth_texture (or GL_GOOGLE_depth_texture) extension,
// and that device always renders one cascade without native comparison.
// The ES 1.1 device has none.

#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Math/Vector4.h"

class RenderTexture;

// What shadow rendering needs of the scripting side, installed by the
// engine's wiring: terrains queuing their trees as shadow casters of a light,
// as intermediate renderers of the current camera. Without it no terrain
// casts through this path.
class ShadowScriptingHooks
{
public:
    virtual ~ShadowScriptingHooks() {}
    virtual void CullAllTerrainsShadowCaster(Tavro::Light& light) = 0;
};
void SetShadowScriptingHooks(ShadowScriptingHooks* hooks);
// Null when none is installed.
ShadowScriptingHooks* GetShadowScriptingHooks();

// The cascades of the map being rendered, for the receivers.
struct ShadowCascadeData
{
    int cascadeCount = 1;
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    Vector4f splitSpheres[4];
    int resolutionShift = 3;
};

bool DeviceSupportsShadows();

void SetNoShadowsKeywords();
void SetShadowsKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed);

// Receiver fade data: (1 − strength, far / distance, fade scale, fade
// offset) and the fade sphere centre with 1 when a sphere is used.
void SetupShadowFadeParams(const Tavro::Camera& camera, float shadowStrength, Vector4f& lightShadowData,
                           Vector4f& fadeCenterAndType);

void SetCascadedShadowShaderParams(const Matrix4x4f worldToShadow[4], const float splitDistances[5],
                                   const Vector4f splitSpheres[4]);

// The light's shadow map over the receivers, or null when there is none
// this frame (no receivers, no casters, no memory, no device support).
// The caller returns the texture to the temporary pool.
RenderTexture* RenderShadowMaps(ShadowCullData& cullData, const MinMaxAABB& receiverBounds, bool excludeLightmapped,
                                Tavro::Light& light, Matrix4x4f outMatrices[4], ShadowCascadeData& cascades);

// Draws the casters whose mask holds the cascade's bit with their
// shadow-caster passes.
void RenderShadowCasters(int cascade, const Vector3f& lightDirection, std::vector<ShadowCasterEntry>& casters,
                         const std::vector<ShadowCasterPass>& passes);

// A blurred copy of collected screen-space shadows; src goes back to the
// temporary pool.
RenderTexture* BlurScreenShadowMap(RenderTexture* src, float cameraFar, float softness, float softnessFade);

// Estimated kilobytes of a shadow map of that size and format, as the
// device allocates it (colour or depth texture plus a depth buffer).
int EstimateShadowMapKB(int width, int height, int format, bool cube);

// The matrix that maps clip space into [0, 1] texture space.
Matrix4x4f ShadowTextureBiasMatrix();
